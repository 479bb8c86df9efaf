// The pieces the crafts are made of: the step table (pick, drag, drop, release), strokes and
// checkpoints, colour rub, hints and input gating.

#include "activity/ActivityLayer.h"

#include "app/Voice.h"
#include "engine/actions/Action.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"

#include <algorithm>
#include <cmath>

namespace {

// How long a picked item's name stays up before it hides itself.
constexpr double kLabelSeconds = 2.0;
constexpr double kFlyOffSeconds = 0.1;
// Upper limit on the dots one move can stamp, which bounds the work of a very long jump of the
// finger.
constexpr float kMostStampsPerMove = 2048;
// Used as it stands in the layer's frame, without the design conversion that home positions get.
constexpr float kOffTopY = 1500;
// With two pictures, one snip of the scissors takes 0.4 s.
constexpr double kScissorFrameSeconds = 0.2;

// Gentle mode, in design units: how far around an item a pick still takes it, how near the target's
// centre the probe drops the item, how far around a checkpoint the probe still passes it; how much of
// its wait the hint hand keeps; how long the dropped item takes to glide onto the target.
constexpr float kGentlePickMargin = 40;
// Multiplied by the smaller design scale where it is used: at scales 0.8 and 1 the radius is 120.
constexpr float kGentleDropRadius = 150;
constexpr float kGentleCheckpointMargin = 40;
// A hint due after 4 s comes after 2 s.
constexpr double kGentleHintWait = 0.5;
constexpr double kGentleGlideSeconds = 0.25;

// Adds the margin on all four sides: a 50 by 20 box at (100, 100) with margin 40 becomes 130 by
// 100 at (60, 60). An empty box stays empty, so a part folded to scale 0 does not gain an area
// that answers touches.
vt::Rect widened(vt::Rect box, float margin) {
    if (box.isEmpty()) return box;
    box.origin.x -= margin;
    box.origin.y -= margin;
    box.size.width += 2 * margin;
    box.size.height += 2 * margin;
    return box;
}

vt::Vec2 centreOf(const vt::Rect& box) {
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}

// A count of 0 in a stroke row means all of the checkpoints.
size_t firstOf(int count, size_t all) {
    // A count above the number of checkpoints is cut to it, so callers can index with the result:
    // 10 out of 6 gives 6.
    return count > 0 ? std::min(all, static_cast<size_t>(count)) : all;
}

} // namespace

// --- step table ---

std::function<bool()> ActivityLayer::hasTag(vt::Node* node, int tag) {
    // The test reads the tag when it is called, not when it is made. It keeps a bare pointer, so
    // the node must live as long as the rows that hold the test.
    return [node, tag] { return node->tag() == tag; };
}

std::function<bool()> ActivityLayer::isHidden(vt::Node* node) {
    return [node] { return !node->isVisible(); };
}

namespace {

// What the item's pick form implies when the row leaves the column empty.
std::function<bool()> heldByForm(const StepRow& row) {
    vt::Node* pick = row.pick;
    const PickForm& form = row.form;
    // An untagged copy needs no mark of its own: takeItem hides the original, so a hidden original
    // means that the copy is in hand. The original must be shown again to end that state.
    if (form.kind == PickForm::Kind::Copy && !form.tag) return [pick] { return !pick->isVisible(); };
    // A row left without a test is never dragged, since dragStep passes over rows whose held is
    // empty.
    if (form.kind == PickForm::Kind::Nothing || !form.tag) return nullptr;
    return [pick, tag = *form.tag] { return pick->tag() == tag; };
}

std::vector<vt::Node*> followersByForm(const StepRow& row) {
    switch (row.form.kind) {
    case PickForm::Kind::Item:
        return {row.pick};
    case PickForm::Kind::Copy:
        return {row.form.copy};
    case PickForm::Kind::Nothing:
        break;
    }
    return {};
}

} // namespace

