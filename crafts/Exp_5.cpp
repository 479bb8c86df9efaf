/*
 * Runs the piggy bank craft as a table of steps keyed by phase, from the plastic bottle to the
 * third coin. Each row says which sprite is picked, where it must go or which points a stroke must
 * pass, and what happens on success or on letting go. The base layer is given the rows once all
 * nodes exist, and touches reach them through pickStep. Phase 8 is the exception: it is a plain
 * tap on the bottle, handled before the table is asked. The cuts and the trace share one set of
 * checkpoints, one guide hand and one progress count, so each step has to leave these ready for
 * the next.
 */
#include "crafts/Exp_5.h"

#include "app/GameState.h"
#include "engine/actions/Action.h"
#include "engine/audio/Audio.h"
#include "engine/automation/Json.h"
#include "engine/core/Random.h"

namespace {

ActivitySettings piggyBankSettings() {
    ActivitySettings s;
    s.project = 6;
    s.menuZ = 1410065408;
    return s;
}

// The first cut runs along the bottom of the bottle where the demonstrating hand moves.
const std::vector<vt::Vec2> kBottomCut{{467, 201}, {517, 204}, {568, 207}};
// A straight cut downwards at x 478, from y 293 to 248. The demonstrating hand covers a little
// more, from 310 to 240.
const std::vector<vt::Vec2> kSlotCut{{478, 293}, {478, 273}, {478, 248}};
// One point for each of the kShapeCheckpoints dots, so the list and that constant must change
// together.
const std::vector<vt::Vec2> kShape{{444, 137}, {395, 193}, {442, 280}, {448, 354}, {477, 391},
                                   {573, 394}, {694, 361}, {713, 297}, {679, 171}, {559, 228}};
// Path of the demonstrating hand only. Its 13 points need not match the 10 that the finger has to
// pass.
const std::vector<vt::Vec2> kShapeDemo{{438, 280}, {390, 328}, {464, 312}, {398, 385}, {473, 352},
                                       {619, 385}, {698, 426}, {663, 346}, {668, 312}, {740, 325},
                                       {688, 135}, {570, 226}, {454, 168}};
// Indexed by coin number minus one, in the same order as the coins array.
const std::array<vt::Vec2, 3> kCoinHomes{{{473, 130}, {612, 130}, {749, 130}}};

constexpr vt::Vec2 kBottleSpot{512, 293};
constexpr vt::Vec2 kScissorsHome{260, 631};
constexpr vt::Vec2 kScissorsHint{261, 568};
constexpr vt::Vec2 kCardboardHint{528, 586};
constexpr vt::Vec2 kPencilHint{884, 566};
constexpr vt::Vec2 kThreadHome{779, 614};
constexpr vt::Vec2 kThreadHint{794, 572};
constexpr vt::Vec2 kBottleAsideHint{96, 216};
constexpr vt::Vec2 kScissorsGrip{-20, -20};
constexpr vt::Vec2 kScissorsTip{50, 50};
constexpr vt::Vec2 kPencilProbe{80, 77};
constexpr vt::Vec2 kCoinSlot{561, 294};
// The pencil's stamps land nearer the finger on the right half of the shape.
constexpr float kPencilTipSwitchX = 600;
// Serves the bottom cut as well as the slot: both point lists hold three entries, and both strokes
// need all three.
constexpr int kSlotCheckpoints = 3;
constexpr int kShapeCheckpoints = 10;
constexpr int kShapeArming = 7;
constexpr int kCoinCount = 3;

} // namespace

Exp_5::Exp_5() : ActivityLayer(piggyBankSettings()) {}

std::shared_ptr<vt::Scene> Exp_5::createScene(vt::Sprite* picture) {
    return createSceneOf<Exp_5>(picture);
}

// The order matters. The tool hint is placed from panelBottle, and the step rows copy node
// pointers when they are made, so the table has to be built after every node it names.
void Exp_5::buildCraft() {
    buildPanel();
    buildTable();
    buildCommonNodes();
    setSteps(stepTable());
}

