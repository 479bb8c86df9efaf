/*
 * Turns the calls of many pointers into one stream of events, appended to the caller's vector:
 * `down_` is cleared only where an Up is appended, so no Down follows another without an Up
 * between.
 */
#include "engine/platform/OneFinger.h"

#include <cmath>

namespace vt {

bool OneFinger::restsAt(double seconds) const {
    return down_ && !strayed_ && seconds - downAt_ >= kRestingSeconds;
}

void OneFinger::down(int64_t pointerId, Vec2 at, double seconds, std::vector<FingerEvent>& out) {
    if (down_) {
        if (pointerId == pointerId_ || !restsAt(seconds)) return;
        down_ = false;
        out.push_back({FingerEvent::Up, kAway});
    }
    down_ = true;
    strayed_ = false;
    pointerId_ = pointerId;
    start_ = last_ = at;
    downAt_ = seconds;
    out.push_back({FingerEvent::Down, at});
}

void OneFinger::move(int64_t pointerId, Vec2 at, std::vector<FingerEvent>& out) {
    if (!owns(pointerId)) return;
    // This latches until the next down: a finger 10 points away still counts as resting, one that
    // went 11 away and came back does not.
    if (std::hypot(at.x - start_.x, at.y - start_.y) > kRestingReach) strayed_ = true;
    last_ = at;
    out.push_back({FingerEvent::Move, at});
}

void OneFinger::up(int64_t pointerId, Vec2 at, std::vector<FingerEvent>& out) {
    if (!owns(pointerId)) return;
    last_ = at;
    release(out);
}

void OneFinger::cancel(int64_t pointerId, std::vector<FingerEvent>& out) {
    if (owns(pointerId)) release(out);
}

void OneFinger::release(std::vector<FingerEvent>& out) {
    if (!down_) return;
    down_ = false;
    out.push_back({FingerEvent::Up, last_});
}

} // namespace vt