// Fills the empty columns once, so that the pick, drag and release code can use the rows as they
// are. Followers must be settled before the release movers, which default to them.
void ActivityLayer::setSteps(std::vector<StepRow> steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        StepRow& row = steps[i];
        if (!row.held) row.held = heldByForm(row);
        if (row.followers.empty()) row.followers = followersByForm(row);
        if (!row.drop.nextPhase) {
            // Skips the other rows of the same phase, which are alternatives within one step.
            // Phases 0, 0, 1, 3 lead to 1, 1, 3, and the last row goes to 3 + 1 = 4.
            size_t next = i + 1;
            while (next < steps.size() && steps[next].phase == row.phase)
                ++next;
            row.drop.nextPhase = next < steps.size() ? steps[next].phase : row.phase + 1;
        }
        // Tests whether the column was filled in, not its value, so a row that says false keeps
        // its label up.
        if (!row.drop.hidesLabel) row.drop.hidesLabel = !row.label.empty();
        if (row.release) {
            if (!row.release->hidesLabel) row.release->hidesLabel = !row.label.empty();
            if (row.release->movers.empty()) row.release->movers = row.followers;
        }
    }
    steps_ = std::move(steps);
}

// The first matching row in table order wins, so the order of rows decides when several items of
// one phase overlap. The pointer leads into steps_ and holds until setSteps replaces the table.
StepRow* ActivityLayer::rowOfPhase(const std::function<bool(StepRow&)>& matches) {
    for (StepRow& row : steps_)
        if (row.phase == phase && matches(row)) return &row;
    return nullptr;
}

bool ActivityLayer::pickStep() {
    // pickIf is asked last, so it runs just for an item under the finger.
    StepRow* row =
        rowOfPhase([this](StepRow& r) { return r.pick && touchHits(r.pick) && (!r.pickIf || r.pickIf()); });
    if (!row) return false;
    Tap_Sound();
    // The hint has done its work once the right item is taken. Parking moves the hand away but
    // leaves its blink running for the next hint.
    park(toolHint);
    if (!row->label.empty())
        showNameLabel(row->label, row->labelAtPick.value_or(row->labelOffset.value_or(vt::Vec2{})));
    // A row without a target leaves the circle where it was.
    if (row->target) targetCircle->setPosition(design(*row->target));
    takeItem(*row);
    // Before onPick, so that a craft's callback starts from cleared counters and can change them.
    if (row->startsLine) resetStroke();
    if (row->onPick) row->onPick();
    return true;
}

void ActivityLayer::takeItem(StepRow& row) {
    const PickForm& form = row.form;
    switch (form.kind) {
    case PickForm::Kind::Item:
        // This tag is what heldByForm tests, so setting it is what makes dragStep follow the item
        // from now on.
        if (form.tag) row.pick->setTag(*form.tag);
        moveToFinger(row.pick, form.z);
        break;
    case PickForm::Kind::Copy:
        // The tag goes on the original even though the copy is what moves, because held looks at
        // the original.
        if (form.tag) row.pick->setTag(*form.tag);
        row.pick->setVisible(false);
        form.copy->setVisible(true);
        moveToFinger(form.copy, form.z);
        break;
    case PickForm::Kind::Nothing:
        break;
    }
}

// Moves what is held, then checks whether the step is complete. It returns true whenever a row is
// held, complete or not.
bool ActivityLayer::dragStep(const vt::Touch& touch) {
    StepRow* row = rowOfPhase([](StepRow& r) { return r.held && r.held(); });
    if (!row) return false;
    // Positions are worked out afresh from touchPoint rather than added up, so no error builds up
    // along a drag.
    for (vt::Node* node : row->followers)
        node->setPosition(touchPoint + design(row->itemOffset));
    // The probe has to move before the test below, which compares its box with the target or the
    // checkpoints.
    tipProbe->setPosition(touchPoint + design(row->probeOffset));
    if (row->labelOffset) nameLabel->setPosition(touchPoint + design(*row->labelOffset));
    // probeMeets sets this flag but never clears it, so a value left by an earlier drag would
    // cause a false glide.
    reachedGently_ = false;
    // A stroke row is complete when its checkpoints are passed, any other when the probe reaches
    // the circle. A row with neither just follows the finger.
    const bool done =
        row->stroke ? traceStroke(*row->stroke, touch) : row->target && probeMeets(targetCircle);
    if (!done) return true;
    // The flag and the gap are read now because completeStep parks the circle and may run
    // callbacks that move things.
    const bool glides = reachedGently_;
    const vt::Vec2 gap = targetCircle->position() - tipProbe->position();
    completeStep(*row);
    if (glides) glideOntoTarget(*row, gap);
    return true;
}

