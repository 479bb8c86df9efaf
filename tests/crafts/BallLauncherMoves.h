#pragma once
// The gestures that make the ball launcher, step by step, in the activity's design frame.

#include "tests/crafts/CraftTestSupport.h"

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

class BallLauncherTest : public CraftTest<Exp_7> {
  protected:
    void cutLine(const std::vector<vt::Vec2>& line, bool lift = true) {
        traceLine(kScissorsStart, line, kScissorsGrip, lift);
    }

    // Makes the step of `phase` and waits until its input pause is over.
    void makeStep(int step) override {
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
};

} // namespace activitytest
