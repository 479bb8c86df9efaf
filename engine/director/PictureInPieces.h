#pragma once
// A picture made a piece at a time: its fresh memory costs a page fault a page at the first touch,
// which spread over frames with time to spare never lands in one.

#include "engine/render/Image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vt {

class PictureInPieces {
  public:
    static constexpr size_t kPieceBytes = size_t{256} << 10;

    // True when `picture` is a w x h one already; else makes `pieceBytes` more of one, and once it is
    // whole, `picture` becomes it (cleared to transparent).
    bool step(Image& picture, int w, int h, size_t pieceBytes = kPieceBytes);

  private:
    std::vector<uint32_t> made_;
};

} // namespace vt