// Followers that the drop left where the finger let them go slide the rest of the way.
void ActivityLayer::glideOntoTarget(const StepRow& row, vt::Vec2 by) {
    // Moving the followers by the probe's gap brings the tool's point, not the item's own centre,
    // onto the target. With the probe at (500, 300) and the circle at (560, 380), the distance is
    // 100, and the item slides by (60, 80).
    for (vt::Node* node : row.followers) {
        // dragStep set the position with this same sum, so any difference means that the drop has
        // already put the node somewhere. A node with a running action is left to that action.
        const bool placed = node->position() != touchPoint + design(row.itemOffset);
        if (placed || node->numberOfRunningActions() > 0) continue;
        node->runAction(vt::moveBy(kGentleGlideSeconds, by));
    }
}

void ActivityLayer::completeStep(StepRow& row) {
    const DropRow& drop = row.drop;
    // The burst and the placing below both read the circle's position, so they must come before it
    // is parked.
    if (drop.burst) burst();
    // Runs while phase still holds the finished step and the circle still marks the target.
    if (drop.also) drop.also();
    for (vt::Node* node : drop.placeOnTarget) {
        node->setPosition(targetCircle->position());
        if (drop.placedZ) node->setLocalZOrder(*drop.placedZ);
    }
    if (drop.hidesLabel.value_or(false)) hideNameLabel();
    park(targetCircle);
    gateInput(drop.input);
    // Changed before the hint and the finale, so these already belong to the next step.
    phase = drop.nextPhase.value_or(phase + 1);
    if (drop.hint) giveHint(*drop.hint);
    if (drop.finale) finale(drop.finale->particleAfter, drop.finale->exitAfter, drop.finale->exitOperation);
}

// Rows marked onEveryEnd answer any release in their phase; the others answer just while their
// item is held, so a touch that picked nothing sends nothing back.
bool ActivityLayer::releaseStep() {
    StepRow* row =
        rowOfPhase([](StepRow& r) { return r.release && (r.release->onEveryEnd || (r.held && r.held())); });
    if (!row) return false;
    returnOnRelease(*row);
    return true;
}

void ActivityLayer::returnOnRelease(StepRow& row) {
    const ReleaseRow& release = *row.release;
    gateInput(release.input);
    if (release.hidesLabel.value_or(false)) hideNameLabel();
    // Replacing the held tag is what makes a tagged item count as let go, so that later drags no
    // longer move it.
    if (release.tagAfter && row.pick) row.pick->setTag(*release.tagAfter);
    if (release.dropsLine) {
        // Resets the count but not the checkpoint tags; resetStroke clears those when a row with
        // startsLine is picked.
        checkpointCount = 0;
        if (!release.keepsOnPath) onPath = false;
    }
    // Must come before sendBack, or it would also stop the movement home.
    if (release.stopsItemActions)
        for (vt::Node* node : release.movers)
            node->stopAllActions();
    if (release.stopsEffects) vt::Audio::instance().stopAllEffects();
    sendBack(release, row);
    if (release.dropsLine) clearStrokes();
    if (release.also) release.also();
    if (release.hint) giveHint(*release.hint);
}

