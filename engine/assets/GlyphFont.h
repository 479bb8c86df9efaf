#pragma once
// A font face at one pixel size: line metrics, advances, and glyphs drawn as white coverage.

#include "engine/render/Image.h"

#include <string>

namespace vt {

class GlyphFont {
  public:
    virtual ~GlyphFont() = default;

    virtual void setPixelSize(float size) = 0;
    virtual float lineHeight() const = 0;
    // Distance from the top of a line down to its baseline.
    virtual float ascent() const = 0;
    virtual float advance(char32_t c) = 0;
    virtual float kerning(char32_t left, char32_t right) = 0;
    virtual void draw(Image& target, char32_t c, float penX, float baseline) = 0;

    // The pixel size in use.
    virtual float pixelSize() const = 0;
    // Whether the face has its own glyph for `c` (not a stand-in).
    virtual bool hasGlyph(char32_t) const { return true; }
    // A run of text laid out as one piece: glyph by glyph with kerning, or shaped (joined letters,
    // reordered vowel signs) where the face can.
    virtual float runWidth(const std::u32string& run);
    virtual void drawRun(Image& target, const std::u32string& run, float penX, float baseline);
    // The language of the runs that follow (BCP 47, "mr"): it picks a script's local letter forms.
    virtual void setLanguage(const std::string&) {}
};

// Glyph-by-glyph layout gives Latin, Greek and Cyrillic text the pixels it always had; a run with
// anything that joins, reorders or stacks (Devanagari, combining marks, ...) needs shaping.
inline bool runNeedsShaping(const std::u32string& run) {
    for (const char32_t c : run) {
        const bool combining = c >= 0x0300 && c <= 0x036F;
        const bool simple = c < 0x0590 || (c >= 0x1D00 && c <= 0x1FFF) || (c >= 0x2000 && c <= 0x2BFF);
        if (combining || !simple) return true;
    }
    return false;
}

// Hollow boxes, for when no font file at all can be read.
class BoxFont final : public GlyphFont {
  public:
    void setPixelSize(float size) override;
    float lineHeight() const override { return size_ * 1.25f; }
    float ascent() const override { return size_; }
    float pixelSize() const override { return size_; }
    float advance(char32_t c) override;
    float kerning(char32_t, char32_t) override { return 0; }
    void draw(Image& target, char32_t c, float penX, float baseline) override;

  private:
    float size_ = 24;
};

// Lays white coverage `c` (0..255) over a pixel of a white text picture.
inline uint32_t coverOver(uint32_t pixel, uint32_t c) {
    const uint32_t t = (pixel >> 24) * (255 - c) + 128;
    const uint32_t a = c + ((t + (t >> 8)) >> 8);
    return a | a << 8 | a << 16 | a << 24;
}

} // namespace vt
