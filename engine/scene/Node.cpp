/*
 * Keeps a tree of nodes in which a parent owns its children through shared pointers and a child
 * points back with a plain pointer. The child list stays sorted by z, so visit() can walk it once,
 * combining transforms on the way down and drawing the node itself between its negative and its
 * other children. Entering and leaving the running scene spreads from a node to its subtree
 * through onEnter() and onExit(). Actions are held by the node, while timers live in the
 * director's scheduler, keyed by the node's address.
 */
#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/director/Director.h"

#include <algorithm>
#include <cmath>
#include <cxxabi.h>
#include <numbers>
#include <typeinfo>

namespace vt {

Node::Node() = default;

// Children may outlive this node if someone else holds them, so their back pointers are cleared.
// Timers and listeners registered under this address are removed with it.
Node::~Node() {
    for (auto& child : children_)
        child->parent_ = nullptr;
    Director::instance().scheduler().unscheduleAll(this);
    Director::instance().eventDispatcher().removeListeners(this);
}

std::string Node::className() const {
    int status = 0;
    // The demangled name is allocated with malloc, hence the free below. If demangling fails, the
    // raw type name is used.
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string full = status == 0 && demangled ? demangled : typeid(*this).name();
    std::free(demangled);
    const auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

void Node::attachChild(std::shared_ptr<Node> child, int z) {
    if (!child || child.get() == this) return;
    if (child->parent_) child->removeFromParent();
    child->parent_ = this;
    child->z_ = z;
    if (child->drawLevel_) ++childrenDrawnElsewhere_;
    // upper_bound places the child after siblings of equal z: adding z 0 to a list of 0, 0, 5
    // inserts it at index 2, which keeps order of arrival.
    const auto at = std::upper_bound(children_.begin(), children_.end(), z,
                                     [](int value, const NodePtr& n) { return value < n->z_; });
    Node* raw = child.get();
    children_.insert(at, std::move(child));
    // Entered last, so that onEnter() already finds the parent, z and place in the list set.
    if (running_) raw->onEnter();
}

void Node::removeChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const NodePtr& n) { return n.get() == child; });
    if (it == children_.end()) return;
    NodePtr keep = *it; // lives until the end of this call even if nothing else holds it
    children_.erase(it);
    if (keep->drawLevel_) --childrenDrawnElsewhere_;
    // onExit() runs when the child has left the list but can still reach its parent.
    if (keep->running_) keep->onExit();
    keep->parent_ = nullptr;
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeAllChildren() {
    // The list is emptied before any onExit() runs, so a handler that adds or removes children
    // here does not disturb the loop.
    auto old = std::move(children_);
    children_.clear();
    childrenDrawnElsewhere_ = 0;
    for (auto& child : old) {
        if (child->running_) child->onExit();
        child->parent_ = nullptr;
    }
}

Node* Node::childByName(const std::string& n) const {
    for (const auto& c : children_)
        if (c->name_ == n) return c.get();
    return nullptr;
}

Node* Node::childByTag(int t) const {
    for (const auto& c : children_)
        if (c->tag_ == t) return c.get();
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (!parent_) {
        z_ = z;
        return;
    }
    auto& siblings = parent_->children_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const NodePtr& n) { return n.get() == this; });
    NodePtr self = *it;
    // Taken out before z_ changes, because the binary search below needs the remaining list
    // sorted. The node lands behind siblings of equal z, even when its z is unchanged.
    siblings.erase(it);
    z_ = z;
    const auto at = std::upper_bound(siblings.begin(), siblings.end(), z,
                                     [](int value, const NodePtr& n) { return value < n->z_; });
    siblings.insert(at, std::move(self));
}

void Node::setDrawLevel(std::optional<int> level) {
    // The parent's count changes only when a level appears or disappears, not when one level
    // replaces another. visit() relies on it to choose the drawing path.
    if (parent_ && level.has_value() != drawLevel_.has_value())
        parent_->childrenDrawnElsewhere_ += level ? 1 : -1;
    drawLevel_ = level;
}

// Climbs to the topmost ancestor; a node without a parent returns itself.
Node* Node::root() {
    Node* n = this;
    while (n->parent_)
        n = n->parent_;
    return n;
}

// An override has to call this base version, or running_ stays false and the children are never
// entered.
void Node::onEnter() {
    setRunningRecursive(true);
}
void Node::onExit() {
    setRunningRecursive(false);
}

void Node::setRunningRecursive(bool running) {
    running_ = running;
    for (auto& child : children_) {
        if (running)
            child->onEnter();
        else
            child->onExit();
    }
}

