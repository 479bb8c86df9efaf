#pragma once
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace vt {

class Sprite : public Node {
  public:
    Sprite();
    // A missing or broken file shows the asset folder's placeholder picture.
    static std::shared_ptr<Sprite> create(const std::string& file);
    static std::shared_ptr<Sprite> createWithTexture(TexturePtr texture);

    // Swaps the picture by file name (the size follows the new picture).
    void setTexture(const std::string& file);
    void setTexture(TexturePtr texture);
    const TexturePtr& texture() const { return texture_; }

    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    BlendFunc blendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }

    void draw(Image& target, const Affine& nodeToTarget) override;
    std::string dumpFile() const override;

    // Maps texture pixels (y down) to this node's space, honouring the flips.
    Affine textureToNode() const;

  private:
    TexturePtr texture_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendFunc blend_ = BlendFunc::normal();
};

} // namespace vt
