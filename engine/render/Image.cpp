#include "engine/render/Image.h"

#include <algorithm>

namespace vt {

Image::Image(int w, int h)
    : width_(std::max(w, 0)), height_(std::max(h, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0u) {
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
}

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return unpack(row(y)[x]);
}

void Image::setPixel(int x, int y, Color4B premultiplied) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    row(y)[x] = pack(premultiplied);
}

void Image::fill(Color4B premultiplied) {
    std::fill(pixels_.begin(), pixels_.end(), pack(premultiplied));
}

Image Image::flippedVertically() const {
    Image flipped(width_, height_);
    for (int y = 0; y < height_; ++y)
        std::copy_n(row(y), width_, flipped.row(height_ - 1 - y));
    return flipped;
}

} // namespace vt
