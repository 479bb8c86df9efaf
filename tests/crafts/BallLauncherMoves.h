#pragma once
// The gestures that make the ball launcher, step by step, in the activity's design frame.

#include "tests/activity/ActivityTestSupport.h"

#include "crafts/Exp_7.h"

#include <vector>

namespace activitytest {

// Its own names: other crafts' moves live in the same test namespace.
namespace balllauncher {
inline const std::vector<vt::Vec2> kGlassCut{{353, 375}, {396, 363}, {448, 364}, {489, 384},
                                             {452, 408}, {387, 407}, {353, 398}};
inline const std::vector<vt::Vec2> kBalloonCut{{706, 333}, {760, 331}, {799, 335}, {831, 342}};
inline const std::vector<vt::Vec2> kKnot{{746, 181}, {817, 186}};
inline const std::vector<vt::Vec2> kPull{{611, 276}, {734, 276}};
// Where the finger goes so that the scissors' probe lies on a point of the line.
inline constexpr vt::Vec2 kScissorsGrip{95, -13};
inline constexpr vt::Vec2 kScissorsStart{633, 630};
} // namespace balllauncher
using namespace balllauncher;

class BallLauncherTest : public ActivityTest {
  protected:
    Exp_7* startPastIntro() {
        launcher_ = run<Exp_7>(Exp_7::createScene(nullptr));
        closeIntroCard();
        return launcher_;
    }
    int phase() const { return launcher_->currentPhase(); }

    // Moves the finger frame by frame from `from` to `to`; stops early once the step is made.
    void slideUntilStep(vt::Vec2 from, vt::Vec2 to, int steps = 12) {
        const int startPhase = phase();
        for (int i = 1; i <= steps && phase() == startPhase; ++i) {
            testkit::frames(1);
            move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        }
    }
    // Down at `start`, then the finger through `points` (each shifted by `grip`), lifted at the end when
    // `lift`; stops moving once the step is made.
    vt::Vec2 strokeThrough(vt::Vec2 start, const std::vector<vt::Vec2>& points, vt::Vec2 grip,
                           bool lift = true) {
        down(start);
        vt::Vec2 at = start;
        const int startPhase = phase();
        for (size_t i = 0; i < points.size() && phase() == startPhase; ++i) {
            slideUntilStep(at, points[i] + grip);
            at = points[i] + grip;
        }
        if (lift) up(at);
        return at;
    }
    // Round the line and on to its second point, so that the point that armed it is passed again.
    void cutLine(const std::vector<vt::Vec2>& line, bool lift = true) {
        std::vector<vt::Vec2> round = line;
        round.push_back(line[0]);
        round.push_back(line[1]);
        strokeThrough(kScissorsStart, round, kScissorsGrip, lift);
    }
    void carry(vt::Vec2 from, vt::Vec2 to) {
        down(from);
        slideUntilStep(from, to, 20);
        up(to);
    }

    // Makes the step of `phase` and waits until its input pause is over.
    void makeStep(int step) {
        switch (step) {
        case 0:
            carry({118, 648}, {413, 270});
            break;
        case 1:
            carry({837, 643}, {754, 278});
            break;
        case 2:
        case 4:
            tap({413, 300});
            break;
        case 3:
            cutLine(kGlassCut);
            break;
        case 5:
            strokeThrough({730, 183}, {kKnot[0], kKnot[1], {835, 186}}, {});
            break;
        case 6:
            cutLine(kBalloonCut);
            break;
        case 7:
            carry({754, 278}, {538, 277});
            break;
        case 8:
            carry({385, 645}, {278, 274});
            break;
        case 9:
            strokeThrough({590, 276}, {kPull[0], kPull[1], {780, 276}}, {});
            break;
        default:
            break;
        }
        testkit::advance(settleAfter(step));
    }
    // Until input is back and the hint hand has moved on after each step.
    static double settleAfter(int step) {
        switch (step) {
        case 3:
        case 6:
            return 3.6;
        case 8:
            return 2.4;
        case 9:
            return 0.1;
        default:
            return 1.1;
        }
    }
    void makeStepsBefore(int step) {
        for (int p = 0; p < step; ++p)
            makeStep(p);
    }

    Exp_7* launcher_ = nullptr;
};

} // namespace activitytest
