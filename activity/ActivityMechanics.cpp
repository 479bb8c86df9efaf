// The pieces the crafts are made of: the step table (pick, drag, drop, release), strokes and
// checkpoints, colour rub, hints and input gating.

#include "activity/ActivityLayer.h"

#include "engine/actions/Action.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"

#include <cmath>

namespace {

constexpr double kLabelSeconds = 2.0;
constexpr double kFlyOffSeconds = 0.1;
constexpr float kOffTopY = 1500;
constexpr double kJumpSeconds = 0.5;
constexpr double kScissorFrameSeconds = 0.2;

} // namespace

// --- step table ---

std::function<bool()> ActivityLayer::hasTag(vt::Node* node, int tag) {
    return [node, tag] { return node->tag() == tag; };
}

std::function<bool()> ActivityLayer::isHidden(vt::Node* node) {
    return [node] { return !node->isVisible(); };
}

DragStep* ActivityLayer::rowOfPhase(const std::function<bool(DragStep&)>& matches) {
    for (DragStep& row : steps_)
        if (row.phase == phase && matches(row)) return &row;
    return nullptr;
}

bool ActivityLayer::pickStep() {
    DragStep* row = rowOfPhase(
        [this](DragStep& r) { return r.pick && touchHits(r.pick) && (!r.canPick || r.canPick()); });
    if (!row) return false;
    Tap_Sound();
    park(toolHint);
    if (!row->label.empty())
        showNameLabel(row->label, row->pickLabelOffset.value_or(row->labelOffset.value_or(vt::Vec2{})));
    if (row->target) targetCircle->setPosition(design(*row->target));
    if (row->onPick) row->onPick();
    return true;
}

bool ActivityLayer::dragStep(const vt::Touch& touch) {
    DragStep* row = rowOfPhase([](DragStep& r) { return r.held && r.held(); });
    if (!row) return false;
    for (vt::Node* node : row->followers)
        node->setPosition(touchPoint + design(row->itemOffset));
    tipProbe->setPosition(touchPoint + design(row->probeOffset));
    if (row->labelOffset) nameLabel->setPosition(touchPoint + design(*row->labelOffset));
    const bool done =
        row->stroke ? traceStroke(*row->stroke, touch) : row->target && probeMeets(targetCircle);
    if (done && row->onDrop) row->onDrop();
    return true;
}

bool ActivityLayer::releaseStep() {
    DragStep* row = rowOfPhase([](DragStep& r) { return r.releaseOnEveryEnd || (r.held && r.held()); });
    if (!row) return false;
    if (row->onRelease) row->onRelease();
    return true;
}

// --- items ---

void ActivityLayer::hold(vt::Node* item, int tag, int z) {
    item->setTag(tag);
    moveToFinger(item, z);
}

void ActivityLayer::moveToFinger(vt::Node* item, int z) {
    item->setLocalZOrder(z);
    item->setPosition(touchPoint);
}

void ActivityLayer::showNameLabel(const std::string& text, vt::Vec2 offset) {
    nameLabel->setString(text);
    nameLabel->setVisible(true);
    nameLabel->setPosition(touchPoint + design(offset));
    nameLabel->runAction(vt::sequence(vt::delay(kLabelSeconds), vt::hide()));
}

void ActivityLayer::hideNameLabel() {
    nameLabel->stopAllActions();
    nameLabel->setVisible(false);
}

bool ActivityLayer::probeMeets(const vt::Node* node) const {
    return tipProbe->boundingBox().intersectsRect(node->boundingBox());
}

// --- strokes and checkpoints ---

void ActivityLayer::resetStroke() {
    checkpointCount = 0;
    onPath = false;
    for (vt::Sprite* dot : checkpoints)
        dot->setTag(0);
}

void ActivityLayer::clearStrokes() {
    if (drawSurface) drawSurface->clear(0, 0, 0, 0);
}

void ActivityLayer::placeCheckpoints(const std::vector<vt::Vec2>& points) {
    for (size_t i = 0; i < checkpoints.size() && i < points.size(); ++i)
        checkpoints[i]->setPosition(design(points[i]));
}