void Exp_5::buildPanel() {
    panelBottle = addSprite("panelBottle", "Exp_5_Pnl_Bottle-Small.png", {84, 645});
    scissors = addSprite("scissors", "Exp_5_Pnl_Open_Scissor1.png", kScissorsHome);
    panelCardboard = addSprite("panelCardboard", "Exp_5_Pnl_Cardboard-small.png", {536, 640});
    panelThread = addSprite("panelThread", "Exp_5_Pnl_Thread-Ball.png", kThreadHome);
    panelPencil = addSprite("panelPencil", "Exp_5_Pnl_Pencil.png", {909, 633});
}

void Exp_5::buildTable() {
    bigBottle = addParkedSprite("bigBottle", "Exp_5_Bottle-big.png");
    bigCardboard = addParkedSprite("bigCardboard", "Exp_5_Cardboard_big.png");
    // One sprite guides both cuts: the slot step changes its picture and its place. It stays
    // hidden until the scissors are picked up.
    cutGuide = addSprite("cutGuide", "Exp_5_Bottle_Bottom_Cuts.png", {516, 218});
    cutGuide->setVisible(false);
    pencilShape = addSprite("pencilShape", "Exp_5_Pencil_cut_Shape.png", {563, 283}, 2);
    pencilShape->setVisible(false);
    openThread = addSprite("openThread", "Exp_5_Open_thread1.png", {586, 316}, 4);
    openThread->setVisible(false);
    // The coins wait off to the right at x 1250 until the thread is tied. Their node names count
    // from 1, the array from 0.
    for (int i = 0; i < kCoinCount; ++i)
        coins[static_cast<size_t>(i)] =
            addSprite("coins[" + std::to_string(i + 1) + "]", "Exp_5_Coin.png", {1250, 130}, 10);
    addDemoHand(500000);
    // Enough dots for the longest path. The two cuts use just the first three of them.
    addCheckpoints(kShapeCheckpoints, "HintCircle.png", 0.2f, 10);
}

void Exp_5::buildCommonNodes() {
    addToolHint(500000, Spot::below(panelBottle, 80));
    addTargetCircle(500000);
    addTipProbe(0.2f, 200000);
    addStarBurst(500);
    addFinaleBurst();
    addHandoverPicture();
    addNameLabel();
    // Above the cardboard and the shape drawn on it, below the thread.
    addDrawSurface(3);
}

// Two rows share phase 4 and three share phase 9, told apart by their held or pickIf tests. No row
// has phase 8, because craftTouchBegan handles that tap itself.
std::vector<StepRow> Exp_5::stepTable() {
    return {bringBottle(), cutBottom(),   cutSlot(),     layCardboard(), traceShape(false), traceShape(true),
            cutShapeOut(), standBottle(), bringThread(), dropCoin(1),    dropCoin(2),       dropCoin(3)};
}

StepRow Exp_5::bringBottle() {
    return {.phase = 0,
            .pick = panelBottle,
            .form = PickForm::dragCopy(bigBottle, 0, 1),
            .label = N_("Plastic Bottle"),
            .labelOffset = vt::Vec2{0, -250},
            .target = kBottleSpot,
            .drop = {.placeOnTarget = {bigBottle}, .hint = Hint{1, kScissorsHint}},
            .release = ReleaseRow{.form = ReleaseRow::Form::FlyOffTop,
                                  .tagAfter = 0,
                                  .hint = Hint{0.5, Spot::below(panelBottle, 80)}}};
}

