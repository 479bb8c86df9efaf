#pragma once
// The still part of a scene kept as a picture: the frame as its first drawing calls leave it, when
// those stay the same frame after frame while later ones change (a backdrop and a craft under a burst
// of confetti). A changed rectangle is then copied from the picture and only the later calls drawn.

#include "engine/director/PictureInPieces.h"
#include "engine/render/Renderer.h"

#include <cstddef>
#include <vector>

namespace vt {

class StillPart {
  public:
    // Follows one frame's `calls`, of which the first `unchanged` are as in the last frame, as they are
    // about to be drawn into `target` over `redrawn` pixels; makes a piece of the picture when it is
    // worth having. Returns how many leading calls the picture holds now (0: it is not ready).
    size_t follow(const std::vector<DrawCall>& calls, size_t unchanged, const Image& target, int redrawn);
    // Copies the picture into `target` inside its clip.
    void copyInto(Image& target) const;
    void forget();

  private:
    static constexpr int kSteadyFrames = 3; // the still part has to stay still this long first
    static constexpr int kBands = 4;        // the picture is drawn over this many frames

    PictureInPieces memory_;
    Image picture_;
    size_t calls_ = 0; // the leading calls the picture is of (0: none)
    int drawnRows_ = 0;
    size_t candidate_ = 0; // the leading calls that stayed the same lately, and for how many frames
    int steadyFrames_ = 0;
};

} // namespace vt
