/*
 * Runs a stamp craft as nine drag steps, phases 0 to 8, in which one bottle cap is decorated,
 * inked twice and pressed on a card twice. buildCraft creates the sprites and passes the rows to
 * setSteps. In phase 2 the paint tube opens a zoomed view and draws a line over checkpoints, and
 * starDone then closes that view and gives the cap its star. The cap's picture tells whether it
 * carries ink, so drops and misses both set it. Timed sequences and scheduled calls run while
 * input is off and must fit within that time.
 */
#include "crafts/Exp_9.h"

#include "app/GameState.h"
#include "engine/actions/Action.h"
#include "engine/automation/Json.h"
#include "engine/director/Director.h"

namespace {

ActivitySettings paintStampsSettings() {
    ActivitySettings s;
    s.project = 10;
    s.inputSwitchesKeys = true;
    s.widenDrawSurface = false;
    return s;
}

// The star on the enlarged cap, point by point round its outline.
const std::vector<vt::Vec2> kStarOutline{{436, 417}, {484, 432}, {506, 472}, {533, 432}, {579, 418},
                                         {551, 386}, {556, 335}, {510, 354}, {466, 337}, {468, 382}};
// The small hand runs this loop just off the star, from where it is first placed.
constexpr vt::Vec2 kLineHintStart{448, 393};
const std::vector<vt::Vec2> kLineHintLoop{{500, 402}, {521, 442}, {545, 402}, {590, 391},
                                          {562, 353}, {567, 302}, {518, 326}, {473, 305},
                                          {480, 361}, {449, 393}, {500, 404}};
// The eleven points of the loop take 2.2 s a round at this pace.
constexpr double kLineHintStepSeconds = 0.2;

// Used for both the probe and the stroke in traceStar, so paint appears at the very point that is
// tested. With the tube at {600, 500} that point is {530, 430}.
constexpr vt::Vec2 kNozzle{-70, -70};
constexpr vt::Color3B kPuffyGreen{18, 220, 15};
// The cap's resting place between uses once it is off the bottle. Before that, a miss returns it
// to {119, 443}.
constexpr vt::Vec2 kCapHome{294, 173};
constexpr vt::Vec2 kCapOnPad{343, 421};
const Hint kHintAtCap{1, {293, 132}};
constexpr float kCapJumpHeight = 20;

} // namespace

Exp_9::Exp_9() : ActivityLayer(paintStampsSettings()) {}

std::shared_ptr<vt::Scene> Exp_9::createScene(vt::Sprite* picture) {
    return createSceneOf<Exp_9>(picture);
}

// The panel must exist before the tool hint, which is placed below bottleIcon, and the rows come
// last because they copy sprite pointers as they are built.
void Exp_9::buildCraft() {
    buildPanel();
    addToolHint(10000, Spot::below(bottleIcon, 80));
    lineHint = addParkedSprite("lineHint", "Hand_Tool.png", 500000);
    lineHint->setScale(0.5f * game::designScaleX(), 0.5f * game::designScaleY());
    addTargetCircle(500000);
    addTipProbe(0.2f, 200000);
    addStarBurst(500);
    addFinaleBurst();
    buildTable();
    buildZoomView();
    // The count has to match the ten points of kStarOutline placed by the next call.
    addCheckpoints(10, "HintCircle.png", 0.2f, 1000000);
    placeCheckpoints(kStarOutline);
    // z 1999 puts the paint above the zoom view at 510 and below the tube, which is held at 20000.
    addDrawSurface(1999);
    setSteps(stepTable());
}

void Exp_9::buildPanel() {
    bottleIcon = addSprite("bottleIcon", "Exp_9_Pnl_Bottle.png", {103, 611});
    paintTube = addSprite("paintTube", "Exp_9_Pnl_Tube.png", {311, 653});
    inkPadIcon = addSprite("inkPadIcon", "Exp_9_Pnl_Stamp_pad.png", {517, 651});
    cardIcon = addSprite("cardIcon", "Exp_9_Pnl_Card.png", {813, 645});
}

