#include "engine/assets/GlyphFont.h"

#include "engine/render/Renderer.h"

#include <algorithm>

namespace vt {

float GlyphFont::runWidth(const std::u32string& run) {
    float width = 0;
    for (size_t i = 0; i < run.size(); ++i) {
        if (i > 0) width += kerning(run[i - 1], run[i]);
        width += advance(run[i]);
    }
    return width;
}

void GlyphFont::drawRun(Image& target, const std::u32string& run, float penX, float baseline) {
    for (size_t i = 0; i < run.size(); ++i) {
        if (i > 0) penX += kerning(run[i - 1], run[i]);
        draw(target, run[i], penX, baseline);
        penX += advance(run[i]);
    }
}

void BoxFont::setPixelSize(float size) {
    size_ = size > 0 ? size : 24;
}

float BoxFont::advance(char32_t c) {
    return c == U' ' ? size_ * 0.35f : size_ * 0.6f;
}

void BoxFont::draw(Image& target, char32_t c, float penX, float baseline) {
    if (c == U' ' || c == U'\t') return;
    // The stroke never gets thinner than a pixel. At size 24 it is 2, and the box is 10.56 wide
    // inside an advance of 14.4.
    const float stroke = std::max(1.0f, size_ / 12);
    const float x = penX + size_ * 0.08f, w = size_ * 0.44f, h = size_ * 0.7f, top = baseline - h;
    const Color4B white{255, 255, 255, 255};
    const Rect sides[] = {{x, top, w, stroke},
                          {x, baseline - stroke, w, stroke},
                          {x, top, stroke, h},
                          {x + w - stroke, top, stroke, h}};
    for (const Rect& side : sides)
        fillRect(target, side, white, BlendFunc::copy());
}

} // namespace vt
