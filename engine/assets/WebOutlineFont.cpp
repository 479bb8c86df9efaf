/*
 * Loads a face by the number the page gives it, then asks the page for metrics, widths and glyph
 * coverage at the current pixel size. Setting the size refreshes the ascent and descent that line
 * height and drawing depend on, while advances are cached per size. Drawing has the page fill a
 * temporary coverage buffer, which is then blended into the target image pixel by pixel.
 */
#if defined(__EMSCRIPTEN__)

// Outline fonts in the browser edition: the page registers every packaged ".ttf"/".otf" with the
// browser while it loads (web/vorlentide.js), and the canvas measures and draws the glyphs.

#include "engine/assets/OutlineFont.h"

#include <emscripten.h>

#include <cmath>
#include <map>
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
// Width of one or two code points set together; a `second` of 0 measures `first` alone.
EM_JS(double, vt_font_width, (int face, double size, int first, int second), {
    const text = String.fromCodePoint(first) + (second ? String.fromCodePoint(second) : "");
    return Module.vtPage.measure(face, size, text).width;
});
// Coverage of one glyph into `coverage` (width x height bytes), its pen at (originX, baseline).
EM_JS(void, vt_font_glyph,
      (int face, double size, int c, uint8_t* coverage, int width, int height, double originX,
       double baseline),
      {
          Module.vtPage.drawGlyph(face, size, String.fromCodePoint(c), coverage, width, height, originX,
                                  baseline);
      });

namespace vt {

struct OutlineFont::Face {
    int id;
    float size = 24;
    float ascent = 0, descent = 0;
    // Keyed by size as well as character, so changing the size needs no clearing and going back
    // finds the old widths.
    std::map<std::pair<float, char32_t>, float> advances;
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
    std::unique_ptr<OutlineFont> font(new OutlineFont(std::move(face)));
    font->setPixelSize(24);
    // A face can be registered and still be useless, so a letter without width also counts as a
    // failed load.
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

// The pair's width less both single widths: if two letters of 16 pixels measure 30 together, the
// result is -2. Only the single widths are cached; the pair is measured on each call.
float OutlineFont::kerning(char32_t left, char32_t right) {
    const double pair =
        vt_font_width(face_->id, face_->size, static_cast<int>(left), static_cast<int>(right));
    return static_cast<float>(pair) - advance(left) - advance(right);
}

void OutlineFont::draw(Image& target, char32_t c, float penX, float baseline) {
    // Room around the pen for overhangs on every side.
    const float pad = std::ceil(face_->size / 2);
    // At size 24 the pad is 12, so an advance of 14 gives a buffer 38 wide. With ascent 22.3 and
    // descent 5.2 it is 52 high, and the baseline lies 35 rows down.
    const int width = static_cast<int>(std::ceil(advance(c) + 2 * pad));
    const int height = static_cast<int>(std::ceil(face_->ascent + face_->descent + 2 * pad));
    if (width <= 0 || height <= 0) return;
    std::vector<uint8_t> coverage(static_cast<size_t>(width) * static_cast<size_t>(height));
    const float glyphBaseline = pad + std::ceil(face_->ascent);
    vt_font_glyph(face_->id, face_->size, static_cast<int>(c), coverage.data(), width, height, pad,
                  glyphBaseline);
    // Moves the buffer so that its inner pen and baseline land on the requested ones: pen 100 with
    // pad 12 puts the left edge at 88.
    const int left = static_cast<int>(std::lround(penX - pad));
    const int top = static_cast<int>(std::lround(baseline - glyphBaseline));
    for (int row = 0; row < height; ++row) {
        const int y = top + row;
        if (y < 0 || y >= target.height()) continue;
        uint32_t* dst = target.row(y);
        for (int col = 0; col < width; ++col) {
            const int x = left + col;
            const uint8_t cover =
                coverage[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)];
            // Columns outside the target are clipped here, as rows are above; zero coverage leaves
            // the pixel untouched.
            if (cover && x >= 0 && x < target.width()) dst[x] = coverOver(dst[x], cover);
        }
    }
}

} // namespace vt

#endif
