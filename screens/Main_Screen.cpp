/*
 * Builds the home menu and sends a tap on to the level map, the shelf or the grown-ups' corner, or
 * flips one of the two sound switches. createScene() applies the language and runs init(), which
 * adds the sprites, starts their entrance actions and only then registers for touches. A touch
 * keeps touchLocation up to date, and its release is matched against the buttons in a fixed order.
 * The ways out to other screens first switch input off, so that a second tap can't start another
 * scene change.
 */
#include "screens/Main_Screen.h"

#include "app/GameState.h"
#include "app/GrownUpsChoices.h"
#include "app/Language.h"
#include "app/Layout.h"
#include "engine/actions/Action.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/automation/Json.h"
#include "engine/director/Director.h"
#include "screens/GrownUpsCorner.h"
#include "screens/LevelScreen.h"
#include "screens/ShelfScreen.h"
#include "services/ObjClass.h"
#include "services/ServicesBridge.h"

namespace {
// Named once because prefetchPictures() and init() must ask for the same file, or the decoding
// done ahead would be of no use here.
constexpr const char* kHandoverPicture = "Ex1_Glue_on_Card.png";
} // namespace

void Main_Screen::prefetchPictures() {
    vt::Assets::instance().prefetchList("mainscreen");
    vt::Assets::instance().prefetch({kHandoverPicture});
}

namespace {

// The music keeps playing, inaudibly.
constexpr float kMusicOffVolume = 0.000000005f;
// Effects are still played while switched off, just at this volume, so callers of playEffect()
// need not look at isVocal.
constexpr float kEffectsOffVolume = 0.000000005f;

// Expects `at` already converted by game::designPoint() and sets it unchanged. The parent holds
// the sprite; the returned pointer is only for reaching it later.
vt::Sprite* addSprite(vt::Node& parent, const char* name, const std::string& file, vt::Vec2 at, int z = 0) {
    vt::Sprite* sprite = parent.addChild(vt::Sprite::create(file), z);
    sprite->setName(name);
    sprite->setPosition(at);
    sprite->setScale(game::buttonScaleX(), game::buttonScaleY());
    return sprite;
}

// The move itself takes 1 s, so a sprite with a wait of 3.5 arrives 4.5 s after the action starts,
// slightly overshooting before it settles.
vt::ActionPtr slideIn(double wait, vt::Vec2 to) {
    return vt::sequence(vt::delay(wait), vt::easeBackOut(vt::moveTo(1.0, to)));
}

// Coming back to the home menu resets all ten flags, because init() calls this each time the
// screen is made.
void clearCompletionFlags() {
    isExp1Completed = isExp2_1Completed = isExp2_2Completed = isExp3Completed = isExp4Completed = false;
    isExp5Completed = isExp6Completed = isExp7Completed = isExp8Completed = isExp9Completed = false;
}

} // namespace

std::shared_ptr<vt::Scene> Main_Screen::createScene() {
    // Comes before init() so that everything init() builds is made under the chosen language.
    game::applyChosenLanguage();
    auto scene = vt::Scene::create();
    auto layer = std::make_shared<Main_Screen>();
    layer->init();
    scene->addChild(layer);
    return scene;
}

bool Main_Screen::init() {
    const vt::Size win = vt::Director::instance().winSize();
    mainBackground = addChild(vt::Sprite::create("MS_BG.png"));
    mainBackground->setName("mainBackground");
    mainBackground->setPosition(win.width / 2, win.height / 2);
    mainBackground->setScale(game::designScaleX(), game::designScaleY());

    // These flags are globals that outlive the scene, so they have to be reset by hand.
    clearCompletionFlags();

    buildPlayButton();
    buildSwitches();
    buildTitleBoard();
    buildBoats();
    playBurst = addChild(vt::ParticleSystem::create("MV_ToolCompleteParticle.plist"), 100);
    playBurst->setName("playBurst");
    // Reads the play button's position, so buildPlayButton() has to run first.
    playBurst->setPosition(mainPlayButton->position());
    // Keeps the burst quiet until pressPlay() restarts it with resetSystem().
    playBurst->stopSystem();
    handoverPicture = addChild(vt::Sprite::create(kHandoverPicture));
    handoverPicture->setName("handoverPicture");
    // Parked and hidden: this sprite is never looked at here, it only exists to be passed to the
    // level map by Replace_Level().
    handoverPicture->setPosition(game::parkingPoint);
    handoverPicture->setScale(game::designScaleX(), game::designScaleY());
    handoverPicture->setVisible(false);
    buildShelfAndCornerButtons();

    services::logMainScreen();
    // The level map comes next; its pictures are decoded while the child looks at this screen.
    vt::Assets::instance().prefetchList("levelmap");
    vt::Assets::instance().prefetchList("particles");

    // onTouchEnded() uses the five buttons without null checks, so this stays after all the build
    // calls.
    listenForTouches(this, &Main_Screen::onTouchBegan, &Main_Screen::onTouchMoved,
                     &Main_Screen::onTouchEnded);
    // Input goes off now and Touch_Enable() brings it back after 1 s.
    gateInputAfterSetUp();
    return true;
}

