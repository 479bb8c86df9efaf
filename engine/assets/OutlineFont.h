/*
 * Declares an outline font whose platform data sits behind Face, a type only named here, so that
 * files including this header need no FreeType or browser headers. The constructor is private, so
 * outside code gets a font through load.
 */
#pragma once
// TrueType / OpenType faces, antialiased: through FreeType on the desktop, the canvas on the web.

#include "engine/assets/GlyphFont.h"

#include <memory>
#include <string>

namespace vt {

class OutlineFont final : public GlyphFont {
  public:
    static std::unique_ptr<OutlineFont> load(const std::string& path, std::string* error);
    // Declared here but defined where Face is complete, because unique_ptr cannot delete a type
    // that is only declared.
    ~OutlineFont() override;
    OutlineFont(const OutlineFont&) = delete;
    OutlineFont& operator=(const OutlineFont&) = delete;

    void setPixelSize(float size) override;
    float lineHeight() const override;
    float ascent() const override;
    float advance(char32_t c) override;
    float kerning(char32_t left, char32_t right) override;
    void draw(Image& target, char32_t c, float penX, float baseline) override;
    float pixelSize() const override;
    bool hasGlyph(char32_t c) const override;
    float runWidth(const std::u32string& run) override;
    void drawRun(Image& target, const std::u32string& run, float penX, float baseline) override;
    void setLanguage(const std::string& language) override;

  private:
    struct Face;
    explicit OutlineFont(std::unique_ptr<Face> face);

    std::unique_ptr<Face> face_;
};

} // namespace vt
