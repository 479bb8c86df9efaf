// Particle bursts: stopped right after creation, restarted by reset, gone after their life.

#include "engine/scene/ParticleSystem.h"
#include "engine/assets/ParticleConfig.h"
#include "engine/render/Image.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

using namespace vt;

namespace {

ParticleConfig shortBurst() {
    ParticleConfig c = defaultParticleBurst();
    c.duration = 0.2f;
    c.emissionRate = 200;
    c.maxParticles = 30;
    c.life = 0.5f;
    c.lifeVar = 0;
    c.startSize = 12;
    c.startSizeVar = 0;
    c.blend = BlendFunc::normal();
    return c;
}

void run(ParticleSystem& ps, double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60)
        ps.update(1.0 / 60);
}

} // namespace

TEST(ParticleSystem, StoppedBurstStaysEmptyUntilResetThenEmitsForItsDurationAndFades) {
    testkit::resetEngine();
    auto ps = ParticleSystem::createWithConfig(shortBurst());
    ps->stopSystem();
    run(*ps, 1.0);
    EXPECT_EQ(ps->particleCount(), 0u);

    ps->resetSystem();
    // At 200 a second, 0.1 s makes about 20 particles, well inside both bounds.
    run(*ps, 0.1);
    EXPECT_GT(ps->particleCount(), 10u);
    EXPECT_LE(ps->particleCount(), 30u);
    ps->setPosition(512, 384);
    Image frame(1024, 768);
    // The matrix turns design coordinates, which count up from the bottom, into image rows, which
    // count down from the top: row = 768 - y.
    ps->visit(frame, {1, 0, 0, -1, 0, 768});
    int lit = 0;
    for (int y = 300; y < 468; ++y)
        for (int x = 400; x < 624; ++x)
            lit += frame.pixel(x, y).a > 0;
    EXPECT_GT(lit, 50);

    run(*ps, 1.0); // emission over after 0.2 s, every particle dead 0.5 s later
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->particleCount(), 0u);
}

TEST(ParticleSystem, EndlessEmitterRunsUntilStoppedAndNeverExceedsItsCap) {
    testkit::resetEngine();
    ParticleConfig c = shortBurst();
    c.duration = ParticleConfig::kUntilStopped;
    auto ps = ParticleSystem::createWithConfig(c);
    run(*ps, 5.0);
    EXPECT_TRUE(ps->isActive());
    // With a life of 0.5 s the rate alone would keep about 100 alive, so the cap is what holds the
    // number down.
    EXPECT_LE(ps->particleCount(), 30u);
    EXPECT_GT(ps->particleCount(), 0u);
    ps->stopSystem();
    run(*ps, 1.0);
    EXPECT_EQ(ps->particleCount(), 0u);
}
