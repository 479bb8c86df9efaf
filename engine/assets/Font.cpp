/*
 * Turns UTF-8 text into a white picture: it finds a font by name, breaks the text into lines,
 * measures them, sizes the picture and draws each line at its aligned start. renderText drives
 * this path, and its fonts live in one process-wide cache. A cached font holds a single current
 * size, so renderText sets the size before anything is measured. A name that cannot be loaded is
 * bound to a shared fallback font, and stays so until the cache is cleared.
 */
#include "engine/assets/Font.h"

#include "engine/assets/Assets.h"
#include "engine/assets/BitmapFont.h"
#include "engine/assets/OutlineFont.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

namespace vt {
namespace {

// --- font lookup ---

struct FontCache {
    std::map<std::string, std::shared_ptr<GlyphFont>> byName;
    // Null until some name first fails to load; the outcome of the folder search is then kept.
    std::shared_ptr<GlyphFont> fallback;
    std::string fallbackName;
    std::vector<std::string> fallbackFolders = defaultFallbackFontFolders();
};

// Built on first use, so the cache does not depend on the order in which globals are initialized.
FontCache& cache() {
    static FontCache fonts;
    return fonts;
}

std::string extensionOf(const std::string& name) {
    std::string ext = std::filesystem::path(name).extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for the negative values a
    // plain char can hold in a non-ASCII name.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

bool isOutlineExtension(const std::string& ext) {
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// Preferred faces first, then any outline font, in a stable order.
std::vector<std::filesystem::path> systemFontCandidates(const std::vector<std::string>& folders) {
    std::vector<std::filesystem::path> preferred, others;
    for (const std::string& folder : folders) {
        std::error_code ec;
        // With the error_code overloads a missing or unreadable folder does not throw; its walk
        // ends and the next folder is tried.
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            const std::filesystem::path& path = it->path();
            if (!isOutlineExtension(extensionOf(path.string()))) continue;
            const std::string file = path.filename().string();
            (file == "DejaVuSans.ttf" || file == "NotoSans-Regular.ttf" ? preferred : others).push_back(path);
        }
    }
    // Directory order is unspecified, so sorting decides the pick: DejaVuSans.ttf comes ahead of
    // NotoSans-Regular.ttf by file name, and the others go by full path.
    std::sort(preferred.begin(), preferred.end(),
              [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
    std::sort(others.begin(), others.end());
    preferred.insert(preferred.end(), others.begin(), others.end());
    return preferred;
}

// Keeps the first candidate that OutlineFont accepts, so a damaged file is passed over. BoxFont
// needs no file, so the result is never null, and fontFor relies on that.
std::shared_ptr<GlyphFont> fallbackFont() {
    FontCache& fonts = cache();
    if (fonts.fallback) return fonts.fallback;
    for (const auto& path : systemFontCandidates(fonts.fallbackFolders)) {
        if (auto font = OutlineFont::load(path.string(), nullptr)) {
            fonts.fallback = std::move(font);
            fonts.fallbackName = path.string();
            return fonts.fallback;
        }
    }
    fonts.fallback = std::make_shared<BoxFont>();
    fonts.fallbackName = "box glyphs";
    return fonts.fallback;
}

// Chooses the loader from the lower-cased extension, so "Title.TTF" counts as an outline font. A
// bitmap font is loaded by its asset name, an outline font by its full path.
std::shared_ptr<GlyphFont> loadFont(const std::string& name, std::string& error) {
    const std::string ext = extensionOf(name);
    if (ext == ".fnt") return BitmapFont::load(name, &error);
    if (!isOutlineExtension(ext)) {
        error = "\"" + name + "\" is neither a .fnt, .ttf nor .otf font";
        return nullptr;
    }
    if (!Assets::instance().exists(name)) {
        error = Assets::isSafeName(name) ? Assets::instance().pathFor(name) + ": no such file"
                                         : "\"" + name + "\" is not a name inside the asset folder";
        return nullptr;
    }
    return OutlineFont::load(Assets::instance().pathFor(name), &error);
}

std::shared_ptr<GlyphFont> fontFor(const std::string& name) {
    FontCache& fonts = cache();
    if (auto found = fonts.byName.find(name); found != fonts.byName.end()) return found->second;
    std::string error;
    std::shared_ptr<GlyphFont> font = loadFont(name, error);
    if (!font) {
        // Must run before the warning, because it sets the fallbackName quoted there.
        font = fallbackFont();
        log::warnOnce("font:" + name, "font unusable, using " + fonts.fallbackName + ": " + error);
    }
    // The fallback is stored under the failed name too, so a bad name costs one load attempt, and
    // all such names share one font object.
    fonts.byName.emplace(name, font);
    return font;
}

// --- text layout ---

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte tell how many bytes follow: 0xC3 >> 5 is 6, so one does. A
        // stray continuation byte such as 0x80 matches no case and gives -1.
        const int extra = lead < 0x80           ? 0
                          : (lead >> 5) == 0x6  ? 1
                          : (lead >> 4) == 0xE  ? 2
                          : (lead >> 3) == 0x1E ? 3
                                                : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask strips the length bits. For C3 A9, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 gives
        // U+00E9.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            valid = valid && (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(valid ? c : U'\uFFFD');
        // After a bad sequence only the lead byte is skipped, so C3 41 gives U+FFFD and then "A".
        i += valid ? static_cast<size_t>(extra) + 1 : 1;
    }
    return out;
}

// Must add kerning and advances just as drawLine does, or aligned lines would miss their place.
float measure(GlyphFont& font, const std::u32string& line) {
    float width = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (i > 0) width += font.kerning(line[i - 1], line[i]);
        width += font.advance(line[i]);
    }
    return width;
}

// Starts with one part, so empty text gives one empty part. Dropping "\r" makes "\r\n" break like
// "\n".
std::vector<std::u32string> splitOn(const std::u32string& text, char32_t separator) {
    std::vector<std::u32string> parts(1);
    for (char32_t c : text) {
        if (c == separator)
            parts.emplace_back();
        else if (c != U'\r')
            parts.back().push_back(c);
    }
    return parts;
}

// Greedy word wrap; a word wider than the box is broken where it overflows.
void wrapParagraph(GlyphFont& font, const std::u32string& paragraph, float maxWidth,
                   std::vector<std::u32string>& lines) {
    std::u32string current;
    for (const std::u32string& word : splitOn(paragraph, U' ')) {
        // A run of spaces gives empty words; skipping them shrinks the run to the one space put
        // back in `joined`.
        if (word.empty()) continue;
        const std::u32string joined = current.empty() ? word : current + U' ' + word;
        if (measure(font, joined) <= maxWidth) {
            current = joined;
            continue;
        }
        if (!current.empty()) lines.push_back(std::move(current));
        current.clear();
        for (char32_t c : word) {
            // The test for an empty line lets a character through even when it alone is wider than
            // the box, so no empty line is pushed here.
            if (!current.empty() && measure(font, current + c) > maxWidth) {
                lines.push_back(std::move(current));
                current.clear();
            }
            current.push_back(c);
        }
    }
    // Pushed even when empty, so a blank paragraph still takes up a line.
    lines.push_back(std::move(current));
}

// Gives at least one line for any text; renderText needs that to take the widest.
std::vector<std::u32string> layoutLines(GlyphFont& font, const std::u32string& text, float wrapWidth) {
    std::vector<std::u32string> lines;
    for (std::u32string& paragraph : splitOn(text, U'\n')) {
        if (wrapWidth > 0)
            wrapParagraph(font, paragraph, wrapWidth, lines);
        else
            lines.push_back(std::move(paragraph));
    }
    return lines;
}

int pixelsFor(float length) {
    // Rounds up so that no part of a pixel is cut off, but forgives float error: 100.0005 stays
    // 100. The picture is at least 1 pixel in size.
    return std::max(1, static_cast<int>(std::ceil(length - 1e-3f)));
}

float lineStart(TextAlign align, float lineWidth, int pictureWidth) {
    // Negative when a single character is wider than the box: centred, 120 in 100 starts at -10
    // and overhangs both sides.
    const float room = static_cast<float>(pictureWidth) - lineWidth;
    switch (align) {
    case TextAlign::Left:
        return 0;
    case TextAlign::Center:
        return std::round(room / 2);
    case TextAlign::Right:
        return std::round(room);
    }
    return 0;
}

void drawLine(GlyphFont& font, Image& picture, const std::u32string& line, float x, float baseline) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (i > 0) x += font.kerning(line[i - 1], line[i]);
        font.draw(picture, line[i], x, baseline);
        x += font.advance(line[i]);
    }
}

} // namespace

