#include "crafts/Exp_7.h"

#include "app/GameState.h"
#include "engine/actions/Action.h"
#include "engine/audio/Audio.h"

namespace {

ActivitySettings launcherSettings() {
    ActivitySettings s;
    s.project = 8;
    // Higher than any z set in this file, the largest being the checkpoints' 1000000, and still
    // within a 32-bit int.
    s.menuZ = 1000000000;
    s.finaleZ = 1000000000;
    s.inputSwitchesKeys = true;
    s.menuGateUsesTouchEnable = false;
    return s;
}

// A loop around the rim: left to right along the lower edge, then back along the upper one. Its
// seven points match kGlassCutCheckpoints, so change the two together; the same goes for
// kBalloonCutLine and its count of four.
const std::vector<vt::Vec2> kGlassCutLine{{353, 375}, {396, 363}, {448, 364}, {489, 384},
                                          {452, 408}, {387, 407}, {353, 398}};
const std::vector<vt::Vec2> kBalloonCutLine{{706, 333}, {760, 331}, {799, 335}, {831, 342}};
// passSwipeCheckpoints looks at the first two checkpoints, so this line and kPullLine need two
// points each.
const std::vector<vt::Vec2> kKnotSwipe{{746, 181}, {817, 186}};
const std::vector<vt::Vec2> kPullLine{{611, 276}, {734, 276}};

constexpr vt::Vec2 kPanelGlassAt{118, 648};
constexpr vt::Vec2 kBallHome{385, 645};
constexpr vt::Vec2 kScissorsStart{633, 630};
constexpr vt::Vec2 kScissorsRest{687, 661};
constexpr vt::Vec2 kPanelBalloonAt{837, 643};
constexpr vt::Vec2 kGlassSpot{413, 270};
constexpr vt::Vec2 kBalloonSpot{754, 278};
constexpr vt::Vec2 kScissorsGrip{-20, -20};
constexpr vt::Vec2 kScissorsProbe{-95, 13};
constexpr vt::Vec2 kScissorsTip{-100, 10};
constexpr vt::Vec2 kScissorsHint{694, 593};
constexpr vt::Vec2 kBalloonHint{832, 577};
constexpr vt::Vec2 kBallHint{391, 585};
constexpr vt::Vec2 kHalfBalloonHint{762, 267};
// Pulled past this x the balloon shows its furthest stretch.
constexpr float kFarPullX = 700;
// The largest uint32_t, used as a repeat count so that the swipe in dropBall can stand inside a
// sequence behind a delay. At 1.5 s a round it would last some two hundred years.
constexpr uint32_t kEndless = 4294967295u;

constexpr int kGlassCutCheckpoints = 7;
// Any of checkpoints 1-7 arms a cut, even those still on the glass while the balloon is cut.
constexpr int kArmingCheckpoints = 7;
constexpr int kBalloonCutCheckpoints = 4;
constexpr int kSwipeCheckpoints = 2;

// A stroke to `to` and a jump back to `from`.
vt::ActionPtr swipeAndBack(double seconds, vt::Vec2 from, vt::Vec2 to) {
    return vt::sequence(vt::moveTo(seconds, game::designPoint(to.x, to.y)),
                        vt::place(game::designPoint(from.x, from.y)));
}

} // namespace

Exp_7::Exp_7() : ActivityLayer(launcherSettings()) {}

std::shared_ptr<vt::Scene> Exp_7::createScene(vt::Sprite* picture) {
    return createSceneOf<Exp_7>(picture);
}

// The order matters. The tool hint is placed relative to panelGlass, and the rows copy sprite
// pointers as they are built, so setSteps comes last; built earlier, they would hold the null
// pointers the members start with.
void Exp_7::buildCraft() {
    buildPanel();
    buildTable();
    buildCommonNodes();
    setSteps(stepTable());
}

void Exp_7::buildPanel() {
    panelGlass = addSprite("panelGlass", "Exp_7_Pnl_Cup_small.png", kPanelGlassAt);
    ball = addSprite("ball", "Exp_7_Pnl_Ball.png", kBallHome);
    scissors = addSprite("scissors", "Exp_7_Pnl_close_scissor.png", kScissorsStart);
    panelBalloon = addSprite("panelBalloon", "Exp_7_Pnl_Balloon-small.png", kPanelBalloonAt);
}

