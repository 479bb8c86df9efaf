#include "engine/platform/WebPointer.h"

namespace vt {

void WebPointer::handle(Phase phase, int pointerId, Vec2 at, std::vector<FingerEvent>& out) {
    if (phase == Phase::Down) {
        if (down_) return;
        down_ = true;
        pointerId_ = pointerId;
        last_ = at;
        out.push_back({FingerEvent::Down, at});
        return;
    }
    if (!down_ || pointerId != pointerId_) return;
    if (phase == Phase::Move) {
        last_ = at;
        out.push_back({FingerEvent::Move, at});
        return;
    }
    // A cancelled pointer's position is not to be trusted; the finger comes up where it was last seen.
    if (phase == Phase::Up) last_ = at;
    release(out);
}

void WebPointer::release(std::vector<FingerEvent>& out) {
    if (!down_) return;
    down_ = false;
    out.push_back({FingerEvent::Up, last_});
}

} // namespace vt
