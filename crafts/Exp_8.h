#pragma once
// The calm-down jar: jar on the table, lid off and turned over, a doll glued under it, water,
// glycerol and sequins poured in, and the lid with the doll put back on.

#include "activity/ActivityLayer.h"
#include "engine/scene/ProgressTimer.h"

class Exp_8 : public ActivityLayer {
  public:
    Exp_8();
    static std::shared_ptr<vt::Scene> createScene(vt::Sprite* picture);

  protected:
    void buildCraft() override;
    void craftTouchMoved(const vt::Touch& touch) override;
    void craftTouchEnded() override;

  private:
    struct Pour {
        vt::Node* tilted;
        vt::Sprite* stream;
        std::string framePattern;
        int frameCount;
        vt::ProgressTimer* level;
        vt::Node* panelItem;
    };

    void buildPanel();
    void buildTable();
    void buildPouring();
    vt::Sprite* addChildSprite(vt::Node* parent, const std::string& name, const std::string& file,
                               vt::Vec2 at, int z);
    vt::ProgressTimer* addLevelBar(const std::string& name, const std::string& file);
    std::vector<StepRow> stepTable();

    StepRow jarOnTable();
    StepRow lidOff();
    StepRow glueUnderLid();
    StepRow dollOnGlue();
    StepRow pourWater();
    StepRow pourGlycerol();
    StepRow pourSequins();
    StepRow lidBackOn();
    // An item that jumps back to its panel place after a missed drop.
    // `andThen` replaces the plain jump; the item comes back at z 1 either way.
    static ReleaseRow jumpHome(vt::Node* item, vt::Vec2 home, Hint hint, std::function<void()> andThen = {});

    void turnLidOver();
    void startPouring(const Pour& pour);
    void startSequins();
    void playPourSound();

    vt::Sprite* jarIcon = nullptr;
    vt::Sprite* waterJug = nullptr;
    vt::Sprite* glycerolBottle = nullptr;
    vt::Sprite* glueGun = nullptr;
    vt::Sprite* dollIcon = nullptr;
    vt::Sprite* sequinsJar = nullptr;
    vt::Sprite* jarLid = nullptr;
    vt::Sprite* lidDoll = nullptr;
    vt::Sprite* jarSprite = nullptr;
    vt::Sprite* jarTopCap = nullptr;
    vt::Sprite* pouringJug = nullptr;
    vt::Sprite* pouringGlycerol = nullptr;
    vt::Sprite* pouringSequins = nullptr;
    vt::Sprite* glueMark = nullptr;
    vt::Sprite* waterStream = nullptr;
    vt::Sprite* glycerolStream = nullptr;
    vt::Sprite* sequinsSwirl = nullptr;
    vt::Sprite* sequinsStream = nullptr;
    vt::ProgressTimer* waterLevel = nullptr;
    vt::ProgressTimer* glycerolLevel = nullptr;
};
