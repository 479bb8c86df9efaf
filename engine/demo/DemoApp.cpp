/*
 * Builds a small scene that tries out sprites, actions, particles, text, a menu and sound. DemoApp
 * starts the music and runs the scene from createScene, which makes a DemoLayer and has init fill
 * it. After that the actions run by themselves, and a press of the button leads to onButton, which
 * changes the caption and restarts the burst. The pictures are computed here, but the font and the
 * sounds are named files.
 */
#include "engine/demo/DemoApp.h"

#include "engine/actions/Action.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/automation/Json.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// A filled disc with a dark rim, drawn in code so the demo needs no picture files.
TexturePtr discTexture(int size, Color4B fill, const std::string& name) {
    Image img(size, size);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured from the pixel's centre, hence the halves; this keeps the disc symmetrical.
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            // Fades the edge over one pixel: with a radius of 60, a centre 59.5 away is half
            // covered and one 60 away is left out.
            const float cover = std::clamp(r - d, 0.0f, 1.0f);
            if (cover <= 0) continue;
            // The rim takes 8 percent of the size, 9.6 pixels for a disc of 120.
            const bool rim = d > r - size * 0.08f;
            const Color4B c = rim ? Color4B{91, 58, 41, 255} : fill;
            auto mul = [cover](uint8_t v) { return static_cast<uint8_t>(std::lround(v * cover)); };
            // The colour is multiplied by the coverage along with the alpha, so edge pixels are
            // premultiplied.
            img.setPixel(x, y, {mul(c.r), mul(c.g), mul(c.b), mul(255)});
        }
    return makeTexture(std::move(img), name);
}

TexturePtr backdropTexture() {
    Image img(64, 48);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Runs from 0 in the first row to 1 in the last, taking the colour from (143, 211,
            // 255) to (223, 241, 255).
            const float t = static_cast<float>(y) / static_cast<float>(img.height() - 1);
            img.setPixel(x, y,
                         {static_cast<uint8_t>(143 + 80 * t), static_cast<uint8_t>(211 + 30 * t), 255, 255});
        }
    return makeTexture(std::move(img), "demo-sky");
}

} // namespace

std::shared_ptr<Scene> DemoLayer::createScene() {
    auto scene = Scene::create();
    auto layer = std::make_shared<DemoLayer>();
    // make_shared only constructs the layer; its children come from init.
    layer->init();
    scene->addChild(layer);
    return scene;
}

bool DemoLayer::init() {
    auto* sky = addChild(Sprite::createWithTexture(backdropTexture()));
    sky->setName("sky");
    sky->setPosition(512, 384);
    // Both factors are 16, so the small picture fills the 1024 x 768 frame without distortion.
    sky->setScale(1024.0f / 64, 768.0f / 48);

    auto* sun = addChild(Sprite::createWithTexture(discTexture(120, {255, 210, 63, 255}, "demo-sun")));
    sun->setName("sun");
    sun->setPosition(150, 620);
    sun->runAction(repeatForever(sequence(scaleTo(0.6, 1.1f), scaleTo(0.6, 1.0f))));

    auto* ball = addChild(Sprite::createWithTexture(discTexture(90, {255, 89, 100, 255}, "demo-ball")), 2);
    ball->setName("ball");
    ball->setPosition(200, 200);
    // Each round ends where it began, at (200, 200) with rotation 0, so the repeat shows no jump.
    // The jumpBy has no net movement.
    ball->runAction(
        repeatForever(sequence(easeBackOut(moveTo(1.0, {820, 200})), jumpBy(0.8, {0, 0}, 120, 2),
                               easeBackOut(moveTo(1.0, {200, 200})), rotateTo(0.4, 180), rotateTo(0.4, 0))));

    ParticleConfig sparkle = defaultParticleBurst();
    sparkle.startSize = 34;
    sparkle.startSizeVar = 10;
    sparkle.speed = 320;
    sparkle.startColor = {1.0f, 0.82f, 0.25f, 1.0f};
    burst_ = addChild(ParticleSystem::createWithConfig(sparkle), 30);
    burst_->setName("burst");
    burst_->setPosition(512, 330);
    // Stopped at once, so the burst waits for onButton to reset it.
    burst_->stopSystem();

    caption_ = addChild(Label::createWithTTF("Vorlentide engine\ntap the button", "LemonMilk.otf", 40), 5);
    caption_->setName("caption");
    caption_->setPosition(512, 560);
    caption_->setColor({43, 76, 126});

    auto button = MenuItemImage::createWithTextures(
        discTexture(110, {126, 217, 87, 255}, "demo-button"),
        discTexture(110, {79, 179, 58, 255}, "demo-button-pressed"), [this](MenuItemImage*) { onButton(); });
    button->setName("button");
    button->setPosition(0, -54);
    auto menu = Menu::create({button});
    menu->setName("menu");
    addChild(menu, 20);

    Director::instance().setInputEnabled(true);
    return true;
}

void DemoLayer::onButton() {
    ++presses_;
    Audio::instance().playEffect("tap_button.mp3");
    burst_->resetSystem();
    caption_->setString("Pressed " + std::to_string(presses_) + (presses_ == 1 ? " time" : " times"));
}

void DemoLayer::dumpMembers(JsonObject& out) const {
    out.add("presses", presses_);
}

bool DemoApp::applicationDidFinishLaunching() {
    Director& director = Director::instance();
    // A view that was set before launch is kept.
    if (!director.view()) director.setView(View::create("Vorlentide engine demo"));
    Audio::instance().playMusic("brimble_bg.mp3", true);
    director.runWithScene(DemoLayer::createScene());
    return true;
}

} // namespace vt