void ActivityLayer::sendBack(const ReleaseRow& release, const StepRow& row) {
    for (vt::Node* node : release.movers) {
        switch (release.form) {
        case ReleaseRow::Form::Stay:
            break;
        case ReleaseRow::Form::Jump:
            // home is in design units and is converted here, while the jump height is passed on as
            // it stands.
            node->runAction(vt::jumpTo(release.seconds, design(release.home), release.jumpHeight, 1));
            break;
        case ReleaseRow::Form::Move:
            node->runAction(vt::moveTo(release.seconds, design(release.home)));
            break;
        case ReleaseRow::Form::FlyOffTop:
            // Straight up from the finger: x stays, and y goes to 1500 within 0.1 s.
            node->runAction(vt::moveTo(kFlyOffSeconds, {touchPoint.x, kOffTopY}));
            break;
        }
    }
    // The original reappears at once, while the copy is still flying off. For an untagged copy
    // this also ends the held state.
    if (release.form == ReleaseRow::Form::FlyOffTop && row.pick) row.pick->setVisible(true);
}

// --- positions ---

vt::Vec2 ActivityLayer::finger() const {
    // Takes the design scale out again, so crafts can compare the finger with their own numbers:
    // 300 at a scale of 0.5 gives 600.
    return {touchPoint.x / game::designScaleX(), touchPoint.y / game::designScaleY()};
}

vt::Vec2 ActivityLayer::positionOf(const vt::Node* node) const {
    // Gives the position at this moment, which for a moving node is a point on its way.
    return {node->positionX() / game::designScaleX(), node->positionY() / game::designScaleY()};
}

void ActivityLayer::place(vt::Node* node, vt::Vec2 at) const {
    node->setPosition(design(at));
}

vt::ActionPtr ActivityLayer::moveToPoint(double seconds, vt::Vec2 at) {
    return vt::moveTo(seconds, design(at));
}

vt::ActionPtr ActivityLayer::moveThrough(double secondsEach, const std::vector<vt::Vec2>& points) {
    // The moves run one after another, so three points at 0.5 s take 1.5 s in all.
    std::vector<vt::ActionPtr> moves;
    for (vt::Vec2 p : points)
        moves.push_back(moveToPoint(secondsEach, p));
    return vt::sequence(std::move(moves));
}

vt::ActionPtr ActivityLayer::moveByAmount(double seconds, vt::Vec2 by) {
    return vt::moveBy(seconds, design(by));
}

vt::ActionPtr ActivityLayer::jumpToPoint(double seconds, vt::Vec2 at, float height, int jumps) {
    return vt::jumpTo(seconds, design(at), height, jumps);
}

vt::Vec2 ActivityLayer::spotPoint(const Spot& spot) const {
    // Without a node the spot is a fixed point; with one, it lies drop units below the node.
    if (!spot.node) return spot.at;
    return positionOf(spot.node) - vt::Vec2{0, spot.drop};
}

// --- items ---

void ActivityLayer::hold(vt::Node* item, int tag, int z) {
    // Does what a tagged Item row does at a pick, for crafts that handle a pick themselves.
    item->setTag(tag);
    moveToFinger(item, z);
}

void ActivityLayer::moveToFinger(vt::Node* item, int z) {
    item->setLocalZOrder(z);
    // Puts the item exactly on the finger; a row's itemOffset comes in with the first drag.
    item->setPosition(touchPoint);
}

void ActivityLayer::showNameLabel(const std::string& text, vt::Vec2 offset) {
    // The position comes first because fitNameLabel measures the room around it.
    nameLabel->setPosition(touchPoint + design(offset));
    fitNameLabel();
    // text stays untranslated until here, and speak receives that same untranslated text.
    nameLabel->setString(game::tr(text));
    game::speak(text);
    nameLabel->setVisible(true);
    nameLabel->runAction(vt::sequence(vt::delay(kLabelSeconds), vt::hide()));
}

// A longer name (another language's) shrinks to stay on the screen where it is shown; the English
// names fit as they are.
void ActivityLayer::fitNameLabel() {
    const vt::Vec2 centre = convertToWorldSpace(nameLabel->position());
    const vt::Affine toWorld = nameLabel->nodeToWorldTransform();
    // The length on screen of one label unit, found by carrying a unit step through the node's
    // transform.
    const float scale = std::abs(toWorld.apply({1, 0}).x - toWorld.apply({0, 0}).x);
    const float screenWidth = vt::Director::instance().winSize().width;
    // The name spreads equally to both sides of its centre, so the nearer edge sets the limit: at
    // x 900 on a 1024 wide screen the room is 2 * 124 = 248. At scale 0.8 that is 310 label units,
    // below the 440 of kNameRoom, so the name is held to 310.
    const float room = 2 * std::min(centre.x, screenWidth - centre.x);
    // A scale of zero or a centre at or past the screen's edge gives no usable room, so the full
    // width is taken.
    const float width = scale > 0 && room > 0 ? std::min(kNameRoom, room / scale) : kNameRoom;
    if (width != nameLabel->style().fit.width) nameLabel->setMaxSize({width, 0});
}

