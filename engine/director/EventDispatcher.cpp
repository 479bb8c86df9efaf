/*
 * Routes touches and keys to the nodes of the scene tree that ask for them, topmost drawn first. A
 * touch going down is offered to the listeners in that order, and those whose began call accepts
 * it become its claimants. Moves and the release then go to these claimants alone. Keys skip the
 * listeners and go to running layers that have key handling on. Handlers may change listeners or
 * scenes, so loops work on copies and check again before calling.
 */
#include "engine/director/EventDispatcher.h"

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {
// Every node of the tree in drawing order (children of negative z before their parent).
void collectInDrawOrder(Node* node, std::vector<Node*>& out) {
    const auto& kids = node->children();
    size_t i = 0;
    // Relies on children being sorted by z: the first one at zero or above ends the part drawn
    // before the parent.
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i)
        collectInDrawOrder(kids[i].get(), out);
    out.push_back(node);
    for (; i < kids.size(); ++i)
        collectInDrawOrder(kids[i].get(), out);
}

// Touch points from outside stay finite and within a window's size of the window, so that no handler
// works on infinities or on distances that floats cannot count in.
Vec2 nearWindow(Vec2 p, Vec2 fallback) {
    const Size window = Director::instance().winSize();
    const auto bound = [](float v, float extent, float instead) {
        // A NaN or infinite coordinate takes the previous touch's value, or 0 if that is not
        // finite either.
        if (!std::isfinite(v)) return std::isfinite(instead) ? instead : 0.0f;
        // With a width of 1024, x stays within -1024 to 2048.
        return extent > 0 ? std::clamp(v, -extent, 2 * extent) : v;
    };
    return {bound(p.x, window.width, fallback.x), bound(p.y, window.height, fallback.y)};
}
} // namespace

void EventDispatcher::addTouchListener(Node* node, TouchListener listener) {
    // A node has one listener at most; a new one also ends the old one's claim on a touch in
    // progress.
    removeListeners(node);
    entries_.push_back({node, std::make_shared<TouchListener>(std::move(listener))});
}

void EventDispatcher::removeListeners(Node* node) {
    std::erase_if(entries_, [node](const Entry& e) { return e.node == node; });
    std::erase_if(claimed_, [node](const Entry& e) { return e.node == node; });
}

void EventDispatcher::setEnabled(bool enabled) {
    enabled_ = enabled;
}

void EventDispatcher::setModal(Node* node) {
    modal_ = node;
    // A touch under way is dropped without its ended call.
    claimed_.clear();
}

std::vector<EventDispatcher::Entry> EventDispatcher::listenersInDispatchOrder() const {
    std::vector<Entry> ordered;
    if (!inputRoot()) return ordered;
    std::vector<Node*> nodes;
    collectInDrawOrder(inputRoot(), nodes);
    // Backwards through drawing order, so what is drawn last hears first.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (!(*it)->isRunning()) continue;
        for (const auto& e : entries_)
            if (e.node == *it) ordered.push_back(e);
    }
    return ordered;
}

void EventDispatcher::touchDown(Vec2 p) {
    p = nearWindow(p, touch_.location);
    touch_ = {p, p, p};
    fingerDown_ = true;
    claimed_.clear();
    if (!open()) return;
    for (const auto& e : listenersInDispatchOrder()) {
        auto keep = e.node->weak_from_this().lock();
        if (!e.listener->began || !e.listener->began(touch_)) continue;
        claimed_.push_back(e);
        if (e.listener->swallow) break;
    }
}

void EventDispatcher::touchMove(Vec2 p) {
    p = nearWindow(p, touch_.location);
    // With no finger down the move has no distance, rather than a jump from the last touch.
    touch_.previousLocation = fingerDown_ ? touch_.location : p;
    touch_.location = p;
    if (!open()) return;
    // A copy, as a handler may shrink claimed_ through removeListeners.
    const auto claimants = claimed_;
    for (const auto& e : claimants) {
        // A listener removed by an earlier handler of this event hears nothing more.
        if (std::none_of(claimed_.begin(), claimed_.end(),
                         [&](const Entry& c) { return c.listener == e.listener; }))
            continue;
        auto keep = e.node->weak_from_this().lock();
        if (e.listener->moved) e.listener->moved(touch_);
    }
}

void EventDispatcher::touchUp(Vec2 p) {
    p = nearWindow(p, touch_.location);
    touch_.previousLocation = fingerDown_ ? touch_.location : p;
    touch_.location = p;
    fingerDown_ = false;
    // Claims end here even when input is closed, and then no ended call is made.
    const auto claimants = std::move(claimed_);
    claimed_.clear();
    if (!open()) return;
    for (const auto& e : claimants) {
        // claimed_ is already empty, so removal shows in entries_; comparing listeners rather than
        // nodes also skips one that was replaced.
        if (std::none_of(entries_.begin(), entries_.end(),
                         [&](const Entry& c) { return c.listener == e.listener; }))
            continue;
        auto keep = e.node->weak_from_this().lock();
        if (e.listener->ended) e.listener->ended(touch_);
    }
}

void EventDispatcher::key(KeyCode code) {
    if (!open()) return;
    std::vector<Node*> nodes;
    collectInDrawOrder(inputRoot(), nodes);
    // Shared pointers keep each layer alive until every handler has run.
    std::vector<std::shared_ptr<Node>> layers;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        auto* layer = dynamic_cast<Layer*>(*it);
        if (layer && layer->isRunning() && layer->isKeyHandlingEnabled())
            layers.push_back(layer->shared_from_this());
    }
    for (auto& node : layers) {
        auto* layer = static_cast<Layer*>(node.get());
        // A handler may switch another layer's keys off or change the scene.
        if (layer->isRunning() && layer->isKeyHandlingEnabled()) layer->onKeyReleased(code);
    }
}

void EventDispatcher::resetTouch() {
    claimed_.clear();
}

} // namespace vt
