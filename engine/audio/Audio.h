#pragma once
// The process-wide audio front the game calls. Every call is traced here, whatever the backend, so
// headless and window runs write the same lines.

#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>

namespace vt {

class Audio {
  public:
    static Audio& instance();

    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    void playMusic(const std::string& file, bool loop);
    void setMusicVolume(float volume);
    float musicVolume() const { return musicVolume_; }

    // Returns the id that stopEffect takes (ids start at 1 and are never reused).
    int playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0,
                   float gain = 1);
    void stopEffect(int id);
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }

    // A null backend means a RecordingAudio. The new backend gets the current volumes.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    // Back to a fresh start (recording backend, full volumes, no music), for a new run in the same process.
    void reset();

  private:
    std::unique_ptr<AudioBackend> backend_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    int nextEffectId_ = 1;
};

} // namespace vt
