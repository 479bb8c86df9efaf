/*
 * Turns a string into a picture whenever its text or style changes, then draws that picture like a
 * sprite. The setters store their value and go through rebuild(), which replaces the texture and,
 * with an outline enabled, makes a second picture from it with the halo added. draw() leaves plain
 * labels to Sprite::draw and blits the others itself, where pictureToTarget() places them.
 */
#include "engine/scene/Label.h"

#include "engine/assets/Assets.h"
#include "engine/automation/Json.h"

#include <cmath>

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
    // The texture check matters for a new label given an empty string: the text already matches,
    // yet nothing has been rendered.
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

void Label::setOutline(const TextOutline& outline) {
    if (outline == outline_) return;
    outline_ = outline;
    rebuild();
}

void Label::setMaxSize(Size size) {
    style_.fit = size;
    rebuild();
}

void Label::rebuild() {
    setTexture(makeTexture(renderText(text_, style_), style_.fontFile));
    // Must follow setTexture, as the halo is built from the new texture's image. Without an
    // outline or texture, outlined_ becomes empty, which draw() tests.
    outlined_ = outline_.enabled() && texture() ? outlineText(texture()->image, outline_) : Image();
}

Affine Label::pictureToTarget(const Image& target, const Affine& nodeToTarget) const {
    const auto pad = static_cast<float>(outlinePadding(outline_));
    // Moves the padded picture back by its margin: with a pad of 3, the text's corner at (3, 3)
    // returns to the content origin.
    const Affine placed = nodeToTarget * textureToNode() * Affine::translation(-pad, -pad);
    if (!keptInside_ || !texture()) return placed;
    const Image& text = texture()->image;
    const Rect box = placed.applyRect({0, 0, text.width() + 2 * pad, text.height() + 2 * pad});
    // Shift for one axis. With a limit of 200, a span of -5..95 gives 5 and 110..210 gives -10; a
    // span longer than the limit gives 0 and stays put.
    const auto into = [](float low, float high, float limit) {
        if (high - low > limit) return 0.0f;
        return low < 0 ? -low : high > limit ? limit - high : 0.0f;
    };
    const auto width = static_cast<float>(target.width()), height = static_cast<float>(target.height());
    // Only a label that reaches into the picture is moved: one parked far outside stays there.
    if (box.maxX() <= 0 || box.minX() >= width || box.maxY() <= 0 || box.minY() >= height) return placed;
    const float dx = into(box.minX(), box.maxX(), width);
    const float dy = into(box.minY(), box.maxY(), height);
    return Affine::translation(std::round(dx), std::round(dy)) * placed;
}

void Label::draw(Image& target, const Affine& nodeToTarget) {
    if (outlined_.empty() && !keptInside_) return Sprite::draw(target, nodeToTarget);
    if (opacity_ == 0 || !texture()) return;
    BlitParams params;
    params.sourceToTarget = pictureToTarget(target, nodeToTarget);
    params.modulate = {color_.r / 255.0f, color_.g / 255.0f, color_.b / 255.0f, opacity_ / 255.0f};
    params.blend = blendFunc();
    params.filter = texture()->filter;
    blit(target, outlined_.empty() ? texture()->image : outlined_, params);
}

void Label::dumpExtra(JsonObject& out) const {
    out.add("text", text_);
}

} // namespace vt
