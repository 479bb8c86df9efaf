// The concrete actions behind the factories of Action.h.

#include "engine/actions/Action.h"

#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

#include <cmath>
#include <limits>

namespace vt {
namespace {

// In double, and exactly the end value at t == 1: a move that starts far away (a hint hand parked
// off screen) still lands on its point.
float lerp(float a, float b, double t) {
    // Returning b itself keeps rounding in the sum below from leaving the node slightly off its
    // target.
    if (t == 1.0) return b;
    // t is not clamped, so a curve that runs past 1 carries the value past b: a = 0, b = 100 and t
    // = 1.1 give 110.
    return static_cast<float>(a + (static_cast<double>(b) - a) * t);
}
Vec2 lerp(Vec2 a, Vec2 b, double t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

// Serves both moveTo and moveBy; relative_ decides whether to_ is a point or an offset. The start
// values live in the object, so one object can drive only one run at a time.
class MoveTo : public IntervalAction {
  public:
    MoveTo(double s, Vec2 to, bool relative) : IntervalAction(s), to_(to), relative_(relative) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->position();
        // The end is worked out at start, not at construction, so a repeated moveBy adds its
        // offset to wherever the last round ended: 0 to 10, then 10 to 20.
        end_ = relative_ ? from_ + to_ : to_;
    }
    // Computed from the two stored ends, not from the current position, so rounding does not build
    // up, but a position set elsewhere during the move is overwritten.
    void update(double p) override { target_->setPosition(lerp(from_, end_, p)); }

  private:
    Vec2 to_, from_, end_;
    bool relative_;
};

// Both axes run from the scale the node has when the action starts, so a node that is already
// stretched eases out of that shape without a jump.
class ScaleTo : public IntervalAction {
  public:
    ScaleTo(double s, float sx, float sy) : IntervalAction(s), endX_(sx), endY_(sy) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        fromX_ = t->scaleX();
        fromY_ = t->scaleY();
    }
    void update(double p) override { target_->setScale(lerp(fromX_, endX_, p), lerp(fromY_, endY_, p)); }

  private:
    float endX_, endY_, fromX_ = 1, fromY_ = 1;
};

class RotateTo : public IntervalAction {
  public:
    RotateTo(double s, float degrees, bool relative)
        : IntervalAction(s), angle_(degrees), relative_(relative) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->rotation();
        if (relative_) {
            // A relative turn keeps its full size and sign, so 720 makes two whole turns; folding
            // it as below would leave no turn at all.
            delta_ = angle_;
            return;
        }
        // The short way round, from the start angle brought into (-180, 180].
        from_ = std::fmod(from_, 360.0f);
        if (from_ > 180) from_ -= 360;
        if (from_ < -180) from_ += 360;
        // Start 10 and target 350 give 340 here, folded below to -20: the node turns back through
        // 0 and ends at -10, the same direction as 350. Code that reads the rotation afterwards
        // can find it whole turns away from the requested angle.
        delta_ = std::fmod(angle_ - from_, 360.0f);
        if (delta_ > 180) delta_ -= 360;
        if (delta_ < -180) delta_ += 360;
    }
    void update(double p) override { target_->setRotation(from_ + delta_ * static_cast<float>(p)); }

  private:
    float angle_, from_ = 0, delta_ = 0;
    bool relative_;
};

// A straight move from start to end with a row of equal arcs added to y. With absolute_ set,
// delta_ holds the landing point instead of an offset.
class JumpBy : public IntervalAction {
  public:
    // At least one jump: zero would keep frac at 0 and flatten the path, and a negative count
    // would turn the lift negative.
    JumpBy(double s, Vec2 delta, float height, int jumps, bool absolute)
        : IntervalAction(s), delta_(delta), height_(height), jumps_(std::max(1, jumps)), absolute_(absolute) {
    }
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->position();
        end_ = absolute_ ? delta_ : from_ + delta_;
    }
    void update(double p) override {
        // The place within the current hop, from 0 to 1. With two jumps, p = 0.25 gives 0.5, the
        // top of the first hop, and p = 0.5 gives 0, the touchdown between them.
        const double frac = std::fmod(p * jumps_, 1.0);
        // The parabola 4f(1 - f) is 0 at both ends and 1 in the middle, so the peak is exactly
        // height_. From p = 1 on the lift stays 0; an overshooting curve would otherwise begin
        // another hop.
        const double lift = p >= 1.0 ? 0.0 : height_ * 4 * frac * (1 - frac);
        const Vec2 at = lerp(from_, end_, p);
        target_->setPosition(at.x, at.y + static_cast<float>(lift));
    }

  private:
    Vec2 delta_, from_, end_;
    float height_;
    int jumps_;
    bool absolute_;
};