bool ActivityLayer::traceStroke(const StrokeStep& stroke, const vt::Touch& touch) {
    // The move that first touches the line only arms it: drawing and counting start with the next one.
    if (onPath) {
        stampStroke(touch.location, touch.previousLocation, stroke.tipOffset, stroke.dotScale, stroke.color);
        const size_t passable = std::min(checkpoints.size(), static_cast<size_t>(stroke.passCount));
        for (size_t i = 0; i < passable; ++i) {
            vt::Sprite* dot = checkpoints[i];
            if (dot->tag() == 1 || !probeMeets(dot)) continue;
            dot->setTag(1);
            ++checkpointCount;
            if (stroke.onPass) stroke.onPass();
            if (checkpointCount >= stroke.threshold) return true;
        }
    }
    const size_t armable = std::min(checkpoints.size(), static_cast<size_t>(stroke.armCount));
    for (size_t i = 0; i < armable; ++i)
        if (probeMeets(checkpoints[i])) onPath = true;
    return false;
}

void ActivityLayer::stampStroke(vt::Vec2 current, vt::Vec2 previous, vt::Vec2 tipOffset, float dotScale,
                                vt::Color3B color) {
    if (!drawSurface) return;
    if (!strokeDot_) strokeDot_ = vt::Sprite::create("dummy_dot.png");
    strokeDot_->setScale(dotScale);
    strokeDot_->setColor(color);
    const float distance = current.distance(previous);
    const vt::Vec2 tip = design(tipOffset);
    drawSurface->begin();
    for (float i = 0; i < distance; i += 1) {
        strokeDot_->setPosition(current + (previous - current) * (i / distance) + tip);
        drawSurface->drawNode(strokeDot_.get());
    }
    drawSurface->end();
}

bool ActivityLayer::rubColour(vt::Node* picture, int amount, int count) {
    const size_t tested = std::min(checkpoints.size(), static_cast<size_t>(count));
    for (size_t i = 0; i < tested; ++i) {
        if (!probeMeets(checkpoints[i])) continue;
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
    burstAt(targetCircle->position());
}

void ActivityLayer::burstAt(vt::Vec2 at) {
    starBurst->setPosition(at);
    particle();
}

void ActivityLayer::inputOffFor(double seconds) {
    Touch_Disable();
    requestTouchEnable(seconds);
}

void ActivityLayer::requestTouchEnable(double seconds) {
    scheduleOnce([this] { Touch_Enable(); }, seconds, "Touch_Enable");
}

void ActivityLayer::requestTouchDisable(double seconds) {
    scheduleOnce([this] { Touch_Disable(); }, seconds, "Touch_Disable");
}

void ActivityLayer::hintAfter(double seconds, vt::Vec2 spot) {
    toolHint->runAction(vt::sequence(vt::delay(seconds), vt::moveTo(0, design(spot))));
}

void ActivityLayer::hintNow(vt::Vec2 spot) {
    toolHint->setPosition(design(spot));
}

vt::Vec2 ActivityLayer::below(const vt::Node* node, float drop) const {
    // Hint spots are given in design units; node positions are already in the layer's frame.
    return {node->positionX() / game::designScaleX(), node->positionY() / game::designScaleY() - drop};
}

// --- return on release ---

void ActivityLayer::flyOffTop(vt::Node* copy, vt::Node* panel) {
    copy->runAction(vt::moveTo(kFlyOffSeconds, {touchPoint.x, kOffTopY}));
    panel->setVisible(true);
}

void ActivityLayer::jumpBack(vt::Node* item, vt::Vec2 home, float height) {
    item->runAction(vt::jumpTo(kJumpSeconds, design(home), height, 1));
}

void ActivityLayer::moveBack(vt::Node* item, double seconds, vt::Vec2 home) {
    item->runAction(vt::moveTo(seconds, design(home)));
}

// --- scissors ---

void ActivityLayer::Scissor_Animation(vt::Node* scissors, const std::string& closedFile,
                                      const std::string& openFile) {
    scissors->runAction(vt::repeatForever(vt::animate({closedFile, openFile}, kScissorFrameSeconds)));
}

void ActivityLayer::startCutSound() {
    vt::Audio::instance().playEffect("scissorcut.mp3", true);
}