// Picking the scissors up clears the progress, so a cut that was let go halfway starts again from
// its first point.
StepRow Exp_5::cutBottom() {
    return {.phase = 1,
            .pick = scissors,
            .form = PickForm::holdItem(1, 2000),
            .label = N_("Scissors"),
            .onPick =
                [this] {
                    pickScissors(kSlotCheckpoints);
                    placeCheckpoints(kBottomCut);
                    cutGuide->setVisible(true);
                    nameLabel->setLocalZOrder(2000);
                    // If the hand is still showing the cut from an earlier pick, it is left
                    // running instead of being given a second gesture.
                    if (!demoRunning)
                        startDemo({457, 200}, 0, vt::repeatForever(toAndBack({457, 200}, {578, 208})));
                },
            .itemOffset = kScissorsGrip,
            .probeOffset = kScissorsTip,
            .labelOffset = vt::Vec2{0, -130},
            .stroke = StrokeStep{.tipOffset = kScissorsTip,
                                 .threshold = kSlotCheckpoints,
                                 .passCount = kSlotCheckpoints,
                                 .armCount = kSlotCheckpoints,
                                 .onPass = [this] { stopDemo(); }},
            .drop = cutFinished(2, {511, 208}, 2.5, Hint{2.5, kScissorsHint},
                                [this] {
                                    // The new picture waits 1 s, the same delay after which
                                    // cutFinished hides the guide, so both change together.
                                    bigBottle->runAction(vt::sequence(
                                        vt::delay(1),
                                        vt::call([this] { bigBottle->setTexture("Exp_5_Base.png"); })));
                                }),
            .release = scissorsBack(true)};
}

StepRow Exp_5::cutSlot() {
    return {.phase = 2,
            .pick = scissors,
            .form = PickForm::holdItem(3, 2000),
            .onPick =
                [this] {
                    pickScissors(kSlotCheckpoints);
                    // The guide still has the bottom cut's picture and place, so both are replaced
                    // before it is shown again.
                    cutGuide->setTexture("Exp_5_Shape.png");
                    place(cutGuide, {476, 278});
                    cutGuide->setVisible(true);
                    if (!demoRunning)
                        startDemo({470, 310}, 90, vt::repeatForever(toAndBack({470, 310}, {470, 240})));
                    placeCheckpoints(kSlotCut);
                },
            .itemOffset = kScissorsGrip,
            .probeOffset = kScissorsTip,
            .stroke = StrokeStep{.tipOffset = kScissorsTip,
                                 .threshold = kSlotCheckpoints,
                                 .passCount = kSlotCheckpoints,
                                 .armCount = kSlotCheckpoints,
                                 .onPass = [this] { stopDemo(); }},
            .drop = cutFinished(
                3, {477, 284}, 2, Hint{2, kCardboardHint},
                [this] {
                    // The slit bottle appears at 1 s, then slides left from 1.5 s to 2 s, when the
                    // 2 s input pause ends. From about x 512 it comes to rest near 112, close to
                    // kBottleAsideHint, and leaves the table free for the cardboard.
                    bigBottle->runAction(vt::sequence(
                        vt::delay(1), vt::call([this] { bigBottle->setTexture("Exp_5_Base_with_cut.png"); }),
                        vt::delay(0.5), moveByAmount(0.5, {-400, 0})));
                }),
            .release = scissorsBack(true)};
}

StepRow Exp_5::layCardboard() {
    return {.phase = 3,
            .pick = panelCardboard,
            .form = PickForm::dragCopy(bigCardboard, 2000, 1),
            .label = N_("Red Cardboard"),
            .onPick =
                [this] {
                    // The pencil's pick does not reset the count, so the trace relies on the slot
                    // cut's progress being wiped here.
                    checkpointCount = 0;
                    onPath = false;
                },
            .labelOffset = vt::Vec2{0, -210},
            .target = vt::Vec2{594, 277},
            .drop = {.placeOnTarget = {bigCardboard}, .placedZ = 1, .hint = Hint{1, kPencilHint}},
            .release = ReleaseRow{.form = ReleaseRow::Form::FlyOffTop,
                                  .tagAfter = 0,
                                  .hint = Hint{0.5, kCardboardHint},
                                  .stopsEffects = true}};
}

