#include "engine/scene/Label.h"

#include "engine/assets/Assets.h"
#include "engine/automation/Json.h"

namespace vt {

std::shared_ptr<Label> Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                                               TextAlign align) {
    auto label = std::make_shared<Label>();
    label->style_.fontFile = fntFile;
    label->style_.fontSize = 0; // the bitmap font's own size
    label->style_.align = align;
    label->setString(text);
    return label;
}

std::shared_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                            float fontSize, Size box, TextAlign align) {
    auto label = std::make_shared<Label>();
    label->style_ = {fontFile, fontSize, align, box};
    label->setString(text);
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_ && texture()) return;
    text_ = text;
    rebuild();
}

void Label::setFontSize(float size) {
    style_.fontSize = size;
    rebuild();
}

void Label::setAlignment(TextAlign align) {
    style_.align = align;
    rebuild();
}

void Label::setDimensions(Size box) {
    style_.box = box;
    rebuild();
}

void Label::setMaxSize(Size size) {
    style_.fit = size;
    rebuild();
}

void Label::rebuild() {
    setTexture(makeTexture(renderText(text_, style_), style_.fontFile));
}

void Label::dumpExtra(JsonObject& out) const {
    out.add("text", text_);
}

} // namespace vt
