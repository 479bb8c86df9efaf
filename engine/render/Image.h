#pragma once
// A premultiplied RGBA8 picture. Row 0 is the top row, except in render textures (see RenderTexture).

#include "engine/core/Color.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vt {

class Image {
  public:
    Image() = default;
    // A w x h picture cleared to transparent black.
    Image(int w, int h);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }

    // Packed premultiplied pixel: bytes r, g, b, a in memory order (0xAABBGGRR on little-endian).
    uint32_t* row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const uint32_t* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    uint32_t* data() { return pixels_.data(); }
    const uint32_t* data() const { return pixels_.data(); }

    Color4B pixel(int x, int y) const;
    void setPixel(int x, int y, Color4B premultiplied);
    void fill(Color4B premultiplied);
    // Returns a copy with the rows in reverse order.
    Image flippedVertically() const;

    static constexpr uint32_t pack(Color4B c) {
        return static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 |
               static_cast<uint32_t>(c.b) << 16 | static_cast<uint32_t>(c.a) << 24;
    }
    static constexpr Color4B unpack(uint32_t p) {
        return {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16),
                static_cast<uint8_t>(p >> 24)};
    }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

} // namespace vt
