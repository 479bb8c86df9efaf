/*
 * Turns UTF-8 text and a style into a picture. The text is decoded to code points, the fonts that
 * have its letters are gathered in a set, the lines are laid out and, if a limit is given, shrunk,
 * and then each line is drawn run by run. Fonts come from one cache shared by the program, where a
 * name that cannot be loaded is bound to a fallback, so a lookup always gives a font. The font
 * objects are shared too and carry size and language as state, so each rendering sets both before
 * it measures.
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
    // A name whose font was unusable is bound to the fallback here, so loading is not tried again
    // until the cache is cleared.
    std::map<std::string, std::shared_ptr<GlyphFont>> byName;
    std::shared_ptr<GlyphFont> fallback;
    std::string fallbackName;
    std::vector<std::string> fallbackFolders = defaultFallbackFontFolders();
    std::vector<std::string> scriptFonts;
    std::string language;
};

FontCache& cache() {
    static FontCache fonts;
    return fonts;
}

std::string extensionOf(const std::string& name) {
    std::string ext = std::filesystem::path(name).extension().string();
    // Taking unsigned char matters: std::tolower is undefined for negative values, which a plain
    // char can hold for bytes above 127.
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
        // The error code forms are used so that a missing or unreadable folder ends its own walk
        // without throwing, and the next folder is still searched.
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            const std::filesystem::path& path = it->path();
            if (!isOutlineExtension(extensionOf(path.string()))) continue;
            const std::string file = path.filename().string();
            (file == "DejaVuSans.ttf" || file == "NotoSans-Regular.ttf" ? preferred : others).push_back(path);
        }
    }
    // Directory order is unspecified, so both lists are sorted to get the same fallback from the
    // same set of files.
    std::sort(preferred.begin(), preferred.end(),
              [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
    std::sort(others.begin(), others.end());
    preferred.insert(preferred.end(), others.begin(), others.end());
    return preferred;
}

// Tries the candidates until one loads and ends with box glyphs, so the result is never null.
// Either outcome is remembered, and the folders are not searched again before `clearFontCache`.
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

std::shared_ptr<GlyphFont> loadFont(const std::string& name, std::string& error) {
    const std::string ext = extensionOf(name);
    if (ext == ".fnt") return BitmapFont::load(name, &error);
    if (!isOutlineExtension(ext)) {
        error = "\"" + name + "\" is neither a .fnt, .ttf nor .otf font";
        return nullptr;
    }
    // Checking first lets the message tell a name outside the folder from a missing file. A .fnt
    // name gets the same checks through Assets::readText.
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
        // This must run before the warning is built, because it is what fills in `fallbackName`.
        font = fallbackFont();
        log::warnOnce("font:" + name, "font unusable, using " + fonts.fallbackName + ": " + error);
    }
    fonts.byName.emplace(name, font);
    return font;
}

// --- text layout ---

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const int extra = lead < 0x80           ? 0
                          : (lead >> 5) == 0x6  ? 1
                          : (lead >> 4) == 0xE  ? 2
                          : (lead >> 3) == 0x1E ? 3
                                                : -1;
        // A stray continuation byte, or a sequence cut off by the end of the text, becomes one
        // U+FFFD and uses up one byte. Past this test, every byte read below is inside the text.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte. For C3 A9, `extra` is 1 and the mask
        // 0x1F, which leaves 3; shifting by six and adding 0x29 gives U+00E9.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            valid = valid && (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(valid ? c : U'\uFFFD');
        // After a bad sequence only the lead byte is skipped, so a letter behind it is kept: C3 41
        // gives U+FFFD and then 'A'.
        i += valid ? static_cast<size_t>(extra) + 1 : 1;
    }
    return out;
}

// --- fonts of a text ---

// The style's font first, then the fonts for the scripts it lacks; each letter is drawn by the first
// that has it (spaces by the font of the letter before them), and by the style's font when none has.
class FontSet {
  public:
    FontSet(std::shared_ptr<GlyphFont> primary, const std::vector<std::string>& scriptFonts) {
        fonts_.push_back(std::move(primary));
        // Only the address is kept, so the list must outlive this set and stay unchanged
        // meanwhile.
        names_ = &scriptFonts;
    }

    void setPixelSize(float size) {
        fonts_.front()->setPixelSize(size);
        // The size is read back because a font may settle on another one than asked, as BitmapFont
        // does for 0. The script fonts then follow the size really in use.
        size_ = fonts_.front()->pixelSize();
        for (size_t i = 1; i < fonts_.size(); ++i)
            fonts_[i]->setPixelSize(size_);
    }
    float pixelSize() const { return size_; }

    void setLanguage(const std::string& language) {
        // Kept as well as passed on, so that fonts added later by `addFontFor` get it too.
        language_ = language;
        for (auto& font : fonts_)
            font->setLanguage(language);
    }

    // Chooses the fonts `text` needs; true when it needs more than the style's font.
    bool take(const std::u32string& text) {
        // Call this after `setPixelSize` and `setLanguage`, since an added font receives the
        // values stored by them.
        for (char32_t c : text)
            if (!isSpace(c) && !fonts_.front()->hasGlyph(c)) addFontFor(c);
        return fonts_.size() > 1;
    }

    float lineHeight() const {
        // The largest value over the chosen fonts is used, so lines have room for the tallest font
        // and all runs share one baseline.
        return biggest([](GlyphFont& f) { return f.lineHeight(); });
    }
    float ascent() const {
        return biggest([](GlyphFont& f) { return f.ascent(); });
    }

    float width(const std::u32string& line) {
        float total = 0;
        forEachRun(line,
                   [&total](GlyphFont& font, const std::u32string& run) { total += font.runWidth(run); });
        return total;
    }

    void draw(Image& picture, const std::u32string& line, float x, float baseline) {
        forEachRun(line, [&](GlyphFont& font, const std::u32string& run) {
            font.drawRun(picture, run, x, baseline);
            // Advances by the same measure that `width` adds up, so the drawn line is as long as
            // the one laid out.
            x += font.runWidth(run);
        });
    }

  private:
    static bool isSpace(char32_t c) { return c == U' ' || c == U'\n' || c == U'\r' || c == U'\t'; }

    template <typename Metric> float biggest(Metric metric) const {
        float most = metric(*fonts_.front());
        for (size_t i = 1; i < fonts_.size(); ++i)
            most = std::max(most, metric(*fonts_[i]));
        return most;
    }

    void addFontFor(char32_t c) {
        // A script font already taken is preferred to loading another. If no listed font has the
        // letter, nothing is added and the style's font draws it in its own way.
        for (size_t i = 1; i < fonts_.size(); ++i)
            if (fonts_[i]->hasGlyph(c)) return;
        for (const std::string& name : *names_) {
            std::shared_ptr<GlyphFont> font = fontFor(name);
            if (!font->hasGlyph(c) || std::find(fonts_.begin(), fonts_.end(), font) != fonts_.end()) continue;
            font->setPixelSize(size_);
            font->setLanguage(language_);
            fonts_.push_back(std::move(font));
            return;
        }
    }

    size_t fontIndexFor(char32_t c) const {
        for (size_t i = 0; i < fonts_.size(); ++i)
            if (fonts_[i]->hasGlyph(c)) return i;
        return 0;
    }

    template <typename Visit> void forEachRun(const std::u32string& line, Visit visit) {
        if (fonts_.size() == 1) {
            if (!line.empty()) visit(*fonts_.front(), line);
            return;
        }
        std::u32string run;
        size_t runFont = 0;
        for (char32_t c : line) {
            // A space stays with the run before it, which avoids needless breaks. Two Latin
            // letters, a space, two Chinese letters, a space and a Latin letter give three runs,
            // the first two ending in their space. Spaces at the start go to the style's font.
            const size_t index = isSpace(c) ? runFont : fontIndexFor(c);
            if (index != runFont && !run.empty()) {
                visit(*fonts_[runFont], run);
                run.clear();
            }
            runFont = index;
            run.push_back(c);
        }
        if (!run.empty()) visit(*fonts_[runFont], run);
    }

    std::vector<std::shared_ptr<GlyphFont>> fonts_;
    const std::vector<std::string>* names_ = nullptr;
    std::string language_;
    float size_ = 24;
};

// --- text layout ---

std::vector<std::u32string> splitOn(const std::u32string& text, char32_t separator) {
    // Starts with one part, so the result is never empty: an empty text gives one empty line, and
    // "a\n" gives "a" and an empty line.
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
void wrapParagraph(FontSet& font, const std::u32string& paragraph, float maxWidth,
                   std::vector<std::u32string>& lines) {
    std::u32string current;
    for (const std::u32string& word : splitOn(paragraph, U' ')) {
        // Several spaces in a row give empty words, so wrapped text loses leading, trailing and
        // doubled spaces. Text that is not wrapped keeps them.
        if (word.empty()) continue;
        const std::u32string joined = current.empty() ? word : current + U' ' + word;
        if (font.width(joined) <= maxWidth) {
            current = joined;
            continue;
        }
        if (!current.empty()) lines.push_back(std::move(current));
        current.clear();
        if (font.width(word) <= maxWidth) {
            current = word;
            continue;
        }
        for (char32_t c : word) {
            // A line takes at least one letter even if that alone is too wide, so the loop always
            // moves on. With letters 10 wide and a limit of 25, "abcde" becomes "ab", "cd" and
            // "e".
            if (!current.empty() && font.width(current + c) > maxWidth) {
                lines.push_back(std::move(current));
                current.clear();
            }
            current.push_back(c);
        }
    }
    // Runs for an empty paragraph as well, which keeps blank lines and ensures at least one line
    // for each paragraph.
    lines.push_back(std::move(current));
}

struct TextLayout {
    std::vector<std::u32string> lines;
    // Parallel to `lines`: entry i is the width of line i.
    std::vector<float> widths;
    float widest = 0;
    float lineHeight = 0;
    float height() const { return lineHeight * static_cast<float>(lines.size()); }
};

TextLayout layOut(FontSet& font, const std::u32string& text, float wrapWidth) {
    TextLayout layout;
    for (std::u32string& paragraph : splitOn(text, U'\n')) {
        if (wrapWidth > 0)
            wrapParagraph(font, paragraph, wrapWidth, layout.lines);
        else
            layout.lines.push_back(std::move(paragraph));
    }
    for (const auto& line : layout.lines)
        layout.widths.push_back(font.width(line));
    // There is at least one line, even for a text of line breaks only, so the iterator can be
    // dereferenced.
    layout.widest = *std::max_element(layout.widths.begin(), layout.widths.end());
    layout.lineHeight = font.lineHeight();
    return layout;
}

bool fitsIn(const TextLayout& layout, Size fit) {
    // A limit of zero or less means no limit in that direction.
    return (fit.width <= 0 || layout.widest <= fit.width) &&
           (fit.height <= 0 || layout.height() <= fit.height);
}

// Text that does not fit `fit` shrinks; below three quarters of its size it also wraps to the width.
TextLayout layOutToFit(FontSet& font, const std::u32string& text, float wrapWidth, Size fit) {
    constexpr float kStep = 0.92f, kWrapFrom = 0.75f, kSmallest = 0.4f;
    const float full = font.pixelSize();
    TextLayout layout = layOut(font, text, wrapWidth);
    // Ten steps at most: 0.92, 0.846, 0.779, 0.716 and so on to 0.434, as the next would fall
    // below 0.4. If even that does not fit, the last layout is returned and may exceed the limit.
    for (float scale = kStep; !fitsIn(layout, fit) && scale >= kSmallest; scale *= kStep) {
        // Each step scales from the full size, not from the last result, so rounding does not
        // build up. The font is left at the final size, which the drawing relies on.
        font.setPixelSize(full * scale);
        // A wrap width given by the style always applies. Otherwise wrapping begins at the fourth
        // step, 0.716, and only if `fit` has a width.
        const float wrap = wrapWidth > 0 ? wrapWidth : scale < kWrapFrom ? fit.width : 0;
        layout = layOut(font, text, wrap);
    }
    return layout;
}

int pixelsFor(float length) {
    // The small allowance keeps rounding noise from adding a pixel: 40.0004 gives 40, not 41. The
    // minimum of 1 gives text without any width a real picture.
    return std::max(1, static_cast<int>(std::ceil(length - 1e-3f)));
}

float lineStart(TextAlign align, float lineWidth, int pictureWidth) {
    // Negative when the line is wider than the picture. It then starts left of the edge, and
    // centred text is cut on both sides alike.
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

float finite(float v) {
    // NaN and infinity become 0, which reads as "not set" for the box and the limits, and keeps
    // them out of the conversion to int in `pixelsFor`.
    return std::isfinite(v) ? v : 0;
}

} // namespace

Image renderText(std::string_view utf8, const TextStyle& style) {
    if (utf8.empty()) return {};
    FontCache& fonts = cache();
    const std::u32string text = decodeUtf8(utf8);
    FontSet font(fontFor(style.fontFile), fonts.scriptFonts);
    font.setLanguage(fonts.language);
    font.setPixelSize(finite(style.fontSize));
    font.take(text);
    const float boxWidth = finite(style.box.width);
    const float boxHeight = finite(style.box.height);
    const Size fit{finite(style.fit.width), finite(style.fit.height)};
    const TextLayout layout = fit.width > 0 || fit.height > 0 ? layOutToFit(font, text, boxWidth, fit)
                                                              : layOut(font, text, boxWidth);
    // A box side that is set fixes the picture's size even if the text is larger; the other side
    // follows the text.
    Image picture(pixelsFor(boxWidth > 0 ? boxWidth : layout.widest),
                  pixelsFor(boxHeight > 0 ? boxHeight : layout.height()));
    // Read only now, because fitting may have shrunk the fonts.
    const float ascent = font.ascent();
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        // Rounding each baseline puts every line on a whole pixel without adding up errors: with
        // line height 19.5 and ascent 15, the second line sits at round(34.5) = 35.
        const float baseline = std::round(layout.lineHeight * static_cast<float>(i) + ascent);
        font.draw(picture, layout.lines[i], lineStart(style.align, layout.widths[i], picture.width()),
                  baseline);
    }
    return picture;
}

void setScriptFonts(std::vector<std::string> names) {
    // No cache has to be cleared, since each rendering walks this list afresh.
    cache().scriptFonts = std::move(names);
}

void setTextLanguage(const std::string& language) {
    cache().language = language;
}

void clearFontCache() {
    // The folders, script fonts and language are settings and stay; only loaded fonts go. A font
    // still in use lives on through its shared pointer.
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
    // Names bound to the former fallback have to be forgotten too, or they would keep it despite
    // the new folders.
    clearFontCache();
}

} // namespace vt
