#pragma once
// The soccer ground from a pizza box: box on the table, open it, tape it, line it with green paper, cut
// five white strips in a popup and lay them out as field lines, join four straws into two goals in a
// second popup, glue the goals on, and put in a football that a hand flicks across the field.

#include "activity/ActivityLayer.h"

#include <array>

class Exp_3 : public ActivityLayer {
  public:
    Exp_3();
    static std::shared_ptr<vt::Scene> createScene(vt::Sprite* picture);

    void Scissor_Animation();

    int selection() const { return selectedIndex; }
    int piecesPlaced() const { return placedCount; }
    int stripsCut() const { return cutCount; }

  protected:
    void buildCraft() override;
    void craftTouchBegan() override;
    void craftTouchMoved(const vt::Touch& touch) override;
    void dumpCraftMembers(vt::JsonObject& out) const override;

  private:
    void buildPanel();
    void buildBox();
    void buildCommonNodes();
    void buildStripsPopup();
    void buildField();
    void buildStrawPopup();
    std::vector<StepRow> stepTable();

    StepRow placeBox();
    StepRow openBox();
    StepRow tapeBox();
    StepRow lineWithGreenPaper();
    StepRow takeWhitePaper();
    StepRow cutStrip();
    StepRow layStrip(int piece);
    StepRow takeStraws();
    StepRow joinStraw(int straw);
    StepRow glueBox();
    StepRow placeGoal(int goal);
    StepRow putInBall();

    // The hits that are not a probe on the target circle.
    void tapeWhereTouched();
    void glueWhereTouched();
    void finishCut();
    void layStripIfOnSlot();
    void joinStrawIfInPlace();

    void finishTaping();
    void finishGluing();
    void putScissorsAside();
    void closeStripsPopup();
    void closeStrawPopup();
    void openPopup();
    void flickBall();
    // Among `items`, the number (from 1) of the shown one drawn on top under the finger; 0 for none.
    int topmostTouched(const std::vector<vt::Sprite*>& items) const;

    int selectedIndex = 1;
    int placedCount = 0;
    int cutCount = 0;

    vt::Sprite* panelCloseBox = nullptr;
    vt::Sprite* panelTape = nullptr;
    vt::Sprite* panelBall = nullptr;
    vt::Sprite* panelGreenPaper = nullptr;
    vt::Sprite* panelWhitePaper = nullptr;
    vt::Sprite* panelGlueGun = nullptr;
    vt::Sprite* panelStraw = nullptr;
    vt::Sprite* pizzaBox = nullptr;
    vt::Sprite* boxSign = nullptr;
    std::vector<vt::Sprite*> tapeStrips;
    vt::Sprite* greenRoll = nullptr;
    std::vector<vt::Sprite*> glueRings;
    std::vector<vt::Sprite*> glueDots;
    std::vector<vt::Sprite*> goalStraws;
    vt::Sprite* popupDimmer = nullptr;
    vt::Sprite* popupPanel = nullptr;
    std::vector<vt::Sprite*> paperStrips;
    vt::Sprite* scissors = nullptr;
    std::vector<vt::Sprite*> joinPieces;
    std::vector<vt::Sprite*> joinSlots;
    vt::Sprite* shapeShadow = nullptr;
    std::vector<vt::Sprite*> strawShadows;
    std::vector<vt::Sprite*> popupStraws;
    std::vector<vt::Sprite*> strawJoins;
    vt::Sprite* flickHand = nullptr;
};
