#pragma once
// The table lamp from a chips tube: tube on the table, cap off, trace the cap in the guide popup,
// colour it with the marker, torch into the tube, cap back on as the shade, light the lamp, and the
// room light off and on to watch it swing in the dark.

#include "activity/ActivityLayer.h"

class Exp_2_2 : public ActivityLayer {
  public:
    Exp_2_2();
    static std::shared_ptr<vt::Scene> createScene(vt::Sprite* picture);

  protected:
    void buildCraft() override;
    void craftTouchBegan() override;
    void craftTouchMoved(const vt::Touch& touch) override;
    void craftTouchEnded() override;
    void dumpCraftMembers(vt::JsonObject& out) const override;

  private:
    void buildPanel();
    void buildTable();
    void buildPopup();
    void buildLamp();
    std::vector<StepRow> stepTable();

    StepRow bringTube();
    StepRow capOff();
    StepRow traceCap();
    StepRow colourCap();
    StepRow torchIn();
    StepRow shadeOn();

    void openGuidePopup();
    void startMarkerDemo();
    void rubCapColour();
    void finishColouring();
    void lightLamp();
    void toggleRoomLight();
    void roomDark();
    void roomLight();
    void swingForever(vt::Node* node, float y);
    void pressContinue();

    bool lightsOut = false;
    bool markerDemoShown = false;

    vt::Sprite* marker = nullptr;
    vt::Sprite* tubeBox = nullptr;
    vt::Sprite* torch = nullptr;
    vt::Sprite* tube = nullptr;
    vt::Sprite* tubeTop = nullptr;
    vt::Sprite* lid = nullptr;
    vt::Sprite* popupShade = nullptr;
    vt::Sprite* guidePopup = nullptr;
    vt::Sprite* capDrawing = nullptr;
    vt::Sprite* capColour = nullptr;
    vt::Sprite* talkBubble = nullptr;
    vt::Sprite* lightButton = nullptr;
    vt::Sprite* lightSwitch = nullptr;
    vt::Sprite* doneButton = nullptr;
};
