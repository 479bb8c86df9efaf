#pragma once
// A premultiplied RGBA8 picture. Row 0 is the top row, except in render textures (see RenderTexture).

#include "engine/core/Color.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vt {

// Whole pixels [x0, x1) x [y0, y1), row 0 on top.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    int area() const { return empty() ? 0 : (x1 - x0) * (y1 - y0); }
    bool intersects(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelRect intersection(const PixelRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    bool operator==(const PixelRect&) const = default;
};

// Which pixels an image holds: equal stamps mean equal pixels. Any write access makes a new one.
struct ImageStamp {
    uint64_t id = 0;
    uint64_t version = 0;
    bool operator==(const ImageStamp&) const = default;
};

class Image {
  public:
    Image() = default;
    // A w x h picture cleared to transparent black.
    Image(int w, int h);
    // A w x h picture of `pixels`, packed, row 0 first (cleared to transparent when they are too few).
    Image(int w, int h, std::vector<uint32_t> pixels);
    Image(const Image& other);
    Image& operator=(const Image& other);
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    ~Image() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }

    // Packed premultiplied pixel: bytes r, g, b, a in memory order (0xAABBGGRR on little-endian).
    // Writable access counts as a change of the pixels.
    uint32_t* row(int y) {
        unknownWrite_ = ++stamp_.version;
        return pixels_.data() + static_cast<size_t>(y) * width_;
    }
    const uint32_t* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    uint32_t* data() {
        unknownWrite_ = ++stamp_.version;
        return pixels_.data();
    }
    const uint32_t* data() const { return pixels_.data(); }
    ImageStamp stamp() const { return stamp_; }
    // One change of the pixels inside `box` (the renderer announces its writes so), then the pixels.
    uint32_t* beginWrite(const PixelRect& box);
    // Every pixel written since the picture had version `since` lies in this box (all of the picture
    // when that is no longer known); empty when nothing was.
    PixelRect changedSince(uint64_t since) const;

    // Disjoint rectangles the renderer may draw into; none means the whole picture.
    void setClip(std::vector<PixelRect> rects) { clip_ = std::move(rects); }
    void clearClip() { clip_.clear(); }
    const std::vector<PixelRect>& clip() const { return clip_; }
    PixelRect bounds() const { return {0, 0, width_, height_}; }

    // True when every pixel has full alpha (worked out once per version of the pixels).
    bool opaque() const;
    // True when every pixel is `colour` (a dimmer), worked out once per version of the pixels.
    bool oneColour(uint32_t& colour) const;
    // True when every pixel on the picture's edge is transparent black (most art), worked out once per
    // version of the pixels.
    bool edgesClear() const;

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
    void forgetWrites();

    ImageStamp stamp_;
    std::vector<PixelRect> clip_;
    // The last writes with known boxes; versions up to `unlogged_` are not in it.
    struct Write {
        uint64_t version;
        PixelRect box;
    };
    std::vector<Write> writes_;
    uint64_t unlogged_ = 0;
    uint64_t unknownWrite_ = 0; // the last version written without a box
    mutable ImageStamp opacityKnownFor_;
    mutable bool opaque_ = false;
    mutable ImageStamp colourKnownFor_;
    mutable bool oneColour_ = false;
    mutable ImageStamp edgesKnownFor_;
    mutable bool edgesClear_ = false;
};

} // namespace vt
