#pragma once
// Text to pictures: white, premultiplied, 1 pixel per design unit; the label node tints it.

#include "engine/core/Geometry.h"
#include "engine/render/Image.h"

#include <string>
#include <string_view>
#include <vector>

namespace vt {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    // ".fnt" bitmap font or ".ttf"/".otf" outline font, by name in the asset folder.
    std::string fontFile;
    // Pixel size; a bitmap font is scaled from its own size (<= 0 keeps it).
    float fontSize = 24;
    TextAlign align = TextAlign::Center;
    // When set, the picture takes box.width (lines word-wrap to it) and box.height (lines start at its top).
    Size box{0, 0};
    // When set, text larger than this shrinks, and then also wraps, until it fits.
    Size fit{0, 0};
};

// Lines break at "\n" and align within the widest line or the box. Empty text gives an empty picture;
// a missing font falls back to a system font, or to box glyphs, never to nothing.
Image renderText(std::string_view utf8, const TextStyle& style);

// Outline fonts in the asset folder, tried in order for the letters a text's own font lacks (a bitmap
// font of Latin letters showing Devanagari, say).
void setScriptFonts(std::vector<std::string> names);
// The language texts are in (BCP 47): it picks a script's local letter forms where a font has them.
void setTextLanguage(const std::string& language);

// Forgets loaded fonts (the asset folder changed).
void clearFontCache();
// Folders searched for a fallback outline font; none found means box glyphs.
void setFallbackFontFolders(std::vector<std::string> folders);
std::vector<std::string> defaultFallbackFontFolders();

} // namespace vt
