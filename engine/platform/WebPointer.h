#pragma once
// Browser pointer events to the game's one finger (OneFinger: the first pointer down is the finger
// until it is lifted, unless it rests while another comes). A pointer that leaves the canvas, is
// cancelled, or is lost when the page hides, lifts the finger where it was last seen.

#include "engine/platform/OneFinger.h"

#include <vector>

namespace vt {

class WebPointer {
  public:
    enum class Phase { Down, Move, Up, Cancel, Leave };

    // `at` is already a design point; `seconds` the page's steady clock.
    void handle(Phase phase, int pointerId, Vec2 at, double seconds, std::vector<FingerEvent>& out);
    // The page was hidden or lost focus.
    void release(std::vector<FingerEvent>& out) { finger_.release(out); }
    bool isDown() const { return finger_.isDown(); }

  private:
    OneFinger finger_;
};

} // namespace vt