void ActivityLayer::hideNameLabel() {
    // Cancels the hide still waiting from showNameLabel, which could otherwise cut short a name
    // shown soon after.
    nameLabel->stopAllActions();
    nameLabel->setVisible(false);
}

bool ActivityLayer::probeMeets(const vt::Node* node) const {
    const vt::Rect probe = tipProbe->boundingBox();
    const vt::Rect box = node->boundingBox();
    // Touching boxes count in both modes and leave reachedGently_ alone, so an item dropped this
    // way does not glide.
    if (probe.intersectsRect(box)) return true;
    // An empty box means that the node is folded away; it must not be reached through the wider
    // gentle test.
    if (!gentle_ || box.isEmpty() || probe.isEmpty()) return false;
    if (node != targetCircle) return widened(probe, kGentleCheckpointMargin).intersectsRect(box);
    // The smaller scale keeps the radius from growing too long along the less stretched axis.
    const float radius = kGentleDropRadius * std::min(game::designScaleX(), game::designScaleY());
    if (centreOf(probe).distance(centreOf(box)) > radius) return false;
    reachedGently_ = true;
    return true;
}

// point is in the same frame as the item's bounding box, not in design units.
bool ActivityLayer::itemCovers(const vt::Node* item, vt::Vec2 point) const {
    const vt::Rect box = item->boundingBox();
    if (box.containsPoint(point)) return true;
    const float radius = kGentleDropRadius * std::min(game::designScaleX(), game::designScaleY());
    return gentle_ && !box.isEmpty() && centreOf(box).distance(point) <= radius;
}

bool ActivityLayer::touchHits(const vt::Node* node) const {
    // With the margin, neighbouring items can both answer one touch; rowOfPhase then settles it by
    // table order.
    const vt::Rect box = node->boundingBox();
    return (gentle_ ? widened(box, kGentlePickMargin) : box).containsPoint(touchPoint);
}

// --- strokes and checkpoints ---

void ActivityLayer::resetStroke() {
    // Clearing the tags lets the same dots be counted again on the next line.
    checkpointCount = 0;
    onPath = false;
    for (vt::Sprite* dot : checkpoints)
        dot->setTag(0);
}

void ActivityLayer::clearStrokes() {
    // A craft without a draw surface has nothing to clear.
    if (drawSurface) drawSurface->clear(0, 0, 0, 0);
}

void ActivityLayer::placeCheckpoints(const std::vector<vt::Vec2>& points) {
    // The shorter list decides: five points for three dots use the first three, and dots left over
    // stay where they are.
    for (size_t i = 0; i < checkpoints.size() && i < points.size(); ++i)
        checkpoints[i]->setPosition(design(points[i]));
}

bool ActivityLayer::traceStroke(const StrokeStep& stroke, const vt::Touch& touch) {
    // The move that first touches the line only arms it: drawing and counting start with the next one.
    if (onPath) {
        stampStroke(touch.location, touch.previousLocation, stroke.tipOffset, stroke.dotScale, stroke.color);
        // The dots among these may be passed in any order.
        const size_t passable = firstOf(stroke.passCount, checkpoints.size());
        // Without a threshold, all the checkpoints are needed. A row with a smaller passCount
        // therefore needs its own threshold: with passCount 4 of 6 and none given, this loop can
        // count just 4 of the 6.
        const int threshold = stroke.threshold > 0 ? stroke.threshold : static_cast<int>(checkpoints.size());
        for (size_t i = 0; i < passable; ++i) {
            vt::Sprite* dot = checkpoints[i];
            // A dot counts once per line, however often the probe crosses it.
            if (dot->tag() == 1 || !probeMeets(dot)) continue;
            dot->setTag(1);
            ++checkpointCount;
            if (stroke.onPass) stroke.onPass();
            // Leaves at once, so dots further on are not counted and onPass is not called for
            // them.
            if (checkpointCount >= threshold) return true;
        }
    }
    // armCount limits where a line may begin: with 1, the probe must first touch the first dot.
    const size_t armable = firstOf(stroke.armCount, checkpoints.size());
    for (size_t i = 0; i < armable; ++i)
        if (probeMeets(checkpoints[i])) onPath = true;
    return false;
}

