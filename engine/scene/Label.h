#pragma once
// Text from a bitmap font (".fnt") or an outline font file; white glyphs tinted by the node colour.

#include "engine/assets/Font.h"
#include "engine/render/TextOutline.h"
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
    // A halo around the glyphs, drawn past the label's content size: its box and place stay as they are.
    void setOutline(const TextOutline& outline);
    const TextOutline& outline() const { return outline_; }

    // Drawn moved as little as it takes to lie wholly inside the picture it is drawn into (a label put
    // near the window's edge stays readable); its position stays as it is, and one that lies wholly
    // outside is not brought in.
    void setKeptInside(bool kept) { keptInside_ = kept; }
    bool keptInside() const { return keptInside_; }

    void draw(Image& target, const Affine& nodeToTarget) override;
    // Where the text picture, with room for its halo on every side, lands in `target` when drawn.
    Affine pictureToTarget(const Image& target, const Affine& nodeToTarget) const;

    std::string dumpFile() const override { return style_.fontFile; }
    void dumpExtra(JsonObject& out) const override;

  private:
    void rebuild();
    std::string text_;
    TextStyle style_;
    TextOutline outline_;
    Image outlined_; // the text over its halo, when there is one
    bool keptInside_ = false;
};

} // namespace vt