// Two rows of one step: the pencil's stamps sit nearer the finger right of x 600.
StepRow Exp_5::traceShape(bool rightHalf) {
    // For any finger position exactly one of the two rows can be held: x 599 belongs to the left
    // row, x 600 to the right. With the tag back at 0 neither is.
    const auto onSide = [this, rightHalf] {
        return panelPencil->tag() == 1 && (finger().x >= kPencilTipSwitchX) == rightHalf;
    };
    StepRow row{
        .phase = 4,
        .held = onSide,
        .followers = {panelPencil},
        .probeOffset = kPencilProbe,
        .labelOffset = vt::Vec2{0, 100},
        .stroke = StrokeStep{.tipOffset = rightHalf ? vt::Vec2{40, 75} : vt::Vec2{60, 75},
                             .threshold = kShapeCheckpoints,
                             .passCount = kShapeCheckpoints,
                             .armCount = kShapeArming,
                             .onPass = [this] { stopDemo(); }},
        .drop =
            {.burst = false,
             .hidesLabel = true,
             .input = InputGate::offFor(2),
             .hint = Hint{2, Spot::below(scissors, 50)},
             .nextPhase = 5,
             .also =
                 [this] {
                     // The burst shows on the traced shape.
                     burstAt(positionOf(pencilShape));
                     pencilShape->setTexture("Exp_5_Pencil_Shape.png");
                     // The target height is read now, not after the 1.5 s wait, so the pencil
                     // leaves level with where the finger finished.
                     panelPencil->runAction(vt::sequence(vt::delay(1.5), moveToPoint(1, {1700, finger().y})));
                     clearStrokes();
                 }},
        .release =
            ReleaseRow{.tagAfter = 0, .hidesLabel = true, .dropsLine = true, .also = [this] {
                           // The right half's row has no pick of its own to untag.
                           panelPencil->setTag(0);
                           // Keeps the hint at the same offset from the pencil wherever it lies:
                           // 884 - 909 = -25 across and 566 - 633 = -67 down. The subtracted point
                           // must stay equal to the pencil's place in buildPanel.
                           hintAfter(0.5, positionOf(panelPencil) + (kPencilHint - vt::Vec2{909, 633}));
                       }}};
    // The right half is reached by moving a pencil already in hand, so its row gets no pick. With
    // one, a single touch could match both rows and run the setup twice.
    if (rightHalf) return row;
    row.pick = panelPencil;
    row.form = PickForm::holdItem(1, 2000);
    row.label = N_("Pencil");
    row.startsLine = true;
    row.onPick = [this] {
        pencilShape->setVisible(true);
        if (!demoRunning) startDemo({395, 190}, 0, vt::repeatForever(moveThrough(0.5, kShapeDemo)));
        // The scale is set from a fixed 0.3 and not multiplied onto the current one, so picking
        // the pencil up again does not make the dots grow.
        for (vt::Sprite* dot : checkpoints)
            dot->setScale(0.3f * game::designScaleX(), 0.3f * game::designScaleY());
        placeCheckpoints(kShape);
    };
    return row;
}

// Places no checkpoints of its own: the scissors follow the points the pencil's pick laid along
// the shape. Only tags and count are reset, for all ten dots this time.
StepRow Exp_5::cutShapeOut() {
    return {.phase = 5,
            .pick = scissors,
            .form = PickForm::holdItem(5, 2000),
            .onPick = [this] { pickScissors(kShapeCheckpoints); },
            .itemOffset = kScissorsGrip,
            .probeOffset = kScissorsTip,
            .stroke = StrokeStep{.tipOffset = kScissorsTip, .threshold = kShapeCheckpoints},
            .drop = {.burst = false,
                     .input = InputGate::offFor(2),
                     .hint = Hint{2, kBottleAsideHint},
                     .nextPhase = 6,
                     .also =
                         [this] {
                             vt::Audio::instance().stopAllEffects();
                             burstAt({477, 284});
                             pencilShape->runAction(vt::sequence(vt::delay(1), vt::hide()));
                             // Unlike after the two cuts, the scissors go off to the left and not
                             // home, as no later step picks them.
                             putToolAway(scissors, {-500, finger().y});
                             clearStrokes();
                             // The cut-out cardboard replaces the sheet at 1 s, just as the
                             // pencilled outline is hidden.
                             bigCardboard->runAction(vt::sequence(vt::delay(1), vt::call([this] {
                                                                      bigCardboard->setTexture(
                                                                          "Exp_5_cardboard_shape.png");
                                                                  })));
                         }},
            .release = scissorsBack(false)};
}

