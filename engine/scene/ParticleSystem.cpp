/*
 * Each frame, update first emits new particles while the system is active, then moves and ages the
 * living ones and drops the dead; draw stamps the texture once per survivor. Positions are in the
 * node's own space, so the whole cloud follows the node. The factories set the config that emit,
 * update and draw read without a check. Emission and movement are separate, so particles already
 * in the air live on after emission ends.
 */
#include "engine/scene/ParticleSystem.h"

#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vt {

namespace {
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
}

std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& file) {
    auto ps = std::make_shared<ParticleSystem>();
    ps->file_ = file;
    ps->config_ = Assets::instance().particleConfig(file);
    ps->texture_ = ps->config_->texture.empty() ? defaultParticleTexture()
                                                : Assets::instance().texture(ps->config_->texture);
    ps->anchor_ = {0.5f, 0.5f};
    // A negative count would turn into a huge size in the cast, hence the lower bound of 0.
    ps->particles_.reserve(static_cast<size_t>(std::max(0, ps->config_->maxParticles)));
    return ps;
}

std::shared_ptr<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto ps = std::make_shared<ParticleSystem>();
    // Takes a private copy, so later changes to the caller's config have no effect here.
    ps->config_ = std::make_shared<const ParticleConfig>(config);
    ps->texture_ =
        config.texture.empty() ? defaultParticleTexture() : Assets::instance().texture(config.texture);
    ps->anchor_ = {0.5f, 0.5f};
    return ps;
}

void ParticleSystem::stopSystem() {
    active_ = false;
}

void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emitDebt_ = 0;
    active_ = true;
}

float ParticleSystem::vary(float base, float variance) {
    // Maps a random number from 0..1 to -1..1: base 90 with variance 10 and a draw of 0.25 gives
    // 90 - 5 = 85.
    return base + variance * (Random::instance().uniform01() * 2 - 1);
}

void ParticleSystem::emit() {
    const ParticleConfig& c = *config_;
    Particle p{};
    p.pos = {vary(0, c.positionVar.x), vary(0, c.positionVar.y)};
    const float angle = vary(c.angle, c.angleVar) * kDegrees;
    const float speed = vary(c.speed, c.speedVar);
    p.dir = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.radialAccel = vary(c.radialAccel, c.radialAccelVar);
    p.tangentialAccel = vary(c.tangentialAccel, c.tangentialAccelVar);
    // The lower bound keeps the divisions by life below away from zero and negative values.
    p.life = p.lifeLeft = std::max(0.05f, vary(c.life, c.lifeVar));
    p.size = std::max(0.0f, vary(c.startSize, c.startSizeVar));
    const float endSize =
        c.endSize == ParticleConfig::kSameAsStart ? p.size : std::max(0.0f, vary(c.endSize, c.endSizeVar));
    // Rates are per second of life: from size 32 to 8 over 2 seconds is -12. With kSameAsStart the
    // rate is 0.
    p.sizeDelta = (endSize - p.size) / p.life;
    p.rotation = vary(c.startSpin, c.startSpinVar);
    p.rotationDelta = (vary(c.endSpin, c.endSpinVar) - p.rotation) / p.life;
    auto channel = [&](float start, float startVar, float end, float endVar, float& value, float& delta) {
        value = std::clamp(vary(start, startVar), 0.0f, 1.0f);
        // Both ends are clamped before the rate is taken, so a channel moves between valid values
        // over the particle's life.
        delta = (std::clamp(vary(end, endVar), 0.0f, 1.0f) - value) / p.life;
    };
    channel(c.startColor.r, c.startColorVar.r, c.endColor.r, c.endColorVar.r, p.r, p.dr);
    channel(c.startColor.g, c.startColorVar.g, c.endColor.g, c.endColorVar.g, p.g, p.dg);
    channel(c.startColor.b, c.startColorVar.b, c.endColor.b, c.endColorVar.b, p.b, p.db);
    channel(c.startColor.a, c.startColorVar.a, c.endColor.a, c.endColorVar.a, p.a, p.da);
    particles_.push_back(p);
}

