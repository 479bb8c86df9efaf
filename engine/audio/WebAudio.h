#pragma once
// The browser backend on the Web Audio API (the page's vtAudio in web/vorlentide.js, which decodes the
// packaged sounds while the page loads). Sound starts with the first touch, as browsers require; where
// audio cannot start the game goes on silently. A missing or undecodable file is said once.

#include "engine/audio/AudioBackend.h"

#include <string>

namespace vt {

class WebAudio : public AudioBackend {
  public:
    explicit WebAudio(std::string rootFolder) : root_(std::move(rootFolder)) {}

    void playMusic(const std::string& file, bool loop) override;
    void setMusicVolume(float volume) override;
    void playEffect(int id, const std::string& file, const EffectParams& params) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

  private:
    // The sound's path when the page holds it decoded; else says why once and gives nothing.
    std::string playable(const std::string& file, const char* kind) const;

    std::string root_;
};

} // namespace vt