void Main_Screen::buildPlayButton() {
    const float bx = game::buttonScaleX();
    const float by = game::buttonScaleY();
    mainPlayButton = addSprite(*this, "mainPlayButton", "MS_play.png", game::designPoint(293, 254));
    // Starting from nothing hides the button, and shrinks its touch area to a point, until the
    // first growth after 1.5 s.
    mainPlayButton->setScale(0);
    // The delay is inside the loop, so a round lasts 1.5 + 3 x 0.2 = 2.1 s. From the second round
    // on the button waits at the last size reached, 1.1 times its width.
    mainPlayButton->runAction(vt::repeatForever(vt::sequence(vt::delay(1.5), vt::scaleTo(0.2, 1.1f * bx, by),
                                                             vt::scaleTo(0.2, 0.9f * bx, 0.9f * by),
                                                             vt::scaleTo(0.2, 1.1f * bx, by))));
}

void Main_Screen::buildSwitches() {
    // The file names run crosswise: the music switch wears the MS_sound pictures and the effects
    // switch the MS_Music ones. toggleMusic() and toggleEffects() follow the same pairing.
    musicSwitch = addSprite(*this, "musicSwitch", isMusic == 0 ? "MS_sound_off.png" : "MS_sound_on.png",
                            game::designPoint(-300, 717));
    musicSwitch->runAction(slideIn(3.5, game::designPoint(54, 717)));
    effectsSwitch = addSprite(*this, "effectsSwitch", isVocal == 0 ? "MS_Music_off.png" : "MS_Music_on.png",
                              game::designPoint(-300, 717));
    // Leaves just as the music switch arrives (3.5 + 1 = 4.5 s), so the two come in one after the
    // other.
    effectsSwitch->runAction(slideIn(4.5, game::designPoint(155, 717)));
}

void Main_Screen::buildTitleBoard() {
    titleBoard = addSprite(*this, "titleBoard", "MS_Ttile_board.png", game::designPoint(700, 1200));
    titleBoard->runAction(slideIn(1.0, game::designPoint(700, 530)));
}

void Main_Screen::buildBoats() {
    using game::designPoint;
    boat1 = addSprite(*this, "boat1", "MS_Boat1.png", designPoint(1024, 60));
    // One round takes 3 + 7 x 5 = 38 s and ends at the starting point (1024, 60), so the repeat
    // shows no jump. The flip turns the boat for the legs from x 680 to 998, and the second flip
    // turns it back before it heads for 670.
    boat1->runAction(vt::sequence(
        vt::delay(4.5),
        vt::repeat(vt::sequence(vt::moveTo(3, designPoint(924, 76)), vt::moveTo(5, designPoint(680, 67)),
                                vt::flipX(true), vt::moveTo(5, designPoint(863, 117)),
                                vt::moveTo(5, designPoint(998, 176)), vt::flipX(false),
                                vt::moveTo(5, designPoint(670, 200)), vt::moveTo(5, designPoint(1019, 202)),
                                vt::moveTo(5, designPoint(1600, 60)), vt::moveTo(5, designPoint(1024, 60))),
                   vt::kRepeatEndless)));
    boat2 = addSprite(*this, "boat2", "MS_Boat2.png", designPoint(1200, 219));
    // Moves go to absolute points, so only the first round comes in from x 1200. Later rounds
    // start at (1010, 221), where the last leg ended, and spend the first 3 s drifting to (1023,
    // 219).
    boat2->runAction(vt::sequence(
        vt::delay(5.0),
        vt::repeat(vt::sequence(vt::moveTo(3, designPoint(1023, 219)), vt::moveTo(5, designPoint(905, 251)),
                                vt::moveTo(5, designPoint(800, 229)), vt::flipX(false),
                                vt::moveTo(5, designPoint(917, 207)), vt::moveTo(5, designPoint(1010, 221))),
                   vt::kRepeatEndless)));
}

void Main_Screen::Replace_Level() {
    vt::Director::instance().replaceScene(LevelScreen::createScene(handoverPicture), 1.0);
}

void Main_Screen::Tap_Sound() {
    vt::Audio::instance().playEffect("tap_button.mp3");
}

void Main_Screen::onKeyReleased(vt::KeyCode code) {
    if (code == vt::KeyCode::Back) ObjClass::exitGame();
}

bool Main_Screen::onTouchBegan(const vt::Touch& touch) {
    touchLocation = convertToNodeSpace(touch.location);
    // Claims every touch, wherever it lands, so that its moves and its end are reported too.
    return true;
}

