#pragma once
// The gestures that make the showpiece, step by step, in the activity's design frame.

#include "tests/crafts/CraftTestSupport.h"

#include "crafts/Exp_6.h"
#include "crafts/Exp_6Tables.h"

#include <vector>

namespace showpiecetest {
using activitytest::CraftTest;
using activitytest::timeOf;

// Where the finger goes so that each tool's tip lies on a point.
inline constexpr vt::Vec2 kMarkerGrip{55, 55};
inline constexpr vt::Vec2 kScissorsGrip{60, -70};
inline constexpr vt::Vec2 kBrushGrip{75, 100};
inline constexpr vt::Vec2 kGunGrip{100, 60};
// The middle of a waiting toy, which stands on (67, 400).
inline constexpr vt::Vec2 kToyGrip{67, 437};

class ShowpieceTest : public CraftTest<Exp_6> {
  protected:
    vt::Node* item(const std::string& member, int k) const {
        return node(member + "[" + std::to_string(k) + "]");
    }

    // Moves the finger frame by frame from `from` to `to`.
    void glide(vt::Vec2 from, vt::Vec2 to, int steps = 12) { slide(from, to, steps); }
    // Down at `from`, through `points`, and (unless told otherwise) up at the last.
    void stroke(vt::Vec2 from, const std::vector<vt::Vec2>& points, bool lift = true) {
        down(from);
        vt::Vec2 at = from;
        for (vt::Vec2 p : points) {
            glide(at, p);
            at = p;
        }
        if (lift) up(at);
    }
    void carry(vt::Vec2 from, vt::Vec2 to) { stroke(from, {to}); }

    // Down ring line k and back up to its second point, so that the point that armed it counts too.
    static std::vector<vt::Vec2> alongLine(int k, vt::Vec2 grip) {
        const auto& ring = showpiece::kRingLines[static_cast<size_t>(k - 1)].points;
        std::vector<vt::Vec2> path;
        for (vt::Vec2 p : ring)
            path.push_back(p + grip);
        path.push_back(ring[1] + grip);
        return path;
    }
    static std::vector<vt::Vec2> allLines(vt::Vec2 grip) {
        std::vector<vt::Vec2> path;
        for (int k = 1; k <= 6; ++k)
            for (vt::Vec2 p : alongLine(k, grip))
                path.push_back(p);
        return path;
    }
    // Up and down the painting column `passes` times without lifting.
    void rub(int passes) {
        const vt::Vec2 top = showpiece::kPaintColumn.front() + kBrushGrip;
        const vt::Vec2 bottom = showpiece::kPaintColumn.back() + kBrushGrip;
        for (int i = 0; i < passes; ++i)
            glide(i % 2 ? bottom : top, i % 2 ? top : bottom, 10);
    }

    void placeRoll(int k) {
        carry(showpiece::kRollRow[static_cast<size_t>(k - 1)],
              showpiece::kAssemblySlots[static_cast<size_t>(k - 1)]);
        testkit::advance(1.1);
    }
    void glueJoint(int k) {
        carry(showpiece::kGunRest, showpiece::kGlueJoints[static_cast<size_t>(k - 1)] + kGunGrip);
        testkit::advance(1.6);
    }
    void glueSpots(const std::vector<int>& rolls, bool lift = true) {
        std::vector<vt::Vec2> path;
        for (int k : rolls)
            path.push_back(showpiece::kToySpots[static_cast<size_t>(k - 1)] + kGunGrip);
        stroke(showpiece::kGunRest, path, lift);
    }

    // Makes the step of `p` and waits until its input pause is over.
    void makeStep(int p) override {
        switch (p) {
        case 0:
            carry({146, 616}, showpiece::kTubeSpot);
            testkit::advance(1.1);
            break;
        case 1:
            stroke(showpiece::kMarkerHome, allLines(kMarkerGrip));
            testkit::advance(1.1);
            break;
        case 2:
            stroke(showpiece::kScissorsHome, allLines(kScissorsGrip));
            testkit::advance(1.1);
            break;
        case 3:
            down(showpiece::kBrushHome);
            glide(showpiece::kBrushHome, showpiece::kPaintColumn.front() + kBrushGrip);
            rub(10);
            testkit::advance(2.1);
            break;
        case 4:
            carry(showpiece::kTapeRollHome, showpiece::kTapeStripSpot);
            testkit::advance(1.6);
            break;
        case 5:
            carry(showpiece::kDecoTapeHome, showpiece::kDecoTapeSpot);
            testkit::advance(6.1);
            break;
        case 6:
            tap({953, 151});
            testkit::advance(1.1);
            break;
        case 7:
            for (int k = 1; k <= 7; ++k) {
                placeRoll(k);
                if (k < 7) glueJoint(k);
            }
            glueSpots({1, 2, 3, 4, 5, 6, 7});
            testkit::advance(3.1);
            break;
        default:
            for (int k = 1; k <= 7; ++k) {
                carry(kToyGrip, showpiece::kToySpots[static_cast<size_t>(k - 1)]);
                testkit::advance(1.1);
            }
        }
    }
};

} // namespace showpiecetest
