#pragma once
// What a grown-up chooses in the grown-ups' corner, kept in the settings store: the loudness of the
// music, the effects and the voice (each a share of the game's own level, 1 by default) and the
// gentle mode for the youngest (off by default). At their defaults the game sounds and plays exactly
// as it always has.

namespace game {

inline constexpr const char* kGentleModeKey = "gentleMode";
inline constexpr const char* kMusicLevelKey = "musicLevel";
inline constexpr const char* kEffectsLevelKey = "effectsLevel";
inline constexpr const char* kVoiceLevelKey = "voiceLevel";

// The game's own volumes with the sound switches on.
inline constexpr float kMusicOnVolume = 0.15f;
inline constexpr float kEffectsOnVolume = 1.0f;

bool gentleMode();
void setGentleMode(bool on);

// 0 (silent) to 1 (the game's own level); a stored value out of range is clamped.
float musicLevel();
float effectsLevel();
float voiceLevel();
// Stores the level, flushes the store and applies it to what is playing.
void setMusicLevel(float level);
void setEffectsLevel(float level);
void setVoiceLevel(float level);

// The volumes the switches set when on: the game's own volume times the grown-up's level.
float musicOnVolume();
float effectsOnVolume();

} // namespace game
