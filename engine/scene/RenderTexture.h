#pragma once
// An off-screen picture that nodes are drawn into in the window's design frame. Its texture is
// stored bottom row first: a plain sprite made from it shows it upside down; the render texture
// node itself shows it upright.

#include "engine/scene/Sprite.h"

namespace vt {

class RenderTexture : public Node {
  public:
    static std::shared_ptr<RenderTexture> create(int width, int height);

    void clear(float r, float g, float b, float a);
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Draws `node` (and its children) with its own world transform into the picture.
    void drawNode(Node* node);
    void end();

    const TexturePtr& texture() const { return texture_; }
    Sprite* sprite() const { return sprite_; }
    int pixelWidth() const { return texture_->image.width(); }
    int pixelHeight() const { return texture_->image.height(); }
    // Design-frame point to pixel in the stored picture (row 0 = bottom, one design unit a pixel).
    Affine designToPixels() const;

  private:
    TexturePtr texture_;
    Sprite* sprite_ = nullptr;
    bool drawing_ = false;
};

} // namespace vt