Image renderText(std::string_view utf8, const TextStyle& style) {
    if (utf8.empty()) return {};
    GlyphFont& font = *fontFor(style.fontFile);
    font.setPixelSize(std::isfinite(style.fontSize) ? style.fontSize : 0);
    const float boxWidth = std::isfinite(style.box.width) ? style.box.width : 0;
    const float boxHeight = std::isfinite(style.box.height) ? style.box.height : 0;
    const std::vector<std::u32string> lines = layoutLines(font, decodeUtf8(utf8), boxWidth);
    std::vector<float> widths;
    for (const auto& line : lines)
        widths.push_back(measure(font, line));
    const float widest = *std::max_element(widths.begin(), widths.end());
    const float lineHeight = font.lineHeight();
    Image picture(pixelsFor(boxWidth > 0 ? boxWidth : widest),
                  pixelsFor(boxHeight > 0 ? boxHeight : lineHeight * static_cast<float>(lines.size())));
    for (size_t i = 0; i < lines.size(); ++i) {
        // Whole-pixel baselines: a line height of 30 and an ascent of 24 give 24, 54, 84.
        const float baseline = std::round(lineHeight * static_cast<float>(i) + font.ascent());
        drawLine(font, picture, lines[i], lineStart(style.align, widths[i], picture.width()), baseline);
    }
    return picture;
}

void clearFontCache() {
    FontCache& fonts = cache();
    fonts.byName.clear();
    fonts.fallback.reset();
    fonts.fallbackName.clear();
}

std::vector<std::string> defaultFallbackFontFolders() {
    return {"/usr/share/fonts", "/usr/local/share/fonts"};
}

void setFallbackFontFolders(std::vector<std::string> folders) {
    cache().fallbackFolders = std::move(folders);
    // Names that failed earlier still point at a fallback from the old folders.
    clearFontCache();
}

} // namespace vt
