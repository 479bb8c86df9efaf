#pragma once
// The congratulation screen pushed over a finished project: before and after pictures, and three
// buttons that pop in (close, replay, menu).

#include "engine/core/Geometry.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "screens/MenuLayer.h"

#include <memory>

class LevelCompletion : public screens::MenuLayer {
  public:
    // Keeps a sprite of `picture`'s texture in `_sprt_LCS`, handed on by every exit.
    static std::shared_ptr<vt::Scene> createScene(vt::Sprite* picture);
    bool init();

    void MenuAction();
    void ReplyAction();
    void CloseAction();
    void onKeyReleased(vt::KeyCode code) override;
    void dumpMembers(vt::JsonObject& out) const override;

  private:
    bool onTouchBegan(const vt::Touch& touch);
    void onTouchMoved(const vt::Touch& touch);
    void onTouchEnded(const vt::Touch& touch);

    void buildPictures();
    void buildButtons();
    void popIn(vt::MenuItemImage* button, double delaySeconds);
    void goToLevelMap();

    vt::Menu* backgroundMenu = nullptr;
    vt::MenuItemImage* backgroundButton = nullptr;
    vt::Sprite* wellDonePopup = nullptr;
    vt::Sprite* beforePicture = nullptr;
    vt::Sprite* afterPicture = nullptr;
    vt::Sprite* shapeMark = nullptr;
    vt::Menu* buttonMenu = nullptr;
    vt::MenuItemImage* menuButton = nullptr;
    vt::MenuItemImage* replayButton = nullptr;
    vt::MenuItemImage* closeButton = nullptr;
    vt::Sprite* handoverPicture = nullptr;
    vt::Vec2 touchLocation;
};
