/*
 * Shows two stacked pictures for a fixed time and then replaces itself with the main screen.
 * init() starts decoding that screen's pictures and sets a single timer, which changes the scene
 * without asking whether the decoding is done.
 */
#include "screens/Splace_Screen.h"

#include "app/Layout.h"
#include "engine/assets/Assets.h"
#include "engine/director/Director.h"
#include "screens/Main_Screen.h"

std::shared_ptr<vt::Scene> Splace_Screen::createScene() {
    auto scene = vt::Scene::create();
    auto layer = std::make_shared<Splace_Screen>();
    layer->init();
    scene->addChild(layer);
    return scene;
}

bool Splace_Screen::init() {
    splashBackground = addChild(vt::Sprite::create("Kelvo_SpaceScreenLandscape.png"));
    splashBackground->setName("splashBackground");
    splashBackground->setPosition(game::designPoint(512, 384));
    splashBackground->setScale(game::designScaleX(), game::designScaleY());

    splashPicture = addChild(vt::Sprite::create("SpaceScreenLandscape.png"));
    splashPicture->setName("splashPicture");
    splashPicture->setPosition(game::designPoint(512, 384));
    splashPicture->setScale(0.8f * game::designScaleX(), game::designScaleY());

    // Requested here so that the decoding can use the 4 s before the main screen needs the
    // pictures.
    Main_Screen::prefetchPictures();
    scheduleOnce([this] { Goto_MainScreen(); }, kShowSeconds, "Goto_MainScreen");
    return true;
}

void Splace_Screen::Goto_MainScreen() {
    vt::Director::instance().replaceScene(Main_Screen::createScene());
}
