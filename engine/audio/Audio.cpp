/*
 * Traces each play, stop and volume call and then passes it to the current backend, which is never
 * null. The volumes are kept here in clamped form, so they outlive a change of backend and are
 * handed to the new one. Effect ids are also given out here, which makes them independent of the
 * backend.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/RecordingAudio.h"
#include "engine/automation/Trace.h"

#include <algorithm>
#include <cmath>

namespace vt {
namespace {

// NaN becomes silence, because std::clamp would let it through.
float clampVolume(float volume) {
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void traceVolume(std::string_view event, float volume) {
    Trace::instance().write(event, JsonObject().add("op", "volume").add("value", shortestDecimal(volume)));
}

} // namespace

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

Audio::Audio() : backend_(std::make_unique<RecordingAudio>()) {}

Audio::~Audio() = default;

void Audio::playMusic(const std::string& file, bool loop) {
    Trace::instance().write("music", JsonObject().add("op", "play").add("file", file).add("loop", loop));
    backend_->playMusic(file, loop);
}

void Audio::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    traceVolume("music", musicVolume_);
    backend_->setMusicVolume(musicVolume_);
}

int Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const int id = nextEffectId_++;
    // Pan and gain are limited before tracing, so the trace shows what the backend receives: a pan
    // of 3 is written and played as 1. Pitch passes unchanged.
    const EffectParams params{loop, pitch, std::clamp(pan, -1.0f, 1.0f), std::max(gain, 0.0f)};
    JsonObject fields;
    fields.add("op", "play").add("file", file).add("loop", loop);
    // The game always plays at pitch 1, pan 0, gain 1; anything else is worth seeing in the trace.
    if (params.pitch != 1.0f) fields.add("pitch", shortestDecimal(params.pitch));
    if (params.pan != 0.0f) fields.add("pan", shortestDecimal(params.pan));
    if (params.gain != 1.0f) fields.add("gain", shortestDecimal(params.gain));
    Trace::instance().write("effect", fields);
    backend_->playEffect(id, file, params);
    return id;
}

void Audio::stopEffect(int id) {
    Trace::instance().write("effect", JsonObject().add("op", "stop").add("id", id));
    backend_->stopEffect(id);
}

void Audio::stopAllEffects() {
    Trace::instance().write("effect", JsonObject().add("op", "stop_all"));
    backend_->stopAllEffects();
}

void Audio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    traceVolume("effect", effectsVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Replacing the pointer destroys the previous backend; the new one starts with its own
    // defaults, hence the two volume calls.
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudio>();
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

void Audio::reset() {
    musicVolume_ = 1.0f;
    effectsVolume_ = 1.0f;
    nextEffectId_ = 1;
    // Comes after the volumes are restored, because setBackend passes them on.
    setBackend(nullptr);
}

} // namespace vt
