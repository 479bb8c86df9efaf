#if defined(__EMSCRIPTEN__)

// Outline fonts in the browser edition: the page registers every packaged ".ttf"/".otf" with the
// browser while it loads (web/vorlentide.js), and the canvas measures and draws the glyphs.

#include "engine/assets/OutlineFont.h"

#include "engine/assets/FontCoverage.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

// The family the page registered for `path`, as a number; -1 when it could not read the file.
EM_JS(int, vt_font_face, (const char* path), { return Module.vtPage.fontFace(UTF8ToString(path)); });
// Ascent and descent in pixels at `size`.
EM_JS(void, vt_font_metrics, (int face, double size, double* out), {
    const m = Module.vtPage.measure(face, size, "Hg");
    HEAPF64[out >> 3] = m.fontBoundingBoxAscent;
    HEAPF64[(out >> 3) + 1] = m.fontBoundingBoxDescent;
});
EM_JS(double, vt_font_width, (int face, double size, int first, int second), {
    const text = String.fromCodePoint(first) + (second ? String.fromCodePoint(second) : "");
    return Module.vtPage.measure(face, size, text).width;
});
// The width of a whole run of text, which the browser shapes.
EM_JS(double, vt_font_text_width, (int face, double size, const char* text),
      { return Module.vtPage.measure(face, size, UTF8ToString(text)).width; });
// Coverage of a run of text, laid out and shaped by the browser, into `coverage`.
EM_JS(void, vt_font_text,
      (int face, double size, const char* text, uint8_t* coverage, int width, int height, double originX,
       double baseline),
      {
          Module.vtPage.drawGlyph(face, size, UTF8ToString(text), coverage, width, height, originX, baseline);
      });
// Coverage of one glyph into `coverage` (width x height bytes), its pen at (originX, baseline).
EM_JS(void, vt_font_glyph,
      (int face, double size, int c, uint8_t* coverage, int width, int height, double originX,
       double baseline),
      {
          Module.vtPage.drawGlyph(face, size, String.fromCodePoint(c), coverage, width, height, originX,
                                  baseline);
      });

// Coverage of several glyphs drawn side by side on the page's canvas and read back at once, each
// `widths[i]` x `height` bytes one after another into `coverage`, every pen at (originX, baseline) of
// its own cell.
EM_JS(void, vt_font_glyphs,
      (int face, double size, const int* codes, const int* widths, int count, int height, double originX,
       double baseline, uint8_t* coverage),
      {
          const glyphs = [];
          for (let i = 0; i < count; i++)
              glyphs.push({code : HEAP32[(codes >> 2) + i], width : HEAP32[(widths >> 2) + i]});
          Module.vtPage.drawGlyphs(face, size, glyphs, height, originX, baseline, coverage);
      });

namespace vt {

namespace {

std::string utf8(const std::u32string& run) {
    std::string out;
    for (char32_t c : run) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::optional<FontCoverage> coverageOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return FontCoverage::read(bytes.str());
}

} // namespace

struct OutlineFont::Face {
    int id;
    float size = 24;
    float ascent = 0, descent = 0;
    std::map<std::pair<float, char32_t>, float> advances;
    std::map<std::tuple<float, char32_t, char32_t>, float> kernings;
    std::optional<FontCoverage> coverage;
    // Each glyph's coverage as the page drew it, so that a label built again (or another with the same
    // letters) reads nothing back from the page's canvas: that read-back is most of a label's time.
    std::map<std::pair<float, char32_t>, std::vector<uint8_t>> glyphs;
    size_t glyphBytes = 0;
    static constexpr size_t kMostGlyphBytes = size_t{4} << 20;

    // The cell a glyph is drawn in: room around the pen for overhangs on every side.
    float pad() const { return std::ceil(size / 2); }
    int cellWidth(float advance) const { return static_cast<int>(std::ceil(advance + 2 * pad())); }
    int cellHeight() const { return static_cast<int>(std::ceil(ascent + descent + 2 * pad())); }
    float cellBaseline() const { return pad() + std::ceil(ascent); }

    void keep(char32_t c, std::vector<uint8_t> drawn) {
        if (glyphBytes + drawn.size() > kMostGlyphBytes) {
            glyphs.clear();
            glyphBytes = 0;
        }
        glyphBytes += drawn.size();
        glyphs.emplace(std::make_pair(size, c), std::move(drawn));
    }

    // Draws the glyphs of `run` not kept yet in one go (a read-back from the page's canvas costs about
    // as much for one glyph as for a row of them).
    void drawAhead(const std::u32string& run, const std::function<float(char32_t)>& advanceOf) {
        std::vector<int> codes, widths;
        for (const char32_t c : run) {
            if (glyphs.contains({size, c}) ||
                std::find(codes.begin(), codes.end(), static_cast<int>(c)) != codes.end())
                continue;
            const int width = cellWidth(advanceOf(c));
            if (width <= 0) continue;
            codes.push_back(static_cast<int>(c));
            widths.push_back(width);
        }
        const int height = cellHeight();
        if (codes.size() < 2 || height <= 0) return;
        size_t total = 0;
        for (const int width : widths)
            total += static_cast<size_t>(width) * static_cast<size_t>(height);
        std::vector<uint8_t> drawn(total);
        vt_font_glyphs(id, size, codes.data(), widths.data(), static_cast<int>(codes.size()), height, pad(),
                       cellBaseline(), drawn.data());
        size_t at = 0;
        for (size_t i = 0; i < codes.size(); ++i) {
            const size_t bytes = static_cast<size_t>(widths[i]) * static_cast<size_t>(height);
            keep(static_cast<char32_t>(codes[i]), {drawn.begin() + static_cast<std::ptrdiff_t>(at),
                                                   drawn.begin() + static_cast<std::ptrdiff_t>(at + bytes)});
            at += bytes;
        }
    }

