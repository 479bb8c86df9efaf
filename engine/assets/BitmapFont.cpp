/*
 * Reads a text font description and draws its glyphs from page pictures. Each line is split into a
 * tag and key/value pairs, the parser stores them, and a last pass checks what can only be judged
 * once the whole text is read. Loading then fetches the page textures through Assets, in an order
 * that matches the page ids. Stored metrics stay in page pixels, and the current scale is applied
 * whenever one is handed out or drawn. Drawing goes through a cached white copy of the page, made
 * from the channel that carries the glyph.
 */
#include "engine/assets/BitmapFont.h"

#include "engine/assets/Assets.h"
#include "engine/render/Renderer.h"

#include <charconv>
#include <cmath>

namespace vt {
namespace {

// The views point into the text being parsed and are valid only as long as it lives; the parser
// copies into strings whatever it keeps.
struct FntLine {
    std::string_view tag;
    std::unordered_map<std::string_view, std::string_view> values;
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// "tag key=value key="quoted value" ..."
FntLine splitLine(std::string_view line) {
    FntLine out;
    size_t i = 0;
    const auto skipSpaces = [&] {
        while (i < line.size() && isSpace(line[i]))
            ++i;
    };
    skipSpaces();
    const size_t tagStart = i;
    while (i < line.size() && !isSpace(line[i]))
        ++i;
    out.tag = line.substr(tagStart, i - tagStart);
    // Spaces are skipped before the end is tested, so blanks at the end of a line do not produce
    // an empty key.
    while (skipSpaces(), i < line.size()) {
        const size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && !isSpace(line[i]))
            ++i;
        const std::string_view key = line.substr(keyStart, i - keyStart);
        // A word without '=' is dropped. The scan has already moved past it, so the loop still
        // advances.
        if (i >= line.size() || line[i] != '=') continue;
        ++i;
        size_t valueStart = i, valueEnd;
        // Quotes let a value contain spaces: file="my page.png" gives my page.png. There are no
        // escapes, and an unclosed quote takes the rest of the line.
        if (i < line.size() && line[i] == '"') {
            valueStart = ++i;
            while (i < line.size() && line[i] != '"')
                ++i;
            valueEnd = i;
            if (i < line.size()) ++i;
        } else {
            while (i < line.size() && !isSpace(line[i]))
                ++i;
            valueEnd = i;
        }
        // When a key is repeated, the last value wins.
        out.values[key] = line.substr(valueStart, valueEnd - valueStart);
    }
    return out;
}

class FntParser {
  public:
    FntParser(const std::string& source, std::string* error) : source_(source), error_(error) {}

    std::optional<BitmapFontData> run(std::string_view text) {
        size_t lineNumber = 0;
        while (!text.empty()) {
            const size_t newline = text.find('\n');
            // With no newline left, npos makes substr take the whole rest, so a last line without
            // a line end is parsed too.
            const FntLine line = splitLine(text.substr(0, newline));
            text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
            // Counting starts at 1 because a `line_` of 0 means that a message belongs to no
            // particular line.
            ++lineNumber;
            if (!parseLine(line, lineNumber)) return std::nullopt;
        }
        return finish();
    }

  private:
    bool parseLine(const FntLine& line, size_t lineNumber) {
        line_ = lineNumber;
        // The size is optional, as `finish` has a substitute for it; the line height and base are
        // required.
        if (line.tag == "info") return number(line, "size", data_.size, false);
        if (line.tag == "common")
            return number(line, "lineHeight", data_.lineHeight, true) &&
                   number(line, "base", data_.base, true);
        if (line.tag == "page") return parsePage(line);
        if (line.tag == "char") return parseChar(line);
        if (line.tag == "kerning") return parseKerning(line);
        if (line.tag == "chars") return integer(line, "count", declaredChars_, false);
        return true; // "kernings" and anything newer carry nothing we need
    }

    bool parsePage(const FntLine& line) {
        int id = 0;
        if (!integer(line, "id", id, true)) return false;
        const auto file = line.values.find("file");
        if (file == line.values.end() || file->second.empty()) return fail("page without a file");
        if (id < 0 || id > 255) return fail("page id out of range");
        // Pages may come in any order. If id 2 comes first the list grows to three entries, with 0
        // and 1 left empty, and `finish` objects to an empty one only if a glyph uses it.
        if (data_.pages.size() <= static_cast<size_t>(id)) data_.pages.resize(static_cast<size_t>(id) + 1);
        data_.pages[static_cast<size_t>(id)] = std::string(file->second);
        return true;
    }

