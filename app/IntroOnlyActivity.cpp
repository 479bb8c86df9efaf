/*
 * Shows a project as a background with the intro card on top, and goes to the level map on Back.
 * The picture passes from createScene into the project's global, from there into a hidden child
 * made by init, and from that child to the level map's factory. Input is switched off during init
 * and comes back by timer, touches after 1 s and the back key after 2 s.
 */
#include "app/IntroOnlyActivity.h"

#include "app/ActivityRegistry.h"
#include "app/GameState.h"
#include "app/Handover.h"
#include "app/Layout.h"
#include "engine/automation/Json.h"
#include "engine/director/Director.h"
#include "screens/LevelScreen.h"
#include "screens/StartScreen.h"

namespace {

// The array follows project numbers, not the digits in the names: project 2 is _sprt_Exp2_1,
// project 3 is _sprt_Exp2_2, and project 4 is _sprt_Exp3. Outside 1 to 10 the result is null,
// which both callers check.
std::shared_ptr<vt::Sprite>* pictureGlobalOf(int project) {
    static std::shared_ptr<vt::Sprite>* const globals[] = {
        &_sprt_Exp1, &_sprt_Exp2_1, &_sprt_Exp2_2, &_sprt_Exp3, &_sprt_Exp4,
        &_sprt_Exp5, &_sprt_Exp6,   &_sprt_Exp7,   &_sprt_Exp8, &_sprt_Exp9,
    };
    return project >= 1 && project <= 10 ? globals[project - 1] : nullptr;
}

} // namespace

std::shared_ptr<vt::Scene> IntroOnlyActivity::createScene(int project, vt::Sprite* picture) {
    auto scene = vt::Scene::create();
    // Stored before init() runs, since init() makes its handover copy from this global.
    if (auto* global = pictureGlobalOf(project)) *global = game::spriteFromTexture(picture);
    auto layer = std::make_shared<IntroOnlyActivity>(project);
    layer->init();
    scene->addChild(layer);
    return scene;
}

bool IntroOnlyActivity::init() {
    setProjectGlobals();
    background = addChild(vt::Sprite::create("Common-BG.png"));
    background->setName("background");
    background->setPosition(game::designPoint(512, 384));
    background->setScale(game::designScaleX(), game::designScaleY());

    const auto* global = pictureGlobalOf(project_);
    handoverPicture = game::addHandoverCopy(*this, global ? global->get() : nullptr);

    if (isIphon5) applyWideLayout();

    introOverlay = addChild(StartScreen::create(), StartScreen::kOverlayZ);
    introOverlay->setName("introOverlay");

    listenForTouches(this, &IntroOnlyActivity::onTouchBegan, &IntroOnlyActivity::onTouchMoved,
                     &IntroOnlyActivity::onTouchEnded);
    scheduleOnce([this] { KeyBackOn(); }, 2.0, "KeyBackOn");
    Touch_Disable();
    scheduleOnce([this] { Touch_Enable(); }, 1.0, "Touch_Enable");
    return true;
}

void IntroOnlyActivity::setProjectGlobals() {
    // The photo frame records itself as entered only when it is finished.
    if (project_ != 1) WhichLevelOpen = project_;
    WhichTextOpen = project_;
    isSelectedLevel = game::mapPageOf(project_);
}

void IntroOnlyActivity::applyWideLayout() {
    // The children move and shrink with the layer, so the background is stretched to make up for
    // it: 0.78 * 1.35 = 1.053, slightly more than its former width. The factors multiply the
    // current values, so a second call would squeeze the layer again.
    setPositionX(positionX() + 113 * game::designScaleX());
    setScaleX(scaleX() * 0.78f);
    background->setScaleX(background->scaleX() * 1.35f);
}

// This switch sits on the shared director, not on the layer, so it outlasts the scene if the timer
// that turns it back on never runs.
void IntroOnlyActivity::Touch_Enable() {
    vt::Director::instance().setInputEnabled(true);
}
void IntroOnlyActivity::Touch_Disable() {
    vt::Director::instance().setInputEnabled(false);
}
void IntroOnlyActivity::KeyBackOn() {
    setKeyHandlingEnabled(true);
}

void IntroOnlyActivity::onKeyReleased(vt::KeyCode code) {
    if (code != vt::KeyCode::Back) return;
    vt::Director::instance().pushScene(LevelScreen::createScene(handoverPicture), 0.5);
    // Key handling goes off once the map is pushed, so that a repeated Back cannot push another.
    setKeyHandlingEnabled(false);
}

bool IntroOnlyActivity::onTouchBegan(const vt::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    return true;
}
void IntroOnlyActivity::onTouchMoved(const vt::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
}
void IntroOnlyActivity::onTouchEnded(const vt::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
}

void IntroOnlyActivity::dumpMembers(vt::JsonObject& out) const {
    out.add("project", project_);
    out.add("activity", game::activityClassName(project_));
    vt::JsonArray point;
    point.add(touchPoint.x).add(touchPoint.y);
    // The array is already JSON text, so it is added raw; as a plain string it would end up
    // quoted.
    out.addRaw("touchPoint", point.str());
}
