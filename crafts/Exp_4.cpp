/*
 * Runs a craft in which old crayons are punched into pieces, laid in a tray, baked against a
 * countdown and then used to draw on a sheet. A phase number drives it: 0, 2, 3, 5 and 6 are drags
 * described by rows of the step table, while 1, 4 and 7 are handled directly in the touch methods.
 * Crayons are numbered from 1, and one number finds the same crayon in every array and table.
 * Animations on separate sprites are matched only by the sums of their delays, so those times have
 * to be changed together.
 */
#include "crafts/Exp_4.h"

#include "app/GameState.h"
#include "engine/actions/Action.h"
#include "engine/audio/Audio.h"
#include "engine/automation/Json.h"
#include "engine/director/Director.h"

#include <cstdio>

namespace {

ActivitySettings crayonsSettings() {
    ActivitySettings s;
    s.project = 5;
    s.wideLayout = false;
    s.menuX = 50;
    s.menuOpenY = {670, 570, 470};
    return s;
}

using Points = std::array<vt::Vec2, Exp_4::kCrayons>;
// These tables are all read by the same crayon number. Crayon 4, for example, is punched at {96,
// 200}, dropped in the tray at {810, 231}, picked up for drawing at {129, 214} and draws in {245,
// 232, 3}.
const Points kBreakPoints{{{109, 415}, {353, 415}, {626, 414}, {96, 200}, {343, 200}, {615, 200}}};
const Points kTraySlots{{{804, 351}, {887, 351}, {965, 352}, {810, 231}, {887, 232}, {959, 231}}};
const Points kColorSlots{{{126, 385}, {236, 384}, {345, 386}, {129, 214}, {237, 212}, {343, 214}}};
const std::array<vt::Color3B, Exp_4::kCrayons> kStrokeColours{
    {{68, 63, 254}, {90, 26, 148}, {191, 17, 93}, {245, 232, 3}, {56, 145, 39}, {158, 0, 0}}};

constexpr vt::Vec2 kCrayonsPanelHome{199, 647};
constexpr vt::Vec2 kTrayPanelHome{508, 644};
constexpr vt::Vec2 kPaperPanelHome{835, 641};
constexpr vt::Vec2 kPunchWaits{969, 293};
constexpr vt::Vec2 kFistOnCrayon{40, 25};
constexpr vt::Vec2 kCrayonTip{-55, 0};
constexpr float kOffRightX = 1600;
constexpr float kHandAwayX = 1500;
constexpr vt::Vec2 kTrayHome{92, 283};
constexpr vt::Vec2 kTrayHint{92, 265};
constexpr vt::Vec2 kPaperHint{833, 546};
// The sheet's inside, where strokes land.
constexpr float kSheetLeft = 560, kSheetRight = 951, kSheetBottom = 154, kSheetTop = 443;
constexpr vt::Vec2 kSheetAt{754, 300};

std::string numbered(const char* pattern, int i) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, i);
    return name;
}

std::string member(const char* name, int i) {
    return std::string(name) + "[" + std::to_string(i) + "]";
}

std::string countdownText(int seconds) {
    return numbered(seconds <= 9 ? "00:0%d" : "00:%d", seconds);
}

// Turns a crayon number into an index, so i must be 1 to kCrayons; 0 would wrap round to a huge
// index outside the array.
vt::Vec2 at(const Points& points, int i) {
    return points[static_cast<size_t>(i - 1)];
}

} // namespace

Exp_4::Exp_4() : ActivityLayer(crayonsSettings()) {}

std::shared_ptr<vt::Scene> Exp_4::createScene(vt::Sprite* picture) {
    return createSceneOf<Exp_4>(picture);
}

void Exp_4::squeeze(vt::Node* node) const {
    node->setScale(game::buttonScaleX(), game::buttonScaleY());
}

