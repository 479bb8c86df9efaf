/*
 * Loads scalable fonts through FreeType and draws their text, with HarfBuzz shaping the runs that
 * need it. Both work on one FT_Face: the shaper is built on it and has to be told when the size
 * changes, and loading a glyph overwrites the face's single glyph slot, so a glyph must be drawn
 * before the next is loaded. Simple runs take the base class's route through advance, kerning and
 * draw, while the others go through shape() for measuring and drawing alike.
 */
#include "engine/assets/OutlineFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vt {
namespace {

// Lives for the whole process, so faces can be released in any order at exit.
FT_Library library() {
    // Runs once. A failed start leaves null for good, which load() reports on each call.
    static FT_Library lib = [] {
        FT_Library created = nullptr;
        return FT_Init_FreeType(&created) == 0 ? created : nullptr;
    }();
    return lib;
}

float fromFixed26(FT_Pos v) {
    // FreeType's 26.6 numbers hold 64 units to the pixel, so 96 is 1.5.
    return static_cast<float>(v) / 64.0f;
}

uint8_t monoBit(const FT_Bitmap& b, unsigned x, unsigned y) {
    // Eight pixels share a byte, leftmost in the highest bit: x = 10 is byte 1, mask 0x20.
    const unsigned char byte = b.buffer[y * static_cast<unsigned>(std::abs(b.pitch)) + x / 8];
    return (byte & (0x80 >> (x % 8))) ? 255 : 0;
}

void drawBitmap(Image& target, const FT_Bitmap& bitmap, int left, int top) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = top + static_cast<int>(row);
        // Rows and columns outside the picture are skipped, so a glyph overhanging the edge is
        // clipped.
        if (y < 0 || y >= target.height()) continue;
        uint32_t* dst = target.row(y);
        for (unsigned col = 0; col < bitmap.width; ++col) {
            const int x = left + static_cast<int>(col);
            if (x < 0 || x >= target.width()) continue;
            const uint8_t coverage = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                         ? monoBit(bitmap, col, row)
                                         : bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + col];
            // Coverage is laid over what is there, so neighbouring glyphs that overlap do not
            // erase each other.
            if (coverage) dst[x] = coverOver(dst[x], coverage);
        }
    }
}