    bool parseChar(const FntLine& line) {
        BitmapGlyph g;
        int id = 0;
        // The chain stops at the first bad key, so the message names that one. Missing optional
        // keys keep the defaults of BitmapGlyph, such as channel 15.
        const bool ok =
            integer(line, "id", id, true) && integer(line, "x", g.x, true) && integer(line, "y", g.y, true) &&
            integer(line, "width", g.width, true) && integer(line, "height", g.height, true) &&
            integer(line, "xoffset", g.xoffset, false) && integer(line, "yoffset", g.yoffset, false) &&
            integer(line, "xadvance", g.xadvance, true) && integer(line, "page", g.page, false) &&
            integer(line, "chnl", g.channel, false);
        if (!ok) return false;
        // Offsets and the advance may be negative. The page must not be, since it is later used as
        // an index.
        if (id < 0 || g.width < 0 || g.height < 0 || g.page < 0) return fail("char with negative values");
        // A second line with the same id replaces the first, and the glyph counts once in the
        // check against the declared count.
        data_.glyphs[static_cast<char32_t>(id)] = g;
        return true;
    }

    bool parseKerning(const FntLine& line) {
        int first = 0, second = 0, amount = 0;
        if (!integer(line, "first", first, true) || !integer(line, "second", second, true) ||
            !integer(line, "amount", amount, true))
            return false;
        data_.kerning[BitmapFontData::kerningKey(static_cast<char32_t>(first),
                                                 static_cast<char32_t>(second))] = amount;
        return true;
    }

    std::optional<BitmapFontData> finish() {
        // The checks below concern the whole file, so their messages carry no line number.
        line_ = 0;
        if (data_.lineHeight <= 0) return failed("no common lineHeight");
        if (data_.pages.empty()) return failed("no page");
        if (data_.glyphs.empty()) return failed("no char");
        // A file cut short still parses; the count its "chars" line gives shows what is missing.
        if (declaredChars_ > 0 && data_.glyphs.size() < static_cast<size_t>(declaredChars_))
            return failed("ends after " + std::to_string(data_.glyphs.size()) + " of its " +
                          std::to_string(declaredChars_) + " chars (cut short?)");
        // This check is what lets `whitePage` index the pages and dereference the texture without
        // testing either.
        for (const auto& [id, glyph] : data_.glyphs)
            if (static_cast<size_t>(glyph.page) >= data_.pages.size() || data_.pages[glyph.page].empty())
                return failed("char " + std::to_string(id) + " is on a page that is not listed");
        data_.size = std::abs(data_.size); // negative sizes mean "matched to cell height"
        // The line height is known to be positive here, so the size ends up above zero and
        // `setPixelSize` can divide by it.
        if (data_.size == 0) data_.size = data_.lineHeight;
        return data_;
    }

    // A missing optional key leaves `out` untouched and succeeds. A value that is present must be
    // a number to its last character, even for an optional key: "12px" and an empty value both
    // fail.
    template <class T> bool parsed(const FntLine& line, const char* key, T& out, bool required) {
        const auto found = line.values.find(key);
        if (found == line.values.end()) return !required || fail(std::string(line.tag) + " without " + key);
        const std::string_view v = found->second;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
        if (ec != std::errc() || end != v.data() + v.size())
            return fail(std::string(key) + "=\"" + std::string(v) + "\" is not a number");
        return true;
    }
    bool integer(const FntLine& line, const char* key, int& out, bool required) {
        return parsed(line, key, out, required);
    }
    bool number(const FntLine& line, const char* key, float& out, bool required) {
        int value = 0;
        if (!parsed(line, key, value, required)) return false;
        // Without this test a missing key would replace the default with the 0 of the local.
        // Values go through int, so "12.5" is refused.
        if (line.values.count(key)) out = static_cast<float>(value);
        return true;
    }

    // Returns false in every case so that a caller can report and leave in one statement. The
    // message reads like "fonts/a.fnt:12: page without a file", without the number when `line_` is
    // 0.
    bool fail(const std::string& message) {
        if (!error_) return false;
        *error_ = source_;
        if (line_) error_->append(":").append(std::to_string(line_));
        error_->append(": ").append(message);
        return false;
    }
    std::nullopt_t failed(const std::string& message) {
        fail(message);
        return std::nullopt;
    }