void Exp_9::buildTable() {
    bottleSprite = addParkedSprite("bottleSprite", "Exp_9_Bottle.png");
    capSprite = addSprite("capSprite", "Exp_9_Cap_Back2.png", {120, 450});
    capSprite->setVisible(false);
    inkPadSprite = addParkedSprite("inkPadSprite", "Exp_9_Moving_StampPAd.png");
    // The names count from 1 but the vector from 0: "stampMarks[1]" is element 0, which is why
    // stampCard subtracts 1.
    for (int k = 1; k <= 2; ++k) {
        vt::Sprite* mark = addParkedSprite("stampMarks[" + std::to_string(k) + "]", "Exp_9_Red_Star.png", 2);
        mark->setVisible(false);
        stampMarks.push_back(mark);
    }
    cardSprite = addParkedSprite("cardSprite", "Exp_9_Card_Big.png");
}

void Exp_9::buildZoomView() {
    // Scale 0 keeps the zoom view out of sight (and out of reach) until the star is traced.
    zoomBackdrop = addSprite("zoomBackdrop", "Ex2_1_Black_Screen.png", {512, 384}, 510);
    zoomBackdrop->setOpacity(180);
    zoomFrame = addSprite("zoomFrame", "Exp_2_2Pop_up.png", {533, 413}, 510);
    zoomCap = addSprite("zoomCap", "Exp_9_Star-Pop-up.png", {508, 401}, 510);
    dottedStar = addSprite("dottedStar", "Exp_9_Doted_Star.png", {508, 401}, 510);
    // The same four pieces are listed in openZoomView and closeZoomView. A piece added to the view
    // must go into all three lists, or it would fail to open or close with the rest.
    foldAway({zoomBackdrop, zoomFrame, zoomCap, dottedStar});
}

// Inking and stamping each happen twice, so their rows are built from parameters: inkCap serves
// phases 4 and 7, stampCard phases 6 and 8.
std::vector<StepRow> Exp_9::stepTable() {
    return {bringBottle(),
            takeCapOff(),
            traceStar(),
            bringInkPad(),
            inkCap(4, 3),
            bringCard(),
            stampCard(1, 5, {827, 234}, {824, 233}),
            inkCap(7, 7),
            stampCard(2, 9, {897, 234}, {896, 233})};
}

StepRow Exp_9::bringBottle() {
    return {.phase = 0,
            .pick = bottleIcon,
            .form = PickForm::dragCopy(bottleSprite, 200, 1),
            .label = N_("Plastic Bottle"),
            .labelOffset = vt::Vec2{0, -210},
            .target = vt::Vec2{120, 267},
            .drop = {.placeOnTarget = {bottleSprite},
                     .placedZ = 1,
                     .hint = Hint{1, {125, 375}},
                     .also = [this] { capSprite->setVisible(true); }},
            .release = ReleaseRow{.form = ReleaseRow::Form::FlyOffTop,
                                  .tagAfter = 0,
                                  .hint = Hint{0.5, Spot::below(bottleIcon, 80)}}};
}

// Picking up the cap changes its picture, so a miss sets the earlier one again as the cap jumps
// back to the bottle.
StepRow Exp_9::takeCapOff() {
    return {.phase = 1,
            .pick = capSprite,
            .form = PickForm::holdItem(1, 200),
            .onPick =
                [this] {
                    capSprite->setTexture("Exp_7_Cap.png");
                    bottleSprite->setTexture("Exp_9_Open_bottle.png");
                },
            .target = kCapHome,
            .drop = {.placeOnTarget = {capSprite}, .placedZ = 1, .hint = Hint{0.5, {290, 590}}},
            .release = ReleaseRow{.form = ReleaseRow::Form::Jump,
                                  .home = {119, 443},
                                  .jumpHeight = kCapJumpHeight,
                                  .tagAfter = 0,
                                  .hint = Hint{1, {125, 375}},
                                  .also = [this] { capSprite->setTexture("Exp_9_Cap_Back2.png"); }}};
}

