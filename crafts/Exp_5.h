#pragma once
// The piggy bank from a plastic bottle: bottle on the table, its bottom cut off in two cuts, a red
// cardboard down, a shape traced on it and cut out, the bottle stood on it, a thread tied round, and
// three coins dropped in.

#include "activity/ActivityLayer.h"

#include <array>

class Exp_5 : public ActivityLayer {
  public:
    Exp_5();
    static std::shared_ptr<vt::Scene> createScene(vt::Sprite* picture);

    int droppedCoins() const { return coinsDropped; }
    bool isDemoRunning() const { return demoRunning; }

  protected:
    void buildCraft() override;
    void craftTouchBegan() override;
    void dumpCraftMembers(vt::JsonObject& out) const override;

  private:
    void buildPanel();
    void buildTable();
    void buildCommonNodes();
    std::vector<StepRow> stepTable();

    StepRow bringBottle();
    StepRow cutBottom();
    StepRow cutSlot();
    StepRow layCardboard();
    StepRow traceShape(bool rightHalf);
    StepRow cutShapeOut();
    StepRow standBottle();
    StepRow bringThread();
    StepRow dropCoin(int number);

    void tieThread();
    void dropIntoBank(int number);

    // The scissors picked for a cut of `count` checkpoints, with the common pick of every cut.
    void pickScissors(int count);
    void startDemo(vt::Vec2 from, float rotation, vt::ActionPtr gesture);
    static vt::ActionPtr toAndBack(vt::Vec2 from, vt::Vec2 to) { return moveThrough(1, {to, from}); }
    DropRow cutFinished(int nextPhase, vt::Vec2 burstAt, double inputPause, Hint hint,
                        std::function<void()> pieces);
    ReleaseRow scissorsBack(bool lowersScissors);

    int selectedCoin = 1;
    bool demoRunning = false;
    int coinsDropped = 0;

    vt::Sprite* panelBottle = nullptr;
    vt::Sprite* scissors = nullptr;
    vt::Sprite* panelCardboard = nullptr;
    vt::Sprite* panelThread = nullptr;
    vt::Sprite* panelPencil = nullptr;
    vt::Sprite* bigBottle = nullptr;
    vt::Sprite* bigCardboard = nullptr;
    vt::Sprite* cutGuide = nullptr;
    vt::Sprite* pencilShape = nullptr;
    vt::Sprite* openThread = nullptr;
    std::array<vt::Sprite*, 3> coins{};
};
