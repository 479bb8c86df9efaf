#pragma once
// TrueType / OpenType faces through FreeType, antialiased.

#include "engine/assets/GlyphFont.h"

#include <memory>
#include <string>

struct FT_FaceRec_;

namespace vt {

class OutlineFont final : public GlyphFont {
  public:
    static std::unique_ptr<OutlineFont> load(const std::string& path, std::string* error);
    ~OutlineFont() override;
    OutlineFont(const OutlineFont&) = delete;
    OutlineFont& operator=(const OutlineFont&) = delete;

    void setPixelSize(float size) override;
    float lineHeight() const override;
    float ascent() const override;
    float advance(char32_t c) override;
    float kerning(char32_t left, char32_t right) override;
    void draw(Image& target, char32_t c, float penX, float baseline) override;

  private:
    explicit OutlineFont(FT_FaceRec_* face) : face_(face) {}

    FT_FaceRec_* face_;
};

} // namespace vt
