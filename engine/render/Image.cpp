#include "engine/render/Image.h"

#include <algorithm>
#include <atomic>

namespace vt {

namespace {
ImageStamp freshStamp() {
    static std::atomic<uint64_t> next{1};
    return {next.fetch_add(1, std::memory_order_relaxed), 0};
}
} // namespace

PixelRect PixelRect::intersection(const PixelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

Image::Image(int w, int h)
    : width_(std::max(w, 0)), height_(std::max(h, 0)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0u), stamp_(freshStamp()) {
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
}

Image::Image(const Image& other)
    : width_(other.width_), height_(other.height_), pixels_(other.pixels_), stamp_(freshStamp()),
      clip_(other.clip_) {}

Image& Image::operator=(const Image& other) {
    if (this == &other) return *this;
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = other.pixels_;
    clip_ = other.clip_;
    stamp_ = freshStamp();
    return *this;
}

Image::Image(Image&& other) noexcept
    : width_(other.width_), height_(other.height_), pixels_(std::move(other.pixels_)), stamp_(other.stamp_),
      clip_(std::move(other.clip_)) {
    other.width_ = other.height_ = 0;
    other.pixels_.clear();
    other.stamp_ = freshStamp();
}

Image& Image::operator=(Image&& other) noexcept {
    if (this == &other) return *this;
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = std::move(other.pixels_);
    clip_ = std::move(other.clip_);
    stamp_ = other.stamp_;
    other.width_ = other.height_ = 0;
    other.pixels_.clear();
    other.stamp_ = freshStamp();
    return *this;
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
    ++stamp_.version;
    std::fill(pixels_.begin(), pixels_.end(), pack(premultiplied));
}

Image Image::flippedVertically() const {
    Image flipped(width_, height_);
    for (int y = 0; y < height_; ++y)
        std::copy_n(row(y), width_, flipped.row(height_ - 1 - y));
    return flipped;
}

} // namespace vt
