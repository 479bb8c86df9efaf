/*
 * Builds a project's scene from a background and the intro card laid over it, with the back key
 * leading on to the level map. The picture takes a round trip: createScene stores it in the
 * project's table entry, init copies it from there into a hidden child, and onKeyReleased hands
 * that child to the next scene factory. Touches do nothing but update touchPoint, which
 * dumpMembers reports.
 */
#include "activity/IntroOnlyActivity.h"

#include <array>

#include "app/GameState.h"
#include "app/Handover.h"
#include "app/Layout.h"
#include "app/ProjectTable.h"
#include "engine/automation/Json.h"
#include "engine/director/Director.h"
#include "screens/LevelScreen.h"
#include "screens/StartScreen.h"

std::shared_ptr<vt::Scene> IntroOnlyActivity::createScene(int project, vt::Sprite* picture) {
    auto scene = vt::Scene::create();
    // This has to precede init(), which reads the same entry for its handover copy. A number
    // without an entry stores nothing.
    if (const game::Project* p = game::projectNumbered(project))
        *p->picture = game::spriteFromTexture(picture);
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

    const game::Project* project = game::projectNumbered(project_);
    // Without a table entry the source is null, and the copy is then an empty sprite rather than a
    // null pointer, so onKeyReleased needs no check.
    handoverPicture = game::addHandoverCopy(*this, project ? project->picture->get() : nullptr);

    // Comes after the background is created, because the wide layout takes that node as well as
    // the layer.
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
    game::enterProject(project_);
}

void IntroOnlyActivity::applyWideLayout() {
    game::applyWideLayout(*this, game::kWideShift, std::array<vt::Node*, 1>{background});
}

void IntroOnlyActivity::onKeyReleased(vt::KeyCode code) {
    if (code != vt::KeyCode::Back) return;
    vt::Director::instance().pushScene(LevelScreen::createScene(handoverPicture), 0.5);
    // One release pushes one map: with key handling left on, another Back would push a second.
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
    const game::Project* project = game::projectNumbered(project_);
    out.add("activity", project ? project->activityClass : "");
    vt::JsonArray point;
    point.add(touchPoint.x).add(touchPoint.y);
    out.addRaw("touchPoint", point.str());
}
