#pragma once
// Bitmap fonts in the plain-text BMFont format, with page pictures from the asset folder.

#include "engine/assets/GlyphFont.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vt {

struct BitmapGlyph {
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    int page = 0;
    int channel = 15; // 1 blue, 2 green, 4 red, 8 alpha, 15 all
};

struct BitmapFontData {
    float size = 0; // the size the pages were drawn at
    float lineHeight = 0;
    float base = 0;
    std::vector<std::string> pages; // page picture names, by id, relative to the .fnt file
    std::unordered_map<char32_t, BitmapGlyph> glyphs;
    std::unordered_map<uint64_t, int> kerning; // (first << 32 | second) -> amount

    static uint64_t kerningKey(char32_t first, char32_t second) { return uint64_t{first} << 32 | second; }
};

std::optional<BitmapFontData> parseBitmapFont(std::string_view text, const std::string& sourceName,
                                              std::string* error = nullptr);

class BitmapFont final : public GlyphFont {
  public:
    // `name` is the .fnt file in the asset folder; its pages are looked up beside it.
    static std::unique_ptr<BitmapFont> load(const std::string& name, std::string* error);

    void setPixelSize(float size) override;
    float lineHeight() const override { return data_.lineHeight * scale_; }
    float ascent() const override { return data_.base * scale_; }
    float advance(char32_t c) override;
    float kerning(char32_t left, char32_t right) override;
    void draw(Image& target, char32_t c, float penX, float baseline) override;
    float pixelSize() const override { return data_.size * scale_; }
    bool hasGlyph(char32_t c) const override;

  private:
    BitmapFont(BitmapFontData data, std::vector<TexturePtr> pages);
    const BitmapGlyph* glyphFor(char32_t c) const;
    const Image& whitePage(int page, int channel);

    BitmapFontData data_;
    std::vector<TexturePtr> pages_;
    std::map<std::pair<int, int>, Image> whitePages_; // (page, channel) -> coverage as white
    float scale_ = 1;
};

} // namespace vt