    const std::vector<uint8_t>& glyph(char32_t c, int width, int height, float pad, float baseline) {
        const auto key = std::make_pair(size, c);
        if (auto found = glyphs.find(key); found != glyphs.end()) return found->second;
        std::vector<uint8_t> drawn(static_cast<size_t>(width) * static_cast<size_t>(height));
        vt_font_glyph(id, size, static_cast<int>(c), drawn.data(), width, height, pad, baseline);
        keep(c, std::move(drawn));
        return glyphs.find(key)->second;
    }

    // Lays `coverage` (width x height bytes) over `target` with its top-left corner at (left, top).
    static void cover(Image& target, const std::vector<uint8_t>& coverage, int width, int height, int left,
                      int top) {
        for (int row = 0; row < height; ++row) {
            const int y = top + row;
            if (y < 0 || y >= target.height()) continue;
            uint32_t* dst = target.row(y);
            for (int col = 0; col < width; ++col) {
                const int x = left + col;
                const uint8_t c = coverage[static_cast<size_t>(row) * static_cast<size_t>(width) +
                                           static_cast<size_t>(col)];
                if (c && x >= 0 && x < target.width()) dst[x] = coverOver(dst[x], c);
            }
        }
    }
};

OutlineFont::OutlineFont(std::unique_ptr<Face> face) : face_(std::move(face)) {}
// Defined here because destroying the unique_ptr needs the complete Face type.
OutlineFont::~OutlineFont() = default;

std::unique_ptr<OutlineFont> OutlineFont::load(const std::string& path, std::string* error) {
    const int id = vt_font_face(path.c_str());
    if (id < 0) {
        if (error) *error = path + ": not a font the browser could read";
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->id = id;
    face->coverage = coverageOf(path);
    std::unique_ptr<OutlineFont> font(new OutlineFont(std::move(face)));
    font->setPixelSize(24);
    if (font->advance('A') <= 0) {
        if (error) *error = path + ": a damaged font that draws no letters";
        return nullptr;
    }
    return font;
}

// A size of zero or less falls back to 24. The metrics must be fetched again here, as they belong
// to one size.
void OutlineFont::setPixelSize(float size) {
    face_->size = size > 0 ? size : 24;
    double metrics[2] = {0, 0};
    vt_font_metrics(face_->id, face_->size, metrics);
    face_->ascent = static_cast<float>(metrics[0]);
    face_->descent = static_cast<float>(metrics[1]);
}

float OutlineFont::lineHeight() const {
    return std::ceil(face_->ascent + face_->descent);
}

float OutlineFont::ascent() const {
    return std::round(face_->ascent);
}

float OutlineFont::advance(char32_t c) {
    const auto key = std::make_pair(face_->size, c);
    if (auto found = face_->advances.find(key); found != face_->advances.end()) return found->second;
    const auto width = static_cast<float>(vt_font_width(face_->id, face_->size, static_cast<int>(c), 0));
    face_->advances.emplace(key, width);
    return width;
}

float OutlineFont::kerning(char32_t left, char32_t right) {
    const auto key = std::make_tuple(face_->size, left, right);
    if (auto found = face_->kernings.find(key); found != face_->kernings.end()) return found->second;
    const double pair =
        vt_font_width(face_->id, face_->size, static_cast<int>(left), static_cast<int>(right));
    const float kerning = static_cast<float>(pair) - advance(left) - advance(right);
    face_->kernings.emplace(key, kerning);
    return kerning;
}

void OutlineFont::draw(Image& target, char32_t c, float penX, float baseline) {
    const float pad = face_->pad();
    const int width = face_->cellWidth(advance(c));
    const int height = face_->cellHeight();
    if (width <= 0 || height <= 0) return;
    const float glyphBaseline = face_->cellBaseline();
    const std::vector<uint8_t>& coverage = face_->glyph(c, width, height, pad, glyphBaseline);
    Face::cover(target, coverage, width, height, static_cast<int>(std::lround(penX - pad)),
                static_cast<int>(std::lround(baseline - glyphBaseline)));
}

float OutlineFont::pixelSize() const {
    return face_->size;
}

bool OutlineFont::hasGlyph(char32_t c) const {
    return !face_->coverage || face_->coverage->has(c);
}

void OutlineFont::setLanguage(const std::string&) {}

float OutlineFont::runWidth(const std::u32string& run) {
    if (!runNeedsShaping(run)) return GlyphFont::runWidth(run);
    return static_cast<float>(vt_font_text_width(face_->id, face_->size, utf8(run).c_str()));
}

void OutlineFont::drawRun(Image& target, const std::u32string& run, float penX, float baseline) {
    if (!runNeedsShaping(run)) {
        face_->drawAhead(run, [this](char32_t c) { return advance(c); });
        return GlyphFont::drawRun(target, run, penX, baseline);
    }
    const float pad = std::ceil(face_->size / 2);
    const int width = static_cast<int>(std::ceil(runWidth(run) + 2 * pad));
    const int height = static_cast<int>(std::ceil(face_->ascent + face_->descent + 2 * pad));
    if (width <= 0 || height <= 0) return;
    std::vector<uint8_t> coverage(static_cast<size_t>(width) * static_cast<size_t>(height));
    const float glyphBaseline = pad + std::ceil(face_->ascent);
    vt_font_text(face_->id, face_->size, utf8(run).c_str(), coverage.data(), width, height, pad,
                 glyphBaseline);
    Face::cover(target, coverage, width, height, static_cast<int>(std::lround(penX - pad)),
                static_cast<int>(std::lround(baseline - glyphBaseline)));
}

} // namespace vt

#endif
