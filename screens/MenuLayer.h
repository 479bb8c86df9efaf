#pragma once
// What the main screen, the intro card and the completion screen share: their input switches and the
// way each set-up ends (input off now, on after 1 s, the back key after 2 s).

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"

namespace screens {

class MenuLayer : public vt::Layer {
  public:
    // The engine's input dispatch and this layer's key handling, both on or both off.
    void Touch_Enable() {
        vt::Director::instance().setInputEnabled(true);
        setKeyHandlingEnabled(true);
    }
    void Touch_Disable() {
        vt::Director::instance().setInputEnabled(false);
        setKeyHandlingEnabled(false);
    }
    void KeyBackOn() { setKeyHandlingEnabled(true); }

  protected:
    void gateInputAfterSetUp() {
        vt::Director::instance().setInputEnabled(false);
        scheduleOnce([this] { Touch_Enable(); }, 1.0, "Touch_Enable");
        scheduleOnce([this] { KeyBackOn(); }, 2.0, "KeyBackOn");
    }
};

} // namespace screens
