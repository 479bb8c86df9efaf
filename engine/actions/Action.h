#pragma once
// Timed actions. Durations in seconds. An action runs on one node; make a new one for each node.

#include "engine/core/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vt {

class Node;

class Action {
  public:
    virtual ~Action() = default;
    // Binds the action to its node and takes the node's current values as the start.
    virtual void start(Node* target);
    // Advances by dt seconds; returns the part of dt left over once the action is done (0 otherwise).
    virtual double step(double dt) = 0;
    virtual bool isDone() const = 0;
    // Whole length in seconds (0 for instant actions; infinity for endless ones).
    virtual double duration() const { return 0; }

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    bool isStopped() const { return stopped_; }
    void markStopped() { stopped_ = true; }

  protected:
    Node* target_ = nullptr;

  private:
    int tag_ = -1;
    bool stopped_ = false;
};

using ActionPtr = std::shared_ptr<Action>;

// An action spread over a duration; subclasses map progress 0..1 to node changes.
class IntervalAction : public Action {
  public:
    explicit IntervalAction(double seconds) : duration_(seconds) {}
    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    double duration() const override { return duration_; }
    // Progress 0..1 (eased actions feed other values, slightly outside that range).
    virtual void update(double progress) = 0;

  private:
    double duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

// An action done at once when reached.
class InstantAction : public Action {
  public:
    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    virtual void perform() = 0;

  private:
    bool done_ = false;
};

// --- factories ---
ActionPtr moveTo(double seconds, Vec2 to);
ActionPtr moveBy(double seconds, Vec2 delta);
ActionPtr scaleTo(double seconds, float scale);
ActionPtr scaleTo(double seconds, float sx, float sy);
ActionPtr rotateTo(double seconds, float degrees); // turns the short way
ActionPtr rotateBy(double seconds, float degrees);
ActionPtr jumpTo(double seconds, Vec2 to, float height, int jumps);
ActionPtr jumpBy(double seconds, Vec2 delta, float height, int jumps);
ActionPtr fadeIn(double seconds);
ActionPtr fadeOut(double seconds);
ActionPtr fadeTo(double seconds, uint8_t opacity);
ActionPtr tintTo(double seconds, uint8_t r, uint8_t g, uint8_t b);
ActionPtr show();
ActionPtr hide();
ActionPtr flipX(bool flipped);
ActionPtr place(Vec2 at);
ActionPtr removeSelf();
ActionPtr delay(double seconds);
ActionPtr call(std::function<void()> fn);
ActionPtr sequence(std::vector<ActionPtr> actions);
template <class... A> ActionPtr sequence(ActionPtr first, A... rest) {
    return sequence(std::vector<ActionPtr>{std::move(first), std::move(rest)...});
}
ActionPtr spawn(std::vector<ActionPtr> actions);
// times == kRepeatEndless (4294967295) never ends.
inline constexpr uint32_t kRepeatEndless = 4294967295u;
ActionPtr repeat(ActionPtr action, uint32_t times);
ActionPtr repeatForever(ActionPtr action);
ActionPtr easeBackOut(ActionPtr action);
ActionPtr easeIn(ActionPtr action, float rate);
ActionPtr easeOut(ActionPtr action, float rate);
// Shows the pictures one after another on a sprite, `secondsPerFrame` each; keeps the last one.
ActionPtr animate(std::vector<std::string> frameFiles, double secondsPerFrame);
// Drives a progress timer's percentage.
ActionPtr progressFromTo(double seconds, float fromPercent, float toPercent);

} // namespace vt
