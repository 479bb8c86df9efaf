#pragma once
// The ball launcher from a disposable glass: glass on the table, balloon beside it, glass turned over
// and cut, shown from the side, a knot in the balloon, the balloon cut in half and stretched over the
// glass, a ball dropped in, then the balloon pulled back and let go.

#include "activity/ActivityLayer.h"

class Exp_7 : public ActivityLayer {
  public:
    Exp_7();
    static std::shared_ptr<vt::Scene> createScene(vt::Sprite* picture);

  protected:
    void buildCraft() override;
    void craftTouchMoved(const vt::Touch& touch) override;
    void craftTouchEnded() override;

  private:
    void buildPanel();
    void buildTable();
    void buildCommonNodes();
    std::vector<StepRow> stepTable();

    StepRow bringGlass();
    StepRow layBalloon();
    StepRow cutGlass();
    StepRow cutBalloon();
    StepRow stretchBalloon();
    StepRow dropBall();

    // The steps made by a tap or a swipe rather than a pick.
    void turnGlassOver();
    void showGlassSide();
    void tieKnot();
    void pullBack();
    // Checkpoints 1 and 2 met by the probe at the finger, in any order; the number newly passed.
    int passSwipeCheckpoints();
    void shoot();

    void startCutting();
    DropRow cutDone(int nextPhase, vt::Vec2 burstAt, Hint nextHint, std::function<void()> pieces);
    ReleaseRow scissorsBack();

    vt::Sprite* panelGlass = nullptr;
    vt::Sprite* ball = nullptr;
    vt::Sprite* scissors = nullptr;
    vt::Sprite* panelBalloon = nullptr;
    vt::Sprite* glass = nullptr;
    vt::Sprite* balloon = nullptr;
    vt::Sprite* glassCutMark = nullptr;
    vt::Sprite* balloonCutMark = nullptr;
    vt::Sprite* glassRim = nullptr;
    vt::Sprite* launcherBalloon = nullptr;
    vt::Sprite* flipSign = nullptr;
};
