#pragma once
// Paint stamps from bottle caps: the bottle on the table, its cap off, a star traced in puffy paint on
// the enlarged cap, the ink pad down, the cap inked, the birthday card down, two stamps on the card.

#include "activity/ActivityLayer.h"

class Exp_9 : public ActivityLayer {
  public:
    Exp_9();
    static std::shared_ptr<vt::Scene> createScene(vt::Sprite* picture);

    // The finale burst moves to the window centre before it starts.
    void Final_Particle();

  protected:
    void buildCraft() override;
    void craftTouchEnded() override;
    void dumpCraftMembers(vt::JsonObject& out) const override;

  private:
    void buildPanel();
    void buildTable();
    void buildZoomView();
    std::vector<StepRow> stepTable();

    StepRow bringBottle();
    StepRow takeCapOff();
    StepRow traceStar();
    StepRow bringInkPad();
    StepRow inkCap(int phase, int tag);
    StepRow bringCard();
    StepRow stampCard(int stamp, int tag, vt::Vec2 target, vt::Vec2 printAt);

    void openZoomView();
    void closeZoomView();
    void startLineHint();
    DropRow starDone();
    // The cap rests on the pad or the card, then goes home and shows `pictureAfter`.
    void capBackHome(const char* pictureAfter);
    ReleaseRow capJumpsHome(const char* picture, Hint hint);

    bool lineHintStarted = false;

    vt::Sprite* bottleIcon = nullptr;
    vt::Sprite* paintTube = nullptr;
    vt::Sprite* inkPadIcon = nullptr;
    vt::Sprite* cardIcon = nullptr;
    vt::Sprite* lineHint = nullptr;
    vt::Sprite* bottleSprite = nullptr;
    vt::Sprite* capSprite = nullptr;
    vt::Sprite* inkPadSprite = nullptr;
    std::vector<vt::Sprite*> stampMarks;
    vt::Sprite* cardSprite = nullptr;
    vt::Sprite* zoomBackdrop = nullptr;
    vt::Sprite* zoomFrame = nullptr;
    vt::Sprite* zoomCap = nullptr;
    vt::Sprite* dottedStar = nullptr;
};
