#pragma once
// The still part of a scene kept as a picture: the frame as its first drawing calls leave it, when
// those stay the same frame after frame while later ones change (a backdrop and a craft under a burst
// of confetti). A changed rectangle is then copied from the picture and only the later calls drawn.
// A few small calls among the first may move (a lamp swinging under a night sky): the picture leaves
// them out, and serves only the rectangles none of them reaches.

#include "engine/director/PictureInPieces.h"
#include "engine/render/Renderer.h"

#include <cstddef>
#include <vector>

namespace vt {

class StillPart {
  public:
    // Follows one frame's `calls` (`last`: the last frame's, empty when the frame does not follow on
    // from it), as they are about to be drawn into `target` over `redrawn` pixels; makes a piece of the
    // picture when it is worth having. Returns how many leading calls the picture stands for (0: it is
    // not ready), those in gaps() left out.
    size_t follow(const std::vector<DrawCall>& calls, const std::vector<DrawCall>& last, const Image& target,
                  int redrawn);
    // The leading calls the picture leaves out, in order.
    const std::vector<size_t>& gaps() const { return gaps_; }
    // Copies the picture into `target` inside its clip.
    void copyInto(Image& target) const;
    void forget();

  private:
    static constexpr int kSteadyFrames = 3; // the still part has to stay still this long first
    static constexpr int kBands = 4;        // the picture is drawn over this many frames
    static constexpr size_t kMostGaps = 4;  // moving calls it may leave out, reaching this share at most:
    static constexpr int kGapsShare = 8;    // an eighth of the frame

    struct Layout {
        size_t calls = 0; // leading calls, of which
        std::vector<size_t> gaps;
        bool operator==(const Layout&) const = default;
    };
    static Layout layoutOf(const std::vector<DrawCall>& calls, const std::vector<DrawCall>& last,
                           const Image& target);
    bool stillHolds(const std::vector<DrawCall>& calls, const std::vector<DrawCall>& last) const;
    void drawBand(const std::vector<DrawCall>& calls);

    PictureInPieces memory_;
    Image picture_;
    size_t calls_ = 0; // the leading calls the picture is of (0: none)
    std::vector<size_t> gaps_;
    int drawnRows_ = 0;
    Layout candidate_; // what stayed the same lately, and for how many frames
    int steadyFrames_ = 0;
};

} // namespace vt
