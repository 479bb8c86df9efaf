#pragma once
// A halo of a dark colour around white text, so that it reads on any background. Works on any white
// coverage picture (bitmap, outline or shaped glyphs alike).

#include "engine/core/Color.h"
#include "engine/render/Image.h"

namespace vt {

struct TextOutline {
    // Pixels the halo reaches past the glyphs' edge; 0 draws none.
    float width = 0;
    Color4B colour{91, 58, 41, 255}; // the art's dark warm brown
    bool enabled() const { return width > 0; }
    bool operator==(const TextOutline&) const = default;
};

// Pixels added on every side of a text picture to make room for its halo.
int outlinePadding(const TextOutline& outline);

// `text` (white coverage, premultiplied) over its halo, in a picture larger by outlinePadding() on
// every side; the text keeps its place at (padding, padding).
Image outlineText(const Image& text, const TextOutline& outline);

} // namespace vt
