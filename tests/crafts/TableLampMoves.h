#pragma once
// The gestures that make the table lamp, step by step, in the activity's design frame.

#include "tests/crafts/CraftTestSupport.h"

#include "crafts/Exp_2_2.h"

#include <vector>

namespace activitytest {

// The cap's outline in the popup, and the rub points on the cap.
inline const std::vector<vt::Vec2> kCapOutline{{358, 457}, {430, 471}, {492, 421}, {575, 430}, {668, 468},
                                               {622, 416}, {548, 381}, {454, 396}, {399, 413}, {620, 417}};
inline const std::vector<vt::Vec2> kRubPoints{{409, 449}, {458, 424}, {530, 406}, {597, 427}, {646, 455}};
// Where the finger goes so that the marker's probe lies on a point: tracing, then colouring.
inline constexpr vt::Vec2 kTraceGrip{-80, -77};
inline constexpr vt::Vec2 kRubGrip{-70, -100};

class TableLampTest : public CraftTest<Exp_2_2> {
  protected:
    // Round the outline's first nine points (the tenth is the rub checkpoint's).
    void traceOutline(bool lift = true) {
        traceLine(placeOf("marker"), {kCapOutline.begin(), kCapOutline.begin() + 9}, kTraceGrip, lift);
    }
    // To and fro over the rub points `rounds` times.
    vt::Vec2 rub(int rounds, bool lift = true) {
        std::vector<vt::Vec2> path;
        for (int r = 0; r < rounds; ++r) {
            path.insert(path.end(), kRubPoints.begin(), kRubPoints.end());
            path.insert(path.end(), kRubPoints.rbegin() + 1, kRubPoints.rend());
        }
        return strokeThrough(placeOf("marker"), path, kRubGrip, lift);
    }
    void makeStep(int step) override {
        switch (step) {
        case 0:
            carry({170, 643}, {533, 300});
            testkit::advance(1.1);
            break;
        case 1:
            carry({529, 453}, {775, 200});
            testkit::advance(1.1);
            break;
        case 2:
            traceOutline();
            testkit::advance(2.6);
            break;
        case 10:
            rub(4);
            testkit::advance(3.1);
            break;
        case 3:
            carry({757, 648}, {520, 508});
            testkit::advance(3.1);
            break;
        case 4:
            carry({775, 200}, {530, 440});
            testkit::advance(1.1);
            break;
        case 5:
            tap({963, 165});
            testkit::advance(0.6);
            break;
        default:
            break;
        }
    }
    std::vector<int> stepOrder() const override { return {0, 1, 2, 10, 3, 4, 5, 6}; }
};

} // namespace activitytest