vt::Sprite* Exp_4::addSqueezed(const std::string& name, const std::string& file, vt::Vec2 point, int z) {
    vt::Sprite* sprite = addSprite(name, file, point, z);
    squeeze(sprite);
    return sprite;
}

// The order matters. Open_Popup writes timerSeconds into its label, so the counters are set first,
// and stepTable copies pointers such as ovenTray and bigPaper, so it comes after all the builders.
void Exp_4::buildCraft() {
    timerSeconds = 15;
    selectedCrayon = 1;
    trayCount = 0;
    selectedColor = 1;
    for (vt::Node* button : {backButton, homeButton, soundButton, playButton})
        squeeze(button);
    dimmer->setScaleX(game::kWideFill * game::designScaleX());
    buildPanel();
    buildCrayons();
    buildTrayAndSheet();
    buildCommonNodes();
    Open_Popup();
    setSteps(stepTable());
}

void Exp_4::buildPanel() {
    panelCrayons = addSqueezed("panelCrayons", "Exp_4_Pnl_Crayons.png", kCrayonsPanelHome);
    panelTray = addSqueezed("panelTray", "Exp_4_Pnl_Tray_small.png", kTrayPanelHome);
    panelPaper = addSqueezed("panelPaper", "Exp_4_Pnl_Blank-paper.png", kPaperPanelHome);
    nextButton = addSqueezed("nextButton", "Exp_4_Next-btn.png", {951, 137});
    nextButton->setVisible(false);
}

void Exp_4::buildCrayons() {
    for (int i = 1; i <= kCrayons; ++i) {
        vt::Sprite* crayon =
            addSqueezed(member("brokenCrayons", i), numbered("Exp_4_Pencil_%d.png", i), {353, 320});
        crayon->setVisible(false);
        brokenCrayons[static_cast<size_t>(i - 1)] = crayon;
    }
    punchHand = addSqueezed("punchHand", "Exp_punching_hand.png", {1500, 293});
    punchHand->setVisible(false);
    // The anchor is the point that a move brings to its goal and that a rotation turns about, so
    // it decides where the fist lands in punch.
    punchHand->setAnchorPoint({0.75f, 0.25f});
}

void Exp_4::buildTrayAndSheet() {
    bigPaper = addParkedSprite("bigPaper", "Exp_4_Paper_Big.png");
    bigTray = addParkedSprite("bigTray", "Exp_4_Tray_Big.png");
    // The tray and the pieces lying in it share the factor 0.7, so changing one means changing the
    // other. ovenIsDone later shows the tray at its full design size.
    bigTray->setScale(0.7f * game::designScaleX(), 0.7f * game::designScaleY());
    for (int i = 1; i <= kCrayons; ++i) {
        const auto k = static_cast<size_t>(i - 1);
        vt::Sprite* piece = addSprite(member("trayCrayons", i), numbered("Exp_4_Pencil_In_Tray_%d.png", i),
                                      at(kTraySlots, i));
        piece->setScale(0.7f * game::designScaleX(), 0.7f * game::designScaleY());
        piece->setVisible(false);
        trayCrayons[k] = piece;
    }
    for (int i = 1; i <= kCrayons; ++i) {
        const auto k = static_cast<size_t>(i - 1);
        const std::string file = numbered("Exp_4_Drawing_Color_%d.png", i);
        vt::Sprite* crayon = addSqueezed(member("newCrayons", i), file, at(kColorSlots, i));
        crayon->setVisible(false);
        // The top row leans one way, the bottom row (turned over) the other.
        crayon->setRotation(i <= 3 ? 100.0f : 70.0f);
        crayon->setFlippedY(i > 3);
        newCrayons[k] = crayon;
    }
    for (int i = 1; i <= kCrayons; ++i) {
        vt::Sprite* held =
            addSqueezed(member("heldCrayons", i), numbered("Exp_4_Drawing_Color_%d.png", i), {});
        park(held);
        heldCrayons[static_cast<size_t>(i - 1)] = held;
    }
    drawingDoneButton = addSqueezed("drawingDoneButton", "Exp_4_Conti.png", {967, 712});
    drawingDoneButton->setVisible(false);
}

