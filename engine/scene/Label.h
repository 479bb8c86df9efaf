#pragma once
// Text from a bitmap font (".fnt") or an outline font file; white glyphs tinted by the node colour.

#include "engine/assets/Font.h"
#include "engine/scene/Sprite.h"

namespace vt {

class Label : public Sprite {
  public:
    static std::shared_ptr<Label> createWithBMFont(const std::string& fntFile, const std::string& text,
                                                   TextAlign align = TextAlign::Center);
    static std::shared_ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                                float fontSize, Size box = {},
                                                TextAlign align = TextAlign::Center);

    const std::string& string() const { return text_; }
    void setString(const std::string& text);
    void setFontSize(float size);
    void setAlignment(TextAlign align);
    void setDimensions(Size box);
    // Text larger than `size` shrinks, and then also wraps, until it fits.
    void setMaxSize(Size size);
    const TextStyle& style() const { return style_; }

    std::string dumpFile() const override { return style_.fontFile; }
    void dumpExtra(JsonObject& out) const override;

  private:
    void rebuild();
    std::string text_;
    TextStyle style_;
};

} // namespace vt