// Picks up the bottle itself, which the slot cut left at the side, and sets it on the cardboard at
// height 5, above the thread's 4.
StepRow Exp_5::standBottle() {
    return {.phase = 6,
            .pick = bigBottle,
            .form = PickForm::holdItem(1, 2000),
            .target = vt::Vec2{593, 318},
            .drop = {.placeOnTarget = {bigBottle}, .placedZ = 5, .hint = Hint{1, kThreadHint}},
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = {164, 265},
                                  .tagAfter = 0,
                                  .hint = Hint{0.5, kBottleAsideHint},
                                  .stopsEffects = true}};
}

StepRow Exp_5::bringThread() {
    return {.phase = 7,
            .pick = panelThread,
            .form = PickForm::holdItem(1, 2000),
            .label = N_("Woolen Thread"),
            .labelOffset = vt::Vec2{0, 100},
            .target = vt::Vec2{574, 339},
            .drop = {.hint = Hint{1, {587, 319}},
                     .nextPhase = 8,
                     .also =
                         [this] {
                             // The ball is swapped for the loose thread lying at the bottle. Phase
                             // 8 then waits for a tap on the bottle.
                             panelThread->setVisible(false);
                             openThread->setVisible(true);
                         }},
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = kThreadHome,
                                  .tagAfter = 0,
                                  .hint = Hint{0.5, kThreadHint},
                                  .stopsEffects = true,
                                  .also = [this] {
                                      openThread->setLocalZOrder(10);
                                      panelThread->setVisible(true);
                                  }}};
}

// All three coins share phase 9, and a drop leads to phase 9 again, so they can go in in any
// order. Full opacity marks a coin not yet used: dropIntoBank lowers it to 254, which the eye
// can't tell from 255 but which fails both tests here.
StepRow Exp_5::dropCoin(int number) {
    vt::Sprite* coin = coins[static_cast<size_t>(number - 1)];
    return {.phase = 9,
            .pick = coin,
            .pickIf = [coin] { return coin->opacity() == 255; },
            .form = PickForm::holdItem(1, 1000),
            .onPick = [this, number] { selectedCoin = number; },
            .held = [coin] { return coin->tag() == 1 && coin->opacity() == 255; },
            .target = kCoinSlot,
            .drop = {.burst = false,
                     .input = InputGate::untouched(),
                     .nextPhase = 9,
                     .also = [this, number] { dropIntoBank(number); }},
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = kCoinHomes[static_cast<size_t>(number - 1)],
                                  .tagAfter = 0,
                                  .input = InputGate::untouched()}};
}

// --- the tap that ties the thread, and the coins ---

void Exp_5::craftTouchBegan() {
    // The return keeps the tying tap from also being offered to the step table. A touch elsewhere
    // in this phase still goes on to pickStep.
    if (phase == 8 && touchHits(bigBottle)) {
        tieThread();
        return;
    }
    pickStep();
}

// Timeline from the tap: the thread changes at 0.5 s and again at 1.5 s, the coins slide in from 2
// s to 4 s, and the pause on input and the wait for the hint both last 3 s.
void Exp_5::tieThread() {
    Tap_Sound();
    inputOffFor(3);
    openThread->runAction(vt::sequence(vt::delay(0.5),
                                       vt::call([this] { openThread->setTexture("Exp_5_thread.png"); }),
                                       vt::delay(1), vt::call([this] {
                                           openThread->setLocalZOrder(20);
                                           openThread->setTexture("Exp_5_Close-thread.png");
                                       })));
    park(toolHint);
    for (size_t i = 0; i < coins.size(); ++i)
        coins[i]->runAction(vt::sequence(vt::delay(2), vt::easeBackOut(moveToPoint(2, kCoinHomes[i]))));
    hintAfter(3, kCoinHomes[0]);
    // Set at once and not when the animation ends, so another tap on the bottle can't tie the
    // thread twice.
    phase = 9;
}

