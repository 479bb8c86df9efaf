#pragma once
// The gestures that make the piggy bank, step by step, in the activity's design frame.

#include "tests/crafts/CraftTestSupport.h"

#include "crafts/Exp_5.h"

#include <vector>

namespace activitytest {

// Its own names: other crafts' moves live in the same test namespace.
namespace piggybank {
inline const std::vector<vt::Vec2> kBottomCut{{467, 201}, {517, 204}, {568, 207}};
inline const std::vector<vt::Vec2> kSlotCut{{478, 293}, {478, 273}, {478, 248}};
inline const std::vector<vt::Vec2> kShape{{444, 137}, {395, 193}, {442, 280}, {448, 354}, {477, 391},
                                          {573, 394}, {694, 361}, {713, 297}, {679, 171}, {559, 228}};
// Where the finger goes so that the tool's probe lies on a point of the line.
inline constexpr vt::Vec2 kScissorsGrip{-50, -50};
inline constexpr vt::Vec2 kPencilGrip{-80, -77};
inline constexpr vt::Vec2 kScissorsHome{260, 631};
inline constexpr vt::Vec2 kPencilHome{909, 633};
inline constexpr vt::Vec2 kCoinSlot{561, 294};
inline const std::vector<vt::Vec2> kCoinHomes{{473, 130}, {612, 130}, {749, 130}};
} // namespace piggybank
using namespace piggybank;

class PiggyBankTest : public CraftTest<Exp_5> {
  protected:
    // Makes the step of `step` (the third coin for 9) and waits until input is back.
    void makeStep(int step) override {
        switch (step) {
        case 0:
            carry({84, 645}, {512, 293});
            break;
        case 1:
            traceLine(kScissorsHome, kBottomCut, kScissorsGrip);
            break;
        case 2:
            traceLine(kScissorsHome, kSlotCut, kScissorsGrip);
            break;
        case 3:
            carry({536, 640}, {594, 277});
            break;
        case 4:
            traceLine(kPencilHome, kShape, kPencilGrip);
            break;
        case 5:
            traceLine(kScissorsHome, kShape, kScissorsGrip);
            break;
        case 6:
            carry({112, 293}, {593, 318});
            break;
        case 7:
            carry({779, 614}, {574, 339});
            break;
        case 8:
            tap({593, 318});
            break;
        default:
            break;
        }
        testkit::advance(settleAfter(step));
    }
    static double settleAfter(int step) {
        switch (step) {
        case 1:
            return 2.6;
        case 2:
        case 4:
        case 5:
            return 2.1;
        case 8:
            return 4.1;
        default:
            return 1.1;
        }
    }
    void dropCoin(int number) {
        carry(kCoinHomes[static_cast<size_t>(number - 1)], kCoinSlot);
        testkit::advance(0.6);
    }
};

} // namespace activitytest