void ActivityLayer::stampStroke(vt::Vec2 current, vt::Vec2 previous, vt::Vec2 tipOffset, float dotScale,
                                vt::Color3B color) {
    // Without a surface nothing is drawn, but traceStroke still counts the checkpoints.
    if (!drawSurface) return;
    // Made at the first stamp and kept for later ones; it is drawn into the surface and never
    // added to the layer.
    if (!strokeDot_) strokeDot_ = vt::Sprite::create("dummy_dot.png");
    strokeDot_->setScale(dotScale);
    strokeDot_->setColor(color);
    const float distance = current.distance(previous);
    // Converting a distance that is not finite to an int further down would be undefined.
    if (!std::isfinite(distance)) return;
    // A dot a unit along the move; a move longer than the window is spread over as many dots.
    const float spacing = std::max(1.0f, distance / kMostStampsPerMove);
    // A finger that did not move gives 0 dots, which also keeps the division by distance in the
    // loop from running with zero.
    const int dots = static_cast<int>(std::ceil(distance / spacing));
    // The tip is where the tool's point is drawn, in the layer's frame like every other offset; the ink
    // goes into the surface's own frame so that it shows under the tip however the wide layout
    // squeezes and widens the surface.
    const vt::Vec2 from = convertToNodeSpace(current) + design(tipOffset);
    // The dots run from the current point back towards the previous one and stop short of it.
    const vt::Vec2 to = convertToNodeSpace(previous) + design(tipOffset);
    drawSurface->begin();
    for (int i = 0; i < dots; ++i) {
        const float along = static_cast<float>(i) * spacing / distance;
        strokeDot_->setPosition(
            drawSurface->convertToNodeSpace(convertToWorldSpace(from + (to - from) * along)));
        drawSurface->drawNode(strokeDot_.get());
    }
    drawSurface->end();
}

bool ActivityLayer::rubColour(vt::Node* picture, int amount, int count) {
    // Unlike a stroke, rubbing sets no tags, so the same dots raise the opacity again at every
    // call.
    const size_t tested = std::min(checkpoints.size(), static_cast<size_t>(count));
    for (size_t i = 0; i < tested; ++i) {
        if (!probeMeets(checkpoints[i])) continue;
        // Summed as an int so that it cannot wrap at 255. From 190 with an amount of 5, two dots
        // under the probe give 195 and then 200, which is past 199 and completes the picture.
        const int raised = picture->opacity() + amount;
        if (raised > 199) {
            picture->setOpacity(255);
            return true;
        }
        picture->setOpacity(static_cast<uint8_t>(raised));
    }
    return false;
}

// --- step completion ---

void ActivityLayer::burst() {
    // Reads the circle, so it must run before the circle is parked.
    starBurst->setPosition(targetCircle->position());
    particle();
}

void ActivityLayer::burstAt(vt::Vec2 at) {
    place(starBurst, at);
    particle();
}

void ActivityLayer::gateInput(const InputGate& gate) {
    // 0 switches input off at once, a positive offAt switches it off later and a negative one
    // leaves it alone. With offAt 0.5 and onAt 2, input is off from 0.5 s to 2 s. A negative onAt
    // asks for no enable here.
    if (gate.offAt == 0)
        Touch_Disable();
    else if (gate.offAt > 0)
        requestTouchDisable(gate.offAt, gate.onAt - gate.offAt);
    if (gate.onAt >= 0) requestTouchEnable(gate.onAt);
}

