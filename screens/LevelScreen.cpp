/*
 * Runs the level map: a strip of three pages, moved sideways under fixed arrows, where a tap on an
 * icon opens its project. init builds the strip first, opens it on the chosen page, adds icons and
 * their animations, and only then applies the finished looks, which change those icons. Touches
 * are read in two spaces: the layer's for arrows and swipes, the strip's for icons. Everything
 * about a swipe or tap waits while the strip is moving, and the strip's position is the only
 * record of the current page.
 */
#include "screens/LevelScreen.h"

#include "app/ActivityRegistry.h"
#include "app/GameState.h"
#include "app/Handover.h"
#include "app/Language.h"
#include "app/Layout.h"
#include "app/ProjectTable.h"
#include "engine/actions/Action.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/automation/Json.h"
#include "engine/director/Director.h"
#include "screens/Main_Screen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// In design units. Places on the strip run through all three pages, so x 2682 lies on the third
// page, 2682 - 2048 = 634 from its left edge.
constexpr float kPageWidth = 1024;
constexpr float kSwipeDistance = 100;
constexpr double kPageSeconds = 1.0;
// Float positions reached by moves land on whole pages; this only guards the comparisons.
constexpr float kPageSlack = 0.5f;

// The factor counts from the resting button scale, not from the present one, so 1.0 brings an icon
// back to rest.
vt::ActionPtr scaleBy(double seconds, float factor) {
    return vt::scaleTo(seconds, factor * game::buttonScaleX(), factor * game::buttonScaleY());
}
// One round lasts wait + 2 * seconds: pulse(5.0, 0.5, 1.1) repeats every 6 s.
vt::ActionPtr pulse(double wait, double seconds, float factor) {
    return vt::repeatForever(vt::sequence(vt::delay(wait), scaleBy(seconds, factor), scaleBy(seconds, 1.0f)));
}
vt::ActionPtr sail(const std::vector<vt::ActionPtr>& legs) {
    return vt::repeatForever(vt::sequence(legs));
}
// Each leg takes 2 s whatever its length, so a boat moves faster on the longer ones.
vt::ActionPtr leg(float x, float y) {
    return vt::moveTo(2.0, game::designPoint(x, y));
}

vt::Sprite* addSprite(vt::Node& parent, const std::string& name, const std::string& file, vt::Vec2 at,
                      int z = 0) {
    vt::Sprite* sprite = parent.addChild(vt::Sprite::create(file), z);
    sprite->setName(name);
    sprite->setPosition(at);
    sprite->setScale(game::buttonScaleX(), game::buttonScaleY());
    return sprite;
}

// True where `sprite` shows a pixel of its picture that is not clear, `point` in its parent's space.
bool showsPictureAt(const vt::Sprite& sprite, vt::Vec2 point) {
    const vt::TexturePtr& texture = sprite.texture();
    // Without pixels to look at, nothing counts as shown.
    if (!texture || texture->image.empty()) return false;
    // Texture pixels map to the node and from there to its parent; the inverse leads from the
    // tapped point back to a pixel, with the sprite's scale and turn of that moment included.
    const vt::Affine toPixels = (sprite.nodeToParentTransform() * sprite.textureToNode()).inverse();
    const vt::Vec2 pixel = toPixels.apply(point);
    // Rounds down rather than towards zero: -0.3 becomes -1 and is rejected, where a plain cast
    // would make it pixel 0.
    const auto x = static_cast<int>(std::floor(pixel.x)), y = static_cast<int>(std::floor(pixel.y));
    if (x < 0 || y < 0 || x >= texture->image.width() || y >= texture->image.height()) return false;
    // The top 8 bits hold the opacity, and any value above 0 counts, however faint.
    return (std::as_const(texture->image).row(y)[x] >> 24) > 0;
}

// A number that belongs to no project counts as not finished, so callers may pass WhichLevelOpen
// unchecked.
bool isFinished(int project) {
    const game::Project* p = game::projectNumbered(project);
    return p && *p->finished;
}

// The icon's ring, hidden once its project is finished.
void hideRing(vt::Sprite* icon) {
    if (vt::Node* ring = icon->childByName("hintRing")) ring->setVisible(false);
}

