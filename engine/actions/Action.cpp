#include "engine/actions/Action.h"

#include <algorithm>

namespace vt {

namespace {
// Absorbs the rounding of many 1/60 s steps so that 0.2 s ends on the 12th frame.
constexpr double kTimeEpsilon = 1e-7;
} // namespace

void Action::start(Node* target) {
    target_ = target;
}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
    if (duration_ <= 0) {
        // Nothing to wait for; the change happens on the first step.
    }
}

double IntervalAction::step(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (duration_ <= 0 || elapsed_ >= duration_ - kTimeEpsilon) {
        update(1.0);
        done_ = true;
        return std::max(0.0, elapsed_ - std::max(duration_, 0.0));
    }
    update(elapsed_ / duration_);
    return 0;
}

void InstantAction::start(Node* target) {
    Action::start(target);
    done_ = false;
}

double InstantAction::step(double dt) {
    if (!done_) {
        done_ = true;
        perform();
    }
    return dt;
}

} // namespace vt