Affine Node::nodeToParentTransform() const {
    const float radians = rotation_ * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    // Clockwise rotation in a y-up frame, then scale, around the anchor.
    const Affine rs{cs * scaleX_, -sn * scaleX_, sn * scaleY_, cs * scaleY_, 0, 0};
    const Vec2 anchorPx{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // Subtracting the transformed anchor makes the anchor point land on position_. For a 100x40
    // node with a centred anchor, scale 2, no rotation and position (300, 200), the shift is (100,
    // 40) and the origin lands at (200, 160).
    const Vec2 shift = rs.applyVector(anchorPx);
    return {rs.a, rs.b, rs.c, rs.d, position_.x - shift.x, position_.y - shift.y};
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyRect({0, 0, contentSize_.width, contentSize_.height});
}

Rect Node::worldBoundingBox() const {
    return nodeToWorldTransform().applyRect({0, 0, contentSize_.width, contentSize_.height});
}

Action* Node::runAction(std::shared_ptr<Action> action) {
    if (!action) return nullptr;
    action->start(this);
    Action* raw = action.get();
    actions_.push_back(std::move(action));
    return raw;
}

void Node::stopAllActions() {
    // The mark reaches actions still waiting in an updateActions() snapshot, which would otherwise
    // be stepped once more after being stopped.
    for (auto& a : actions_)
        a->markStopped();
    actions_.clear();
}

void Node::stopAction(Action* action) {
    auto it = std::find_if(actions_.begin(), actions_.end(),
                           [action](const ActionPtr& a) { return a.get() == action; });
    if (it == actions_.end()) return;
    (*it)->markStopped();
    actions_.erase(it);
}

void Node::stopActionByTag(int actionTag) {
    auto it = std::find_if(actions_.begin(), actions_.end(),
                           [actionTag](const ActionPtr& a) { return a->tag() == actionTag; });
    if (it == actions_.end()) return;
    (*it)->markStopped();
    actions_.erase(it);
}

int Node::numberOfRunningActions() const {
    return static_cast<int>(actions_.size());
}

void Node::updateActions(double dt) {
    if (actions_.empty()) return;
    // Call-backs may start or stop actions on this node: work on a snapshot.
    const std::vector<ActionPtr> snapshot = actions_;
    for (const auto& action : snapshot) {
        if (action->isStopped()) continue;
        action->step(dt);
        // The step itself may have stopped the action, so that is checked again. Actions started
        // during this pass are not in the snapshot and get their first step on the next call.
        if (action->isDone() && !action->isStopped()) stopAction(action.get());
    }
}

void Node::scheduleOnce(std::function<void()> fn, double delaySeconds, const std::string& key) {
    Director::instance().scheduler().scheduleOnce(this, key, std::move(fn), delaySeconds);
}

void Node::schedule(std::function<void()> fn, double interval, const std::string& key) {
    Director::instance().scheduler().schedule(this, key, std::move(fn), interval);
}

void Node::unschedule(const std::string& key) {
    Director::instance().scheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::instance().scheduler().isScheduled(this, key);
}

void Node::visit(Image& target, const Affine& parentToTarget) {
    if (!visible_) return;
    const Affine toTarget = parentToTarget * nodeToParentTransform();
    if (childrenDrawnElsewhere_ > 0) return visitByDrawLevel(target, toTarget);
    size_t i = 0;
    for (; i < children_.size() && children_[i]->z_ < 0; ++i)
        children_[i]->visit(target, toTarget);
    draw(target, toTarget);
    for (; i < children_.size(); ++i)
        children_[i]->visit(target, toTarget);
}

// Sorts a temporary list and leaves children_ in z order. With children A, B and C at z 0, 1 and
// 2, giving A level 5 draws B, C, A; level -1 would put A behind the node's own picture. The
// stable sort keeps list order among equal levels.
void Node::visitByDrawLevel(Image& target, const Affine& toTarget) {
    const auto levelOf = [](const Node* n) { return n->drawLevel_.value_or(n->z_); };
    std::vector<Node*> order;
    order.reserve(children_.size());
    for (const auto& child : children_)
        order.push_back(child.get());
    std::stable_sort(order.begin(), order.end(),
                     [&](const Node* a, const Node* b) { return levelOf(a) < levelOf(b); });
    size_t i = 0;
    for (; i < order.size() && levelOf(order[i]) < 0; ++i)
        order[i]->visit(target, toTarget);
    draw(target, toTarget);
    for (; i < order.size(); ++i)
        order[i]->visit(target, toTarget);
}

} // namespace vt
