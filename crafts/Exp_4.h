#pragma once
// The recycled crayons: six old crayons onto the table, punched to pieces, collected in a tray, baked
// in the oven while a countdown runs, and six new crayons to draw with on a white sheet. The drawing
// is cut to the sheet's shape and handed on to the completion screen and the map.

#include "activity/ActivityLayer.h"

#include <array>

class Exp_4 : public ActivityLayer {
  public:
    static constexpr int kCrayons = 6;

    Exp_4();
    static std::shared_ptr<vt::Scene> createScene(vt::Sprite* picture);

    void ChangePencilTexture(int i);
    void ChangeTime();
    void Open_Popup();
    void Final_Particle();
    void Crop_Image();
    // A new sprite showing `picture` cut to the shape of `mask`, placed where `mask` is.
    static std::shared_ptr<vt::Sprite> maskedSpriteWithSprite(vt::Sprite* picture, vt::Sprite* mask,
                                                              float offsetX, float offsetY);

  protected:
    void buildCraft() override;
    void craftTouchBegan() override;
    void craftTouchMoved(const vt::Touch& touch) override;
    void craftTouchEnded() override;
    void dumpCraftMembers(vt::JsonObject& out) const override;

  private:
    void buildPanel();
    void buildCrayons();
    void buildTrayAndSheet();
    void buildCommonNodes();
    void squeeze(vt::Node* node) const;
    vt::Sprite* addSqueezed(const std::string& name, const std::string& file, vt::Vec2 at, int z = 0);

    std::vector<StepRow> stepTable();
    StepRow bringCrayons();
    StepRow bringTray();
    StepRow crayonIntoTray(int i);
    StepRow trayIntoOven();
    StepRow laySheet();
    void crayonsOntoTable();
    void pieceInTray(int i);
    void trayIsFull();
    void startBaking();
    void ovenIsDone();

    void punchCrayon();
    void punch(int i);
    void openOven();
    void openOvenDoor();
    bool pickNewCrayon();
    void drawWithCrayon(const vt::Touch& touch);
    void putCrayonBack();
    void drawingDone();
    // The captured drawing, upright, as the completion screen and the map are handed it.
    std::shared_ptr<vt::Sprite> captureDrawing();

    int timerSeconds = 15;
    int selectedCrayon = 1;
    int trayCount = 0;
    int selectedColor = 1;

    vt::Sprite* panelCrayons = nullptr;
    vt::Sprite* panelTray = nullptr;
    vt::Sprite* panelPaper = nullptr;
    vt::Sprite* nextButton = nullptr;
    std::array<vt::Sprite*, kCrayons> brokenCrayons{};
    vt::Sprite* punchHand = nullptr;
    vt::Sprite* bigPaper = nullptr;
    vt::Sprite* bigTray = nullptr;
    std::array<vt::Sprite*, kCrayons> trayCrayons{};
    std::array<vt::Sprite*, kCrayons> newCrayons{};
    std::array<vt::Sprite*, kCrayons> heldCrayons{};
    vt::Sprite* drawingDoneButton = nullptr;
    vt::Sprite* ovenBackdrop = nullptr;
    vt::Sprite* ovenButton = nullptr;
    vt::Sprite* ovenPicture = nullptr;
    vt::Sprite* ovenTray = nullptr;
    vt::Label* timerLabel = nullptr;

    // The exit's pictures, held until the completion screen has them.
    std::shared_ptr<vt::Sprite> screenPicture_;
    std::shared_ptr<vt::Sprite> sheetMask_;
    std::shared_ptr<vt::Sprite> drawing_;
};