class FadeTo : public IntervalAction {
  public:
    FadeTo(double s, uint8_t to) : IntervalAction(s), to_(to) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->opacity();
    }
    void update(double p) override {
        // Rounds to nearest, where a bare cast would cut off: halfway from 255 to 0 is 127.5,
        // which becomes 128. Working from the stored start value keeps these roundings from adding
        // up over the frames.
        target_->setOpacity(static_cast<uint8_t>(std::lround(lerp(static_cast<float>(from_), to_, p))));
    }

  private:
    uint8_t to_, from_ = 255;
};

class TintTo : public IntervalAction {
  public:
    TintTo(double s, Color3B to) : IntervalAction(s), to_(to) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->color();
    }
    void update(double p) override {
        // Mixes one channel on its own with the same rounding as FadeTo, so all three channels
        // reach the target at the same moment.
        auto mix = [p](uint8_t a, uint8_t b) {
            return static_cast<uint8_t>(std::lround(lerp(float(a), float(b), p)));
        };
        target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
    }

  private:
    Color3B to_, from_;
};

// Changes nothing on the node; its length alone holds back whatever follows it in a sequence.
class Delay : public IntervalAction {
  public:
    explicit Delay(double s) : IntervalAction(s) {}
    void update(double) override {}
};

class Call : public InstantAction {
  public:
    explicit Call(std::function<void()> fn) : fn_(std::move(fn)) {}
    void perform() override {
        // An empty function is allowed and does nothing, so callers may pass an optional callback
        // straight through.
        if (fn_) fn_();
    }

  private:
    std::function<void()> fn_;
};

// A one-off change to the target node. Unlike Call it does not test fn_ before the call, so a
// factory must hand it a real function.
class NodeChange : public InstantAction {
  public:
    explicit NodeChange(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    void perform() override { fn_(target_); }

  private:
    std::function<void(Node*)> fn_;
};

// Runs its parts one after another. Null parts are dropped on construction, so callers can leave
// out a step by passing null, and the loops below need no null checks.
class Sequence : public Action {
  public:
    explicit Sequence(std::vector<ActionPtr> parts) : parts_(std::move(parts)) {
        std::erase(parts_, nullptr);
    }
    void start(Node* t) override {
        Action::start(t);
        index_ = 0;
        // Only the first part starts here. Each later one starts when its turn comes, so it reads
        // the position or opacity that the parts before it left behind.
        if (!parts_.empty()) parts_[0]->start(t);
    }
    double step(double dt) override {
        // Time left over by one part flows into the next, so nothing drifts; an instant part
        // (a call) runs as soon as the parts before it are done.
        while (index_ < parts_.size()) {
            // A part returns the time it did not use. With parts of 0.2 and 0.5 seconds and a step
            // of 0.3, the first returns 0.1 and the second starts with that.
            const double left = parts_[index_]->step(dt);
            // A call among the parts may stop this very sequence; checking right after the step
            // keeps the next part from starting.
            if (!parts_[index_]->isDone() || isStopped()) return 0;
            dt = left;
            if (++index_ < parts_.size()) parts_[index_]->start(target_);
            // With no time left, a part that has length waits for the next step, while parts
            // without length still run now. This way a call right after a move fires in the frame
            // in which the move ends.
            if (dt <= 0 && index_ < parts_.size() && parts_[index_]->duration() > 0) return 0;
        }
        return dt;
    }
    bool isDone() const override { return index_ >= parts_.size(); }
    double duration() const override {
        // Becomes infinite as soon as one part repeats endlessly. A total of 0 tells Repeat to run
        // the sequence only once per step.
        double total = 0;
        for (const auto& p : parts_)
            total += p->duration();
        return total;
    }

  private:
    std::vector<ActionPtr> parts_;
    size_t index_ = 0;
};

// Runs its parts side by side and is done when the last of them is. With no parts it is done at
// once and hands back the whole step.
class Spawn : public Action {
  public:
    explicit Spawn(std::vector<ActionPtr> parts) : parts_(std::move(parts)) { std::erase(parts_, nullptr); }
    void start(Node* t) override {
        Action::start(t);
        for (auto& p : parts_)
            p->start(t);
    }
    double step(double dt) override {
        double left = dt;
        // The smallest remainder belongs to the part that ended last: parts of 0.2 and 0.3 seconds
        // in a step of 0.5 leave 0.3 and 0.2, so 0.2 passes on. Finished parts are skipped and do
        // not lower it.
        for (auto& p : parts_)
            if (!p->isDone()) left = std::min(left, p->step(dt));
        return isDone() ? left : 0;
    }
    bool isDone() const override {
        for (const auto& p : parts_)
            if (!p->isDone()) return false;
        return true;
    }
    double duration() const override {
        double longest = 0;
        for (const auto& p : parts_)
            longest = std::max(longest, p->duration());
        return longest;
    }