void Exp_5::dropIntoBank(int number) {
    vt::Sprite* coin = coins[static_cast<size_t>(number - 1)];
    coin->setTexture("Exp_5_SideCoin.png");
    coin->setPosition(targetCircle->position());
    // Behind the bottle: the coin goes in through the slot.
    bigBottle->setLocalZOrder(100);
    coin->setLocalZOrder(99);
    // A move still running on the coin would pull against the fall started below, so it is stopped
    // first.
    coin->stopAllActions();
    // The key carries the coin's number, so each coin's sound is scheduled under a name of its
    // own.
    scheduleOnce([] { vt::Audio::instance().playEffect("Coin-drop-on-coins.mp3"); }, 0.3,
                 "coinDrop" + std::to_string(number));
    // The landing x varies, so the coins don't all come to rest on one spot; the height is always
    // 310.
    const int landingX = vt::Random::instance().uniformInt(539, 644);
    coin->runAction(moveToPoint(0.5, {static_cast<float>(landingX), 310}));
    // Marks the coin as used for the tests in dropCoin. Without it the coin could be picked and
    // counted again.
    coin->setOpacity(254);
    ++coinsDropped;
    // Used coins can't be dropped again, so the count reaches three once and the finale starts
    // once, whichever coin is last.
    if (coinsDropped == kCoinCount) finale(2, 5, "ReplaceScreen");
}

// --- scissors and the demonstrating hand ---

void Exp_5::pickScissors(int count) {
    startCutSound();
    Scissor_Animation(scissors, "Exp_5_Pnl_Open_Scissor1.png", "Exp_5_Pnl_Open_Scissor2.png");
    checkpointCount = 0;
    onPath = false;
    for (int i = 0; i < count; ++i)
        checkpoints[static_cast<size_t>(i)]->setTag(0);
}

// Rotation is 0 for the gestures along the bottom and around the shape, 90 for the downward slot.
// Callers check demoRunning first; this sets it but does not test it.
void Exp_5::startDemo(vt::Vec2 from, float rotation, vt::ActionPtr gesture) {
    demoHand->setRotation(rotation);
    demonstrate(from, std::move(gesture));
    demoRunning = true;
}

// Shared ending of the two bottle cuts; `pieces` holds what differs, the change to the bottle. The
// pause should outlast the 1 s hide of the guide, or that hide could fall after the next pick has
// shown the guide again.
DropRow Exp_5::cutFinished(int nextPhase, vt::Vec2 burstAt, double inputPause, Hint hint,
                           std::function<void()> pieces) {
    return {.burst = false,
            .input = InputGate::offFor(inputPause),
            .hint = hint,
            .nextPhase = nextPhase,
            .also = [this, burstAt, pieces = std::move(pieces)] {
                vt::Audio::instance().stopAllEffects();
                // The parameter hides the method of the same name, so the call needs `this->`.
                this->burstAt(burstAt);
                // Cleared so that the next step's pick may start its own demonstration.
                demoRunning = false;
                putToolAway(scissors, kScissorsHome);
                clearStrokes();
                pieces();
                cutGuide->runAction(vt::sequence(vt::delay(1), vt::hide()));
            }};
}

// The scissors go home when a cut is broken off. The bottle cuts also put them back to height 1;
// the shape cut passes false and leaves their height alone.
ReleaseRow Exp_5::scissorsBack(bool lowersScissors) {
    return {.form = ReleaseRow::Form::Move,
            .home = kScissorsHome,
            .seconds = 0.5,
            .tagAfter = 0,
            .hint = Hint{1, kScissorsHint},
            .dropsLine = true,
            .keepsOnPath = true,
            .stopsEffects = true,
            .stopsItemActions = true,
            .also = [this, lowersScissors] {
                if (lowersScissors) scissors->setLocalZOrder(1);
            }};
}

// selectedCoin is the number of the coin last picked, counted from 1, while coinsDropped runs up
// to 3.
void Exp_5::dumpCraftMembers(vt::JsonObject& out) const {
    out.add("selectedCoin", selectedCoin);
    out.add("demoRunning", demoRunning);
    out.add("coinsDropped", coinsDropped);
}
