#pragma once
// Settings of a particle emitter, read from our small text format (one "key values" a line).

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <optional>
#include <string>
#include <string_view>

namespace vt {

// Each `xVar` is the +/- variance of `x`. Angles in degrees (0 = right, 90 = up), sizes in pixels.
struct ParticleConfig {
    static constexpr float kSameAsStart = -1;  // endSize
    static constexpr float kUntilStopped = -1; // duration

    std::string texture; // "" = defaultParticleTexture()
    int maxParticles = 50;
    float duration = kUntilStopped;
    float emissionRate = 50;
    float life = 1, lifeVar = 0;
    float angle = 90, angleVar = 0;
    float speed = 100, speedVar = 0;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    float startSize = 16, startSizeVar = 0;
    float endSize = kSameAsStart, endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0;
    float endSpin = 0, endSpinVar = 0;
    Color4F startColor{1, 1, 1, 1};
    Color4F startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 1};
    Color4F endColorVar{0, 0, 0, 0};
    Vec2 positionVar;
    BlendFunc blend = BlendFunc::additive();
};

// Keys left out keep the defaults above; unknown keys are skipped, and `ignored` (when given) says which
// in one line, or stays empty. Malformed values make the whole file unusable: nothing is returned and
// `error` says where. Words of the file are quoted printable and cut short.
std::optional<ParticleConfig> parseParticleConfig(std::string_view text, const std::string& sourceName,
                                                  std::string* error = nullptr,
                                                  std::string* ignored = nullptr);

// What a missing or broken particle file shows: a short white burst.
ParticleConfig defaultParticleBurst();
// A soft white dot, for configs without a texture.
TexturePtr defaultParticleTexture();

} // namespace vt