void Exp_4::buildCommonNodes() {
    addToolHint(10000, {168, 579});
    squeeze(toolHint);
    addTargetCircle(500000);
    squeeze(targetCircle);
    addTipProbe(0.2f, 200000);
    addStarBurst(500);
    addFinaleBurst();
    // Below the background, which opens a window onto the sheet once it lies on the table.
    addDrawSurface(-1);
}

void Exp_4::Open_Popup() {
    // This only builds the oven view and folds it away; openOven gives the parts their scale back.
    // The tray starts hidden beyond the left edge, and openOvenDoor slides it in.
    ovenBackdrop = addSprite("ovenBackdrop", "Exp_4_oven_view_bg.png", {512, 384}, 1000);
    ovenButton = addSprite("ovenButton", "Exp_4_Close_oven.png", {541, 353}, 1000);
    ovenPicture = addSprite("ovenPicture", "Exp_4_Oven_Close.png", {546, 353}, 1000);
    ovenTray = addSprite("ovenTray", "Exp_4_set_in_tray.png", {-100, 339}, 1000);
    ovenTray->setVisible(false);
    timerLabel = addChild(vt::Label::createWithTTF(countdownText(timerSeconds), "BradBunR.ttf", 65), 1001);
    timerLabel->setName("timerLabel");
    place(timerLabel, {536, 478});
    timerLabel->setColor(vt::Color3B::white());
    timerLabel->setOutline(game::kLabelOutline);
    foldAway({ovenBackdrop, ovenButton, ovenPicture, ovenTray, timerLabel});
}

// --- the step table ---

std::vector<StepRow> Exp_4::stepTable() {
    std::vector<StepRow> rows{bringCrayons(), bringTray()};
    for (int i = 1; i <= kCrayons; ++i)
        rows.push_back(crayonIntoTray(i));
    rows.push_back(trayIntoOven());
    rows.push_back(laySheet());
    return rows;
}

StepRow Exp_4::bringCrayons() {
    return {.phase = 0,
            .pick = panelCrayons,
            .form = PickForm::holdItem(1, 0),
            .label = N_("Old Broken Crayons"),
            .labelOffset = vt::Vec2{0, -150},
            .target = vt::Vec2{353, 320},
            .drop = {.input = InputGate::staysOn(3),
                     .hint = Hint{3, at(kBreakPoints, 1)},
                     .nextPhase = 1,
                     .also = [this] { crayonsOntoTable(); }},
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = kCrayonsPanelHome,
                                  .seconds = 0.1,
                                  .tagAfter = 0,
                                  .hint = Hint{0.5, {168, 579}},
                                  .also = [this] {
                                      panelCrayons->setLocalZOrder(1);
                                      panelCrayons->setVisible(true);
                                  }}};
}

// The crayons wait 0.5 seconds and spread out in 1, so they lie still at 1.5. The hand shows at 2
// and is in place at 3, when the hint from bringCrayons comes up.
void Exp_4::crayonsOntoTable() {
    panelCrayons->setVisible(false);
    for (int i = 1; i <= kCrayons; ++i) {
        vt::Sprite* crayon = brokenCrayons[static_cast<size_t>(i - 1)];
        crayon->setVisible(true);
        crayon->runAction(vt::sequence(vt::delay(0.5), moveToPoint(1, at(kBreakPoints, i))));
    }
    punchHand->runAction(vt::sequence(vt::delay(2), vt::show(), moveToPoint(1, kPunchWaits)));
}

