// The particle file parser on arbitrary text; an accepted file then runs as an emitter for a few
// seconds and draws into a small picture.

#include "FuzzCheck.h"
#include "engine/assets/ParticleConfig.h"
#include "engine/scene/ParticleSystem.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vt::fuzz::quietLogs();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto config = vt::parseParticleConfig(text, "fuzz.plist", &error);
    if (!config) {
        vt::fuzz::require(error.rfind("fuzz.plist", 0) == 0, "a refused file names itself");
        return 0;
    }
    vt::fuzz::require(config->maxParticles >= 1 && config->maxParticles <= 100000,
                      "the particle count is bounded");
    // The texture is looked up by name in the asset folder; the built-in dot stands in for it here.
    config->texture.clear();
    const auto system = vt::ParticleSystem::createWithConfig(*config);
    system->setPosition({32, 32});
    vt::Image target(64, 64);
    for (int step = 0; step < 12; ++step) {
        system->update(step == 6 ? 1.0 : 0.25);
        vt::fuzz::require(system->particleCount() <= static_cast<size_t>(config->maxParticles),
                          "live particles never exceed the maximum");
        if (step % 3 == 2) system->draw(target, vt::Affine::identity());
    }
    return 0;
}
