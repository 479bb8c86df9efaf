/*
 * Sets up the screen a craft activity shares with the others and brings it to its end. init resets
 * the shared state, adds the common nodes around those of the craft's own buildCraft, applies the
 * wide layout and starts the input timeline with touches off. Many of the common nodes begin
 * parked, hidden or stopped, and the craft or the step table later moves and shows them. At the
 * end, finale times the cheer and the call to exitActivity, which by default pushes the completion
 * screen with handoverPicture. Where project_ is null, the stored picture and the finished flag
 * are skipped.
 */
#include "activity/ActivityLayer.h"

#include "app/GrownUpsChoices.h"

#include "app/GameState.h"
#include "app/Handover.h"
#include "app/ProjectTable.h"
#include "engine/actions/Action.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/automation/Json.h"
#include "engine/director/Director.h"
#include "screens/LevelCompletion.h"
#include "screens/LevelScreen.h"
#include "screens/StartScreen.h"

namespace {

// One blink of the tool hint takes 0.4 + 0.8 + 0.4 = 1.6 s.
constexpr double kHintBlinkIn = 0.4;
constexpr double kHintBlinkHold = 0.8;
constexpr double kHintBlinkOut = 0.4;

// In window units, not design units, so the result must not go through design().
vt::Vec2 windowCentre() {
    const vt::Size win = vt::Director::instance().winSize();
    return {win.width / 2, win.height / 2};
}

// The two axes are scaled separately, because the window may stretch the design unevenly; factor
// makes a node larger or smaller than its design size.
void setDesignScale(vt::Node* node, float factor = 1) {
    node->setScale(factor * game::designScaleX(), factor * game::designScaleY());
}

// Of the completion screen's before and after pictures, only this project's.
void prefetchCompletionScreen(int project) {
    vt::Assets::instance().prefetchList("completion", [project](const std::string& name) {
        // The loop turns down a name that belongs to another project: for project 3 it skips
        // number 3 and refuses the pictures of 1, 2, 4 and so on. Names that match no other
        // project are kept, so the screen's remaining assets still load.
        for (int number = 1; number <= game::kProjectCount; ++number)
            if (number != project &&
                (name == game::beforePicture(number) || name == game::afterPicture(number)))
                return false;
        return true;
    });
}

} // namespace

// project_ is looked up from settings_, which has already taken over the moved argument; this
// relies on settings_ being declared before project_ in the class.
ActivityLayer::ActivityLayer(ActivitySettings settings)
    : settings_(std::move(settings)), project_(game::projectNumbered(settings_.project)) {
    setInputSwitchesKeys(settings_.inputSwitchesKeys);
}

ActivityLayer::~ActivityLayer() = default;

// createSceneOf calls this before init, because addHandoverPicture copies the picture stored here.
void ActivityLayer::keepPicture(vt::Sprite* picture) {
    if (project_) *project_->picture = game::spriteFromTexture(picture);
}

bool ActivityLayer::init() {
    // Comes first because buildCraft may already give a hint, and giveHint reads gentle_ to choose
    // the wait.
    writeGlobals();
    addPauseMenu();
    buildCraft();
    // A craft that wants these two at a certain place among its nodes adds them in buildCraft;
    // otherwise they are added here, after its own.
    if (!handoverPicture) addHandoverPicture();
    if (!nameLabel) addNameLabel();
    // Needs the nodes above to exist, since it repositions the menu buttons and gathers the
    // full-screen nodes into a list.
    if (settings_.wideLayout && isIphon5) applyWideLayout();
    addIntroOverlay();
    listenForTouches(this, &ActivityLayer::onTouchBegan, &ActivityLayer::onTouchMoved,
                     &ActivityLayer::onTouchEnded);
    startInputTimeline();
    return true;
}

void ActivityLayer::writeGlobals() {
    phase = 0;
    menuOpen = false;
    checkpointCount = 0;
    onPath = false;
    gentle_ = game::gentleMode();
    game::enterProject(settings_.project);
}

void ActivityLayer::addPauseMenu() {
    // (512, 384) is the middle of the 1024 by 768 design.
    background = addSprite("background", "Common-BG.png", {512, 384});
    dimmer = addSprite("dimmer", "Ex2_1_Black_Screen.png", {512, 384}, settings_.menuZ);
    dimmer->setOpacity(180);
    dimmer->setVisible(false);
    backButton = addSprite("backButton", "_back_Button.png", {50, 762}, settings_.menuZ);
    // The three menu buttons wait at y 900, above the 768 units of the design and so out of sight.
    homeButton = addSprite("homeButton", "back_home_btn.png", {50, 900}, settings_.menuZ);
    soundButton = addSprite("soundButton", isMusic ? "back_sound_on.png" : "back_sound_off.png", {50, 900},
                            settings_.menuZ);
    playButton = addSprite("playButton", "back_play_btn.png", {50, 900}, settings_.menuZ);
}

