#pragma once
// The scene-graph node: transform, drawing order, actions, timers.

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vt {

class Action;
class Image;
class JsonObject;

class Node : public std::enable_shared_from_this<Node> {
  public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::shared_ptr<Node> create() { return std::make_shared<Node>(); }

    // --- transform ---
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    float positionX() const { return position_.x; }
    float positionY() const { return position_.y; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }

    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s) { contentSize_ = s; }

    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // The uniform scale; with differing axes it reports the horizontal one.
    float scale() const { return scaleX_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    void setScaleX(float sx) { scaleX_ = sx; }
    void setScaleY(float sy) { scaleY_ = sy; }
    // Degrees, clockwise positive.
    float rotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }

    // --- looks ---
    uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    Color3B color() const { return color_; }
    void setColor(Color3B c) { color_ = c; }
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    // --- identity ---
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    // The class name, without namespaces ("Sprite", "Main_Screen").
    std::string className() const;

    // --- hierarchy ---
    template <class T> T* addChild(std::shared_ptr<T> child, int z = 0) {
        T* raw = child.get();
        attachChild(std::move(child), z);
        return raw;
    }
    template <class T> T* addChild(std::shared_ptr<T> child, int z, int tag) {
        child->setTag(tag);
        return addChild(std::move(child), z);
    }
    void removeChild(Node* child);
    void removeFromParent();
    void removeAllChildren();
    Node* parent() const { return parent_; }
    // Children in drawing order: by z, then by order of arrival.
    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
    Node* childByName(const std::string& n) const;
    Node* childByTag(int t) const;
    int localZOrder() const { return z_; }
    void setLocalZOrder(int z);
    // Draws among its siblings as if its z were `level` (none: its own z); its z, and so the order in
    // which touches and dumps see it, stays as it is.
    void setDrawLevel(std::optional<int> level);
    std::optional<int> drawLevel() const { return drawLevel_; }
    // The scene this node belongs to, or null.
    Node* root();

    // True while the node is part of the running scene; actions and timers run only then.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();

    // --- spaces ---
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const { return worldToNodeTransform().apply(worldPoint); }
    Vec2 convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }
    // The content rectangle through the node-to-parent transform; empty at scale 0.
    Rect boundingBox() const;
    Rect worldBoundingBox() const;

    // --- actions ---
    Action* runAction(std::shared_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int actionTag);
    int numberOfRunningActions() const;
    // Advances this node's actions (called by the director for nodes of the running scene).
    void updateActions(double dt);
    // Per-frame work of the node itself (particles); called like updateActions.
    virtual void update(double /*dt*/) {}
    // True while update() would change what the node shows (live particles), so frames keep coming.
    virtual bool isAnimating() const { return false; }

    // --- timers (keyed by this node and `key`) ---
    void scheduleOnce(std::function<void()> fn, double delay, const std::string& key);
    void schedule(std::function<void()> fn, double interval, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;

    // --- drawing ---
    // Draws this subtree into `target`; `parentToTarget` maps the parent's space to target pixels.
    void visit(Image& target, const Affine& parentToTarget);
    virtual void draw(Image& /*target*/, const Affine& /*nodeToTarget*/) {}

    // --- automation ---
    // The picture it shows (file name), for dumps; empty when none.
    virtual std::string dumpFile() const { return {}; }
    // Extra fields of this node's dump line (labels add "text").
    virtual void dumpExtra(JsonObject& /*out*/) const {}

  protected:
    void attachChild(std::shared_ptr<Node> child, int z);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();
    bool visible_ = true;

  private:
    void setRunningRecursive(bool running);
    void visitByDrawLevel(Image& target, const Affine& toTarget);

    int tag_ = -1;
    std::string name_;
    int z_ = 0;
    std::optional<int> drawLevel_;
    int childrenDrawnElsewhere_ = 0; // children with a draw level of their own
    Node* parent_ = nullptr;
    bool running_ = false;
    std::vector<std::shared_ptr<Node>> children_;
    std::vector<std::shared_ptr<Action>> actions_;
};

using NodePtr = std::shared_ptr<Node>;

} // namespace vt
