#pragma once
// A small activity whose step table the test writes: a box and a lid on the table, a panel cup with
// its copy, and the common nodes. The rows come from `rows`, given the activity's nodes.

#include "tests/activity/ActivityTestSupport.h"

#include <functional>
#include <vector>

namespace activitytest {

inline constexpr vt::Vec2 kBoxHome{200, 200};
inline constexpr vt::Vec2 kCupHome{200, 500};
inline constexpr vt::Vec2 kTarget{600, 300};

class RowProbe : public ActivityLayer {
  public:
    struct Nodes {
        vt::Sprite* box;
        vt::Sprite* cup;
        vt::Sprite* cupCopy;
    };
    using Rows = std::function<std::vector<StepRow>(const Nodes&)>;

    explicit RowProbe(Rows rows) : ActivityLayer(probeSettings()), rows_(std::move(rows)) {}
    static std::shared_ptr<vt::Scene> createScene(Rows rows) {
        auto scene = vt::Scene::create();
        auto layer = std::make_shared<RowProbe>(std::move(rows));
        layer->init();
        scene->addChild(layer);
        return scene;
    }

    const Nodes& nodes() const { return nodes_; }
    vt::Sprite* hint() const { return toolHint; }
    vt::Sprite* circle() const { return targetCircle; }
    vt::ParticleSystem* burstNode() const { return starBurst; }
    vt::Label* label() const { return nameLabel; }
    vt::Vec2 at(vt::Vec2 designPoint) const { return game::designPoint(designPoint.x, designPoint.y); }

  protected:
    void buildCraft() override {
        nodes_.box = addSprite("box", "dummy_dot.png", kBoxHome, 10);
        nodes_.cup = addSprite("cup", "dummy_dot.png", kCupHome, 10);
        nodes_.cupCopy = addParkedSprite("cupCopy", "dummy_dot.png", 10);
        nodes_.cupCopy->setVisible(false);
        addToolHint(5000, kBoxHome);
        addTargetCircle(500);
        addTipProbe(0.1f, 10);
        addStarBurst(500);
        addFinaleBurst();
        addNameLabel();
        setSteps(rows_(nodes_));
    }

  private:
    Rows rows_;
    Nodes nodes_{};
};

} // namespace activitytest
