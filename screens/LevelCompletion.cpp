/*
 * Records a finished project and shows its before and after pictures, then leads on to the level
 * map or back into the same project. The scene is made in a fixed order: createScene stores the
 * handed picture in _sprt_LCS, and init then places a copy of it in the layer as handoverPicture.
 * Both ways out pass that copy to the next scene, so it must stay alive until then. WhichLevelOpen
 * selects the shelf entry, the pictures and the project to replay, and so has to keep naming the
 * finished project while the screen is up.
 */
#include "screens/LevelCompletion.h"

#include "app/ActivityRegistry.h"
#include "app/GameState.h"
#include "app/Handover.h"
#include "app/Language.h"
#include "app/Layout.h"
#include "app/ProjectTable.h"
#include "app/Shelf.h"
#include "engine/actions/Action.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/automation/Json.h"
#include "engine/director/Director.h"
#include "screens/LevelScreen.h"

#include <string>

namespace {

constexpr double kFade = 0.5;

// Places one picture at the resting button scale; `at` is already in screen units. The returned
// pointer does not own the sprite.
vt::Sprite* addPicture(vt::Node& parent, const char* name, const std::string& file, vt::Vec2 at) {
    vt::Sprite* sprite = parent.addChild(vt::Sprite::create(file));
    sprite->setName(name);
    sprite->setPosition(at);
    sprite->setScale(game::buttonScaleX(), game::buttonScaleY());
    return sprite;
}

// The same image serves for the normal and the pressed state. Scale 0 keeps the button out of
// sight until popIn enlarges it, so a button without a popIn call would stay invisible.
std::shared_ptr<vt::MenuItemImage> makeButton(const char* name, const char* file, vt::Vec2 at,
                                              std::function<void()> action) {
    auto button = vt::MenuItemImage::create(file, file, [action](vt::MenuItemImage*) { action(); });
    button->setName(name);
    button->setPosition(at);
    button->setScale(0);
    return button;
}

} // namespace

std::shared_ptr<vt::Scene> LevelCompletion::createScene(vt::Sprite* picture) {
    // Comes before anything is built, so that the whole screen is made in the chosen language.
    game::applyChosenLanguage();
    auto scene = vt::Scene::create();
    _sprt_LCS = game::spriteFromTexture(picture);
    auto layer = std::make_shared<LevelCompletion>();
    layer->init();
    scene->addChild(layer);
    return scene;
}

bool LevelCompletion::init() {
    // The completion screen shows only when a project is finished: it goes on the child's shelf.
    game::Shelf::instance().recordFinish(WhichLevelOpen);
    buildPictures();
    buildButtons();
    handoverPicture = game::addHandoverCopy(*this, _sprt_LCS.get());

    // The starts are staggered by 0.2 s, and each pop takes 0.6 s after its delay, so the last
    // button is at rest 1.5 s after the start.
    popIn(closeButton, 0.5);
    popIn(replayButton, 0.7);
    popIn(menuButton, 0.9);

    // Closing goes back to the level map, whose pictures went with the scenes before.
    vt::Assets::instance().prefetchList("levelmap");

    listenForTouches(this, &LevelCompletion::onTouchBegan, &LevelCompletion::onTouchMoved,
                     &LevelCompletion::onTouchEnded);
    gateInputAfterSetUp();
    return true;
}

void LevelCompletion::buildPictures() {
    // A full-screen button without an action keeps touches from the activity beneath.
    auto background = vt::MenuItemImage::create("Common-BG.png", "Common-BG.png");
    // The member is a plain pointer; the menu created below is given the shared one.
    backgroundButton = background.get();
    backgroundButton->setName("backgroundButton");
    backgroundButton->setScale(game::designScaleX() * game::kWideFill, game::designScaleY());
    // 180 of 255 leaves the background partly see-through.
    backgroundButton->setOpacity(180);
    backgroundMenu = addChild(vt::Menu::create({background}));
    backgroundMenu->setName("backgroundMenu");

    wellDonePopup =
        addPicture(*this, "wellDonePopup", "LCS_Well_Done_Popup.png", game::designPoint(513, 383));
    beforePicture =
        addPicture(*this, "beforePicture", game::beforePicture(WhichLevelOpen), game::designPoint(313, 366));
    afterPicture =
        addPicture(*this, "afterPicture", game::afterPicture(WhichLevelOpen), game::designPoint(700, 350));
    shapeMark = addPicture(*this, "shapeMark", "LCS_Shape.png", game::designPoint(522, 483));
}

