/*
 * Passes music and effect calls from C++ to the page's vtAudio object through small JavaScript
 * functions. Before anything starts, the file's state is checked and its full path built; stops
 * and volumes go straight through. No state is kept here beyond the root folder, so each play asks
 * the page again.
 */
#if defined(__EMSCRIPTEN__)

#include "engine/audio/WebAudio.h"

#include "engine/core/Log.h"

#include <emscripten.h>

#include <filesystem>

// 0: decoded and ready; 1: the page has no audio at all; 2: the file did not decode.
EM_JS(int, vt_audio_state, (const char* path), {
    const audio = Module.vtAudio;
    if (!audio || !audio.available()) return 1;
    return audio.has(UTF8ToString(path)) ? 0 : 2;
});
// Used only after vt_audio_state returned 0, which proves vtAudio exists; the same holds for
// starting an effect.
EM_JS(void, vt_audio_play_music, (const char* path, int loop),
      { Module.vtAudio.playMusic(UTF8ToString(path), loop != 0); });
// Volumes and stops can arrive without that check, so these functions test for vtAudio themselves
// and otherwise do nothing.
EM_JS(void, vt_audio_music_volume, (double volume), {
    if (Module.vtAudio) Module.vtAudio.setMusicVolume(volume);
});
EM_JS(void, vt_audio_play_effect, (int id, const char* path, int loop, double pitch, double pan, double gain),
      { Module.vtAudio.playEffect(id, UTF8ToString(path), loop != 0, pitch, pan, gain); });
EM_JS(void, vt_audio_stop_effect, (int id), {
    if (Module.vtAudio) Module.vtAudio.stopEffect(id);
});
EM_JS(void, vt_audio_stop_all, (), {
    if (Module.vtAudio) Module.vtAudio.stopAllEffects();
});
EM_JS(void, vt_audio_effects_volume, (double volume), {
    if (Module.vtAudio) Module.vtAudio.setEffectsVolume(volume);
});

namespace vt {

std::string WebAudio::playable(const std::string& file, const char* kind) const {
    const std::string path = root_ + "/" + file;
    const int state = vt_audio_state(path.c_str());
    // A page without audio is no fault of the file, so nothing is logged.
    if (state == 1) return {};
    if (state == 2) {
        std::error_code code;
        // Only picks the wording of the warning; the error_code overload reports a failed lookup
        // without throwing.
        const bool there = std::filesystem::is_regular_file(path, code);
        log::warnOnce("sound:" + file, std::string("cannot play ") + kind + " " + file + ": " +
                                           (there ? "the browser could not decode it" : "no such file"));
        return {};
    }
    return path;
}

void WebAudio::playMusic(const std::string& file, bool loop) {
    const std::string path = playable(file, "music");
    if (!path.empty()) vt_audio_play_music(path.c_str(), loop);
}

void WebAudio::setMusicVolume(float volume) {
    vt_audio_music_volume(volume);
}

void WebAudio::playEffect(int id, const std::string& file, const EffectParams& params) {
    const std::string path = playable(file, "sound");
    if (!path.empty())
        vt_audio_play_effect(id, path.c_str(), params.loop, params.pitch, params.pan, params.gain);
}

void WebAudio::stopEffect(int id) {
    vt_audio_stop_effect(id);
}

void WebAudio::stopAllEffects() {
    vt_audio_stop_all();
}

void WebAudio::setEffectsVolume(float volume) {
    vt_audio_effects_volume(volume);
}

} // namespace vt

#endif
