/*
 * Plays the game's sounds through SDL_mixer, loading each file on first use and caching it by
 * name. An effect goes from its cached chunk to the lowest idle channel, where its id and gain are
 * noted so that later calls can find and rescale it. Music runs on SDL_mixer's separate music
 * stream. Loaded effects count against a byte budget, while music stays loaded until the
 * destructor. If the device fails to open, playback calls return before touching SDL_mixer.
 */
#include "engine/audio/SdlMixerAudio.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace vt {
namespace {

// SDL's own words for a file that is not there name its reader, not the file.
std::optional<std::string> fileProblem(const std::string& path) {
    std::error_code code;
    // A missing file may set `code` as well, so not_found is tested first to give the plainer
    // message.
    const auto status = std::filesystem::status(path, code);
    if (status.type() == std::filesystem::file_type::not_found) return path + " not found";
    if (code) return path + ": " + code.message();
    if (status.type() != std::filesystem::file_type::regular) return path + " is not a file";
    return std::nullopt;
}

constexpr int kFrequency = 44100;
constexpr int kStereo = 2;
constexpr int kChunkSize = 2048;

// Maps 0..1 onto SDL_mixer's 0..128, so 0.5 becomes 64.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

// The clamp is what keeps the near side full: pan 0.5 asks for 0.5 and 1.5, which become 128 on
// the left and 255 on the right.
Uint8 panLevel(float level) {
    return static_cast<Uint8>(std::lround(std::clamp(level, 0.0f, 1.0f) * 255.0f));
}

// Full on the near side, fading on the far side; pan 0 leaves both at full.
void applyPan(int channel, float pan) {
    Mix_SetPanning(channel, panLevel(1.0f - pan), panLevel(1.0f + pan));
}

// The sound libraries under SDL print screens of diagnostics when there is no sound card; the one line
// that matters is ours, with SDL's reason.
class QuietStderr {
  public:
    QuietStderr() {
        // Text already buffered must reach the real stderr before the descriptor is switched.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int sink = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && sink >= 0) ::dup2(sink, STDERR_FILENO);
        if (sink >= 0) ::close(sink);
    }
    ~QuietStderr() {
        // Flushes while the descriptor still points at /dev/null, or muted text left in the buffer
        // would appear after the restore.
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

} // namespace

SdlMixerAudio::SdlMixerAudio(std::string rootFolder) : root_(std::move(rootFolder)), channels_(kChannels) {
    open_ = openDevice();
}

SdlMixerAudio::~SdlMixerAudio() {
    if (!open_) return;
    // Chunks and music are freed while the mixer is still open, then the device closes, then SDL's
    // audio subsystem.
    releaseAll();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudio::openDevice() {
    // startDevice is a separate function so that its QuietStderr has restored stderr before the
    // warning is logged.
    if (!startDevice()) {
        log::warn(std::string("no audio device, playing silently: ") + SDL_GetError());
        return false;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        log::warn(std::string("no MP3 decoder, MP3 sounds stay silent: ") + SDL_GetError());
    Mix_AllocateChannels(kChannels);
    return true;
}

bool SdlMixerAudio::startDevice() {
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kStereo, kChunkSize) == 0) return true;
    // Quitting the subsystem can overwrite SDL's error text, so the reason is copied and put back
    // for openDevice to report. The "%s" keeps any percent sign in it from being read as a format.
    const std::string reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetError("%s", reason.c_str());
    return false;
}

void SdlMixerAudio::releaseAll() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [file, cached] : chunks_)
        if (cached.chunk) Mix_FreeChunk(cached.chunk);
    for (auto& [file, loaded] : musics_)
        if (loaded) Mix_FreeMusic(loaded);
    chunks_.clear();
    soundBytes_ = 0;
    musics_.clear();
}

// With root "assets", "a.wav" becomes "assets/a.wav"; an absolute path is used unchanged.
std::string SdlMixerAudio::pathOf(const std::string& file) const {
    if (root_.empty() || file.starts_with('/')) return file;
    return root_.ends_with('/') ? root_ + file : root_ + "/" + file;
}

Mix_Chunk* SdlMixerAudio::chunk(const std::string& file) {
    const auto found = chunks_.find(file);
    if (found != chunks_.end()) {
        found->second.lastUse = ++uses_;
        return found->second.chunk;
    }
    const std::string path = pathOf(file);
    const auto problem = fileProblem(path);
    Mix_Chunk* loaded = problem ? nullptr : Mix_LoadWAV(path.c_str());
    if (!loaded)
        log::warnOnce("sound:" + file,
                      "cannot play sound " + file + ": " + (problem ? *problem : SDL_GetError()));
    // A failed load is stored too, as null, so later plays return at once without going back to
    // the disk.
    chunks_[file] = {loaded, ++uses_};
    if (loaded) soundBytes_ += loaded->alen;
    // The new sound is spared because its pointer is about to be returned, even if it alone
    // exceeds the budget.
    keepSoundsWithinBudget(file);
    return loaded;
}

