/*
 * Guides the player through a craft in which a paper tube is marked, cut into rings, painted and
 * taped. The phase number decides what a touch may do: rows of the step table cover phases 0 to 5,
 * and the touch handlers add their own branches for tracing, rubbing, the next button and the
 * roll, glue gun and toy phases. Marking and cutting share one tracing path, from traceRing
 * through passCheckpoints to nextLine. Checkpoints, probe, hint hand and star burst are shared
 * between phases, so a step sets them up again before use. Finishing a step sends its tool away,
 * blocks input while the animation plays and moves the phase on.
 */
#include "crafts/Exp_6.h"

#include "crafts/Exp_6Tables.h"

#include "app/GameState.h"
#include "engine/actions/Action.h"
#include "engine/audio/Audio.h"
#include "engine/automation/Json.h"

using namespace showpiece;

namespace {

ActivitySettings showpieceSettings() {
    ActivitySettings s;
    s.project = 7;
    return s;
}

// Builds a one-based name from a zero-based index: indexed("rolls", 0) gives "rolls[1]".
std::string indexed(const std::string& member, size_t i) {
    return member + "[" + std::to_string(i + 1) + "]";
}

// Replaces the first %d with the one-based number, so "Exp_6_Toy_%d.png" with index 0 becomes
// "Exp_6_Toy_1.png". The pattern must contain %d, as the result of find is used unchecked.
std::string numbered(const std::string& pattern, size_t i) {
    const size_t at = pattern.find("%d");
    return pattern.substr(0, at) + std::to_string(i + 1) + pattern.substr(at + 2);
}

// Seconds the hint hand takes along a line; its jump back to the start takes none.
constexpr double kLineHintSlide = 1.0;

} // namespace

Exp_6::Exp_6() : ActivityLayer(showpieceSettings()) {}

std::shared_ptr<vt::Scene> Exp_6::createScene(vt::Sprite* picture) {
    return createSceneOf<Exp_6>(picture);
}

// Sprites come first and the step table last, because the rows copy sprite pointers when they are
// built. placeTube needs tubeIcon, for example, and wrapDecoTape needs nextButton, which
// buildHoneycomb creates.
void Exp_6::buildCraft() {
    buildPanel();
    addToolHint(10000, kFirstHint);
    addTargetCircle(500000);
    addTipProbe(0.2f, 200000);
    addStarBurst(500);
    addFinaleBurst();
    buildTube();
    buildHoneycomb();
    addCheckpoints(10, "HintCircle.png", 0.2f, 1000000);
    addDrawSurface(1999);
    setSteps(stepTable());
}

void Exp_6::buildPanel() {
    decoTape = addSprite("decoTape", "Exp_6_Pnl_clr-tape-copy.png", kDecoTapeHome);
    scissorsTool = addSprite("scissorsTool", "Exp_6_Close_scissor.png", kScissorsHome);
    brushTool = addSprite("brushTool", "Exp_6_Pnl_brush.png", kBrushHome);
    glueGun = addSprite("glueGun", "Exp_6_Pnl_gun.png", kGunPanel);
    tapeRoll = addSprite("tapeRoll", "Exp_6_Pnl_tape-roll.png", kTapeRollHome);
    tubeIcon = addSprite("tubeIcon", "Exp_6_Pnl_Tissue-paper-tube-on-table.png", {146, 616});
    paintedRoll = addSprite("paintedRoll", "Exp_6_Favicol_Roll.png", kTubeSpot, 300);
    // Transparent rather than hidden: it already lies on the tube's spot, and rubPaint works on it
    // while the plain tube still shows.
    paintedRoll->setOpacity(0);
    tapeStrip = addSprite("tapeStrip", "Exp_6_Tap_Cut.png", kTapeStripSpot, 300);
    tapeStrip->setVisible(false);
    glueDot = addSprite("glueDot", "Exp_3_Box_Glue.png", {454, 294}, 300);
    glueDot->setVisible(false);
    markerTool = addSprite("markerTool", "Exp_6_Pnlmarker.png", kMarkerHome);
    // Tag 0 means not held. craftTouchMoved lets the marker or scissors trace only while their tag
    // is 1.
    for (vt::Sprite* item : {decoTape, scissorsTool, brushTool, glueGun, tapeRoll, tubeIcon, markerTool})
        item->setTag(0);
}