// This row has a stroke in place of a target. The tube is held at z 20000 because the 200 used for
// the other items would put it behind the zoom view, and the name label is raised for the same
// reason.
StepRow Exp_9::traceStar() {
    return {.phase = 2,
            .pick = paintTube,
            .form = PickForm::holdItem(1, 20000),
            .label = N_("Puffy Paint"),
            .startsLine = true,
            .onPick =
                [this] {
                    paintTube->setTexture("Exp_9_Open_Tube.png");
                    nameLabel->setLocalZOrder(20000);
                    openZoomView();
                    // The tube can be picked again after a miss; the flag keeps that from starting
                    // a second endless loop on the hand.
                    if (!lineHintStarted) startLineHint();
                },
            .probeOffset = kNozzle,
            .labelOffset = vt::Vec2{0, 130},
            .stroke = StrokeStep{.tipOffset = kNozzle,
                                 .color = kPuffyGreen,
                                 .onPass =
                                     [this] {
                                         // The loop must stop before the hand is parked, or its
                                         // next step would pull the hand back to the star.
                                         lineHint->stopAllActions();
                                         park(lineHint);
                                     }},
            .drop = starDone(),
            // The tube stays where it was let go; the paint goes, and the tracing hand does not come back.
            .release = ReleaseRow{.tagAfter = 0, .input = InputGate::untouched(), .dropsLine = true}};
}

StepRow Exp_9::bringInkPad() {
    return {.phase = 3,
            .pick = inkPadIcon,
            .form = PickForm::dragCopy(inkPadSprite, 200, 1),
            .label = N_("Ink Pad"),
            .labelOffset = vt::Vec2{0, -150},
            .target = vt::Vec2{350, 400},
            .drop = {.placeOnTarget = {inkPadSprite}, .placedZ = 1, .hint = kHintAtCap},
            .release = ReleaseRow{
                .form = ReleaseRow::Form::FlyOffTop, .tagAfter = 0, .hint = Hint{0.5, {515, 585}}}};
}

// The cap rests on the pad for 2 s and is home at 2.5 s, before input returns at 3 s. A landed cap
// ends up with the red picture, a missed one with the plain star. After the first inking the row
// gives no hint, because the hand itself glides to the card, from 0.5 s to 3.5 s.
StepRow Exp_9::inkCap(int inkPhase, int tag) {
    const bool first = inkPhase == 4;
    return {
        .phase = inkPhase,
        .pick = capSprite,
        .form = PickForm::holdItem(tag, 200),
        .onPick =
            [this, first] {
                capSprite->setTexture("Exp_9_Cap_Back.png");
                if (first) bottleSprite->setTexture("Exp_9_Open_bottle.png");
            },
        .target = kCapOnPad,
        .drop = {.placeOnTarget = {capSprite},
                 .placedZ = 1,
                 .input = InputGate::offFor(3),
                 .hint = first ? std::nullopt : std::optional<Hint>(Hint{3, {294, 132}}),
                 .also =
                     [this, first] {
                         capBackHome("Exp_Star_Cap_Red.png");
                         // After the first inking the hand glides over to the card.
                         if (first)
                             toolHint->runAction(vt::sequence(vt::delay(0.5), moveToPoint(3, {822, 577})));
                     }},
        .release = capJumpsHome("Exp_Small_Star_Cap.png", kHintAtCap)};
}

StepRow Exp_9::bringCard() {
    return {.phase = 5,
            .pick = cardIcon,
            .form = PickForm::dragCopy(cardSprite, 200, 1),
            .label = N_("Birthday Card"),
            .labelOffset = vt::Vec2{0, -200},
            .target = vt::Vec2{783, 309},
            .drop = {.placeOnTarget = {cardSprite}, .placedZ = 1, .hint = kHintAtCap},
            .release = ReleaseRow{
                .form = ReleaseRow::Form::FlyOffTop, .tagAfter = 0, .hint = Hint{0.5, {822, 577}}}};
}

// Stamp 1 is phase 6 and stamp 2 is phase 8. The cap lands at z 10, above the mark at z 2, so it
// covers the fresh print until it lifts off after 2 s. A miss keeps the red picture, as the ink
// has not been used; a landed stamp goes back to the plain star.
StepRow Exp_9::stampCard(int stamp, int tag, vt::Vec2 target, vt::Vec2 printAt) {
    const bool last = stamp == 2;
    return {.phase = last ? 8 : 6,
            .pick = capSprite,
            .form = PickForm::holdItem(tag, 200),
            .onPick = [this] { capSprite->setTexture("Exp_9_Cap_Back.png"); },
            .target = target,
            .drop = {.placeOnTarget = {capSprite},
                     .placedZ = 10,
                     .input = InputGate::offFor(3),
                     .hint = last ? std::nullopt : std::optional<Hint>(Hint{3, {293, 132}}),
                     .also =
                         [this, stamp, last, printAt] {
                             vt::Sprite* mark = stampMarks[static_cast<size_t>(stamp - 1)];
                             place(mark, printAt);
                             mark->setVisible(true);
                             capBackHome("Exp_Small_Star_Cap.png");
                             if (!last) return;
                             // Both delays count from the last drop. The cap is home by 2.5 s, so
                             // the finale at 4 s starts on a quiet table and has 3 s before the
                             // screen changes.
                             scheduleOnce([this] { Final_Particle(); }, 4, "Final_Particle");
                             scheduleOnce([this] { ReplaceScreen(); }, 7, "ReplaceScreen");
                         }},
            .release = capJumpsHome("Exp_Star_Cap_Red.png", Hint{1, {294, 132}})};
}

