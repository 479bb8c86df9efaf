#pragma once
// The spoken voice: every title and name a child sees is read out from a recording the build makes
// (tools/build_voice.py). It plays as a sound effect, so the effects switch silences it, and one line
// at a time: a new line stops the one still speaking.

#include <string>
#include <string_view>

namespace game {

// The recording of the English `text` in `language`: "voice_" + the text's lower-case ASCII letters
// and digits, with every other run of characters as one "_", then "." + the language unless it is
// English, then ".mp3"; empty for a text without letters or digits.
std::string voiceFileFor(std::string_view text, std::string_view language = "en");

// The language the voice speaks: a catalogue's code ("hi", "fr", "pt_BR"); English until set.
void setVoiceLanguage(std::string_view language);
const std::string& voiceLanguage();

// Says `text`, the English text as the sources write it (not its translation), in the voice's
// language when the effects switch is on. A line that language lacks is said in its base language
// ("pt" for "pt_BR") or else in English; a text without any recording stays silent and is logged once.
void speak(std::string_view text);

// Forgets the line in progress (a new run in the same process).
void resetVoice();

} // namespace game