// Lines and pieces stay hidden until needed: picking the marker shows the lines, and ringCut shows
// each piece just for its flight to the pile.
void Exp_6::buildTube() {
    tubeSprite = addParkedSprite("tubeSprite", "Exp_6_Tissue-paper-tube_main.png");
    for (size_t i = 0; i < kRings; ++i) {
        guideLines[i] =
            addSprite(indexed("guideLines", i), "Exp_6_Cut_Line_White.png", kGuideLineSpots[i], 2);
        guideLines[i]->setVisible(false);
        cutPieces[i] = addSprite(indexed("cutPieces", i), "Exp_6_Cut_Part.png", kCutPieceSpots[i], 2);
        cutPieces[i]->setVisible(false);
    }
}

// Prepares the later phases in advance. The pile positions matter as early as phase 2, since
// ringCut reads them to know where a cut piece should fly.
void Exp_6::buildHoneycomb() {
    for (size_t i = 0; i < kRolls; ++i) {
        rolls[i] =
            addSprite(indexed("rolls", i), "Exp_6_Cut_Part.png", i < kRings ? kPileSpots[i] : vt::Vec2{});
        rolls[i]->setScale(0.6f * game::designScaleX(), 0.6f * game::designScaleY());
        rolls[i]->setVisible(false);
        // Pile spots exist for the cut rings alone, so the roll at index kRings gets a dummy
        // position above and is parked here.
        if (i == kRings) park(rolls[i]);
        assemblyStages[i] =
            addSprite(indexed("assemblyStages", i), numbered("Exp_6_Final_Roll_%d.png", i), {501, 309}, 2);
        assemblyStages[i]->setVisible(false);
        toys[i] = addSprite(indexed("toys", i), numbered("Exp_6_Toy_%d.png", i), kToyWaiting, 2);
        // Anchored at the middle of the bottom edge, so a toy's position is the point it stands
        // on.
        toys[i]->setAnchorPoint({0.5f, 0});
        toyGlueDots[i] = addSprite(indexed("toyGlueDots", i), "Exp_3_Box_Glue.png", kToySpots[i], 2);
        toyGlueDots[i]->setVisible(false);
        glueSpotCircles[i] = addSprite(indexed("glueSpotCircles", i), "HintCircle.png", {526, 267}, 200000);
        glueSpotCircles[i]->setScale(0.8f * game::designScaleX(), 0.8f * game::designScaleY());
        glueSpotCircles[i]->setVisible(false);
        for (vt::Sprite* held : {rolls[i], toys[i], glueSpotCircles[i]})
            held->setTag(0);
    }
    lineHint = addParkedSprite("lineHint", "Hand_Tool.png", 500000);
    lineHint->setScale(0.5f * game::designScaleX(), 0.5f * game::designScaleY());
    lineHint->setRotation(90);
    nextButton = addSprite("nextButton", "Exp_4_Next-btn.png", {953, 151});
    nextButton->setVisible(false);
}

std::vector<StepRow> Exp_6::stepTable() {
    return {placeTube(), pickMarker(), pickScissors(), paintRoll(), pickTapeRoll(), wrapDecoTape()};
}

// --- touches ---

void Exp_6::craftTouchBegan() {
    // The step table gets the touch first; the branches below run only if no row took it.
    if (pickStep()) return;
    if (phase == 6 && touchHits(nextButton)) {
        // Returning at once keeps this same touch from also picking something up below, should the
        // phase change during the press.
        pressNext();
        return;
    }
    // A roll has priority over the glue gun: the gun is tried only when no roll was picked.
    if (phase == 7 && !pickRoll()) pickGun();
    if (phase == 8) pickToy();
}

