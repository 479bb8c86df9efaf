/*
 * Puts a yes-or-no card over a scene and hands the input to it until it is answered. The card is
 * found again by its node name, which keeps a scene from getting a second one. Both buttons and
 * the back key end in the same answer method, which removes the card before the caller's callback
 * runs. Leaving the scene gives the modal input back.
 */
#include "screens/ExitCard.h"

#include "app/Layout.h"
#include "engine/automation/Json.h"
#include "engine/automation/Trace.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace screens {

namespace {

// The key by which the card is looked up; showOver must set it on the card, or over would not find
// it.
constexpr const char* kName = "exitCard";

std::shared_ptr<vt::MenuItemImage> answerButton(const char* name, const char* file, vt::Vec2 at,
                                                std::function<void()> action) {
    auto button = vt::MenuItemImage::create(file, file, [action](vt::MenuItemImage*) { action(); });
    button->setName(name);
    button->setPosition(game::designPoint(at.x, at.y));
    button->setScale(game::designScaleX(), game::designScaleY());
    return button;
}

void traceCard(const char* op) {
    vt::Trace::instance().write("exitCard", vt::JsonObject().add("op", op));
}

} // namespace

// Null when no child has the name, or when the child that has it is of another type.
ExitCard* ExitCard::over(vt::Scene& scene) {
    return dynamic_cast<ExitCard*>(scene.childByName(kName));
}

ExitCard* ExitCard::showOver(vt::Scene& scene, std::function<void()> onYes) {
    // A card already showing keeps its first callback; the new `onYes` is dropped.
    if (ExitCard* shown = over(scene)) return shown;
    auto card = std::make_shared<ExitCard>(std::move(onYes));
    card->setName(kName);
    card->build();
    ExitCard* added = scene.addChild(card, kZ);
    vt::Director::instance().eventDispatcher().setModal(added);
    added->setKeyHandlingEnabled(true);
    traceCard("show");
    return added;
}

void ExitCard::build() {
    // A full-screen button without an action: it swallows every touch the answers do not take.
    auto backdrop = vt::MenuItemImage::create("Ex2_1_Black_Screen.png", "Ex2_1_Black_Screen.png");
    backdrop->setName("exitBackdrop");
    backdrop->setPosition(game::designPoint(512, 384));
    backdrop->setScale(1.5f * game::designScaleX(), game::designScaleY());
    // 170 of 255 is two thirds, so a third of the scene's brightness still comes through.
    backdrop->setOpacity(170);
    addChild(vt::Menu::create({backdrop}))->setPosition(0, 0);

    vt::Sprite* board = addChild(vt::Sprite::create("EX_board.png"));
    board->setName("exitBoard");
    board->setPosition(game::designPoint(512, 400));
    board->setScale(game::designScaleX(), game::designScaleY());

    vt::Label* question = addChild(vt::Label::createWithBMFont("font.fnt", game::tr(kQuestion)), 1);
    question->setName("exitQuestion");
    question->setFontSize(27);
    question->setMaxSize({560, 100});
    question->setColor({91, 58, 41});
    question->setPosition(game::designPoint(512, 457));
    question->setScale(game::designScaleX(), game::designScaleY());

    auto yes = answerButton("yesButton", "EX_yes.png", {422, 318}, [this] { answer(true); });
    auto no = answerButton("noButton", "EX_no.png", {602, 318}, [this] { answer(false); });
    yesButton = yes.get();
    noButton = no.get();
    addChild(vt::Menu::create({yes, no}), 2)->setPosition(0, 0);
}

void ExitCard::answer(bool yes) {
    traceCard(yes ? "yes" : "no");
    // Removal drops the parent's reference, which may be the last one; this copy keeps the card
    // alive until the method returns.
    auto keep = shared_from_this();
    // Taken out of the card first, so the callback runs from a local after the card has gone and a
    // second answer finds nothing to run.
    std::function<void()> onYes = std::move(onYes_);
    removeFromParent();
    if (yes && onYes) onYes();
}

void ExitCard::onKeyReleased(vt::KeyCode code) {
    if (code == vt::KeyCode::Back) answer(false);
}

void ExitCard::onExit() {
    vt::EventDispatcher& events = vt::Director::instance().eventDispatcher();
    // Released only if this card still holds it, so a modal node set since then is left alone.
    if (events.modal() == this) events.setModal(nullptr);
    vt::Layer::onExit();
}

} // namespace screens
