#pragma once
// The title card over every project: a dimmed backdrop that takes every touch, the project's title
// and a continue button that removes the card.

#include "app/Language.h"
#include "engine/core/Geometry.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "screens/MenuLayer.h"

#include <memory>
#include <string>

class StartScreen : public screens::MenuLayer {
  public:
    // The z-order an activity adds the card at, above everything else it has.
    static constexpr int kOverlayZ = 1569325056;
    // The text the label is created with, kept when the project number is unknown.
    // The room on the board for the title, in the label's own units.
    static constexpr vt::Size kTitleRoom{1000, 220};
    static constexpr const char* kCreationTitle = N_("Make a ball launcher\nfrom a disposable glass");

    // Builds the card for the project numbered by `WhichTextOpen`.
    static std::shared_ptr<StartScreen> create();
    bool init();

    // The title of project 1-10; the creation text for any other number.
    static std::string titleFor(int project);

    void NextAction();
    void onKeyReleased(vt::KeyCode code) override;
    void dumpMembers(vt::JsonObject& out) const override;

    vt::Vec2 touchPointValue() const { return touchPoint; }

  private:
    bool onTouchBegan(const vt::Touch& touch);
    void onTouchMoved(const vt::Touch& touch);
    void onTouchEnded(const vt::Touch& touch);

    vt::Menu* introBackdropMenu = nullptr;
    vt::MenuItemImage* introBackdrop = nullptr;
    vt::Sprite* introBoard = nullptr;
    vt::Label* titleLabel = nullptr;
    vt::Menu* continueMenu = nullptr;
    vt::MenuItemImage* continueButton = nullptr;
    vt::Vec2 touchPoint;
};
