#pragma once
// The gestures that make the soccer ground, step by step, in the activity's design frame.

#include "tests/crafts/CraftTestSupport.h"

#include "crafts/Exp_3.h"
#include "crafts/Exp_3Layout.h"

#include <vector>

namespace activitytest {

// The scissors cut 100 above the finger.
inline constexpr vt::Vec2 kBladeTips{0, 100};
// The glue gun's nozzle is 90 left of and 50 below the finger.
inline constexpr vt::Vec2 kNozzle{-90, -50};

class SoccerGroundTest : public CraftTest<Exp_3> {
  protected:
    static constexpr int kSlideFrames = 16;
    // Down at the first point, through the others, up at the last (unless `lift` is false); the finger
    // stops where the step is made.
    void through(const std::vector<vt::Vec2>& points, bool lift = true) {
        down(points.front());
        slideThrough(points.front(), {points.begin() + 1, points.end()}, {}, kSlideFrames);
        if (lift) up(points.back());
    }
    void carry(vt::Vec2 from, vt::Vec2 to) { through({from, to}); }

    // From the scissors' place, the blade tips round the strip's line and on to its second point again
    // (the point that arms the line is counted on a later move).
    static std::vector<vt::Vec2> cutPath(int strip, size_t checkpoints = 6) {
        const auto& line = soccer::kCutLines[static_cast<size_t>(strip - 1)];
        std::vector<vt::Vec2> path{soccer::kScissorsHome};
        for (size_t i = 0; i < checkpoints; ++i)
            path.push_back(line[i] - kBladeTips);
        if (checkpoints == line.size()) {
            path.push_back(line[0] - kBladeTips);
            path.push_back(line[1] - kBladeTips);
        }
        return path;
    }
    void cutStrip(int strip) {
        through(cutPath(strip));
        testkit::advance(3.1);
    }
    void layPiece(int piece) {
        const size_t k = static_cast<size_t>(piece - 1);
        drag(soccer::kPieceSpots[k], soccer::kSlotSpots[k]);
    }
    void joinStraw(int straw) {
        const size_t k = static_cast<size_t>(straw - 1);
        drag(soccer::kStrawHomes[k], soccer::kStrawJoinSpots[k]);
    }
    std::vector<vt::Vec2> gluePath() const {
        std::vector<vt::Vec2> path{soccer::kGlueGunHome};
        for (vt::Vec2 ring : soccer::kGlueRingSpots)
            path.push_back(ring - kNozzle);
        return path;
    }

    // Makes the step of `phase` and waits until its input pause is over.
    void makeStep(int phase) override { testkit::advance(gesture(phase)); }
    // The touches of the step of `phase`; returns how long its input pause lasts.
    double gesture(int phase) {
        switch (phase) {
        case 0:
            carry(soccer::kCloseBoxHome, soccer::kBoxCentre);
            return 1.1;
        case 1:
            tap(soccer::kBoxCentre);
            return 1.1;
        case 2:
            through({soccer::kTapeHome, soccer::kTapeSpots[0], soccer::kTapeSpots[1]});
            return 1.6;
        case 3:
            carry(soccer::kGreenPaperHome, {260, 267});
            return 3.9;
        case 4:
            tap({607, 628});
            return 0.6;
        case 20:
            for (int strip = 1; strip <= 5; ++strip)
                cutStrip(strip);
            return 0;
        case 21:
            // From the top of the pile down: strip 2 lies over strip 1.
            for (int piece = 5; piece >= 1; --piece)
                layPiece(piece);
            return 0;
        case 5:
            tap({376, 683});
            return 0.02;
        case 50:
            for (int straw = 1; straw <= 4; ++straw)
                joinStraw(straw);
            return 0.6;
        case 6:
            through(gluePath());
            return 1.6;
        case 7:
        case 8: {
            const size_t k = phase == 7 ? 0 : 1;
            carry(soccer::kGoalHomes[k], soccer::kGoalTargets[k]);
            return 1.1;
        }
        case 9:
            carry(soccer::kBallHome, soccer::kBoxCentre);
            return 0;
        default:
            ADD_FAILURE() << "no step " << phase;
            return 0;
        }
    }
    static const std::vector<int>& phases() {
        static const std::vector<int> order{0, 1, 2, 3, 4, 20, 21, 5, 50, 6, 7, 8, 9};
        return order;
    }
    std::vector<int> stepOrder() const override { return phases(); }
};

} // namespace activitytest