// Gives the icon its finished picture. Stopping the actions works only on those already started,
// which is why init starts the animations before it applies the finished looks.
void finishIcon(vt::Sprite* icon, const char* file, bool stopAnimation) {
    icon->setTexture(file);
    if (stopAnimation) icon->stopAllActions();
    hideRing(icon);
}

} // namespace

std::shared_ptr<vt::Scene> LevelScreen::createScene(vt::Sprite* picture) {
    game::applyChosenLanguage();
    auto scene = vt::Scene::create();
    // Has to be set before init, where the finished crayons project takes its drawing from it.
    _sprt_pass = game::spriteFromTexture(picture);
    auto layer = std::make_shared<LevelScreen>();
    layer->touchStart = {0, 0};
    layer->init();
    scene->addChild(layer);
    return scene;
}

bool LevelScreen::init() {
    setInputSwitchesKeys(false);
    buildStrip();
    buildScreenButtons();
    openOnSelectedPage();
    buildDecorations();
    buildIcons();
    startIconAnimations();
    applyFinishedLooks();
    // Last of the building steps, because the burst is placed from the strip's opened position and
    // from icons that may have been moved by their finished look.
    celebrateJustFinished();

    // Every project opens on the intro card over the activity skeleton, with its bursts and labels.
    for (const char* manifest : {"intro", "activity", "particles", "fonts"})
        vt::Assets::instance().prefetchList(manifest);
    Main_Screen::prefetchPictures(); // the back button leads there at once

    listenForTouches(this, &LevelScreen::onTouchBegan, &LevelScreen::onTouchMoved,
                     &LevelScreen::onTouchEnded);
    gateInputAfterSetUp();
    return true;
}

void LevelScreen::buildStrip() {
    mapStrip = addChild(vt::Layer::create());
    mapStrip->setName("mapStrip");
    // A child of the layer, not of the strip, so its position is in screen space and does not
    // scroll. It waits, stopped and parked, until particle() restarts it.
    starBurst = addChild(vt::ParticleSystem::create("white_star.plist"), 500);
    starBurst->setName("starBurst");
    starBurst->setPosition(game::parkingPoint);
    starBurst->setScale(game::designScaleX(), game::designScaleY());
    starBurst->stopSystem();
    for (int page = 1; page <= 3; ++page) {
        // The page centres lie at 512, 1536 and 2560.
        const float x = 512 + kPageWidth * static_cast<float>(page - 1);
        vt::Sprite* bg = addSprite(*mapStrip, "pageBackgrounds[" + std::to_string(page - 1) + "]",
                                   "LS_BG_" + std::to_string(page) + ".png", game::designPoint(x, 384));
        bg->setScale(game::designScaleX(), game::designScaleY());
    }
    clouds = addSprite(*mapStrip, "clouds", "LS_clouds.png", game::designPoint(770, 681));
    clouds->setScale(game::designScaleX(), game::designScaleY());
    // Drifts left for 20 s, then jumps back to the start in one step.
    clouds->runAction(vt::repeatForever(
        vt::sequence(vt::moveTo(20.0, game::designPoint(130, 661)), vt::place(game::designPoint(770, 681)))));
}

void LevelScreen::buildScreenButtons() {
    mapBackButton = addSprite(*this, "mapBackButton", "back-btn.png", game::designPoint(963, 712));
    nextArrow = addSprite(*this, "nextArrow", "LS_Back-Right.png", game::designPoint(923, 156));
    previousArrow = addSprite(*this, "previousArrow", "LS_Back-Left.png", game::designPoint(100, 156));
    previousArrow->setVisible(false);
    nextArrow->runAction(pulse(3.0, 0.3, 0.9f));
    previousArrow->runAction(pulse(3.0, 0.3, 0.9f));
}

void LevelScreen::openOnSelectedPage() {
    // isSelectedLevel is used as a page number here. Any other value leaves the strip on page 1
    // with the arrows as buildScreenButtons set them.
    if (isSelectedLevel < 1 || isSelectedLevel > 3) return;
    // The strip moves left to bring later pages into view: page 3 stands at -2048 times the scale.
    mapStrip->setPosition(-kPageWidth * game::designScaleX() * static_cast<float>(isSelectedLevel - 1), 0);
    nextArrow->setVisible(isSelectedLevel != 3);
    previousArrow->setVisible(isSelectedLevel != 1);
}

