/*
 * Fills a zeroed pixel buffer a piece per call and gives it to the picture only once whole.
 */
#include "engine/director/PictureInPieces.h"

#include <algorithm>
#include <utility>

namespace vt {

bool PictureInPieces::step(Image& picture, int w, int h, size_t pieceBytes) {
    if (picture.width() == w && picture.height() == h) return true;
    const size_t pixels = static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0));
    if (made_.capacity() != pixels) {
        made_ = {};
        made_.reserve(pixels); // reserved, not touched
    }
    const size_t piece = std::max<size_t>(pieceBytes / sizeof(uint32_t), 1);
    // At the default 256 KiB a piece is 65536 pixels, so a 1024 x 768 picture takes 12 calls.
    made_.resize(std::min(pixels, made_.size() + piece)); // the first touch of this piece
    if (made_.size() < pixels) return false;
    picture = Image(w, h, std::exchange(made_, {}));
    return true;
}

} // namespace vt
