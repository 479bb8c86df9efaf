#pragma once
#include "engine/assets/ParticleConfig.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <memory>
#include <random>

namespace vt {

class ParticleSystem : public Node {
  public:
    // Reads the particle file from the asset folder; starts emitting at once.
    static std::shared_ptr<ParticleSystem> create(const std::string& file);
    static std::shared_ptr<ParticleSystem> createWithConfig(const ParticleConfig& config);

    void stopSystem();  // stops emitting; live particles fade out
    void resetSystem(); // clears and starts emitting again from the beginning
    bool isActive() const { return active_; }
    size_t particleCount() const { return particles_.size(); }

    void update(double dt) override;
    bool isAnimating() const override { return active_ || !particles_.empty(); }
    void draw(Image& target, const Affine& nodeToTarget) override;
    std::string dumpFile() const override { return file_; }

  private:
    struct Particle {
        Vec2 pos, dir;
        float radialAccel, tangentialAccel;
        float size, sizeDelta;
        float rotation, rotationDelta;
        float r, g, b, a, dr, dg, db, da;
        float life, lifeLeft;
    };
    void emit();
    float vary(float base, float variance);

    std::string file_;
    std::shared_ptr<const ParticleConfig> config_;
    TexturePtr texture_;
    std::vector<Particle> particles_;
    double elapsed_ = 0;
    double emitDebt_ = 0;
    bool active_ = true;
};

} // namespace vt