size_t SdlMixerAudio::cachedSoundCount() const {
    return static_cast<size_t>(std::count_if(
        chunks_.begin(), chunks_.end(), [](const auto& entry) { return entry.second.chunk != nullptr; }));
}

void SdlMixerAudio::setSoundBudget(size_t bytes) {
    soundBudget_ = bytes;
    keepSoundsWithinBudget({});
}

bool SdlMixerAudio::isSounding(const Mix_Chunk* sound) const {
    // Mix_GetChunk still reports the last chunk after a channel has finished, hence the
    // Mix_Playing test.
    for (int channel = 0; channel < kChannels; ++channel)
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == sound) return true;
    return false;
}

// Frees the least recently used sound until the total fits. With a budget of 4 MB and sounds of 2,
// 1.5 and 1 MB, oldest first, the total of 4.5 drops to 2.5 after one removal. Null entries free
// nothing and are skipped.
void SdlMixerAudio::keepSoundsWithinBudget(const std::string& spared) {
    while (soundBytes_ > soundBudget_) {
        auto oldest = chunks_.end();
        for (auto it = chunks_.begin(); it != chunks_.end(); ++it)
            if (it->second.chunk && it->first != spared && !isSounding(it->second.chunk) &&
                (oldest == chunks_.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        // Everything left is sounding or spared, so the cache stays over budget until the next
        // load or budget change.
        if (oldest == chunks_.end()) return;
        soundBytes_ -= oldest->second.chunk->alen;
        Mix_FreeChunk(oldest->second.chunk);
        chunks_.erase(oldest);
    }
}

Mix_Music* SdlMixerAudio::music(const std::string& file) {
    const auto found = musics_.find(file);
    if (found != musics_.end()) return found->second;
    const std::string path = pathOf(file);
    const auto problem = fileProblem(path);
    Mix_Music* loaded = problem ? nullptr : Mix_LoadMUS(path.c_str());
    if (!loaded)
        log::warnOnce("sound:" + file,
                      "cannot play music " + file + ": " + (problem ? *problem : SDL_GetError()));
    musics_[file] = loaded;
    return loaded;
}

void SdlMixerAudio::playMusic(const std::string& file, bool loop) {
    if (!open_) return;
    Mix_Music* track = music(file);
    if (!track) return;
    // For music 1 means play once; for Mix_PlayChannel the count is of extra repeats, so once is 0
    // there.
    if (Mix_PlayMusic(track, loop ? -1 : 1) != 0)
        log::warnOnce("sound:" + file, "cannot play music " + file + ": " + SDL_GetError());
}

void SdlMixerAudio::setMusicVolume(float volume) {
    if (open_) Mix_VolumeMusic(mixerVolume(volume));
}

int SdlMixerAudio::freeChannel() const {
    for (int channel = 0; channel < kChannels; ++channel)
        if (!Mix_Playing(channel)) return channel;
    return -1;
}

// A finished effect leaves its id on the channel, so the id counts only while the channel plays.
int SdlMixerAudio::channelOf(int effectId) const {
    for (int channel = 0; channel < kChannels; ++channel)
        if (channels_[channel].effectId == effectId && Mix_Playing(channel)) return channel;
    return -1;
}

void SdlMixerAudio::applyChannelVolume(int channel) {
    // Gain may lift a quiet effect but not past full: volume 0.4 with gain 2 gives 0.8, and 0.75
    // with gain 2 is cut to 1.
    const float level = std::min(effectsVolume_ * channels_[channel].gain, 1.0f);
    Mix_Volume(channel, mixerVolume(level));
}

void SdlMixerAudio::playEffect(int id, const std::string& file, const EffectParams& params) {
    if (!open_) return;
    Mix_Chunk* sound = chunk(file);
    if (!sound) return;
    const int channel = freeChannel();
    if (channel < 0) {
        log::warnOnce("sound:channels", "all sound channels busy, an effect was dropped");
        return;
    }
    // Volume and pan are set on the idle channel before it starts, so the first samples are right.
    channels_[channel] = {id, params.gain};
    applyChannelVolume(channel);
    applyPan(channel, params.pan);
    if (Mix_PlayChannel(channel, sound, params.loop ? -1 : 0) < 0) {
        log::warnOnce("sound:" + file, "cannot play sound " + file + ": " + SDL_GetError());
        channels_[channel] = {};
    }
}

void SdlMixerAudio::stopEffect(int id) {
    if (!open_) return;
    const int channel = channelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
}

void SdlMixerAudio::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void SdlMixerAudio::setEffectsVolume(float volume) {
    // Kept apart from the channels because each new effect multiplies it by its own gain.
    effectsVolume_ = volume;
    if (!open_) return;
    for (int channel = 0; channel < kChannels; ++channel)
        applyChannelVolume(channel);
}

bool SdlMixerAudio::isEffectPlaying(int id) const {
    return open_ && channelOf(id) >= 0;
}

bool SdlMixerAudio::isMusicPlaying() const {
    return open_ && Mix_PlayingMusic() != 0;
}

} // namespace vt
