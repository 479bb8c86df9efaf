#pragma once
// The home menu: title board, pulsing play button, music and effects switches, sailing boats.

#include "engine/core/Geometry.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "screens/MenuLayer.h"

#include <memory>

class Main_Screen : public screens::MenuLayer {
  public:
    static std::shared_ptr<vt::Scene> createScene();
    // Has the pictures the main screen decodes when it is made decoded ahead (its own and the picture
    // it hands on to the map).
    static void prefetchPictures();
    bool init();

    void Replace_Level();
    void Tap_Sound();
    void onKeyReleased(vt::KeyCode code) override;
    void dumpMembers(vt::JsonObject& out) const override;

  private:
    bool onTouchBegan(const vt::Touch& touch);
    void onTouchMoved(const vt::Touch& touch);
    void onTouchEnded(const vt::Touch& touch);

    void buildPlayButton();
    void buildSwitches();
    void buildTitleBoard();
    void buildBoats();
    // The doors to the child's shelf and the grown-ups' corner, beside the menu's own buttons.
    void buildShelfAndCornerButtons();
    void pressShelf();
    void pressGrownUps();
    void pressPlay();
    void toggleMusic();
    void toggleEffects();

    vt::Sprite* mainBackground = nullptr;
    vt::Sprite* mainPlayButton = nullptr;
    vt::Sprite* musicSwitch = nullptr;
    vt::Sprite* effectsSwitch = nullptr;
    vt::Sprite* titleBoard = nullptr;
    vt::Sprite* boat1 = nullptr;
    vt::Sprite* boat2 = nullptr;
    vt::ParticleSystem* playBurst = nullptr;
    vt::Sprite* handoverPicture = nullptr;
    vt::Sprite* shelfButton = nullptr;
    vt::Sprite* grownUpsButton = nullptr;
    vt::Vec2 touchLocation;
};