void LevelScreen::buildDecorations() {
    boat1 = addSprite(*mapStrip, "boat1", "LS_Boat1.png", game::designPoint(589, 256), 2);
    // The boat is mirrored where its course turns, so it faces the way it sails. The last leg ends
    // near the first one, which closes the loop: 11 legs, 22 s a round.
    boat1->runAction(sail({leg(559, 267), leg(498, 288), leg(440, 279), leg(350, 257), leg(283, 269),
                           vt::flipX(true), leg(319, 300), leg(383, 310), leg(489, 310), leg(616, 311),
                           leg(738, 288), vt::flipX(false), leg(659, 278)}));
    boat2 = addSprite(*mapStrip, "boat2", "LS_Boat2.png", game::designPoint(357, 131), 2);
    boat2->runAction(sail({leg(409, 143), leg(465, 158), leg(500, 182), leg(540, 211), leg(637, 206),
                           leg(787, 181), vt::flipX(true), leg(741, 157), leg(676, 138), leg(616, 130),
                           leg(559, 154), leg(435, 115), leg(346, 143), vt::flipX(false)}));
    tree = addSprite(*mapStrip, "tree", "LS_Tree.png", game::designPoint(215, 612));
    turtle = addSprite(*mapStrip, "turtle", "LS_Turtle.png", game::designPoint(208, 204));
}

vt::Sprite* LevelScreen::addIcon(const char* name, const char* file, vt::Vec2 at, float ringRaise) {
    vt::Sprite* icon = addSprite(*mapStrip, name, file, at);
    // A negative raise means no ring. Otherwise the ring is a child of the icon, so it moves,
    // turns and scales with it; its place is in the icon's own unscaled space, centred above the
    // top edge.
    if (ringRaise >= 0) {
        vt::Sprite* ring = icon->addChild(vt::Sprite::create("LS_Hint.png"));
        ring->setName("hintRing");
        const vt::Size size = icon->contentSize();
        ring->setPosition(size.width / 2, size.height + ringRaise);
    }
    return icon;
}

void LevelScreen::buildIcons() {
    using game::designPoint;
    constexpr float kNoRing = -1;
    soccerIcon = addIcon("soccerIcon", "LS_Pizza_Box.png", designPoint(894, 382), 45);
    launcherIcon = addIcon("launcherIcon", "LS_Cup.png", designPoint(91, 263), 30);
    piggyBankIcon = addIcon("piggyBankIcon", "LS_Blue_Bottle.png", designPoint(470, 341), 55);
    // Anchored at its foot, so it turns about its base and its place on the map is where it
    // stands.
    piggyBankIcon->setAnchorPoint({0.5f, 0.0f});
    calmJarIcon = addIcon("calmJarIcon", "LS_Jar_Round.png", designPoint(1375, 477), 30);
    frameIcon = addIcon("frameIcon", "LS_Jar_Square.png", designPoint(1479, 477), 30);
    showpieceIcon = addIcon("showpieceIcon", "LS_Tissue-paper-tube.png", designPoint(1930, 447), 20);
    stampsIcon = addIcon("stampsIcon", "LS_Tbl_Bottle.png", designPoint(2593, 180), 30);
    crayonsIcon = addIcon("crayonsIcon", "LS_Tbl_Clr.png", designPoint(2682, 124), kNoRing);
    focusLightIcon = addIcon("focusLightIcon", "LS_Potato_Red.png", designPoint(2383, 286), 25);
    tableLampIcon = addIcon("tableLampIcon", "LS_Potato_Yello.png", designPoint(2465, 450), 25);

    // Depth -1 puts the paper behind the page backgrounds, which are at 0, so it shows through
    // where the background is clear.
    crayonsPicture =
        addSprite(*mapStrip, "crayonsPicture", "Exp_4_Pnl_Blank-paper.png", designPoint(2213, 624), -1);
    crayonsPicture->setScale(game::designScaleX(), game::designScaleY());
    tapBurst = mapStrip->addChild(vt::ParticleSystem::create("MV_ToolCompleteParticle.plist"), 100);
    tapBurst->setName("tapBurst");
    tapBurst->setPosition(game::parkingPoint);
    tapBurst->stopSystem();
}