// Tracing phases bypass dragStep because traceRing moves the tool itself. Their tag check makes a
// finger that is still down harmless once the tool has been released or sent away.
void Exp_6::craftTouchMoved(const vt::Touch& touch) {
    switch (phase) {
    case 1:
        if (markerTool->tag() == 1) traceRing({markerTool, kMarkerTip, 120, markLine}, touch);
        break;
    case 2:
        if (scissorsTool->tag() == 1) traceRing({scissorsTool, kScissorsTip, 130, cutLine}, touch);
        break;
    case 3:
        if (dragStep(touch)) rubPaint();
        break;
    case 4:
        // The order counts: dragStep runs first, and the strip is tested only if it reports a
        // drag. The tape goes on during the move, without waiting for the finger to lift.
        if (dragStep(touch) && probeMeets(tapeStrip)) tapeOnStrip();
        break;
    case 7:
        dragRoll();
        dragGun();
        break;
    case 8:
        dragToy();
        break;
    default:
        dragStep(touch);
    }
}

void Exp_6::craftTouchEnded() {
    // Comes before the early return, so the label disappears whichever branch handles the release.
    hideNameLabel();
    if (releaseStep()) return;
    if (phase == 7 && !releaseRoll()) releaseGun();
    if (phase == 8) releaseToy();
}

// --- phase 0: the tube onto the table ---

StepRow Exp_6::placeTube() {
    return {.phase = 0,
            .pick = tubeIcon,
            .form = PickForm::dragCopy(tubeSprite, 0, 1),
            .label = N_("Tissue Paper Tube"),
            .labelOffset = vt::Vec2{0, -170},
            .target = kTubeSpot,
            .drop = {.placeOnTarget = {tubeSprite}, .hint = Hint{1, kMarkerHint}},
            .release = ReleaseRow{.form = ReleaseRow::Form::FlyOffTop,
                                  .tagAfter = 0,
                                  .hint = Hint{0.5, Spot::below(tubeIcon, 50)}}};
}

// --- phases 1 and 2: six ring lines, marked and then cut ---

StepRow Exp_6::pickMarker() {
    // The marker may be put down between lines. markLine keeps its value, so the next pick sets up
    // the line that was still open instead of starting over.
    return {.phase = 1,
            .pick = markerTool,
            .form = PickForm::holdItem(1, 2000),
            .label = N_("Black Marker"),
            .labelAtPick = vt::Vec2{0, -120},
            .startsLine = true,
            .onPick =
                [this] {
                    nameLabel->setLocalZOrder(2000);
                    for (vt::Sprite* line : guideLines)
                        line->setVisible(true);
                    setUpLine(markLine, true);
                },
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = kMarkerHome,
                                  .seconds = 0.1,
                                  .tagAfter = 0,
                                  .hint = Hint{1, kMarkerHint},
                                  .dropsLine = true,
                                  .also = [this] { stopLineHint(); }}};
}

// Works like the marker, but with its own line counter. The release moves the scissors by hand
// because something must happen on arrival: stopping all actions any earlier would also cancel the
// trip home.
StepRow Exp_6::pickScissors() {
    return {.phase = 2,
            .pick = scissorsTool,
            .form = PickForm::holdItem(1, 2000),
            .label = N_("Scissors"),
            .labelAtPick = vt::Vec2{0, -130},
            .startsLine = true,
            .onPick =
                [this] {
                    Scissor_Animation(scissorsTool, "Exp_6_Close_scissor.png", "Exp_6_Open_Scissor.png");
                    startCutSound();
                    setUpLine(cutLine, true);
                },
            // The scissors stop snipping only once they are back.
            .release = ReleaseRow{
                .hint = Hint{0.5, kScissorsHint}, .dropsLine = true, .stopsEffects = true, .also = [this] {
                    stopLineHint();
                    // Cleared before the move starts, so a touch during the 0.1 seconds home
                    // cannot trace.
                    scissorsTool->setTag(0);
                    scissorsTool->runAction(vt::sequence(moveToPoint(0.1, kScissorsHome), vt::call([this] {
                                                             scissorsTool->stopAllActions();
                                                             scissorsTool->setLocalZOrder(1);
                                                         })));
                }}};
}

