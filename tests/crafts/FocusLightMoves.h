#pragma once
// The gestures that make the focus light, step by step, in the activity's design frame.

#include "tests/crafts/CraftTestSupport.h"

#include "crafts/Exp_2_1.h"

#include <vector>

namespace activitytest {

// The shape in the guide popup, through its nine checkpoints.
inline const std::vector<vt::Vec2> kShape{{451, 406}, {478, 432}, {505, 459}, {534, 436}, {563, 401},
                                          {542, 375}, {513, 346}, {488, 360}, {467, 383}};
// The marker's nib and the cutter's blade are 80 right of and 77 above the finger.
inline constexpr vt::Vec2 kToolTip{80, 77};
inline constexpr vt::Vec2 kMarkerHome{376, 640};
inline constexpr vt::Vec2 kCutterHome{517, 630};
inline constexpr vt::Vec2 kSwitch{1080, 574};
inline constexpr vt::Vec2 kDoneButton{1050, 180};

class FocusLightTest : public CraftTest<Exp_2_1> {
  protected:
    // Picks at `pick` and carries the tool's tip through `points` in order, stopping when the line is done.
    void traceThrough(vt::Vec2 pick, const std::vector<vt::Vec2>& points, bool lift = true) {
        strokeThrough(pick, points, vt::Vec2{} - kToolTip, lift);
    }
    void traceShape(vt::Vec2 pick, bool lift = true) { traceLine(pick, kShape, vt::Vec2{} - kToolTip, lift); }

    // Makes the step of `phase` and waits until its input pause (or animation) is over.
    void makeStep(int phase) override {
        switch (phase) {
        case 0:
            carry({126, 600}, {533, 300});
            break;
        case 1:
            traceShape(kMarkerHome);
            testkit::advance(5.6);
            break;
        case 2:
            traceShape(kCutterHome);
            testkit::advance(5.6);
            break;
        case 3:
            carry({534, 473}, {764, 155});
            break;
        case 4:
            carry({783, 662}, {532, 521});
            testkit::advance(3.1);
            break;
        default:
            break;
        }
    }
    static bool popupOpen() {
        for (const char* name : {"popupShade", "guidePopup", "guidePicture"})
            if (node(name)->scaleX() == 0) return false;
        return true;
    }
};

} // namespace activitytest
