/*
 * Counts down the timers of running targets by each update's dt and fires those that run out, at
 * most once an update. Cancelling only sets a flag, and update() erases flagged timers at its end,
 * so a callback may schedule or cancel without shifting the entries being walked. Targets are raw
 * pointers, so a node's timers must be cancelled before it dies.
 */
#include "engine/director/Scheduler.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace vt {

namespace {
// Absorbs rounding in summed frame times, so a timer a hair short of zero fires now, not a frame
// later.
constexpr double kDueEpsilon = 1e-7;
}

void Scheduler::scheduleOnce(Node* target, const std::string& key, std::function<void()> fn, double delay) {
    unschedule(target, key);
    timers_.push_back({target, key, std::move(fn), delay, delay, false, false, nextId_++});
}

void Scheduler::schedule(Node* target, const std::string& key, std::function<void()> fn, double interval) {
    unschedule(target, key);
    timers_.push_back({target, key, std::move(fn), interval, interval, true, false, nextId_++});
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    for (auto& t : timers_)
        if (t.target == target && t.key == key) t.cancelled = true;
}

void Scheduler::unscheduleAll(Node* target) {
    for (auto& t : timers_)
        if (t.target == target) t.cancelled = true;
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return !t.cancelled && t.target == target && t.key == key; });
}

double Scheduler::secondsUntilNextTimer() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& t : timers_)
        if (!t.cancelled && t.target->isRunning()) soonest = std::min(soonest, std::max(t.remaining, 0.0));
    return soonest;
}

void Scheduler::update(double dt) {
    // Timers asked for during this update start counting on the next one.
    const size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
        // The flag is tested first, so a cancelled timer's target is not dereferenced.
        if (timers_[i].cancelled || !timers_[i].target->isRunning()) continue;
        timers_[i].remaining -= dt;
        if (timers_[i].remaining > kDueEpsilon) continue;
        std::function<void()> fn = timers_[i].fn; // the vector may grow while it runs
        // The overshoot carries over: an interval of 0.5 under steps of 0.3 goes 0.2, -0.1
        // (fires), then 0.4.
        if (timers_[i].repeat)
            timers_[i].remaining += std::max(timers_[i].interval, 0.0);
        else
            timers_[i].cancelled = true;
        // Holds a shared target until the callback returns, even if that drops its last other
        // owner.
        auto keepAlive = timers_[i].target->weak_from_this().lock();
        if (fn) fn();
    }
    std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

} // namespace vt