void Exp_6::setUpLine(int line, bool fromPick) {
    if (line < 1 || line > kRings) return;
    const RingLine& ring = kRingLines[static_cast<size_t>(line - 1)];
    lineHint->stopAllActions();
    // The hand is put at the start only for the first line after a pick. In other cases its first
    // slide begins wherever it was left.
    if (fromPick && line == 1) place(lineHint, ring.start);
    lineHint->runAction(
        vt::repeatForever(vt::sequence(moveToPoint(kLineHintSlide, ring.end), moveToPoint(0, ring.start))));
    placeCheckpoints({ring.points.begin(), ring.points.end()});
}

void Exp_6::stopLineHint() {
    lineHint->stopAllActions();
    park(lineHint);
}

// Moves the tool with the finger, while the probe sits at the tool's tip, offset from the finger
// in design units. Checkpoints are tested against that tip.
void Exp_6::traceRing(const RingTool& ring, const vt::Touch& touch) {
    tipProbe->setPosition(touchPoint + game::designPoint(ring.tip.x, ring.tip.y));
    ring.tool->setPosition(touchPoint);
    nameLabel->setPosition(touchPoint - game::designPoint(0, ring.labelDrop));
    // Drawing and counting need onPath, which is set below, after this check. The move that first
    // reaches a checkpoint therefore only opens the stroke, and the next move is the first to
    // draw.
    if (onPath) {
        stampStroke(touch.location, touch.previousLocation, ring.tip, 0.3f, vt::Color3B::black());
        passCheckpoints(ring);
    }
    for (vt::Sprite* dot : checkpoints)
        if (probeMeets(dot)) onPath = true;
}

// Counts each checkpoint once, in whatever order they are met, with tag 1 marking those passed.
// From a count of 0, four hits leave the line open and the fifth completes it.
void Exp_6::passCheckpoints(const RingTool& ring) {
    for (vt::Sprite* dot : checkpoints) {
        if (dot->tag() == 1 || !probeMeets(dot)) continue;
        dot->setTag(1);
        ++checkpointCount;
        stopLineHint();
        if (checkpointCount <= 4) continue;
        if (ring.tool == markerTool)
            ringMarked(ring.line);
        else
            ringCut(ring.line);
        // Must follow ringMarked or ringCut, which need the number of the finished line. ring.line
        // refers to markLine or cutLine, so the increment outlasts this move.
        nextLine(ring.line);
    }
}

void Exp_6::ringMarked(int line) {
    vt::Sprite* guide = guideLines[static_cast<size_t>(line - 1)];
    starBurst->setPosition(guide->position());
    particle();
    hideNameLabel();
    guide->setTexture("Exp_6_Cut_Line.png");
    if (line < kRings) return;
    inputOffFor(1);
    leaveRight(markerTool, 0.5, 1);
    hintAfter(1, kScissorsHint);
    phase = 2;
}

void Exp_6::ringCut(int line) {
    const size_t i = static_cast<size_t>(line - 1);
    vt::Audio::instance().stopAllEffects();
    starBurst->setPosition(guideLines[i]->position());
    particle();
    hideNameLabel();
    guideLines[i]->setVisible(false);
    tubeSprite->setTexture(numbered("Exp_6_Moving_cut_%d.png", i));
    const vt::Vec2 pile = rolls[i]->position();
    // The timings interlock: the piece flies for 0.5 seconds and hides just as the resting roll
    // appears. The burst moves to the pile at 0.4, after its first use at the cut and before the
    // second at 0.5.
    cutPieces[i]->runAction(vt::sequence(vt::show(), vt::moveTo(0.5, pile), vt::hide()));
    starBurst->runAction(vt::sequence(vt::delay(0.4), vt::moveTo(0, pile)));
    rolls[i]->runAction(vt::sequence(vt::delay(0.5), vt::show()));
    scheduleOnce([this] { particle(); }, 0.5, "particle");
    if (line < kRings) return;
    inputOffFor(1);
    leaveRight(scissorsTool, 0.5, 1, [this] {
        // Runs as the last step of the exit, so stopping all actions ends the snipping without
        // cutting the move short.
        scissorsTool->stopAllActions();
        scissorsTool->setLocalZOrder(1);
    });
    hintAfter(1, kBrushHint);
    // Overrides the numbered picture set above: after the last cut, what is left on the table is
    // itself a single ring, the one to be painted.
    tubeSprite->setTexture("Exp_6_Cut_Part.png");
    phase = 3;
}