void LevelScreen::startIconAnimations() {
    const float bx = game::buttonScaleX();
    const float by = game::buttonScaleY();
    // Angles are absolute, not added up, and each list ends with 0 to leave the icon upright. Five
    // angles at 0.2 s take 1 s.
    auto turns = [](std::initializer_list<float> degrees, double seconds) {
        std::vector<vt::ActionPtr> steps;
        for (float d : degrees)
            steps.push_back(vt::rotateTo(seconds, d));
        return vt::sequence(steps);
    };
    soccerIcon->runAction(pulse(5.0, 0.5, 1.1f));
    launcherIcon->runAction(
        vt::repeatForever(vt::sequence(vt::delay(3.0), turns({-20, 20, -20, 20, 0}, 0.2))));
    // The jumps have no distance, so the icon hops on the spot and the loop does not carry it
    // away.
    piggyBankIcon->runAction(vt::repeatForever(
        vt::sequence(vt::delay(4.0), vt::scaleTo(0.5, 1.1f * bx, by), vt::scaleTo(0.5, bx, by),
                     vt::jumpBy(1.0, {0, 0}, 50, 2), turns({15, -15, 0}, 0.3))));
    calmJarIcon->runAction(vt::repeatForever(vt::sequence(vt::delay(2.0), turns({-10, 0, 10, 0}, 0.1))));
    frameIcon->runAction(vt::repeatForever(vt::sequence(vt::delay(7.0), vt::jumpBy(0.3, {0, 0}, 20, 3))));
    showpieceIcon->runAction(pulse(5.0, 0.3, 0.9f));
    stampsIcon->runAction(vt::repeatForever(
        vt::sequence(vt::delay(3.0), scaleBy(0.3, 0.9f), scaleBy(0.3, 1.0f), turns({-10, 10, 0}, 0.1))));
    crayonsIcon->runAction(pulse(5.0, 0.3, 0.9f));
    focusLightIcon->runAction(pulse(4.5, 0.3, 0.9f));
    tableLampIcon->runAction(pulse(3.0, 0.3, 0.9f));
}

void LevelScreen::applyFinishedLooks() {
    // The finished test also guarantees that the project exists, which applyFinishedLook relies on
    // when it reads the table entry.
    for (int project = 1; project <= game::kProjectCount; ++project)
        if (isFinished(project)) applyFinishedLook(project);
}

void LevelScreen::applyFinishedLook(int project) {
    const game::FinishedLook& look = game::projectNumbered(project)->finishedLook;
    vt::Sprite* icon = iconOf(project);
    // No icon file in the table marks the crayons' case, where the picture changes and the icon
    // stays as it is.
    if (!look.iconFile) {
        // The crayons show the child's own drawing in the picture frame above their icon, made small
        // enough to show whole in the frame that the blank paper fills.
        const vt::Size paper = crayonsPicture->contentSize();
        // The paper is measured before this line because the new texture brings its own size.
        // Without a handed picture the texture becomes null.
        crayonsPicture->setTexture(_sprt_pass ? _sprt_pass->texture() : nullptr);
        const vt::Size drawing = crayonsPicture->contentSize();
        // Shrinks if needed but never enlarges: a 1024 x 768 drawing on 300 x 200 paper gives
        // min(1, 0.293, 0.260) = 0.260. An empty size keeps 1 and avoids dividing by zero.
        const float fit = drawing.width > 0 && drawing.height > 0
                              ? std::min({1.0f, paper.width / drawing.width, paper.height / drawing.height})
                              : 1.0f;
        // The mean of the two scales is used for both directions, so the drawing is not stretched
        // on screens of another shape.
        crayonsPicture->setScale(fit * (game::designScaleX() + game::designScaleY()) / 2);
        return;
    }
    if (look.moves) icon->setPosition(game::designPoint(look.movesTo.x, look.movesTo.y));
    // Added after the move, so the raise counts from the new place if there is one.
    icon->setPositionY(icon->positionY() + look.raise * game::designScaleY());
    finishIcon(icon, look.iconFile, look.stopsAnimation);
}

