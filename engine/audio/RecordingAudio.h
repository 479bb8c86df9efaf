#pragma once
// The headless backend: plays nothing, remembers what would be heard.

#include "engine/audio/AudioBackend.h"

#include <map>
#include <string>
#include <vector>

namespace vt {

class RecordingAudio : public AudioBackend {
  public:
    void playMusic(const std::string& file, bool loop) override;
    void setMusicVolume(float volume) override { musicVolume_ = volume; }
    void playEffect(int id, const std::string& file, const EffectParams& params) override;
    void stopEffect(int id) override { loopingEffects_.erase(id); }
    void stopAllEffects() override { loopingEffects_.clear(); }
    void setEffectsVolume(float volume) override { effectsVolume_ = volume; }

    const std::string& musicFile() const { return musicFile_; }
    bool musicLooping() const { return musicLooping_; }
    // How many times a track was started: a track that keeps playing is started once.
    int musicStarts() const { return musicStarts_; }
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    // Looping effects still playing, by id. A one-shot effect is over as soon as it starts.
    const std::map<int, std::string>& loopingEffects() const { return loopingEffects_; }
    // Every effect started, in order.
    const std::vector<std::string>& effectsPlayed() const { return effectsPlayed_; }

  private:
    std::string musicFile_;
    bool musicLooping_ = false;
    int musicStarts_ = 0;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::map<int, std::string> loopingEffects_;
    std::vector<std::string> effectsPlayed_;
};

} // namespace vt
