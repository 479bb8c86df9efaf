#pragma once
// Many pointers to the game's one finger. The first pointer down is the finger until it lifts; others
// are ignored, except that a finger resting still (a thumb holding the tablet's edge, a palm that landed
// first) gives way to a new one: it is lifted away from the screen, so that it presses nothing, and
// the new pointer becomes the finger.

#include "engine/core/Geometry.h"

#include <cstdint>
#include <vector>

namespace vt {

struct FingerEvent {
    enum Kind { Down, Move, Up } kind;
    Vec2 at; // design point
};

class OneFinger {
  public:
    // A finger rests when it has stayed this close to where it went down (design points) ...
    static constexpr float kRestingReach = 10;
    // ... for at least this long.
    static constexpr double kRestingSeconds = 0.3;
    // Where a finger set aside is lifted: off every screen, so that no button takes it for a tap.
    static constexpr Vec2 kAway{-100000, -100000};

    // `seconds` is any steady clock, the same for every call.
    void down(int64_t pointerId, Vec2 at, double seconds, std::vector<FingerEvent>& out);
    void move(int64_t pointerId, Vec2 at, std::vector<FingerEvent>& out);
    void up(int64_t pointerId, Vec2 at, std::vector<FingerEvent>& out);
    // Lifted where it was last seen (a cancelled pointer's own position is not to be trusted).
    void cancel(int64_t pointerId, std::vector<FingerEvent>& out);
    // Whatever finger is down is lifted where it was last seen: the window or page lost focus.
    void release(std::vector<FingerEvent>& out);

    bool isDown() const { return down_; }
    bool owns(int64_t pointerId) const { return down_ && pointerId == pointerId_; }

  private:
    bool restsAt(double seconds) const;

    bool down_ = false;
    bool strayed_ = false; // moved past the resting reach since it went down
    int64_t pointerId_ = 0;
    Vec2 start_;
    Vec2 last_;
    double downAt_ = 0;
};

} // namespace vt
