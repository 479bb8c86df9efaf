#pragma once
// The activity scene of a project whose craft is not in the game yet: the table, the project's intro
// card over it, and the back key to the level map, as every activity has them.

#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "screens/MenuLayer.h"

#include <memory>

class StartScreen;

class IntroOnlyActivity : public screens::MenuLayer {
  public:
    // Keeps a sprite of `picture`'s texture in the project's picture global, as the craft would.
    static std::shared_ptr<vt::Scene> createScene(int project, vt::Sprite* picture);
    explicit IntroOnlyActivity(int project) : project_(project) { setInputSwitchesKeys(false); }
    bool init();

    void onKeyReleased(vt::KeyCode code) override;
    void dumpMembers(vt::JsonObject& out) const override;

    int project() const { return project_; }

  private:
    bool onTouchBegan(const vt::Touch& touch);
    void onTouchMoved(const vt::Touch& touch);
    void onTouchEnded(const vt::Touch& touch);
    void setProjectGlobals();
    void applyWideLayout();

    int project_;
    vt::Sprite* background = nullptr;
    vt::Sprite* handoverPicture = nullptr;
    StartScreen* introOverlay = nullptr;
    vt::Vec2 touchPoint;
};
