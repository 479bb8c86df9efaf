#pragma once
// Browser pointer events to the game's one finger: the first pointer down is the finger until it is
// lifted; others are ignored. A pointer that leaves the canvas, is cancelled, or is lost when the page
// hides, lifts the finger where it was last seen.

#include "engine/core/Geometry.h"

#include <vector>

namespace vt {

struct FingerEvent {
    enum Kind { Down, Move, Up } kind;
    Vec2 at; // design point
};

class WebPointer {
  public:
    enum class Phase { Down, Move, Up, Cancel, Leave };

    // `at` is already a design point.
    void handle(Phase phase, int pointerId, Vec2 at, std::vector<FingerEvent>& out);
    // The page was hidden or lost focus.
    void release(std::vector<FingerEvent>& out);
    bool isDown() const { return down_; }

  private:
    bool down_ = false;
    int pointerId_ = 0;
    Vec2 last_;
};

} // namespace vt