void Exp_9::openZoomView() {
    popOpen({zoomBackdrop, zoomFrame, zoomCap, dottedStar});
    widenShade(zoomBackdrop);
}

void Exp_9::closeZoomView() {
    foldFlatAfter(4, {zoomBackdrop, zoomFrame, zoomCap, dottedStar});
}

// Sets the flag that traceStar tests and places the hand first, because the first move of the loop
// starts from wherever the hand is.
void Exp_9::startLineHint() {
    lineHintStarted = true;
    place(lineHint, kLineHintStart);
    std::vector<vt::ActionPtr> loop;
    for (const vt::Vec2& point : kLineHintLoop)
        loop.push_back(moveToPoint(kLineHintStepSeconds, point));
    lineHint->runAction(vt::repeatForever(vt::sequence(std::move(loop))));
}

// Ends the tracing on one clock: the tube leaves from 1.5 s to 2.5 s, the view folds after 4 s,
// the cap gets its star at 4.1 s with a second burst, input returns at 4.5 s and the ink pad hint
// is due at 5.5 s.
DropRow Exp_9::starDone() {
    return {
        .burst = false, .input = InputGate::offFor(4.5), .hint = Hint{5.5, {515, 585}}, .also = [this] {
            burstAt({514, 403});
            // The finished green star takes over from the hand-drawn paint, which clearStrokes
            // removes at the end of this callback.
            dottedStar->setTexture("Exp_9_Green_StarBig.png");
            capSprite->runAction(vt::sequence(
                vt::delay(4.1), vt::call([this] { capSprite->setTexture("Exp_Small_Star_Cap.png"); })));
            paintTube->runAction(vt::sequence(vt::delay(1.5), vt::moveTo(1, vt::Vec2{1700, touchPoint.y})));
            closeZoomView();
            // The burst moves at 4 s so that it is already on the cap when particle() runs at 4.1
            // s. Moving it at once would pull the first burst away from the star. The zero-second
            // move completes in its first step.
            starBurst->runAction(vt::sequence(vt::delay(4), vt::moveTo(0, capSprite->position())));
            scheduleOnce([this] { particle(); }, 4.1, "particle");
            clearStrokes();
        }};
}

// The name is copied into a string because the lambda uses it 2.5 s later, when the caller's
// pointer may no longer be valid.
void Exp_9::capBackHome(const char* pictureAfter) {
    const std::string picture = pictureAfter;
    capSprite->runAction(vt::sequence(vt::delay(2), moveToPoint(0.5, kCapHome),
                                      vt::call([this, picture] { capSprite->setTexture(picture); })));
}

// Used for misses once the cap has its star. The caller passes the picture that matches the ink
// state before the pick-up: plain star when inking, red when stamping.
ReleaseRow Exp_9::capJumpsHome(const char* picture, Hint hint) {
    const std::string file = picture;
    return {.form = ReleaseRow::Form::Jump,
            .home = kCapHome,
            .jumpHeight = kCapJumpHeight,
            .tagAfter = 0,
            .hint = hint,
            .also = [this, file] { capSprite->setTexture(file); }};
}

// The result of releaseStep is not needed, since no step here is a plain tap.
void Exp_9::craftTouchEnded() {
    hideNameLabel();
    releaseStep();
}

// The position is set from the window size, so the burst is centred at any window shape. The
// qualified call then runs the base version; without the qualifier this method would call itself.
void Exp_9::Final_Particle() {
    const vt::Size win = vt::Director::instance().winSize();
    finaleBurst->setPosition(win.width / 2, win.height / 2);
    ActivityLayer::Final_Particle();
}

void Exp_9::dumpCraftMembers(vt::JsonObject& out) const {
    out.add("lineHintStarted", lineHintStarted);
}