  private:
    std::vector<ActionPtr> parts_;
};

// Restarts one inner action until the count is reached. A count of 0 is done from the start, and a
// null inner action passes its time through untouched.
class Repeat : public Action {
  public:
    Repeat(ActionPtr inner, uint32_t times) : inner_(std::move(inner)), times_(times) {}
    void start(Node* t) override {
        Action::start(t);
        count_ = 0;
        if (inner_) inner_->start(t);
    }
    double step(double dt) override {
        if (!inner_ || isDone()) return dt;
        // An inner action without length repeats once a frame, never in a tight loop.
        const bool instantInner = inner_->duration() <= 0;
        // Several short rounds may fit in one step. The limit of 1000 bounds the work when the
        // inner action is tiny compared with dt; time still left then is dropped.
        for (int guard = 0; guard < 1000; ++guard) {
            const double left = inner_->step(dt);
            if (!inner_->isDone() || isStopped()) return 0;
            // Endless runs are not counted, so the counter cannot wrap round however long they
            // last.
            if (!endless()) ++count_;
            // The remainder goes back to an enclosing sequence. Three rounds of 0.2 seconds with
            // steps of 0.5 finish in the second step and return 0.4.
            if (isDone()) return left;
            // The restart makes the inner action read its start values again: a moveBy travels on
            // each round, while a moveTo that has arrived stays where it is.
            inner_->start(target_);
            dt = left;
            if (dt <= 0 || instantInner) return 0;
        }
        return 0;
    }
    bool isDone() const override { return !endless() && count_ >= times_; }
    double duration() const override {
        return endless() ? std::numeric_limits<double>::infinity() : inner_->duration() * times_;
    }

  private:
    bool endless() const { return times_ == kRepeatEndless; }
    ActionPtr inner_;
    uint32_t times_;
    uint32_t count_ = 0;
};

// Drives an interval action's progress through an easing curve.
class Ease : public IntervalAction {
  public:
    // The base class is initialised before the members, so inner is still valid when its duration
    // is read and is moved from only afterwards.
    Ease(std::shared_ptr<IntervalAction> inner, std::function<double(double)> curve)
        : IntervalAction(inner->duration()), inner_(std::move(inner)), curve_(std::move(curve)) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        inner_->start(t);
    }
    // The inner action is never stepped, only given curved progress, so this object alone keeps
    // the time. The end is forced to exactly 1, whatever rounding the curve has there.
    void update(double p) override { inner_->update(p >= 1.0 ? 1.0 : curve_(p)); }

  private:
    std::shared_ptr<IntervalAction> inner_;
    std::function<double(double)> curve_;
};

ActionPtr ease(ActionPtr action, std::function<double(double)> curve) {
    auto interval = std::dynamic_pointer_cast<IntervalAction>(action);
    // A null action also ends up here and comes back as null, which sequence and spawn then drop.
    if (!interval) return action; // easing a sequence or an instant action: leave its timing as it is
    return std::make_shared<Ease>(std::move(interval), std::move(curve));
}

class Animate : public IntervalAction {
  public:
    Animate(std::vector<std::string> frames, double perFrame)
        : IntervalAction(perFrame * static_cast<double>(frames.size())), frames_(std::move(frames)) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        // No frame counts as shown yet, so every run sets its first picture again, even if the
        // texture was changed in between.
        shown_ = -1;
    }
    void update(double p) override {
        auto* sprite = dynamic_cast<Sprite*>(target_);
        if (!sprite || frames_.empty()) return;
        const int n = static_cast<int>(frames_.size());
        // With four frames, p = 0.5 shows index 2. At p = 1 the product is 4, so the minimum holds
        // it on the last frame, 3.
        const int index = std::min(n - 1, static_cast<int>(p * n));
        // Many updates fall within one frame; leaving early saves a texture lookup on each of
        // them.
        if (index == shown_) return;
        shown_ = index;
        sprite->setTexture(frames_[static_cast<size_t>(index)]);
    }

  private:
    std::vector<std::string> frames_;
    int shown_ = -1;
};

// Both ends are given by the caller, so unlike the other actions it ignores the value the node has
// at start. On a node that is not a ProgressTimer it only takes up time.
class ProgressTo : public IntervalAction {
  public:
    ProgressTo(double s, float from, float to) : IntervalAction(s), from_(from), to_(to) {}
    void update(double p) override {
        if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(lerp(from_, to_, p));
    }

