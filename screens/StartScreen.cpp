/*
 * Assembles the card in init() and then waits: a press on the continue button runs NextAction(),
 * which detaches the card from its parent. WhichTextOpen must be set before create(), because
 * init() reads it once and a later change does not reach the title. Touches on the card are only
 * recorded in touchPoint, in the card's own space, for dumpMembers() and touchPointValue() to
 * report.
 */
#include "screens/StartScreen.h"

#include "app/GameState.h"
#include "app/Layout.h"
#include "app/ProjectTable.h"
#include "app/Voice.h"
#include "engine/automation/Json.h"
#include "engine/director/Director.h"

std::shared_ptr<StartScreen> StartScreen::create() {
    // NextAction() calls shared_from_this(), which throws unless a shared_ptr owns the card, so it
    // cannot live on the stack.
    auto card = std::make_shared<StartScreen>();
    card->init();
    return card;
}

std::string StartScreen::titleFor(int project) {
    const game::Project* p = game::projectNumbered(project);
    return p ? p->title : kCreationTitle;
}

bool StartScreen::init() {
    const float bx = game::buttonScaleX();
    const float by = game::designScaleY();

    // A full-screen button without an action: it swallows every touch the card does not use.
    auto backdrop = vt::MenuItemImage::create("Ex2_1_Black_Screen.png", "Ex2_1_Black_Screen.png");
    introBackdrop = backdrop.get();
    introBackdrop->setName("introBackdrop");
    introBackdrop->setScale(1.5f * game::designScaleX(), game::designScaleY());
    // 180 of 255 is about 71 percent opaque, so the activity stays visible through the backdrop.
    introBackdrop->setOpacity(180);
    introBackdropMenu = addChild(vt::Menu::create({backdrop}));
    introBackdropMenu->setName("introBackdropMenu");

    introBoard = addChild(vt::Sprite::create("Exp_2_2Pop_up.png"));
    introBoard->setName("introBoard");
    introBoard->setPosition(game::designPoint(513, 383));
    introBoard->setScale(bx, by);

    titleLabel =
        addChild(vt::Label::createWithTTF(kCreationTitle, "LemonMilk.otf", 50, {}, vt::TextAlign::Center), 4);
    titleLabel->setName("titleLabel");
    titleLabel->setColor({255, 255, 255});
    titleLabel->setOutline(game::kLabelOutline);
    titleLabel->setPosition(game::designPoint(512, 420));
    titleLabel->setScale(bx, by);
    titleLabel->setMaxSize(kTitleRoom);

    auto next = vt::MenuItemImage::create("Start_conti_btn.png", "Start_conti_btn.png",
                                          [this](vt::MenuItemImage*) { NextAction(); });
    continueButton = next.get();
    continueButton->setName("continueButton");
    continueButton->setPosition(game::designPoint(518, 178));
    // Anchored at its bottom centre: design point (518, 178) is the middle of the button's lower
    // edge, and a taller picture would grow upward.
    continueButton->setAnchorPoint({0.5f, 0.0f});
    continueButton->setScale(game::designScaleX(), game::designScaleY());
    continueMenu = addChild(vt::Menu::create({next}));
    continueMenu->setName("continueMenu");
    continueMenu->setPosition(0, 0);

    const std::string title = titleFor(WhichTextOpen);
    // The label gets the translation, while speak() is handed the untranslated text from
    // titleFor(). For project 11 both start from kCreationTitle.
    titleLabel->setString(game::tr(title));
    game::speak(title);

    listenForTouches(this, &StartScreen::onTouchBegan, &StartScreen::onTouchMoved,
                     &StartScreen::onTouchEnded);
    gateInputAfterSetUp();
    return true;
}

void StartScreen::NextAction() {
    auto keep = shared_from_this(); // the card may be the last owner of itself
    removeFromParent();
}

// The activity underneath hears the same key and acts on it.
void StartScreen::onKeyReleased(vt::KeyCode code) {
    if (code == vt::KeyCode::Back) setKeyHandlingEnabled(false);
}

bool StartScreen::onTouchBegan(const vt::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    return true;
}
void StartScreen::onTouchMoved(const vt::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
}
void StartScreen::onTouchEnded(const vt::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
}

void StartScreen::dumpMembers(vt::JsonObject& out) const {
    vt::JsonArray at;
    at.add(touchPoint.x).add(touchPoint.y);
    // at.str() is already JSON text, so it is added raw to stand as an array [x, y].
    out.addRaw("touchPoint", at.str());
}
