#include "engine/render/TextOutline.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vt {
namespace {

struct Tap {
    int dx = 0, dy = 0;
    uint32_t weight = 0; // 0..256: how much of the pixel at this offset the halo reaches
};

// The round brush of the halo, its edge one pixel soft.
std::vector<Tap> brushOf(float radius, int reach) {
    std::vector<Tap> taps;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            const float weight = std::clamp(radius + 0.5f - distance, 0.0f, 1.0f);
            if (weight > 0) taps.push_back({dx, dy, static_cast<uint32_t>(std::lround(weight * 256))});
        }
    return taps;
}

// The halo's coverage: the strongest glyph coverage the brush reaches from each pixel. A glyph's edge
// pixels count as solid from half coverage on, so that the halo is as thick from the edge the eye sees
// as from the glyph's inside.
std::vector<uint8_t> haloCoverage(const Image& text, int pad, const std::vector<Tap>& brush, int width,
                                  int height) {
    std::vector<uint8_t> halo(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < text.height(); ++y) {
        const uint32_t* row = text.row(y);
        for (int x = 0; x < text.width(); ++x) {
            const uint32_t alpha = std::min<uint32_t>(255, (row[x] >> 24) * 2);
            if (alpha == 0) continue;
            for (const Tap& tap : brush) {
                uint8_t& out = halo[static_cast<size_t>(y + pad + tap.dy) * width + (x + pad + tap.dx)];
                out = std::max<uint8_t>(out, static_cast<uint8_t>((alpha * tap.weight) >> 8));
            }
        }
    }
    return halo;
}

uint32_t channel(uint32_t value, uint32_t coverage) {
    return (value * coverage + 127) / 255;
}

} // namespace

int outlinePadding(const TextOutline& outline) {
    return outline.enabled() ? static_cast<int>(std::ceil(outline.width)) + 1 : 0;
}

Image outlineText(const Image& text, const TextOutline& outline) {
    const int pad = outlinePadding(outline);
    if (text.empty() || pad == 0) return text;
    const int width = text.width() + 2 * pad, height = text.height() + 2 * pad;
    const std::vector<uint8_t> halo = haloCoverage(text, pad, brushOf(outline.width, pad), width, height);
    const uint32_t haloAlpha = outline.colour.a;
    Image out(width, height);
    uint32_t* pixels = out.data();
    for (int y = 0; y < height; ++y) {
        const int ty = y - pad;
        for (int x = 0; x < width; ++x) {
            const int tx = x - pad;
            const bool inside = ty >= 0 && ty < text.height() && tx >= 0 && tx < text.width();
            const uint32_t fill = inside ? text.row(ty)[tx] >> 24 : 0;
            const uint32_t under =
                channel(channel(halo[static_cast<size_t>(y) * width + x], haloAlpha), 255 - fill);
            // White text over the halo, premultiplied.
            const uint32_t r = fill + channel(outline.colour.r, under);
            const uint32_t g = fill + channel(outline.colour.g, under);
            const uint32_t b = fill + channel(outline.colour.b, under);
            pixels[static_cast<size_t>(y) * width + x] = r | g << 8 | b << 16 | (fill + under) << 24;
        }
    }
    return out;
}

} // namespace vt