// Takes the counter by reference so that the member itself advances. The old stroke is reset and
// its drawing cleared, so the next line starts with a clean surface.
void Exp_6::nextLine(int& line) {
    ++line;
    resetStroke();
    setUpLine(line, false);
    clearStrokes();
}

void Exp_6::leaveRight(vt::Node* tool, double wait, double seconds, std::function<void()> then) {
    // Gone for good: a later drag must not pull it back.
    tool->setTag(0);
    // The exit height is the finger's at the time of the call, not when the wait ends. With a wait
    // of 0.5 and a move of 1, the tool is gone after 1.5 seconds.
    std::vector<vt::ActionPtr> steps{vt::delay(wait), moveToPoint(seconds, {1600, finger().y})};
    if (then) steps.push_back(vt::call(std::move(then)));
    tool->runAction(vt::sequence(std::move(steps)));
}

// --- phase 3: paint the last part ---

StepRow Exp_6::paintRoll() {
    return {.phase = 3,
            .pick = brushTool,
            .form = PickForm::holdItem(1, 500),
            .label = N_("Paint Brush"),
            .onPick =
                [this] {
                    // Reuses the checkpoints of the ring lines, now laid along the roll for the
                    // brush to rub over.
                    placeCheckpoints({kPaintColumn.begin(), kPaintColumn.end()});
                    lineHint->stopAllActions();
                    lineHint->runAction(vt::repeatForever(vt::sequence(
                        moveToPoint(kLineHintSlide, kPaintHintEnd), moveToPoint(0, kPaintHintStart))));
                },
            .probeOffset = kBrushTip,
            .labelOffset = vt::Vec2{0, -170},
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = kBrushHome,
                                  .tagAfter = 0,
                                  .hint = Hint{0.5, kBrushHint},
                                  .also = [this] { stopLineHint(); }}};
}

// The loop only dismisses the hint hand once the brush touches a checkpoint of the column.
// Progress is left to rubColour, whose true result ends the phase.
void Exp_6::rubPaint() {
    for (size_t i = 0; i < kPaintColumn.size(); ++i)
        if (probeMeets(checkpoints[i])) stopLineHint();
    if (rubColour(paintedRoll, 3, static_cast<int>(kPaintColumn.size()))) paintDone();
}

// The painted roll replaces the plain tube on the same spot. The brush waits 1 second and leaves
// within 0.5, the burst fires at 1.5, and input and the next hint return at 2.
void Exp_6::paintDone() {
    inputOffFor(2);
    tubeSprite->setVisible(false);
    leaveRight(brushTool, 1, 0.5);
    hintAfter(2, kTapeRollHint);
    starBurst->setPosition(paintedRoll->position());
    scheduleOnce([this] { particle(); }, 1.5, "particle");
    hideNameLabel();
    phase = 4;
}

// --- phases 4 and 5: duct tape, then decorative tape ---

StepRow Exp_6::pickTapeRoll() {
    // Has no target of its own: the pick moves the circle onto the strip, and craftTouchMoved
    // watches for contact. A release before that just sends the roll home.
    return {.phase = 4,
            .pick = tapeRoll,
            .form = PickForm::holdItem(1, 500),
            .label = N_("Duct Tape"),
            .onPick = [this] { targetCircle->setPosition(tapeStrip->position()); },
            .labelOffset = vt::Vec2{0, -100},
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = kTapeRollHome,
                                  .tagAfter = 0,
                                  .hint = Hint{1, kTapeRollHint}}};
}