void ParticleSystem::update(double dt) {
    const ParticleConfig& c = *config_;
    const float step = static_cast<float>(dt);
    if (active_) {
        elapsed_ += dt;
        // Carries fractions from frame to frame. At 30 per second and steps of 0.05, the first
        // frame owes 1.5 and emits one; the next owes 0.5 + 1.5 = 2 and emits two.
        emitDebt_ += c.emissionRate * dt;
        while (emitDebt_ >= 1 && static_cast<int>(particles_.size()) < c.maxParticles) {
            emit();
            emitDebt_ -= 1;
        }
        // While the system is full the debt must not pile up, or a burst would follow as soon as
        // places become free.
        if (static_cast<int>(particles_.size()) >= c.maxParticles) emitDebt_ = std::min(emitDebt_, 1.0);
        if (c.duration != ParticleConfig::kUntilStopped && elapsed_ >= c.duration) active_ = false;
    }
    // Particles emitted just above also take this full step.
    for (Particle& p : particles_) {
        p.lifeLeft -= step;
        const float len = p.pos.length();
        // A particle exactly at the origin has no outward direction, so its radial and tangential
        // pulls are zero for this step.
        const Vec2 radial = len > 0 ? p.pos / len : Vec2{};
        const Vec2 tangential{-radial.y, radial.x};
        // Speed changes before position, so the new velocity already counts in this step.
        p.dir += (c.gravity + radial * p.radialAccel + tangential * p.tangentialAccel) * step;
        p.pos += p.dir * step;
        p.size = std::max(0.0f, p.size + p.sizeDelta * step);
        p.rotation += p.rotationDelta * step;
        p.r += p.dr * step;
        p.g += p.dg * step;
        p.b += p.db * step;
        p.a += p.da * step;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.lifeLeft <= 0; });
}

void ParticleSystem::draw(Image& target, const Affine& nodeToTarget) {
    if (particles_.empty() || !texture_ || texture_->image.empty()) return;
    const float tw = static_cast<float>(texture_->image.width());
    const float th = static_cast<float>(texture_->image.height());
    const float tmax = std::max(tw, th);
    BlitParams params;
    params.blend = config_->blend;
    params.filter = texture_->filter;
    const float nodeAlpha = opacity_ / 255.0f;
    for (const Particle& p : particles_) {
        if (p.size <= 0.5f || p.a <= 0) continue;
        // The longer side gets the particle's size and the shape is kept: a 64 by 32 texture at
        // size 16 is scaled by 0.25 to 16 by 8.
        const float s = p.size / tmax;
        const float radians = p.rotation * kDegrees;
        const float cs = std::cos(radians), sn = std::sin(radians);
        // Texture pixels (y down, centred) -> particle: scale, flip to y up, turn clockwise, move.
        const Affine place{cs * s, -sn * s, -sn * s, -cs * s, p.pos.x, p.pos.y};
        // Read from right to left: centre the texture on the origin, place the particle, then map
        // the node to the target. Without the centring, particles would turn around the texture's
        // corner.
        params.sourceToTarget = nodeToTarget * place * Affine::translation(-tw / 2, -th / 2);
        // Clamped again because the stepwise sums can drift slightly past 0 or 1. The node's
        // colour and opacity then scale the result.
        params.modulate = {
            std::clamp(p.r, 0.0f, 1.0f) * color_.r / 255.0f, std::clamp(p.g, 0.0f, 1.0f) * color_.g / 255.0f,
            std::clamp(p.b, 0.0f, 1.0f) * color_.b / 255.0f, std::clamp(p.a, 0.0f, 1.0f) * nodeAlpha};
        blit(target, texture_->image, params);
    }
}

} // namespace vt