StepRow Exp_4::bringTray() {
    return {.phase = 2,
            .pick = panelTray,
            // The tray keeps its place among its siblings, so that the pieces and crayons put in it
            // show above it.
            .label = N_("Cooking Tray"),
            .onPick =
                [this] {
                    panelTray->setTag(1);
                    panelTray->setVisible(false);
                    bigTray->setVisible(true);
                    bigTray->setPosition(touchPoint);
                },
            .held = hasTag(panelTray, 1),
            .followers = {bigTray},
            .labelOffset = vt::Vec2{0, -150},
            .target = vt::Vec2{880, 293},
            .drop = {.placeOnTarget = {bigTray},
                     .input = InputGate::staysOn(1),
                     .hint = Hint{1, at(kBreakPoints, 1)},
                     .nextPhase = 3,
                     .also = [this] { panelTray->setVisible(false); }},
            .release = ReleaseRow{.form = ReleaseRow::Form::FlyOffTop,
                                  .tagAfter = 0,
                                  .hint = Hint{0.5, {512, 572}},
                                  .also = [this] { panelTray->setLocalZOrder(1); }}};
}

StepRow Exp_4::crayonIntoTray(int i) {
    // The drop names phase 3 again so that the other crayons can still be picked. The step ends in
    // craftTouchMoved, once trayCount has reached kCrayons.
    vt::Sprite* crayon = brokenCrayons[static_cast<size_t>(i - 1)];
    return {.phase = 3,
            .pick = crayon,
            // A crayon already in the tray is hidden there and cannot be counted twice.
            .pickIf = [crayon] { return crayon->isVisible(); },
            .form = PickForm::holdItem(1, 100),
            .onPick = [this, i] { selectedCrayon = i; },
            .target = at(kTraySlots, i),
            .drop = {.nextPhase = 3, .also = [this, i] { pieceInTray(i); }},
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = at(kBreakPoints, i),
                                  .tagAfter = 0,
                                  .hint = Hint{0.5, at(kBreakPoints, i)}}};
}

void Exp_4::pieceInTray(int i) {
    trayCrayons[static_cast<size_t>(i - 1)]->setVisible(true);
    vt::Sprite* crayon = brokenCrayons[static_cast<size_t>(i - 1)];
    crayon->setVisible(false);
    crayon->setTag(0);
    ++trayCount;
    if (trayCount == kCrayons) {
        trayIsFull();
        return;
    }
    // The hint goes to the lowest number still on the table: with crayons 1 and 3 in the tray, it
    // points to crayon 2 at {353, 415}.
    for (int k = 1; k <= kCrayons; ++k)
        if (brokenCrayons[static_cast<size_t>(k - 1)]->isVisible()) {
            hintAfter(1, at(kBreakPoints, k));
            break;
        }
}

// At 2 seconds three things happen together: the loose pieces hide, the tray takes the picture of
// a full one, and the burst plays over the swap. The tray then waits 1 second and moves for 1, so
// it is still by 4, when the Next button and its hint appear.
void Exp_4::trayIsFull() {
    nextButton->runAction(vt::sequence(vt::delay(4), vt::show()));
    for (vt::Sprite* piece : trayCrayons)
        piece->runAction(vt::sequence(vt::delay(2), vt::hide()));
    starBurst->runAction(vt::sequence(vt::delay(2), vt::call([this] {
                                          starBurst->setPosition(bigTray->position());
                                          particle();
                                      })));
    bigTray->runAction(vt::sequence(vt::delay(2),
                                    vt::call([this] { bigTray->setTexture("Exp_4_Tray_Crayons_Full_.png"); }),
                                    vt::delay(1), moveToPoint(1, {426, 314})));
    hintAfter(4, Spot::below(nextButton, 40));
}

StepRow Exp_4::trayIntoOven() {
    return {
        .phase = 5,
        .pick = ovenTray,
        .form = PickForm::holdItem(1, 1000),
        .target = vt::Vec2{528, 339},
        .drop = {.placeOnTarget = {ovenTray},
                 .input = InputGate::untouched(),
                 .nextPhase = 6,
                 .also = [this] { startBaking(); }},
        .release = ReleaseRow{
            .form = ReleaseRow::Form::Move, .home = kTrayHome, .tagAfter = 0, .hint = Hint{0.5, kTrayHint}}};
}