void LevelCompletion::buildButtons() {
    auto menu =
        makeButton("menuButton", "LCS_Menu_Btn.png", game::designPoint(616, 156), [this] { MenuAction(); });
    // With the anchor at the bottom middle, the button stretches upwards from its foot while it
    // pops in, and y 156 is that foot rather than its centre.
    menu->setAnchorPoint({0.5f, 0.0f});
    auto replay = makeButton("replayButton", "LCS_Restore_Btn.png", game::designPoint(408, 205),
                             [this] { ReplyAction(); });
    auto close = makeButton("closeButton", "LCS_Close_Btn.png", game::designPoint(820, 615),
                            [this] { CloseAction(); });
    menuButton = menu.get();
    replayButton = replay.get();
    closeButton = close.get();
    buttonMenu = addChild(vt::Menu::create({menu, replay, close}));
    buttonMenu->setName("buttonMenu");
    // At the origin, the menu's coordinates match the layer's, so the buttons stand where
    // designPoint put them.
    buttonMenu->setPosition(0, 0);
}

// Waits, plays the sound, then goes from tall and narrow (0.9 by 1.1) to low and wide (1.1 by 0.9)
// and settles at the resting scale. The sound is part of the sequence, so it falls together with
// its own button.
void LevelCompletion::popIn(vt::MenuItemImage* button, double delaySeconds) {
    const float bx = game::buttonScaleX();
    const float by = game::buttonScaleY();
    button->runAction(vt::sequence(vt::delay(delaySeconds),
                                   vt::call([] { vt::Audio::instance().playEffect("pop up.mp3"); }),
                                   vt::scaleTo(0.2, 0.9f * bx, 1.1f * by),
                                   vt::scaleTo(0.2, 1.1f * bx, 0.9f * by), vt::scaleTo(0.2, bx, by)));
}

void LevelCompletion::goToLevelMap() {
    vt::Director::instance().replaceScene(LevelScreen::createScene(handoverPicture), kFade);
}

void LevelCompletion::MenuAction() {
    goToLevelMap();
}
void LevelCompletion::CloseAction() {
    goToLevelMap();
}

void LevelCompletion::ReplyAction() {
    auto activity = game::createActivityScene(WhichLevelOpen, handoverPicture);
    // Without a scene for this project the screen simply stays, and its other buttons still lead
    // out.
    if (activity) vt::Director::instance().replaceScene(std::move(activity), kFade);
}

void LevelCompletion::onKeyReleased(vt::KeyCode code) {
    if (code != vt::KeyCode::Back) return;
    goToLevelMap();
    // Switched off so that a second press during the fade does not start another change of scene.
    setKeyHandlingEnabled(false);
}

// The three touch handlers only record the last position in the layer's space, which dumpMembers
// reports; the buttons react through their menu.
bool LevelCompletion::onTouchBegan(const vt::Touch& touch) {
    touchLocation = convertToNodeSpace(touch.location);
    return true;
}
void LevelCompletion::onTouchMoved(const vt::Touch& touch) {
    touchLocation = convertToNodeSpace(touch.location);
}
void LevelCompletion::onTouchEnded(const vt::Touch& touch) {
    touchLocation = convertToNodeSpace(touch.location);
}

void LevelCompletion::dumpMembers(vt::JsonObject& out) const {
    vt::JsonArray at;
    at.add(touchLocation.x).add(touchLocation.y);
    out.addRaw("touchLocation", at.str());
}