void LevelScreen::celebrateJustFinished() {
    if (!isFinished(WhichLevelOpen)) return;
    vt::Vec2 at;
    // These fixed points are in screen space and ignore the strip's position. The one for project
    // 5 fits the drawing's frame with page 3 open: 2213 - 2048 = 165.
    if (WhichLevelOpen == 2 || WhichLevelOpen == 3)
        at = game::designPoint(415, 449);
    else if (WhichLevelOpen == 5)
        at = game::designPoint(160, 633);
    else
        at = iconOf(WhichLevelOpen)->position() + mapStrip->position();
    starBurst->setPosition(at);
    particle();
}

// Finds the icon by its node name, so the names given in buildIcons must match mapIcon in the
// project table. An unknown project gives null.
vt::Sprite* LevelScreen::iconOf(int project) const {
    const game::Project* p = game::projectNumbered(project);
    return p ? static_cast<vt::Sprite*>(mapStrip->childByName(p->mapIcon)) : nullptr;
}

void LevelScreen::particle() {
    starBurst->resetSystem();
    vt::Audio::instance().playEffect("particle_SFX.mp3");
}

void LevelScreen::onKeyReleased(vt::KeyCode code) {
    if (code != vt::KeyCode::Back) return;
    vt::Director::instance().pushScene(Main_Screen::createScene(), 0.5);
    // Keeps a second press during the transition from pushing the main screen twice.
    setKeyHandlingEnabled(false);
}

// Page slides are the only actions run on the strip itself; clouds and boats are animated on their
// own nodes and do not count.
bool LevelScreen::stripMoving() const {
    return mapStrip->numberOfRunningActions() > 0;
}

// Rounds to the nearest page, also in the middle of a slide: at scale 1, x -1500 is 1.46 pages
// along, which gives page 2.
int LevelScreen::currentPage() const {
    const float pages = -mapStrip->positionX() / (kPageWidth * game::designScaleX());
    return std::clamp(static_cast<int>(std::lround(pages)) + 1, 1, 3);
}

void LevelScreen::move_Next() {
    const float step = kPageWidth * game::designScaleX();
    const float x = mapStrip->positionX();
    // Already on the last page: the strip is only set exactly in place, which removes small errors
    // left by earlier moves.
    if (x <= -2 * step + kPageSlack) {
        mapStrip->setPositionX(-2 * step);
        return;
    }
    nextArrow->setVisible(true);
    previousArrow->setVisible(true);
    // The slide is relative, so starting one during another would leave the strip between pages.
    // Callers must make sure that it is at rest.
    mapStrip->runAction(vt::moveBy(kPageSeconds, {-step, 0}));
    // x is the position before the slide: from -1024 at scale 1 the strip is on its way to page 3,
    // where there is no next page.
    if (x <= -step + kPageSlack) nextArrow->setVisible(false);
}

void LevelScreen::move_Previous() {
    const float step = kPageWidth * game::designScaleX();
    const float x = mapStrip->positionX();
    if (x >= -kPageSlack) {
        mapStrip->setPositionX(0);
        return;
    }
    nextArrow->setVisible(true);
    mapStrip->runAction(vt::moveBy(kPageSeconds, {step, 0}));
    // The mirror of move_Next: leaving page 2 or less leads to page 1, so the arrow back
    // disappears. From page 3 it stays.
    if (x >= -step - kPageSlack) previousArrow->setVisible(false);
}

void LevelScreen::pressArrow(vt::Sprite* arrow, bool next) {
    // Touches are shut off because the strip is still at rest while the arrow shrinks and
    // recovers, so stripMoving would not yet hold back a second press.
    Touch_Disable();
    arrow->runAction(vt::sequence(scaleBy(0.1, 0.9f), scaleBy(0.1, 1.0f), vt::call([this, next] {
                                      if (next)
                                          move_Next();
                                      else
                                          move_Previous();
                                  })));
    // The arrow takes 0.2 s and the slide 1 s, so touches return 0.1 s after the strip has
    // stopped.
    scheduleOnce([this] { Touch_Enable(); }, 1.3, "Touch_Enable");
}