void Exp_4::startBaking() {
    // Raising the oven picture above the tray, which is held at 1000, lets the closed oven cover
    // it a second later.
    ovenPicture->setLocalZOrder(10001);
    ovenPicture->runAction(
        vt::sequence(vt::delay(1), vt::call([this] { ovenPicture->setTexture("Exp_4_Oven_Close.png"); })));
    // The first tick comes after one second, so counting down from 15 takes 15 seconds. The tray
    // gets its melted picture after 10, with 5 still on the clock and the oven shut.
    schedule([this] { ChangeTime(); }, 1.0, "ChangeTime");
    ovenTray->runAction(
        vt::sequence(vt::delay(10), vt::call([this] { ovenTray->setTexture("Exp_4_meltted_crayons.png"); })));
}

StepRow Exp_4::laySheet() {
    return {.phase = 6,
            .pick = panelPaper,
            .form = PickForm::dragCopy(bigPaper, 200, 1),
            .label = N_("White Drawing Sheet"),
            .labelOffset = vt::Vec2{0, -200},
            .target = kSheetAt,
            .drop = {.placeOnTarget = {bigPaper},
                     .placedZ = -2,
                     .input = InputGate::staysOn(1),
                     .hint = Hint{1, {130, 322}},
                     .nextPhase = 7,
                     .also =
                         [this] {
                             // The sheet has gone down at z -2, under the draw surface at -1. The
                             // background changes its picture at the same moment, so the sheet and
                             // the strokes over it show through the opening.
                             panelPaper->setVisible(false);
                             background->setTexture("Exp_4_BG_Cut.png");
                             drawingDoneButton->setVisible(true);
                         }},
            .release = ReleaseRow{.form = ReleaseRow::Form::FlyOffTop,
                                  .tagAfter = 0,
                                  .hint = Hint{0.5, kPaperHint},
                                  .also = [this] { panelPaper->setLocalZOrder(1); }}};
}

// --- touches beyond the table ---

void Exp_4::craftTouchBegan() {
    // These are separate tests, not an else chain, so a phase changed by one is seen by those
    // after it in the same touch: openOvenDoor sets 5, and the next line then lets pickStep look
    // for the tray.
    if (phase == 1) punchCrayon();
    if (phase == 0 || phase == 2 || phase == 3) pickStep();
    if (nextButton->isVisible() && touchHits(nextButton)) openOven();
    if (phase == 4 && touchHits(ovenButton)) openOvenDoor();
    if (phase == 5 || phase == 6) pickStep();
    if (phase == 7 && drawingDoneButton->isVisible() && touchHits(drawingDoneButton)) drawingDone();
    if (phase == 7) pickNewCrayon();
}

void Exp_4::craftTouchMoved(const vt::Touch& touch) {
    if (phase == 7) {
        drawWithCrayon(touch);
        return;
    }
    dragStep(touch);
    // A crayon's row leads back to phase 3, so the full tray is noticed here, after dragStep has
    // had its turn. Phase 4 takes the crayon rows out of play and lets the oven button answer.
    if (phase == 3 && trayCount == kCrayons) phase = 4;
}

void Exp_4::craftTouchEnded() {
    if (phase == 7) {
        putCrayonBack();
        return;
    }
    releaseStep();
}

// The crayons are punched in the order the hand hint shows them.
void Exp_4::punchCrayon() {
    // The touch must hit the crayon and the hint at once, and the hint stands on the next crayon
    // in turn. punch parks it, so a second tap does nothing until the next hint arrives.
    for (int i = 1; i <= kCrayons; ++i)
        if (touchHits(brokenCrayons[static_cast<size_t>(i - 1)]) && touchHits(toolHint)) {
            punch(i);
            return;
        }
}

