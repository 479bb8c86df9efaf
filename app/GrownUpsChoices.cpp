/*
 * Reads and writes the grown-ups' choices straight through the settings store, flushing after each
 * write and keeping no copy here, so a new value counts at the next read.
 */
#include "app/GrownUpsChoices.h"

#include "app/GameState.h"
#include "engine/audio/Audio.h"
#include "engine/settings/Settings.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

float levelOf(const char* key) {
    const double stored = vt::Settings::instance().getNumber(key, 1.0);
    // NaN would pass through std::clamp unchanged, so a value that is not finite becomes 1
    // instead.
    return std::isfinite(stored) ? static_cast<float>(std::clamp(stored, 0.0, 1.0)) : 1.0f;
}

void storeLevel(const char* key, float level) {
    vt::Settings::instance().setNumber(key, std::clamp(static_cast<double>(level), 0.0, 1.0));
    vt::Settings::instance().flush();
}

} // namespace

bool gentleMode() {
    return vt::Settings::instance().getBool(kGentleModeKey, false);
}

void setGentleMode(bool on) {
    vt::Settings::instance().setBool(kGentleModeKey, on);
    vt::Settings::instance().flush();
}

float musicLevel() {
    return levelOf(kMusicLevelKey);
}

float effectsLevel() {
    return levelOf(kEffectsLevelKey);
}

float voiceLevel() {
    return levelOf(kVoiceLevelKey);
}

float musicOnVolume() {
    return kMusicOnVolume * musicLevel();
}

float effectsOnVolume() {
    return kEffectsOnVolume * effectsLevel();
}

void setMusicLevel(float level) {
    storeLevel(kMusicLevelKey, level);
    // musicOnVolume() reads the level back from the store, so storing comes first: 0.5 gives 0.15
    // * 0.5 = 0.075. With the switch off the level is only kept.
    if (isMusic == 1) vt::Audio::instance().setMusicVolume(musicOnVolume());
}

void setEffectsLevel(float level) {
    storeLevel(kEffectsLevelKey, level);
    if (isVocal == 1) vt::Audio::instance().setEffectsVolume(effectsOnVolume());
}

void setVoiceLevel(float level) {
    storeLevel(kVoiceLevelKey, level);
}

} // namespace game