void Exp_7::buildTable() {
    glass = addParkedSprite("glass", "Exp_7_Full_cup.png");
    balloon = addParkedSprite("balloon", "Exp_7_Balloon-big.png");
    addDemoHand(500000);
    glassCutMark = addSprite("glassCutMark", "Exp_7_Glass_Cut_Sign.png", {411, 387}, 2);
    glassCutMark->setVisible(false);
    balloonCutMark = addSprite("balloonCutMark", "Exp_7_Ballon_Shape3.png", {695, 270}, 2);
    balloonCutMark->setVisible(false);
    // The glass and the ball are both set down at z 1, so the rim at 9 covers the ball and makes
    // it look as if it lay inside. The stretched balloon at 10 goes over the rim in turn.
    glassRim = addSprite("glassRim", "Exp_7_Glass_Upper.png", {412, 270}, 9);
    glassRim->setVisible(false);
    launcherBalloon = addSprite("launcherBalloon", "Exp_7_Ballon_Strach_3.png", {595, 268}, 10);
    launcherBalloon->setVisible(false);
}

void Exp_7::buildCommonNodes() {
    addToolHint(500000, Spot::below(panelGlass, 80));
    addTargetCircle(500000);
    addTipProbe(0.2f, 200000);
    addStarBurst(500);
    addFinaleBurst();
    addDrawSurface(10);
    // Ten dots are enough for the longest line here, the seven points of the glass cut.
    addCheckpoints(10, "HintCircle.png", 0.2f, 1000000);
    addHandoverPicture();
    flipSign = addSprite("flipSign", "Exp_7_Flip_Shape.png", {546, 246});
    flipSign->setVisible(false);
    addNameLabel();
}

std::vector<StepRow> Exp_7::stepTable() {
    return {bringGlass(), layBalloon(), cutGlass(), cutBalloon(), stretchBalloon(), dropBall()};
}

StepRow Exp_7::bringGlass() {
    return {.phase = 0,
            .pick = panelGlass,
            .form = PickForm::dragCopy(glass, 200, 1),
            .label = N_("Disposable Glass"),
            .labelOffset = vt::Vec2{0, -170},
            .target = kGlassSpot,
            .drop = {.placeOnTarget = {glass}, .placedZ = 1, .hint = Hint{1, kBalloonHint}, .nextPhase = 1},
            .release = ReleaseRow{.form = ReleaseRow::Form::FlyOffTop,
                                  .tagAfter = 0,
                                  .hidesLabel = false,
                                  .hint = Hint{0.5, Spot::below(panelGlass, 80)}}};
}

StepRow Exp_7::layBalloon() {
    return {.phase = 1,
            .pick = panelBalloon,
            .form = PickForm::dragCopy(balloon, 200, 1),
            .label = N_("Balloon"),
            .labelOffset = vt::Vec2{0, -170},
            .target = kBalloonSpot,
            .drop = {.placeOnTarget = {balloon},
                     .placedZ = 1,
                     .hint = Hint{1, {412, 241}},
                     .nextPhase = 2,
                     .also = [this] { flipSign->setVisible(true); }},
            .release = ReleaseRow{.form = ReleaseRow::Form::FlyOffTop,
                                  .tagAfter = 0,
                                  .hidesLabel = false,
                                  .hint = Hint{0.5, kBalloonHint}}};
}

StepRow Exp_7::cutGlass() {
    return {.phase = 3,
            .pick = scissors,
            .form = PickForm::holdItem(1, 2000),
            .label = N_("Scissors"),
            .startsLine = true,
            .onPick =
                [this] {
                    startCutting();
                    glassCutMark->setVisible(true);
                    placeCheckpoints(kGlassCutLine);
                    demonstrate({352, 356}, vt::repeatForever(moveThrough(
                                                0.5, {{424, 338}, {488, 361}, {417, 376}, {350, 360}})));
                },
            .itemOffset = kScissorsGrip,
            .probeOffset = kScissorsProbe,
            .labelOffset = vt::Vec2{0, -120},
            .stroke = StrokeStep{.tipOffset = kScissorsTip,
                                 .threshold = kGlassCutCheckpoints,
                                 .passCount = kGlassCutCheckpoints,
                                 .armCount = kArmingCheckpoints,
                                 .onPass = [this] { stopDemo(); }},
            .drop = cutDone(4, positionOf(glassCutMark), Hint{3.5, kGlassSpot},
                            [this] {
                                glassCutMark->setVisible(false);
                                glass->setTexture("Exp_7_Glass_Cutting.png");
                                putToolAway(scissors, kScissorsStart);
                            }),
            .release = scissorsBack()};
}

