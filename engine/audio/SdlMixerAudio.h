#pragma once
// The desktop backend on SDL2_mixer. Without an audio device it stays silent (one warning); a missing
// or broken sound file is silent too (one warning per file). Only one should exist at a time: all
// instances share SDL_mixer's channels.

#include "engine/audio/AudioBackend.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace vt {

class SdlMixerAudio : public AudioBackend {
  public:
    static constexpr int kChannels = 32;

    // Sound files are looked up in `rootFolder` (the asset folder).
    explicit SdlMixerAudio(std::string rootFolder);
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    // False when no audio device could be opened; every call is then a silent no-op.
    bool isOpen() const { return open_; }

    void playMusic(const std::string& file, bool loop) override;
    void setMusicVolume(float volume) override;
    void playEffect(int id, const std::string& file, const EffectParams& params) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

    // Whether the effect `id` is still sounding (a one-shot effect ends by itself).
    bool isEffectPlaying(int id) const;
    bool isMusicPlaying() const;

    // Decoded effects are kept for the next time they play, within this many bytes: past it, those
    // played longest ago and not sounding now are let go (and decoded again when next played).
    static constexpr size_t kDefaultSoundBudget = size_t{4} << 20;
    void setSoundBudget(size_t bytes);
    size_t cachedSoundBytes() const { return soundBytes_; }
    size_t cachedSoundCount() const;

  private:
    struct ChannelUse {
        int effectId = 0;
        float gain = 1.0f;
    };

    bool openDevice();
    bool startDevice();
    std::string pathOf(const std::string& file) const;
    Mix_Chunk* chunk(const std::string& file);
    Mix_Music* music(const std::string& file);
    int freeChannel() const;
    int channelOf(int effectId) const;
    void applyChannelVolume(int channel);
    void releaseAll();

    std::string root_;
    bool open_ = false;
    float effectsVolume_ = 1.0f;
    struct CachedChunk {
        Mix_Chunk* chunk = nullptr; // null: the file failed to load, reported and retried only once
        uint64_t lastUse = 0;
    };
    bool isSounding(const Mix_Chunk* chunk) const;
    void keepSoundsWithinBudget(const std::string& spared);

    std::map<std::string, CachedChunk> chunks_;
    uint64_t uses_ = 0;
    size_t soundBytes_ = 0;
    size_t soundBudget_ = kDefaultSoundBudget;
    std::map<std::string, Mix_Music*> musics_;
    std::vector<ChannelUse> channels_;
};

} // namespace vt
