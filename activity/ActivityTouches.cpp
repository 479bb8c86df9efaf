// The activity's touch handlers: the pause menu first, then the craft.

#include "activity/ActivityLayer.h"

#include "app/GameState.h"
#include "app/GrownUpsChoices.h"
#include "engine/actions/Action.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "screens/LevelScreen.h"
#include "screens/Main_Screen.h"

#include <array>

namespace {

constexpr float kMusicOffInActivity = 0.0000005f;
constexpr double kMenuGate = 1.5;
constexpr double kMenuSlide = 0.5;
constexpr float kMenuClosedY = 900;

} // namespace

bool ActivityLayer::onTouchBegan(const vt::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    pauseMenuTouch();
    if (!dimmer->isVisible()) craftTouchBegan();
    return true;
}

void ActivityLayer::onTouchMoved(const vt::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    if (dimmer->isVisible()) return;
    craftTouchMoved(touch);
}

void ActivityLayer::onTouchEnded(const vt::Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    if (dimmer->isVisible()) return;
    if (targetCircle) park(targetCircle);
    if (tipProbe) park(tipProbe);
    craftTouchEnded();
}

void ActivityLayer::pauseMenuTouch() {
    // The exit lowers the back button's opacity to 254 so that the menu cannot open over the finale.
    if (menuHit(backButton) && backButton->opacity() == 255) {
        Tap_Sound();
        toggleMenu();
    } else if (menuHit(homeButton)) {
        Tap_Sound();
        pressBounce(homeButton, [this] { goHome(); });
    } else if (menuHit(soundButton)) {
        toggleMusic();
    } else if (menuHit(playButton)) {
        pressBounce(playButton, [this] { goToLevelMap(); });
    }
}

void ActivityLayer::toggleMenu() {
    menuOpen = !menuOpen;
    dimmer->setVisible(menuOpen);
    // The menu leads to the map or the main screen: their pictures are decoded while it is open.
    if (menuOpen) {
        for (const char* manifest : {"levelmap", "particles"})
            vt::Assets::instance().prefetchList(manifest);
        Main_Screen::prefetchPictures();
    }
    Touch_Disable();
    scheduleOnce(
        [this] {
            if (settings_.menuGateUsesTouchEnable)
                Touch_Enable();
            else
                vt::Director::instance().setInputEnabled(true);
        },
        kMenuGate, "Touch_Enable");
    slideMenu(menuOpen);
}

void ActivityLayer::slideMenu(bool open) {
    // Opening drops home, sound, play one after another; closing lifts them in the reverse order.
    const auto& openY = settings_.menuOpenY;
    struct Slide {
        vt::Node* button;
        double wait;
        float y;
    };
    const std::array<Slide, 3> slides = open ? std::array<Slide, 3>{{{homeButton, 0.1, openY[0]},
                                                                     {soundButton, 0.4, openY[1]},
                                                                     {playButton, 0.8, openY[2]}}}
                                             : std::array<Slide, 3>{{{playButton, 0.1, kMenuClosedY},
                                                                     {soundButton, 0.4, kMenuClosedY},
                                                                     {homeButton, 0.8, kMenuClosedY}}};
    for (const Slide& s : slides)
        s.button->runAction(
            vt::sequence(vt::delay(s.wait), vt::moveTo(kMenuSlide, game::designPoint(settings_.menuX, s.y))));
}

void ActivityLayer::toggleMusic() {
    isMusic = isMusic ? 0 : 1;
    soundButton->setTexture(isMusic ? "back_sound_on.png" : "back_sound_off.png");
    vt::Audio::instance().setMusicVolume(isMusic ? game::musicOnVolume() : kMusicOffInActivity);
    pressBounce(soundButton, [] {});
}

void ActivityLayer::pressBounce(vt::Node* button, std::function<void()> then) {
    // Back to the scale the button rests at, which a craft may have squeezed: taken at its first
    // press, so that a press during a bounce cannot shrink it for good.
    const auto rest =
        buttonRest_.try_emplace(button, vt::Vec2{button->scaleX(), button->scaleY()}).first->second;
    button->runAction(vt::sequence(vt::scaleTo(0.1, 0.9f * rest.x, 0.9f * rest.y),
                                   vt::scaleTo(0.1, rest.x, rest.y), vt::call(std::move(then))));
}

void ActivityLayer::goHome() {
    vt::Director::instance().replaceScene(Main_Screen::createScene(), 0.5);
}

void ActivityLayer::goToLevelMap() {
    vt::Director::instance().replaceScene(LevelScreen::createScene(handoverPicture), 0.5);
}