// The strip's box is the target, though the strip is still hidden.
void Exp_6::tapeOnStrip() {
    // Input stays off for 1.5 seconds, longer than the 0.5 wait and 0.5 move that take the tape
    // roll away.
    inputOffFor(1.5);
    park(targetCircle);
    starBurst->setPosition(tapeStrip->position());
    particle();
    tapeStrip->setVisible(true);
    leaveRight(tapeRoll, 0.5, 0.5);
    hintAfter(1.5, {722, 601});
    hideNameLabel();
    phase = 5;
}

StepRow Exp_6::wrapDecoTape() {
    // The 6 seconds for input and hint match decoTapeWraps, whose last change to the rolls comes
    // at 5.9; alter them together. The row's own burst is off because that method fires its own.
    return {.phase = 5,
            .pick = decoTape,
            .form = PickForm::holdItem(1, 500),
            .label = N_("Decorative Tape"),
            .labelOffset = vt::Vec2{0, -100},
            .target = kDecoTapeSpot,
            .drop = {.burst = false,
                     .input = InputGate::offFor(6),
                     .hint = Hint{6, Spot::below(nextButton, 50)},
                     .also = [this] { decoTapeWraps(); }},
            .release = ReleaseRow{.form = ReleaseRow::Form::Move,
                                  .home = kDecoTapeHome,
                                  .tagAfter = 0,
                                  .hint = Hint{1, {716, 602}}}};
}

// Plays the wrapping as parallel timelines counted from the drop: the strip hides at 1 second, the
// roll's frames start at 1.5, the next button appears at 3 and the ring pile changes at 5.9.
void Exp_6::decoTapeWraps() {
    decoTape->setPosition(targetCircle->position());
    decoTape->setTag(0);
    starBurst->setPosition(tapeStrip->position());
    particle();
    paintedRoll->runAction(
        vt::sequence(vt::delay(1.5), vt::animate({"Exp_6_Tap_Ani_1.png", "Exp_6_Tap_Ani_2.png",
                                                  "Exp_6_Tap_Ani_3.png", "Exp_6_Tap_Ani_4.png"},
                                                 0.5)));
    tapeStrip->runAction(vt::sequence(vt::delay(1), vt::hide()));
    // Up in front of the roll, down behind it, and away.
    decoTape->runAction(vt::sequence(vt::delay(0.7), moveToPoint(2.5, {494, 462}),
                                     vt::call([this] { decoTape->setLocalZOrder(1); }),
                                     moveToPoint(2.5, kDecoTapeSpot), moveToPoint(0.5, {1600, finger().y})));
    nextButton->runAction(vt::sequence(vt::delay(3), vt::show()));
    // Moved only at 4.5 seconds, well after the first burst at the strip and ahead of the second
    // one at 5.4.
    starBurst->runAction(vt::sequence(vt::delay(4.5), moveToPoint(0, {84, 660})));
    scheduleOnce([this] { particle(); }, 5.4, "particle");
    // Each roll's action calls setTexture, which changes the whole pile, so the repeated calls
    // give the same result.
    for (vt::Sprite* roll : rolls)
        roll->runAction(vt::sequence(vt::delay(5.9), vt::call([this] { setTexture(); })));
}

// Gives the cut rings the last frame of the wrapping, so the pile matches the taped roll. The roll
// at index kRings is left alone.
void Exp_6::setTexture() {
    for (size_t i = 0; i < kRings; ++i)
        rolls[i]->setTexture("Exp_6_Tap_Ani_4.png");
}

// --- finale ---

void Exp_6::dumpCraftMembers(vt::JsonObject& out) const {
    // Both line numbers are one-based and name the line in progress; once the sixth is finished
    // they read 7.
    out.add("markLine", markLine);
    out.add("cutLine", cutLine);
    out.add("rollSlot", rollSlot);
    out.add("heldRoll", heldRoll);
    out.add("gluePending", gluePending);
    out.add("glueJoint", glueJoint);
    out.add("toyIndex", toyIndex);
    out.add("heldToy", heldToy);
}