vt::Sprite* ActivityLayer::addSprite(const std::string& name, const std::string& file, vt::Vec2 at, int z) {
    vt::Sprite* sprite = addChild(vt::Sprite::create(file), z);
    sprite->setName(name);
    sprite->setPosition(design(at));
    setDesignScale(sprite);
    return sprite;
}

vt::Sprite* ActivityLayer::addParkedSprite(const std::string& name, const std::string& file, int z) {
    // The position given here does not matter, as park replaces it at once.
    vt::Sprite* sprite = addSprite(name, file, {0, 0}, z);
    park(sprite);
    return sprite;
}

void ActivityLayer::addToolHint(int z, Spot firstSpot) {
    toolHint = addParkedSprite("toolHint", kUprightHand, z);
    // toolHint must be set before this call, because giveHint compares the wanted hand with the
    // picture toolHint shows.
    hintAfter(0.5, firstSpot);
    // The blink changes opacity alone, so it runs on beside the moves that giveHint starts on the
    // same node.
    toolHint->runAction(vt::repeatForever(
        vt::sequence(vt::fadeIn(kHintBlinkIn), vt::delay(kHintBlinkHold), vt::fadeOut(kHintBlinkOut))));
}

void ActivityLayer::addDemoHand(int z) {
    demoHand = addParkedSprite("demoHand", "Hand_Tool.png", z);
    setDesignScale(demoHand, 0.5f);
}

void ActivityLayer::addTargetCircle(int z) {
    targetCircle = addParkedSprite("targetCircle", "HintCircle.png", z);
}

void ActivityLayer::addTipProbe(float scaleFactor, int z) {
    tipProbe = addParkedSprite("tipProbe", "HintCircle.png", z);
    setDesignScale(tipProbe, scaleFactor);
    // The probe serves through its bounding box, which probeMeets tests, so it never has to be
    // seen; scaleFactor sets how far it reaches.
    tipProbe->setVisible(false);
}

void ActivityLayer::addStarBurst(int z) {
    starBurst = addChild(vt::ParticleSystem::create("white_star.plist"), z);
    starBurst->setName("starBurst");
    park(starBurst);
    setDesignScale(starBurst);
    // Stopped at once, so that nothing shows until particle restarts it.
    starBurst->stopSystem();
}

void ActivityLayer::addFinaleBurst() {
    finaleBurst = addChild(vt::ParticleSystem::create("PhaseCompleteParticle.plist"), settings_.finaleZ);
    finaleBurst->setName("finaleBurst");
    park(finaleBurst);
    setDesignScale(finaleBurst);
    finaleBurst->stopSystem();
}

void ActivityLayer::addDrawSurface(int z) {
    const vt::Size visible = vt::Director::instance().visibleSize();
    drawSurface = addChild(
        vt::RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(visible.height)), z);
    drawSurface->setName("drawSurface");
    drawSurface->setPosition(visible.width / 2, visible.height / 2);
    // Starts fully transparent, so the nodes below show through until a stroke is stamped.
    drawSurface->clear(0, 0, 0, 0);
}

void ActivityLayer::addCheckpoints(int count, const std::string& file, float scaleFactor, int z) {
    for (int i = 1; i <= count; ++i) {
        // The names count from 1 but the vector from 0: the dot named checkpoints[1] is
        // checkpoints[0].
        vt::Sprite* dot = addParkedSprite("checkpoints[" + std::to_string(i) + "]", file, z);
        setDesignScale(dot, scaleFactor);
        // Tag 0 means not yet passed; traceStroke sets it to 1 when it counts the dot.
        dot->setTag(0);
        dot->setVisible(false);
        checkpoints.push_back(dot);
    }
}

void ActivityLayer::addHandoverPicture() {
    handoverPicture = game::addHandoverCopy(*this, project_ ? project_->picture->get() : nullptr);
}