void Exp_4::punch(int i) {
    Tap_Sound();
    Touch_Disable();
    park(toolHint);
    // The hand reaches the crayon at 1.5 seconds, the sound plays at 2.4 and the crayon breaks at
    // 2.7. The hand is back at its waiting place by 3.7, so hint and touches can return at 4.2.
    // The turns are absolute angles ending at 0, so the next punch starts upright.
    punchHand->runAction(vt::sequence(vt::delay(0.5), moveToPoint(1, at(kBreakPoints, i) + kFistOnCrayon),
                                      vt::rotateTo(0.3, -30), vt::rotateTo(0.3, 30), vt::rotateTo(0.3, -35),
                                      vt::call([] { vt::Audio::instance().playEffect("Punch.mp3"); }),
                                      vt::rotateTo(0.3, 0), vt::call([this, i] { ChangePencilTexture(i); }),
                                      vt::delay(0.5), moveToPoint(0.5, kPunchWaits)));
    if (i == kCrayons) {
        // This is a second sequence on the same hand, timed to move only after the first has ended
        // at 3.7. With a shorter delay, two moves would pull at one sprite.
        punchHand->runAction(vt::sequence(vt::delay(4.2), moveToPoint(0.5, {kHandAwayX, finger().y})));
        hintAfter(4.5, {512, 572});
        phase = 2;
    } else {
        hintAfter(4.2, at(kBreakPoints, i + 1));
    }
    requestTouchEnable(4.2);
}

void Exp_4::ChangePencilTexture(int i) {
    brokenCrayons[static_cast<size_t>(i - 1)]->setTexture(numbered("Exp_4_Pencil_Broken_%d.png", i));
}

// Answers whenever it is shown; it is shown only once the tray is full.
void Exp_4::openOven() {
    Tap_Sound();
    park(toolHint);
    nextButton->setVisible(false);
    ovenBackdrop->setScale(game::designScaleX(), game::designScaleY());
    for (vt::Node* node : std::initializer_list<vt::Node*>{ovenButton, ovenPicture, ovenTray, timerLabel})
        squeeze(node);
    hintAfter(1, Spot::below(ovenButton, 0));
}

void Exp_4::openOvenDoor() {
    Tap_Sound();
    park(toolHint);
    ovenPicture->setTexture("Exp_4_Open_Oven.png");
    ovenTray->setVisible(true);
    ovenTray->runAction(moveToPoint(0.5, {103, 257}));
    hintAfter(0.5, kTrayHint);
    phase = 5;
}

void Exp_4::ChangeTime() {
    // The count drops before it is shown, so the first new text is 00:14. At 0 the timer is
    // stopped before the end is handled, so ovenIsDone runs once and the count does not go below
    // 0.
    --timerSeconds;
    vt::Audio::instance().playEffect("Timer_Sound.mp3");
    timerLabel->setString(countdownText(timerSeconds));
    if (timerSeconds > 0) return;
    unschedule("ChangeTime");
    ovenIsDone();
}

void Exp_4::ovenIsDone() {
    ovenButton->setTexture("Exp_4_Close_oven_red.png");
    ovenPicture->runAction(
        vt::sequence(vt::delay(1), vt::call([this] { ovenPicture->setTexture("Exp_4_Open_Oven.png"); })));
    // The tray that was filled earlier now holds the new crayons, so it is emptied, enlarged and
    // moved among their slots, which run from x 126 to 345. This happens while the oven view is
    // still up; the view folds at 5 seconds, together with the burst.
    bigTray->stopAllActions();
    place(bigTray, {226, 300});
    bigTray->setScale(game::designScaleX(), game::designScaleY());
    bigTray->setTexture("Exp_4_Tray_Big.png");
    for (vt::Sprite* crayon : newCrayons)
        crayon->setVisible(true);
    // The lambda keeps its own copy of the node pointer, because it runs 5 seconds after this loop
    // has ended.
    for (vt::Node* node :
         std::initializer_list<vt::Node*>{ovenBackdrop, ovenButton, ovenPicture, ovenTray, timerLabel})
        node->runAction(vt::sequence(vt::delay(5), vt::call([node] { node->setScale(0); })));
    starBurst->runAction(vt::sequence(vt::delay(5), vt::call([this] {
                                          place(starBurst, {226, 300});
                                          particle();
                                      })));
    hintAfter(5.2, kPaperHint);
}

