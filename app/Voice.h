#pragma once
// The spoken voice: every title and name a child sees is read out from a recording the build makes
// (tools/build_voice.py). It plays as a sound effect, so the effects switch silences it, and one line
// at a time: a new line stops the one still speaking.

#include <string>
#include <string_view>

namespace game {

// The recording of `text`: "voice_" + its lower-case ASCII letters and digits, with every other run
// of characters as one "_", + ".mp3"; empty for a text without letters or digits.
std::string voiceFileFor(std::string_view text);

// Says `text` when the effects switch is on; a text without a recording stays silent and is logged
// once.
void speak(std::string_view text);

// Forgets the line in progress (a new run in the same process).
void resetVoice();

} // namespace game