void ActivityLayer::addNameLabel() {
    // The text is a placeholder that showNameLabel replaces with the name of the picked item.
    nameLabel = addChild(vt::Label::createWithBMFont("font.fnt", game::tr(N_("Broken Jar"))));
    nameLabel->setName("nameLabel");
    nameLabel->setFontSize(30);
    // White letters in a dark halo read on the table, the popups and the art alike; the name is drawn
    // over the craft's pieces, hint rings and hands (below only the intro card and the finale), and
    // within the window where the finger holds an item close to its edge.
    nameLabel->setOutline(game::kLabelOutline);
    nameLabel->setDrawLevel(StartScreen::kOverlayZ - 1);
    nameLabel->setKeptInside(true);
    nameLabel->setMaxSize({kNameRoom, 0});
    park(nameLabel);
    setDesignScale(nameLabel);
}

void ActivityLayer::applyWideLayout() {
    std::vector<vt::Node*> fullScreen{background, dimmer};
    // drawSurface is null in a craft that never called addDrawSurface.
    if (settings_.widenDrawSurface && drawSurface) fullScreen.push_back(drawSurface);
    fullScreen.insert(fullScreen.end(), widened_.begin(), widened_.end());
    game::applyWideLayout(*this, settings_.wideShift, fullScreen);
    // Set after the layout call so that these positions are the ones that stay. The negative x
    // lies left of the design's own edge, in the room a wide window adds.
    backButton->setPosition(game::designPoint(-86, 765));
    for (vt::Node* button : {homeButton, soundButton, playButton})
        button->setPosition(game::designPoint(settings_.menuX, 900));
}

void ActivityLayer::widenShade(vt::Node* shade) const {
    // Uses the dimmer's scale at the time of the call, so it matters whether the layout has
    // already widened the dimmer.
    if (settings_.wideLayout && isIphon5) shade->setScaleX(dimmer->scaleX() * game::kWideFill);
}

void ActivityLayer::addIntroOverlay() {
    introOverlay = addChild(StartScreen::create(), StartScreen::kOverlayZ);
    introOverlay->setName("introOverlay");
}

void ActivityLayer::startInputTimeline() {
    // From the set-up, touches come on after 1 s and the back key after 2 s.
    scheduleOnce([this] { KeyBackOn(); }, 2.0, "KeyBackOn");
    Touch_Disable();
    requestTouchEnable(1.0);
}

// --- operations ---

void ActivityLayer::Tap_Sound() {
    vt::Audio::instance().playEffect("tap_button.mp3");
}

void ActivityLayer::particle() {
    // Plays where starBurst stands, so burst and burstAt place it first.
    starBurst->resetSystem();
    vt::Audio::instance().playEffect("particle_SFX.mp3");
}

void ActivityLayer::Final_Particle() {
    finaleBurst->resetSystem();
    // The completion screen follows the cheer.
    prefetchCompletionScreen(settings_.project);
    vt::Audio::instance().playEffect("cheer.mp3");
}

void ActivityLayer::onKeyReleased(vt::KeyCode code) {
    if (code != vt::KeyCode::Back) return;
    vt::Director::instance().pushScene(LevelScreen::createScene(handoverPicture), 0.5);
    // Turned off so that a second press during the 0.5 s transition cannot push another level
    // screen.
    setKeyHandlingEnabled(false);
}

void ActivityLayer::finale(double particleDelay, double exitDelay, const std::string& exitOperation) {
    // Needs addFinaleBurst to have been called by the craft.
    finaleBurst->setPosition(windowCentre());
    // Both delays count from this call, not from one another: with 1 and 4, the cheer plays 3 s
    // before the exit.
    scheduleOnce([this] { Final_Particle(); }, particleDelay, "Final_Particle");
    scheduleOnce([this] { exitActivity(); }, exitDelay, exitOperation);
}

void ActivityLayer::pushCompletionScreen() {
    // The opacity doubles as a flag: 254 looks like 255 but marks the back button as no longer
    // opening the menu.
    backButton->setOpacity(254);
    if (project_) *project_->finished = true;
    if (project_ && project_->recordsEntryAtExit) WhichLevelOpen = settings_.project;
    vt::Director::instance().pushScene(LevelCompletion::createScene(handoverPicture), 0.5);
}

void ActivityLayer::dumpMembers(vt::JsonObject& out) const {
    out.add("phase", phase);
    out.add("menuOpen", menuOpen);
    out.add("checkpointCount", checkpointCount);
    out.add("onPath", onPath);
    vt::JsonArray point;
    point.add(touchPoint.x).add(touchPoint.y);
    // The array is already JSON text, so it goes in raw rather than as a quoted string.
    out.addRaw("touchPoint", point.str());
    dumpCraftMembers(out);
}