// Whether every glyph of `face`, up to the first kMostChecked, loads without an error.
bool everyGlyphLoads(FT_Face face) {
    constexpr FT_Long kMostChecked = 4096;
    // Unscaled loading reads the outlines in font units, without hinting or rendering. Glyphs past
    // the limit go unchecked, which bounds the cost for very large fonts.
    for (FT_Long i = 0; i < std::min<FT_Long>(face->num_glyphs, kMostChecked); ++i)
        if (FT_Load_Glyph(face, static_cast<FT_UInt>(i),
                          FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            return false;
    return true;
}

// One placed glyph: `index` is a glyph number in the face, not a character, and the distances are
// in pixels with y pointing up.
struct ShapedGlyph {
    unsigned index;
    float x, y, advance;
};

} // namespace

struct OutlineFont::Face {
    FT_Face ft;
    hb_font_t* shaper;
    hb_language_t language = HB_LANGUAGE_INVALID;
    float size = 24;
    explicit Face(FT_Face face) : ft(face), shaper(hb_ft_font_create(face, nullptr)) {}
    ~Face() {
        // The shaper uses the face without holding a reference to it, so it has to go first.
        hb_font_destroy(shaper);
        FT_Done_Face(ft);
    }

    std::vector<ShapedGlyph> shape(const std::u32string& run) const {
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(run.data()),
                            static_cast<int>(run.size()), 0, static_cast<int>(run.size()));
        // Guessing fills in script and direction from the text, and a language from the process
        // locale, so the chosen language must be set after it.
        hb_buffer_guess_segment_properties(buffer);
        if (language != HB_LANGUAGE_INVALID) hb_buffer_set_language(buffer, language);
        hb_shape(shaper, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
        std::vector<ShapedGlyph> glyphs;
        glyphs.reserve(count);
        // After shaping, `codepoint` holds a glyph index. The count can differ from the run's
        // length, since letters may join into one glyph or split into several.
        for (unsigned i = 0; i < count; ++i)
            glyphs.push_back({info[i].codepoint, fromFixed26(position[i].x_offset),
                              fromFixed26(position[i].y_offset), fromFixed26(position[i].x_advance)});
        hb_buffer_destroy(buffer);
        return glyphs;
    }
    // A copy would release the same two handles twice.
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
};

OutlineFont::OutlineFont(std::unique_ptr<Face> face) : face_(std::move(face)) {}

std::unique_ptr<OutlineFont> OutlineFont::load(const std::string& path, std::string* error) {
    FT_Library lib = library();
    if (!lib) {
        if (error) *error = "FreeType did not start";
        return nullptr;
    }
    FT_Face face = nullptr;
    if (const FT_Error e = FT_New_Face(lib, path.c_str(), 0, &face); e != 0) {
        if (error) *error = path + ": not a readable font (FreeType error " + std::to_string(e) + ")";
        return nullptr;
    }
    // Bitmap-only faces are refused because setPixelSize asks for arbitrary sizes. Until a Face
    // takes the handle over, each early return must release it by hand.
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        if (error) *error = path + ": not an outline font";
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // A file cut short can open and still draw nothing, or only some letters: every glyph must load and
    // an "A" must draw.
    FT_Set_Pixel_Sizes(face, 0, 24);
    if (!everyGlyphLoads(face) || FT_Load_Char(face, 'A', FT_LOAD_RENDER) != 0 ||
        face->glyph->bitmap.width == 0) {
        FT_Done_Face(face);
        if (error) *error = path + ": a damaged font that draws no letters";
        return nullptr;
    }
    std::unique_ptr<OutlineFont> font(new OutlineFont(std::make_unique<Face>(face)));
    font->setPixelSize(24);
    return font;
}

OutlineFont::~OutlineFont() = default;

void OutlineFont::setPixelSize(float size) {
    face_->size = size > 0 ? size : 24;
    // At 72 dpi a point equals a pixel, so 13.5 becomes 864 units and fractional sizes survive.
    // The zero width in the next call means "same as the height".
    const auto size26 = static_cast<FT_F26Dot6>(std::lround(face_->size * 64));
    FT_Set_Char_Size(face_->ft, 0, size26, 72, 72);
    // Without this the shaper would go on giving positions for the previous size.
    hb_ft_font_changed(face_->shaper);
}

float OutlineFont::pixelSize() const {
    return face_->size;
}

bool OutlineFont::hasGlyph(char32_t c) const {
    return FT_Get_Char_Index(face_->ft, c) != 0;
}

void OutlineFont::setLanguage(const std::string& language) {
    // An empty language goes back to the guessed one in shape(). The -1 says the string is
    // NUL-terminated.
    face_->language = language.empty() ? HB_LANGUAGE_INVALID : hb_language_from_string(language.c_str(), -1);
}

float OutlineFont::runWidth(const std::u32string& run) {
    // drawRun must choose between the two routes by the same test, or widths would not match the
    // drawing.
    if (!runNeedsShaping(run)) return GlyphFont::runWidth(run);
    float width = 0;
    for (const ShapedGlyph& glyph : face_->shape(run))
        width += glyph.advance;
    return width;
}

void OutlineFont::drawRun(Image& target, const std::u32string& run, float penX, float baseline) {
    if (!runNeedsShaping(run)) return GlyphFont::drawRun(target, run, penX, baseline);
    for (const ShapedGlyph& glyph : face_->shape(run)) {
        // A glyph that fails to load is left out, but the pen still advances, so the rest of the
        // run keeps its place.
        if (FT_Load_Glyph(face_->ft, glyph.index, FT_LOAD_RENDER) == 0 &&
            face_->ft->glyph->bitmap.pitch >= 0) {
            const FT_GlyphSlot slot = face_->ft->glyph;
            // Offsets and bitmap_top count upward while picture rows count downward, hence the
            // subtractions: baseline 20, y offset 3 and bitmap_top 10 start the bitmap at row 7.
            drawBitmap(target, slot->bitmap,
                       static_cast<int>(std::lround(penX + glyph.x)) + slot->bitmap_left,
                       static_cast<int>(std::lround(baseline - glyph.y)) - slot->bitmap_top);
        }
        // The pen keeps its fraction and only the drawing position is rounded, so errors do not
        // add up: after two advances of 7.4 the next glyph goes to 15, not 14.
        penX += glyph.advance;
    }
}

float OutlineFont::lineHeight() const {
    // Rounded up, so the line height is a whole number of pixels and never less than the font asks
    // for.
    return std::ceil(fromFixed26(face_->ft->size->metrics.height));
}

float OutlineFont::ascent() const {
    return std::round(fromFixed26(face_->ft->size->metrics.ascender));
}

float OutlineFont::advance(char32_t c) {
    // Drawing adds only rendering to these load flags, so the advance measured belongs to the
    // glyph as drawn. A character that fails to load takes no width.
    if (FT_Load_Char(face_->ft, c, FT_LOAD_DEFAULT) != 0) return 0;
    return fromFixed26(face_->ft->glyph->advance.x);
}

float OutlineFont::kerning(char32_t left, char32_t right) {
    if (!FT_HAS_KERNING(face_->ft)) return 0;
    FT_Vector delta{0, 0};
    // Kerning is looked up by glyph index, not by character, and comes back scaled to the current
    // size; a negative value pulls the pair together.
    FT_Get_Kerning(face_->ft, FT_Get_Char_Index(face_->ft, left), FT_Get_Char_Index(face_->ft, right),
                   FT_KERNING_DEFAULT, &delta);
    return fromFixed26(delta.x);
}

void OutlineFont::draw(Image& target, char32_t c, float penX, float baseline) {
    if (FT_Load_Char(face_->ft, c, FT_LOAD_RENDER) != 0) return;
    const FT_GlyphSlot slot = face_->ft->glyph;
    if (slot->bitmap.pitch < 0) return; // bottom-up bitmaps do not come from the outline renderer
    drawBitmap(target, slot->bitmap, static_cast<int>(std::lround(penX)) + slot->bitmap_left,
               static_cast<int>(std::lround(baseline)) - slot->bitmap_top);
}

} // namespace vt