StepRow Exp_7::cutBalloon() {
    return {.phase = 6,
            .pick = scissors,
            .form = PickForm::holdItem(3, 2000),
            .startsLine = true,
            .onPick =
                [this] {
                    startCutting();
                    // The sprite that showed the shape for the knot now serves as the cutting
                    // guide, so it needs both a new texture and a new place.
                    balloonCutMark->setTexture("Exp_7_Ballon_Cutting.png");
                    place(balloonCutMark, {813, 333});
                    balloonCutMark->setVisible(true);
                    demonstrate({697, 290}, vt::repeatForever(swipeAndBack(1, {697, 290}, {849, 310})));
                    placeCheckpoints(kBalloonCutLine);
                },
            .itemOffset = kScissorsGrip,
            .probeOffset = kScissorsProbe,
            .stroke = StrokeStep{.tipOffset = kScissorsTip,
                                 .threshold = kBalloonCutCheckpoints,
                                 .passCount = kBalloonCutCheckpoints,
                                 .armCount = kArmingCheckpoints,
                                 .onPass = [this] { stopDemo(); }},
            .drop = cutDone(7, {766, 332}, Hint{3.5, kHalfBalloonHint},
                            [this] {
                                balloonCutMark->setVisible(false);
                                glassCutMark->setVisible(false);
                                balloon->setTexture("Exp_7_Half_balloon-big_with_knot.png");
                                // The scissors are not needed again, so they leave straight up
                                // from the finger, far above the panel, instead of returning to it
                                // as after the first cut.
                                putToolAway(scissors, {finger().x, 2000});
                            }),
            .release = scissorsBack()};
}

StepRow Exp_7::stretchBalloon() {
    return {.phase = 7,
            .pick = balloon,
            .form = PickForm::holdItem(3, 200),
            .target = vt::Vec2{538, 277},
            .drop = {.hint = Hint{1, kBallHint},
                     .also =
                         [this] {
                             // The loose balloon gives way to a separate sprite that shows it
                             // stretched over the glass; pullBack and shoot change only that one.
                             balloon->setVisible(false);
                             launcherBalloon->setVisible(true);
                         }},
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = kBalloonSpot,
                                  .seconds = 0.1,
                                  .tagAfter = 0,
                                  .hint = Hint{0.5, kHalfBalloonHint}}};
}

StepRow Exp_7::dropBall() {
    return {.phase = 8,
            .pick = ball,
            .form = PickForm::holdItem(1, 200),
            .label = N_("Ball"),
            .startsLine = true,
            .labelOffset = vt::Vec2{0, -120},
            .target = vt::Vec2{278, 274},
            .drop = {.placeOnTarget = {ball},
                     .placedZ = 1,
                     .input = InputGate::offFor(2.3),
                     .also =
                         [this] {
                             ball->runAction(vt::sequence(vt::delay(1), moveToPoint(1, {460, 271})));
                             demoHand->runAction(vt::sequence(
                                 vt::delay(2.5), vt::place(game::designPoint(634, 252)),
                                 vt::repeat(swipeAndBack(1.5, {634, 252}, {765, 252}), kEndless)));
                             placeCheckpoints(kPullLine);
                         }},
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = kBallHome,
                                  .tagAfter = 0,
                                  .hidesLabel = false,
                                  .hint = Hint{0.5, kBallHint}}};
}

// --- taps and swipes ---

void Exp_7::craftTouchMoved(const vt::Touch& touch) {
    // The two swipes hold no item, so they bypass dragStep and test the finger directly on each
    // move.
    if (phase == 5)
        tieKnot();
    else if (phase == 9)
        pullBack();
    else
        dragStep(touch);
}

void Exp_7::craftTouchEnded() {
    // The taps count when the finger lifts, and only on the glass; any other lift goes to
    // releaseStep so that a held item can return.
    if (phase == 2 && touchHits(glass))
        turnGlassOver();
    else if (phase == 4 && touchHits(glass))
        showGlassSide();
    else
        releaseStep();
}

// The phase moves on while touches are off, so the same tap cannot act twice. The hint at {647,
// 560} points just below the scissors at {633, 630}.
void Exp_7::turnGlassOver() {
    Touch_Disable();
    burstAt(positionOf(glass));
    park(toolHint);
    phase = 3;
    glass->setTexture("Exp_7_Back-cup.png");
    flipSign->setVisible(false);
    hintAfter(1, {647, 560});
    requestTouchEnable(1);
}