    std::string source_;
    std::string* error_;
    BitmapFontData data_;
    size_t line_ = 0;
    // Stays 0 when the file has no "chars" line, which turns off the check for a file cut short.
    int declaredChars_ = 0;
};

// The pixel holds alpha in its top byte, then blue, green and red. For 0x80402010, channel 1 gives
// 0x40 and channel 4 gives 0x10; a channel not listed gives the alpha, 0x80.
uint32_t channelValue(uint32_t pixel, int channel) {
    switch (channel) {
    case 1:
        return (pixel >> 16) & 0xFF;
    case 2:
        return (pixel >> 8) & 0xFF;
    case 4:
        return pixel & 0xFF;
    default:
        return pixel >> 24;
    }
}

std::string folderOf(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    // The slash is kept so that a page name can be appended directly: "fonts/a.fnt" gives
    // "fonts/", and a name without a folder gives an empty string.
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

} // namespace

std::optional<BitmapFontData> parseBitmapFont(std::string_view text, const std::string& sourceName,
                                              std::string* error) {
    return FntParser(sourceName, error).run(text);
}

std::unique_ptr<BitmapFont> BitmapFont::load(const std::string& name, std::string* error) {
    const auto text = Assets::instance().readText(name, error);
    if (!text) return nullptr;
    auto data = parseBitmapFont(*text, name, error);
    if (!data) return nullptr;
    std::vector<TexturePtr> pages;
    for (const std::string& page : data->pages) {
        if (page.empty()) {
            // The null entry keeps each position equal to its page id. No glyph refers to such a
            // page, as the parser has checked.
            pages.push_back(nullptr);
            continue;
        }
        TexturePtr texture = Assets::instance().texture(folderOf(name) + page);
        // `texture` hands back a picture even for a missing file, so the flag has to be tested;
        // otherwise letters would be cut out of the checker pattern.
        if (texture->placeholder) {
            if (error) *error = name + ": page picture \"" + page + "\" is missing";
            return nullptr;
        }
        pages.push_back(std::move(texture));
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<BitmapFont>(new BitmapFont(std::move(*data), std::move(pages)));
}

BitmapFont::BitmapFont(BitmapFontData data, std::vector<TexturePtr> pages)
    : data_(std::move(data)), pages_(std::move(pages)) {}

void BitmapFont::setPixelSize(float size) {
    // Pages drawn at size 32 and asked for 24 get a scale of 0.75. Zero, a negative size or NaN
    // gives the size the pages were drawn at.
    scale_ = size > 0 ? size / data_.size : 1.0f;
}

const BitmapGlyph* BitmapFont::glyphFor(char32_t c) const {
    if (auto found = data_.glyphs.find(c); found != data_.glyphs.end()) return &found->second;
    // An unknown letter shows as '?' if the font has one. A space does not, so a font without a
    // space glyph yields null and `advance` supplies a gap.
    if (auto found = data_.glyphs.find(U'?'); found != data_.glyphs.end() && c != U' ') return &found->second;
    return nullptr;
}

bool BitmapFont::hasGlyph(char32_t c) const {
    return data_.glyphs.count(c) > 0;
}

float BitmapFont::advance(char32_t c) {
    const BitmapGlyph* g = glyphFor(c);
    // Without a glyph the pen moves 0.3 of the size: 12 page pixels for a font drawn at 40, before
    // scaling.
    return (g ? static_cast<float>(g->xadvance) : data_.size * 0.3f) * scale_;
}

float BitmapFont::kerning(char32_t left, char32_t right) {
    const auto found = data_.kerning.find(BitmapFontData::kerningKey(left, right));
    return found == data_.kerning.end() ? 0 : static_cast<float>(found->second) * scale_;
}

const Image& BitmapFont::whitePage(int page, int channel) {
    // Anything but 1, 2 or 4 reads the alpha, so channels 8 and 15 share one converted page.
    const int channelKey = (channel == 1 || channel == 2 || channel == 4) ? channel : 8;
    // Each page and channel pair is converted on first use. References into a std::map survive
    // later inserts, so the returned image stays valid while others are added.
    auto [it, inserted] = whitePages_.try_emplace({page, channelKey});
    if (inserted) {
        const Image& source = pages_[static_cast<size_t>(page)]->image;
        it->second = Image(source.width(), source.height());
        const uint32_t* src = source.data();
        uint32_t* dst = it->second.data();
        for (size_t i = 0, n = static_cast<size_t>(source.width()) * source.height(); i < n; ++i) {
            const uint32_t v = channelValue(src[i], channelKey);
            // The same value goes into all four bytes: coverage 0x80 becomes 0x80808080, which is
            // white at half strength with the colour already multiplied by alpha.
            dst[i] = v | v << 8 | v << 16 | v << 24;
        }
    }
    return it->second;
}

void BitmapFont::draw(Image& target, char32_t c, float penX, float baseline) {
    const BitmapGlyph* g = glyphFor(c);
    if (!g || g->width == 0 || g->height == 0) return;
    const Image& page = whitePage(g->page, g->channel);
    const float left = penX + static_cast<float>(g->xoffset) * scale_;
    // yoffset counts down from the top of the line, not from the baseline. With base 30, scale
    // 0.5, baseline 100 and yoffset 4, the top is 100 - 15 + 2 = 87.
    const float top = baseline - ascent() + static_cast<float>(g->yoffset) * scale_;
    BlitParams params;
    params.sourceRect = Rect(static_cast<float>(g->x), static_cast<float>(g->y), static_cast<float>(g->width),
                             static_cast<float>(g->height));
    // Read from right to left: the glyph's corner on the page moves to the origin, is scaled
    // there, and then goes to its place in the target. Scaling first would need the page position
    // scaled as well.
    params.sourceToTarget = Affine::translation(left, top) * Affine::scaling(scale_, scale_) *
                            Affine::translation(static_cast<float>(-g->x), static_cast<float>(-g->y));
    blit(target, page, params);
}

} // namespace vt
