#pragma once
// What plays the sound. The front (Audio) traces every call and owns the volumes; a backend only plays.

#include <string>

namespace vt {

struct EffectParams {
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f; // -1 left .. 1 right
    float gain = 1.0f;
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void setMusicVolume(float volume) = 0;
    // `id` is chosen by the front and names the effect in stopEffect.
    virtual void playEffect(int id, const std::string& file, const EffectParams& params) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

} // namespace vt