// --- drawing ---

bool Exp_4::pickNewCrayon() {
    for (int i = 1; i <= kCrayons; ++i) {
        vt::Sprite* crayon = newCrayons[static_cast<size_t>(i - 1)];
        // A crayon still in the oven's tray, or already in the hand, is not there to pick.
        if (!crayon->isVisible() || !touchHits(crayon)) continue;
        park(toolHint);
        crayon->setTag(1);
        crayon->setVisible(false);
        selectedColor = i;
        vt::Sprite* held = heldCrayons[static_cast<size_t>(i - 1)];
        // The held sprite may still be on its short flight off the right edge from the last time.
        // Left running, that move would carry it away from the finger.
        held->stopAllActions();
        moveToFinger(held, 20000);
        return true;
    }
    return false;
}

void Exp_4::drawWithCrayon(const vt::Touch& touch) {
    const auto k = static_cast<size_t>(selectedColor - 1);
    // selectedColor keeps its number even when nothing is held, so the tag decides. Without this
    // test, a finger moving over the table would draw with the last crayon.
    if (newCrayons[k]->tag() != 1) return;
    heldCrayons[k]->setPosition(touchPoint);
    // The tip is 55 left of the finger, and it is the tip that must be on the sheet. With the
    // finger at {640, 300} the tip is at x 585 and draws; at {600, 300} it is at 545, left of 560,
    // and the crayon moves without drawing.
    place(tipProbe, finger() + kCrayonTip);
    const vt::Vec2 tip = positionOf(tipProbe);
    if (tip.x > kSheetLeft && tip.x < kSheetRight && tip.y > kSheetBottom && tip.y < kSheetTop)
        stampStroke(touch.location, touch.previousLocation, kCrayonTip, 0.4f, kStrokeColours[k]);
}

void Exp_4::putCrayonBack() {
    const auto k = static_cast<size_t>(selectedColor - 1);
    // Lifting a finger that held no crayon ends here, so it does not switch input off for a
    // second.
    if (newCrayons[k]->tag() != 1) return;
    inputOffFor(1);
    newCrayons[k]->setTag(0);
    newCrayons[k]->setVisible(true);
    heldCrayons[k]->runAction(moveToPoint(0.1, {kOffRightX, finger().y}));
}

// --- the finale and the exit ---

void Exp_4::drawingDone() {
    Tap_Sound();
    inputOffFor(3);
    const float sx = game::buttonScaleX(), sy = game::buttonScaleY();
    // The button shrinks to nine tenths and returns to its usual scale in 0.2 seconds, and only
    // then does the burst start. Crop_Image follows at 3 seconds, and input is off until then, so
    // a second press cannot schedule it again.
    drawingDoneButton->runAction(vt::sequence(vt::scaleTo(0.1, 0.9f * sx, 0.9f * sy),
                                              vt::scaleTo(0.1, sx, sy),
                                              vt::call([this] { Final_Particle(); })));
    scheduleOnce([this] { Crop_Image(); }, 3, "Crop_Image");
}

void Exp_4::Final_Particle() {
    isExp4Completed = true;
    backButton->setOpacity(254);
    const vt::Size win = vt::Director::instance().winSize();
    finaleBurst->setPosition(win.width / 2, win.height / 2);
    // The class name is needed: without it the method would call itself without end.
    ActivityLayer::Final_Particle();
}

void Exp_4::dumpCraftMembers(vt::JsonObject& out) const {
    out.add("timerSeconds", timerSeconds);
    out.add("selectedCrayon", selectedCrayon);
    out.add("trayCount", trayCount);
    out.add("selectedColor", selectedColor);
}