void Exp_7::showGlassSide() {
    Touch_Disable();
    burstAt(positionOf(glass));
    park(toolHint);
    glassRim->setVisible(true);
    phase = 5;
    requestTouchEnable(1);
    glass->setTexture("Exp_7_Glass_Side.png");
    placeCheckpoints(kKnotSwipe);
    demonstrate({750, 151}, vt::repeatForever(swipeAndBack(1, {750, 151}, {830, 154})));
    balloonCutMark->setVisible(true);
    // tieKnot compares checkpointCount with 2, so it has to count from 0 here: a 7 left over from
    // the glass cut would tie the knot at the first touch.
    resetStroke();
}

int Exp_7::passSwipeCheckpoints() {
    tipProbe->setPosition(touchPoint);
    int passed = 0;
    for (int i = 0; i < kSwipeCheckpoints; ++i) {
        vt::Sprite* dot = checkpoints[static_cast<size_t>(i)];
        // Tag 1 marks a dot as passed, so a finger resting on it is not counted again with each
        // move.
        if (dot->tag() == 1 || !probeMeets(dot)) continue;
        dot->setTag(1);
        ++checkpointCount;
        ++passed;
    }
    if (passed > 0) stopDemo();
    return passed;
}

void Exp_7::tieKnot() {
    passSwipeCheckpoints();
    if (checkpointCount < kSwipeCheckpoints) return;
    burstAt({768, 195});
    balloon->setTexture("Exp_7_Balloon-big_with_knot.png");
    balloonCutMark->setVisible(false);
    phase = 6;
    hintAfter(1, kScissorsHint);
}

// The picture changes only when a new dot is passed. Pulled rightwards, the dot near x 611 gives
// Strach_2 and the one near 734, past 700, gives Strach_1; the second dot also fires the ball.
void Exp_7::pullBack() {
    if (passSwipeCheckpoints() == 0) return;
    launcherBalloon->setTexture(finger().x < kFarPullX ? "Exp_7_Ballon_Strach_2.png"
                                                       : "Exp_7_Ballon_Strach_1.png");
    if (checkpointCount >= kSwipeCheckpoints) shoot();
}

void Exp_7::shoot() {
    launcherBalloon->runAction(vt::sequence(
        vt::delay(1), vt::call([this] { launcherBalloon->setTexture("Exp_7_Ballon_Strach_2.png"); }),
        vt::delay(0.3), vt::call([this] { launcherBalloon->setTexture("Exp_7_Ballon_Strach_3.png"); })));
    phase = 10;
    ball->runAction(vt::sequence(vt::delay(1.5), moveToPoint(0.5, {-300, 279})));
    scheduleOnce([] { vt::Audio::instance().playEffect("Pool_Sound.mp3"); }, 1.6, "Pool_Sound");
    finale(4, 6.5, "ReplaceScreen");
}

// --- scissors and the demonstrating hand ---

void Exp_7::startCutting() {
    // Sound and animation go on until stopped: cutDone ends the sound when the cut succeeds, and
    // scissorsBack asks for both to end when the scissors are let go early.
    startCutSound();
    Scissor_Animation(scissors, "Exp_7_Pnl_close_scissor.png", "Exp_7_open_scissor.png");
}

// The drop shared by both cuts. `pieces` makes the changes particular to one cut and must not be
// empty, since it is called without a test. The lambda keeps its own copies because it runs long
// after this call has returned. The parameter burstAt hides the method of that name, hence
// `this->`.
DropRow Exp_7::cutDone(int nextPhase, vt::Vec2 burstAt, Hint nextHint, std::function<void()> pieces) {
    return {.burst = false,
            .hidesLabel = true,
            // Off from the next frame, so that the finger still on the scissors cannot release them.
            .input = InputGate::staysOn(3),
            .hint = nextHint,
            .nextPhase = nextPhase,
            .also = [this, burstAt, pieces = std::move(pieces)] {
                vt::Audio::instance().stopAllEffects();
                this->burstAt(burstAt);
                requestTouchDisable(0, 3);
                pieces();
                clearStrokes();
            }};
}

// Used by both cuts. The scissors go to kScissorsRest rather than to where they first lay, and
// kScissorsHint points just below that spot.
ReleaseRow Exp_7::scissorsBack() {
    return {.form = ReleaseRow::Form::Move,
            .home = kScissorsRest,
            .seconds = 0.5,
            .tagAfter = 0,
            .hidesLabel = false,
            .hint = Hint{1, kScissorsHint},
            .dropsLine = true,
            .stopsEffects = true,
            .stopsItemActions = true,
            .also = [this] { stopDemo(); }};
}
