/*
 * Stores the latest track and logs each effect's file, but keeps an id only for loops, which can
 * be stopped.
 */
#include "engine/audio/RecordingAudio.h"

namespace vt {

void RecordingAudio::playMusic(const std::string& file, bool loop) {
    musicFile_ = file;
    musicLooping_ = loop;
    ++musicStarts_;
}

void RecordingAudio::playEffect(int id, const std::string& file, const EffectParams& params) {
    effectsPlayed_.push_back(file);
    if (params.loop) loopingEffects_[id] = file;
}

} // namespace vt
