#include "engine/scene/RenderTexture.h"

#include "engine/assets/Assets.h"

#include <algorithm>
#include <cmath>

namespace vt {

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    auto rt = std::make_shared<RenderTexture>();
    rt->texture_ = makeTexture(Image(std::max(1, width), std::max(1, height)), "");
    rt->texture_->filter = Filter::Nearest;
    rt->contentSize_ = rt->texture_->contentSize();
    rt->anchor_ = {0.5f, 0.5f};
    rt->sprite_ = rt->addChild(Sprite::createWithTexture(rt->texture_));
    rt->sprite_->setAnchorPoint({0, 0});
    // Stored bottom row first: flipped once more to show upright.
    rt->sprite_->setFlippedY(true);
    return rt;
}

namespace {
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}
} // namespace

void RenderTexture::clear(float r, float g, float b, float a) {
    texture_->image.fill({toByte(r * a), toByte(g * a), toByte(b * a), toByte(a)});
}

void RenderTexture::begin() {
    drawing_ = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    clear(r, g, b, a);
    begin();
}

Affine RenderTexture::designToPixels() const {
    // One design unit a pixel from the bottom-left corner, whatever the picture's size: a picture
    // smaller than the window keeps what lies over its own rectangle, unsquashed.
    return Affine::identity();
}

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    const Affine parentToWorld = node->parent() ? node->parent()->nodeToWorldTransform() : Affine::identity();
    node->visit(texture_->image, designToPixels() * parentToWorld);
}

void RenderTexture::end() {
    drawing_ = false;
}

} // namespace vt