bool LevelScreen::onTouchBegan(const vt::Touch& touch) {
    touchStart = convertToNodeSpace(touch.location);
    // Tested before stripMoving, so the back button works during a slide too.
    if (mapBackButton->boundingBox().containsPoint(touchStart)) {
        vt::Director::instance().replaceScene(Main_Screen::createScene(), 1.0);
        return true;
    }
    // A finger on an icon: its craft's pictures are decoded before the finger lifts.
    if (const int project = projectAt(mapStrip->convertToNodeSpace(touch.location)))
        for (const std::string& manifest : game::craftArtManifests(project))
            vt::Assets::instance().prefetchList(manifest);
    if (stripMoving()) return true;
    if (nextArrow->boundingBox().containsPoint(touchStart))
        pressArrow(nextArrow, true);
    else if (previousArrow->boundingBox().containsPoint(touchStart))
        pressArrow(previousArrow, false);
    return true;
}

void LevelScreen::onTouchMoved(const vt::Touch& touch) {
    if (stripMoving()) return;
    // Measured from where the finger went down: 100 or more to the left turns to the next page.
    // touchStart is not renewed, so a finger that goes on moving after the slide can turn a
    // further page.
    const float d = touchStart.x - convertToNodeSpace(touch.location).x;
    if (d >= kSwipeDistance)
        move_Next();
    else if (d <= -kSwipeDistance)
        move_Previous();
}

void LevelScreen::onTouchEnded(const vt::Touch& touch) {
    // A swipe has set the strip moving, so lifting the finger then does not open a project.
    if (stripMoving()) return;
    const vt::Vec2 onStrip = mapStrip->convertToNodeSpace(touch.location);
    // The place where the finger lifts decides, not where it came down; 0 means no icon there.
    if (const int project = projectAt(onStrip)) openProject(project, onStrip);
}

int LevelScreen::projectAt(vt::Vec2 onStrip) const {
    // The order in which overlapping targets win.
    const std::pair<vt::Sprite*, int> targets[] = {
        {frameIcon, 1},     {soccerIcon, 4},     {launcherIcon, 8},  {piggyBankIcon, 6}, {calmJarIcon, 9},
        {showpieceIcon, 7}, {focusLightIcon, 2}, {tableLampIcon, 3}, {crayonsIcon, 5},   {stampsIcon, 10},
    };
    for (const auto& [icon, project] : targets) {
        // Icon boxes are in the strip's space, as they are its children, so the point must be
        // converted before it comes here.
        if (!icon->boundingBox().containsPoint(onStrip)) continue;
        if (icon == focusLightIcon && lampShownOverFinishedLight(onStrip)) return 3;
        return project;
    }
    return 0;
}

// The finished focus light moves behind the table lamp, and its box then covers the top of the lamp's
// tube: where the lamp, drawn over it, shows its own picture, a tap is meant for the lamp.
bool LevelScreen::lampShownOverFinishedLight(vt::Vec2 onStrip) const {
    // The pixel test comes last, after the cheaper checks. Before project 2 is finished, the plain
    // order of the targets applies.
    return isFinished(2) && tableLampIcon->boundingBox().containsPoint(onStrip) &&
           showsPictureAt(*tableLampIcon, onStrip);
}

void LevelScreen::openProject(int project, vt::Vec2 onStrip) {
    // The burst is a child of the strip, so the strip point can be used directly.
    tapBurst->setPosition(onStrip);
    tapBurst->resetSystem();
    // The picture handed on is crayonsPicture, which shows the child's drawing or the blank paper.
    vt::Director::instance().replaceScene(game::createActivityScene(project, crayonsPicture), 1.0);
}

void LevelScreen::dumpMembers(vt::JsonObject& out) const {
    vt::JsonArray start;
    start.add(touchStart.x).add(touchStart.y);
    out.addRaw("touchStart", start.str());
    // Page and movement are worked out at the moment of the dump, as neither is stored.
    out.add("page", currentPage());
    out.add("stripMoving", stripMoving());
}
