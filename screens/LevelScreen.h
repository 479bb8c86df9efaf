#pragma once
// The three-page map on which the child picks one of the ten projects.

#include "engine/core/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "screens/MenuLayer.h"

#include <array>
#include <memory>

class LevelScreen : public screens::MenuLayer {
  public:
    // Keeps a sprite of `picture`'s texture in `_sprt_pass`: the crayons picture once that project is done.
    static std::shared_ptr<vt::Scene> createScene(vt::Sprite* picture);
    bool init();

    void move_Next();
    void move_Previous();
    void particle();
    void onKeyReleased(vt::KeyCode code) override;
    void dumpMembers(vt::JsonObject& out) const override;

    // 1-3, from the strip's position.
    int currentPage() const;
    vt::Vec2 touchStartValue() const { return touchStart; }

  private:
    bool onTouchBegan(const vt::Touch& touch);
    void onTouchMoved(const vt::Touch& touch);
    void onTouchEnded(const vt::Touch& touch);

    void buildStrip();
    void buildScreenButtons();
    void buildDecorations();
    void buildIcons();
    vt::Sprite* addIcon(const char* name, const char* file, vt::Vec2 at, float ringRaise);
    void startIconAnimations();
    void openOnSelectedPage();
    void applyFinishedLooks();
    void applyFinishedLook(int project);
    void celebrateJustFinished();
    void pressArrow(vt::Sprite* arrow, bool next);
    void openProject(int project, vt::Vec2 touchLocation);
    // The project whose icon is under this strip point (the first in tap order), or 0.
    int projectAt(vt::Vec2 onStrip) const;
    bool lampShownOverFinishedLight(vt::Vec2 onStrip) const;
    bool stripMoving() const;
    vt::Sprite* iconOf(int project) const;

    vt::Node* mapStrip = nullptr;
    vt::Vec2 touchStart;

    vt::Sprite* clouds = nullptr;
    vt::Sprite* boat1 = nullptr;
    vt::Sprite* boat2 = nullptr;
    vt::Sprite* tree = nullptr;
    vt::Sprite* turtle = nullptr;
    vt::Sprite* soccerIcon = nullptr;
    vt::Sprite* launcherIcon = nullptr;
    vt::Sprite* piggyBankIcon = nullptr;
    vt::Sprite* calmJarIcon = nullptr;
    vt::Sprite* frameIcon = nullptr;
    vt::Sprite* showpieceIcon = nullptr;
    vt::Sprite* stampsIcon = nullptr;
    vt::Sprite* crayonsIcon = nullptr;
    vt::Sprite* focusLightIcon = nullptr;
    vt::Sprite* tableLampIcon = nullptr;
    vt::Sprite* crayonsPicture = nullptr;
    vt::ParticleSystem* tapBurst = nullptr;

    vt::ParticleSystem* starBurst = nullptr;
    vt::Sprite* mapBackButton = nullptr;
    vt::Sprite* nextArrow = nullptr;
    vt::Sprite* previousArrow = nullptr;
};
