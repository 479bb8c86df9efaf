#pragma once
// The focus light from a chips tube: tube on the table, a shape marked and cut out in the guide popup,
// cap off, LED light pushed in, then the room light switched off and on until the child goes on.

#include "activity/ActivityLayer.h"

class Exp_2_1 : public ActivityLayer {
  public:
    Exp_2_1();
    static std::shared_ptr<vt::Scene> createScene(vt::Sprite* picture);

    // Shows the hole dots as see-through glints.
    void ChangeTexture();

  protected:
    void buildCraft() override;
    void craftTouchEnded() override;
    void dumpCraftMembers(vt::JsonObject& out) const override;

  private:
    void buildGuidePopup();
    void buildPanel();
    void buildTable();
    std::vector<StepRow> stepTable();

    StepRow layTube();
    StepRow markShape();
    StepRow cutShape();
    StepRow takeCapOff();
    StepRow pushLightIn();

    void openGuidePopup(bool& demoShown);
    void collapseGuidePopup();
    void runDemoHand();
    // The tool leaves past the right edge once its line is done.
    void sendToolAway(vt::Node* tool);
    void burstOnShapeLater();
    void setTubeLater(vt::Node* runner, vt::ActionPtr before, const std::string& file);

    void toggleRoomLight();
    void finish();

    bool lightsOut = false;
    bool markerDemoShown = false;
    bool cutterDemoShown = false;

    vt::Sprite* popupShade = nullptr;
    vt::Sprite* guidePopup = nullptr;
    vt::Sprite* guidePicture = nullptr;
    vt::Sprite* guideText = nullptr;
    vt::Sprite* blackout = nullptr;
    vt::Sprite* tubeCutPart = nullptr;
    vt::Sprite* ledPanel = nullptr;
    vt::Sprite* tubePanel = nullptr;
    vt::Sprite* lightSwitch = nullptr;
    vt::Sprite* cutter = nullptr;
    vt::Sprite* marker = nullptr;
    vt::Sprite* tube = nullptr;
    std::vector<vt::Sprite*> holeDots;
    vt::Sprite* tubeCap = nullptr;
    vt::Sprite* ledLight = nullptr;
    vt::Sprite* lightBeam = nullptr;
    vt::Sprite* markerShape = nullptr;
    vt::Sprite* doneButton = nullptr;
};