  private:
    float from_, to_;
};

} // namespace

ActionPtr moveTo(double s, Vec2 to) {
    return std::make_shared<MoveTo>(s, to, false);
}
ActionPtr moveBy(double s, Vec2 delta) {
    return std::make_shared<MoveTo>(s, delta, true);
}
ActionPtr scaleTo(double s, float scale) {
    return std::make_shared<ScaleTo>(s, scale, scale);
}
ActionPtr scaleTo(double s, float sx, float sy) {
    return std::make_shared<ScaleTo>(s, sx, sy);
}
ActionPtr rotateTo(double s, float degrees) {
    return std::make_shared<RotateTo>(s, degrees, false);
}
ActionPtr rotateBy(double s, float degrees) {
    return std::make_shared<RotateTo>(s, degrees, true);
}
ActionPtr jumpTo(double s, Vec2 to, float height, int jumps) {
    return std::make_shared<JumpBy>(s, to, height, jumps, true);
}
ActionPtr jumpBy(double s, Vec2 delta, float height, int jumps) {
    return std::make_shared<JumpBy>(s, delta, height, jumps, false);
}
// Starts from the current opacity, not from 0, so a node that is already opaque shows no change.
ActionPtr fadeIn(double s) {
    return std::make_shared<FadeTo>(s, 255);
}
ActionPtr fadeOut(double s) {
    return std::make_shared<FadeTo>(s, 0);
}
ActionPtr fadeTo(double s, uint8_t opacity) {
    return std::make_shared<FadeTo>(s, opacity);
}
ActionPtr tintTo(double s, uint8_t r, uint8_t g, uint8_t b) {
    return std::make_shared<TintTo>(s, Color3B{r, g, b});
}
ActionPtr show() {
    return std::make_shared<NodeChange>([](Node* n) { n->setVisible(true); });
}
ActionPtr hide() {
    return std::make_shared<NodeChange>([](Node* n) { n->setVisible(false); });
}
ActionPtr flipX(bool flipped) {
    return std::make_shared<NodeChange>([flipped](Node* n) {
        // Other node types are left alone, so the action can sit in a sequence run on any node.
        if (auto* s = dynamic_cast<Sprite*>(n)) s->setFlippedX(flipped);
    });
}
ActionPtr place(Vec2 at) {
    return std::make_shared<NodeChange>([at](Node* n) { n->setPosition(at); });
}
ActionPtr removeSelf() {
    return std::make_shared<NodeChange>([](Node* n) { n->removeFromParent(); });
}
ActionPtr delay(double s) {
    return std::make_shared<Delay>(s);
}
ActionPtr call(std::function<void()> fn) {
    return std::make_shared<Call>(std::move(fn));
}
ActionPtr sequence(std::vector<ActionPtr> actions) {
    return std::make_shared<Sequence>(std::move(actions));
}
ActionPtr spawn(std::vector<ActionPtr> actions) {
    return std::make_shared<Spawn>(std::move(actions));
}
ActionPtr repeat(ActionPtr action, uint32_t times) {
    return std::make_shared<Repeat>(std::move(action), times);
}
ActionPtr repeatForever(ActionPtr action) {
    return repeat(std::move(action), kRepeatEndless);
}

ActionPtr easeBackOut(ActionPtr action) {
    return ease(std::move(action), [](double t) {
        constexpr double overshoot = 1.70158;
        const double u = t - 1;
        // Starts at 0 and ends at 1 but goes beyond in between: t = 0.5 gives about 1.088, so a
        // move passes its point by almost 9 percent and comes back.
        return u * u * ((overshoot + 1) * u + overshoot) + 1;
    });
}
ActionPtr easeIn(ActionPtr action, float rate) {
    // Rates above 1 start slowly: with rate 2, half the time gives a quarter of the way.
    return ease(std::move(action), [rate](double t) { return std::pow(t, static_cast<double>(rate)); });
}
ActionPtr easeOut(ActionPtr action, float rate) {
    // The inverse of easeIn's curve: with rate 2, a quarter of the time already covers half the
    // way.
    return ease(std::move(action), [rate](double t) { return std::pow(t, 1.0 / rate); });
}
ActionPtr animate(std::vector<std::string> frameFiles, double secondsPerFrame) {
    return std::make_shared<Animate>(std::move(frameFiles), secondsPerFrame);
}
ActionPtr progressFromTo(double s, float fromPercent, float toPercent) {
    return std::make_shared<ProgressTo>(s, fromPercent, toPercent);
}

} // namespace vt