void ActivityLayer::requestTouchEnable(double seconds) {
    // requestTouchDisable looks for this name to learn whether an enable is pending.
    scheduleOnce([this] { Touch_Enable(); }, seconds, "Touch_Enable");
}

void ActivityLayer::requestTouchDisable(double seconds, double offFor) {
    scheduleOnce(
        [this, offFor] {
            Touch_Disable();
            // A quick touch may have asked for input back before this pause began, taking the place of
            // the enable meant to end it: the pause then ends on its own.
            if (!isScheduled("Touch_Enable")) requestTouchEnable(std::max(offFor, 0.0));
        },
        seconds, "Touch_Disable");
}

void ActivityLayer::giveHint(const Hint& hint) {
    // The spot is fixed now, not when the hand moves, so a node that moves during the wait does
    // not take the hint with it.
    const vt::Vec2 at = design(spotPoint(hint.spot));
    const double after = gentle_ ? hint.after * kGentleHintWait : hint.after;
    const std::string hand = hint.hand ? hint.hand : kUprightHand;
    if (hand == toolHint->dumpFile()) {
        // A move of zero seconds is a jump, here at the end of the wait.
        if (after > 0)
            toolHint->runAction(vt::sequence(vt::delay(after), vt::moveTo(0, at)));
        else
            toolHint->setPosition(at);
        return;
    }
    // The picture changes as the hand jumps, so it never shows the other hand at the old spot.
    auto swap = [this, hand] { toolHint->setTexture(hand); };
    if (after > 0) {
        toolHint->runAction(vt::sequence(vt::delay(after), vt::call(swap), vt::moveTo(0, at)));
    } else {
        swap();
        toolHint->setPosition(at);
    }
}

// --- scissors ---

void ActivityLayer::Scissor_Animation(vt::Node* scissors, const std::string& closedFile,
                                      const std::string& openFile) {
    // Snips until the node's actions are stopped, as putToolAway or a release row with
    // stopsItemActions does.
    scissors->runAction(vt::repeatForever(vt::animate({closedFile, openFile}, kScissorFrameSeconds)));
}

void ActivityLayer::startCutSound() {
    // A release row with stopsEffects silences this together with the other effects.
    vt::Audio::instance().playEffect("scissorcut.mp3", true);
}

void ActivityLayer::putToolAway(vt::Node* tool, vt::Vec2 to) {
    // The snipping goes on during the wait and the flight, 2.5 s in all. The last step stops it
    // and then lowers the tool, so it no longer covers the pieces above z 1.
    tool->runAction(vt::sequence(vt::delay(1.5), moveToPoint(1, to), vt::call([tool] {
                                     tool->stopAllActions();
                                     tool->setLocalZOrder(1);
                                 })));
}

// --- popups ---

void ActivityLayer::foldAway(std::initializer_list<vt::Node*> parts) {
    for (vt::Node* part : parts)
        part->setScale(0);
}

void ActivityLayer::popOpen(std::initializer_list<vt::Node*> parts) {
    // Overwrites any scale a part had, so a shade must go through widenShade after this, not
    // before.
    for (vt::Node* part : parts)
        part->setScale(game::designScaleX(), game::designScaleY());
}

void ActivityLayer::foldFlatAfter(double delay, std::initializer_list<vt::Node*> parts) {
    // Keeps the height at the design scale; a later popOpen restores the width.
    for (vt::Node* part : parts)
        part->runAction(vt::sequence(vt::delay(delay), vt::scaleTo(0, 0, game::designScaleY())));
}

// --- demonstration hand ---

void ActivityLayer::demonstrate(vt::Vec2 from, vt::ActionPtr gesture) {
    // An earlier gesture must end first, or both would move the hand. Placing it next gives the
    // new gesture its starting point.
    demoHand->stopAllActions();
    place(demoHand, from);
    demoHand->runAction(std::move(gesture));
}

void ActivityLayer::stopDemo() {
    // Stopped before parking, so that a running gesture cannot pull the hand back into view.
    demoHand->stopAllActions();
    park(demoHand);
}