void Main_Screen::onTouchMoved(const vt::Touch& touch) {
    touchLocation = convertToNodeSpace(touch.location);
}

void Main_Screen::onTouchEnded(const vt::Touch& touch) {
    touchLocation = convertToNodeSpace(touch.location);
    // Only the release point counts; a finger may go down elsewhere and slide onto a button. The
    // first match wins, and each box follows the button's current scale and position, so a switch
    // can be tapped while still sliding in.
    if (mainPlayButton->boundingBox().containsPoint(touchLocation))
        pressPlay();
    else if (musicSwitch->boundingBox().containsPoint(touchLocation))
        toggleMusic();
    else if (effectsSwitch->boundingBox().containsPoint(touchLocation))
        toggleEffects();
    else if (shelfButton->boundingBox().containsPoint(touchLocation))
        pressShelf();
    else if (grownUpsButton->boundingBox().containsPoint(touchLocation))
        pressGrownUps();
}

void Main_Screen::buildShelfAndCornerButtons() {
    shelfButton = addChild(vt::Sprite::create("shelf_button.png"), 50);
    shelfButton->setName("shelfButton");
    shelfButton->setPosition(game::designPoint(800, 330));
    shelfButton->setScale(0);
    const float sx = game::designScaleX(), sy = game::designScaleY();
    // Pops up after 2 s, then sways for 0.6 s after every 4 s of rest. The endless part has to be
    // last, since nothing after it in the sequence would run.
    shelfButton->runAction(vt::sequence(
        vt::delay(2.0), vt::easeBackOut(vt::scaleTo(0.5, sx, sy)),
        vt::repeatForever(vt::sequence(vt::delay(4.0), vt::rotateTo(0.15, -8), vt::rotateTo(0.15, 8),
                                       vt::rotateTo(0.15, -4), vt::rotateTo(0.15, 0)))));
    grownUpsButton = addChild(vt::Sprite::create("grownups_button.png"), 50);
    grownUpsButton->setName("grownUpsButton");
    grownUpsButton->setPosition(game::designPoint(988, 734));
    grownUpsButton->setScale(0.8f * sx, 0.8f * sy);
    grownUpsButton->setOpacity(220);
}

void Main_Screen::pressShelf() {
    Touch_Disable();
    Tap_Sound();
    const float sx = game::designScaleX(), sy = game::designScaleY();
    // Ends the pop-up or sway so that it can't compete with the press animation. The rotation is
    // then reset because a sway cut short may leave the button tilted by up to 8 degrees.
    shelfButton->stopAllActions();
    shelfButton->setRotation(0);
    shelfButton->runAction(vt::sequence(
        vt::scaleTo(0.1, 0.9f * sx, 0.9f * sy), vt::scaleTo(0.1, sx, sy),
        vt::call([] { vt::Director::instance().replaceScene(ShelfScreen::createScene(), 1.0); })));
}

void Main_Screen::pressGrownUps() {
    Touch_Disable();
    Tap_Sound();
    vt::Director::instance().replaceScene(GrownUpsCorner::createScene(), 0.5);
}

void Main_Screen::pressPlay() {
    Touch_Disable();
    Tap_Sound();
    playBurst->setPosition(mainPlayButton->position());
    // Restarts the burst that init() stopped.
    playBurst->resetSystem();
    vt::Audio::instance().playEffect("tool_particle.mp3");
    // Input stays off until the level map switches it on again.
    mainPlayButton->runAction(vt::sequence(
        vt::scaleTo(0.2, 0.9f * game::buttonScaleX(), 0.9f * game::buttonScaleY()),
        vt::scaleTo(0.2, game::buttonScaleX(), game::buttonScaleY()), vt::call([this] { Replace_Level(); })));
}

void Main_Screen::toggleMusic() {
    // Any value other than 1 turns into 1, so the setting is 0 or 1 after the first tap.
    isMusic = isMusic == 1 ? 0 : 1;
    musicSwitch->setTexture(isMusic == 1 ? "MS_sound_on.png" : "MS_sound_off.png");
    vt::Audio::instance().setMusicVolume(isMusic == 1 ? game::musicOnVolume() : kMusicOffVolume);
}

void Main_Screen::toggleEffects() {
    isVocal = isVocal == 1 ? 0 : 1;
    effectsSwitch->setTexture(isVocal == 1 ? "MS_Music_on.png" : "MS_Music_off.png");
    // Switching back on asks for game::effectsOnVolume() afresh instead of remembering the volume
    // from before.
    vt::Audio::instance().setEffectsVolume(isVocal == 1 ? game::effectsOnVolume() : kEffectsOffVolume);
}

void Main_Screen::dumpMembers(vt::JsonObject& out) const {
    vt::JsonArray at;
    // Written as an [x, y] pair in this layer's own coordinates, as the last touch event left it.
    at.add(touchLocation.x).add(touchLocation.y);
    out.addRaw("touchLocation", at.str());
}
