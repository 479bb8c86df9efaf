#pragma once
// Shows part of a sprite: a bar growing from its midpoint along the change rate, or a radial sweep.

#include "engine/scene/Sprite.h"

namespace vt {

class ProgressTimer : public Node {
  public:
    enum class Type { Radial, Bar };
    static std::shared_ptr<ProgressTimer> create(std::shared_ptr<Sprite> sprite);

    void setType(Type t) { type_ = t; }
    Type type() const { return type_; }
    // Bar: where the bar starts (0..1 per axis); (0, y) with rate (1, 0) grows left to right.
    void setMidpoint(Vec2 m) { midpoint_ = m; }
    void setBarChangeRate(Vec2 r) { rate_ = r; }
    void setPercentage(float p);
    float percentage() const { return percent_; }
    Sprite* sprite() const { return sprite_.get(); }

    void draw(Image& target, const Affine& nodeToTarget) override;
    std::string dumpFile() const override { return sprite_->dumpFile(); }

  private:
    // The shown part of the picture, rebuilt only when the percentage, shape or picture change.
    const Image& visiblePart();
    void buildBar(const Image& full, Image& part) const;
    void buildRadial(const Image& full, Image& part) const;

    struct PartKey {
        ImageStamp picture;
        Type type;
        Vec2 midpoint, rate;
        float percent;
        bool operator==(const PartKey&) const = default;
    };
    Image part_;
    PartKey partKey_{};
    bool hasPart_ = false;
    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Radial;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percent_ = 0;
};

} // namespace vt
