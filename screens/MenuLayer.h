#pragma once
// What the menu screens, the map and the activities share: their input switches and the way each
// set-up ends (input off now, on after 1 s, the back key after 2 s).

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"

namespace screens {

class MenuLayer : public vt::Layer {
  public:
    // The engine's input dispatch, and this layer's key handling with it unless the layer keeps its
    // back key apart.
    void Touch_Enable() {
        vt::Director::instance().setInputEnabled(true);
        if (inputSwitchesKeys_) setKeyHandlingEnabled(true);
    }
    void Touch_Disable() {
        vt::Director::instance().setInputEnabled(false);
        if (inputSwitchesKeys_) setKeyHandlingEnabled(false);
    }
    void KeyBackOn() { setKeyHandlingEnabled(true); }

  protected:
    void setInputSwitchesKeys(bool switchesKeys) { inputSwitchesKeys_ = switchesKeys; }
    void gateInputAfterSetUp() {
        vt::Director::instance().setInputEnabled(false);
        scheduleOnce([this] { Touch_Enable(); }, 1.0, "Touch_Enable");
        scheduleOnce([this] { KeyBackOn(); }, 2.0, "KeyBackOn");
    }

  private:
    bool inputSwitchesKeys_ = true;
};

} // namespace screens
