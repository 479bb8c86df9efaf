/*
 * Shows one texture as a node. Both create functions and the file overload end in the setTexture
 * that takes a texture, which sets the node's size along with the picture. Drawing chains
 * textureToNode with the node's transform and passes on colour, opacity, blend and the texture's
 * filter.
 */
#include "engine/scene/Sprite.h"

#include "engine/assets/Assets.h"

namespace vt {

Sprite::Sprite() {
    anchor_ = {0.5f, 0.5f};
}

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
    auto sprite = std::make_shared<Sprite>();
    sprite->setTexture(file);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(TexturePtr texture) {
    auto sprite = std::make_shared<Sprite>();
    sprite->setTexture(std::move(texture));
    return sprite;
}

void Sprite::setTexture(const std::string& file) {
    setTexture(Assets::instance().texture(file));
}

void Sprite::setTexture(TexturePtr texture) {
    texture_ = std::move(texture);
    contentSize_ = texture_ ? texture_->contentSize() : Size{};
}

Affine Sprite::textureToNode() const {
    if (!texture_) return {};
    const float tw = static_cast<float>(texture_->image.width());
    const float th = static_cast<float>(texture_->image.height());
    // Stretches the picture to the node's size: 100 pixels on a node 50 wide give 0.5. An empty
    // side takes 1 to avoid dividing by zero.
    const float sx = tw > 0 ? contentSize_.width / tw : 1;
    const float sy = th > 0 ? contentSize_.height / th : 1;
    // Texture rows run downwards; node space runs upwards.
    Affine t{sx, 0, 0, -sy, 0, contentSize_.height};
    // Multiplied on the left, so it mirrors after the scaling, inside the node's box: at width 50,
    // x 10 lands on 40.
    if (flipX_) t = Affine{-1, 0, 0, 1, contentSize_.width, 0} * t;
    if (flipY_) t = Affine{1, 0, 0, -1, 0, contentSize_.height} * t;
    return t;
}

void Sprite::draw(Image& target, const Affine& nodeToTarget) {
    if (!texture_ || texture_->image.empty() || opacity_ == 0) return;
    BlitParams params;
    params.sourceToTarget = nodeToTarget * textureToNode();
    params.modulate = {color_.r / 255.0f, color_.g / 255.0f, color_.b / 255.0f, opacity_ / 255.0f};
    params.blend = blend_;
    params.filter = texture_->filter;
    blit(target, texture_->image, params);
}

std::string Sprite::dumpFile() const {
    return texture_ ? texture_->name : std::string();
}

} // namespace vt
