/*
 * Builds a recording's file name from the English text, looks for it in the chosen language and
 * its fallbacks, and plays what it finds as a sound effect. speak drives this: it stops the line
 * before, asks recordingFor, and keeps the number playEffect returns in lineInProgress, where the
 * next speak finds it.
 */
#include "app/Voice.h"

#include "app/GameState.h"
#include "app/GrownUpsChoices.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

#include <vector>

namespace game {
namespace {

constexpr std::string_view kSourceLanguage = "en";

// 0 means no line; a line that ends by itself leaves its number here until a later speak or
// resetVoice clears it.
int lineInProgress = 0;
std::string& currentLanguage() {
    static std::string language(kSourceLanguage);
    return language;
}

// Bytes outside ASCII count as gaps, whatever the locale: "Café" gives caf.
bool isLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string oneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (c == '\n') c = ' ';
    return line;
}

void stopLine() {
    if (lineInProgress == 0) return;
    vt::Audio::instance().stopEffect(lineInProgress);
    lineInProgress = 0;
}

// The recording to play for `text`: the voice's language, its base language, English; empty for none.
std::string recordingFor(std::string_view text) {
    const std::string& language = currentLanguage();
    std::vector<std::string_view> tried{language};
    // "pt_BR" is tried as pt_BR, pt, en; "hi" as hi, en.
    if (const std::size_t cut = language.find('_'); cut != std::string::npos)
        tried.push_back(std::string_view(language).substr(0, cut));
    tried.push_back(kSourceLanguage);
    for (std::string_view candidate : tried) {
        std::string file = voiceFileFor(text, candidate);
        if (vt::Assets::instance().exists(file)) {
            if (candidate != language)
                vt::log::warnOnce("voice:" + file + ":" + language, "no recording of \"" + oneLine(text) +
                                                                        "\" in " + language + ", said in " +
                                                                        std::string(candidate));
            return file;
        }
    }
    return {};
}

} // namespace

void setVoiceLanguage(std::string_view language) {
    currentLanguage() = language.empty() ? std::string(kSourceLanguage) : std::string(language);
}

const std::string& voiceLanguage() {
    return currentLanguage();
}

std::string voiceFileFor(std::string_view text, std::string_view language) {
    std::string stem;
    bool gap = false;
    for (char c : text) {
        if (!isLetterOrDigit(c)) {
            gap = true;
            continue;
        }
        // Written only once another letter or digit follows, so punctuation at either end leaves
        // no mark: "Don't stop!" gives don_t_stop.
        if (gap && !stem.empty()) stem += '_';
        stem += lowered(c);
        gap = false;
    }
    if (stem.empty()) return {};
    std::string file = "voice_" + stem;
    if (language != kSourceLanguage) file.append(".").append(language);
    return file + ".mp3";
}

void speak(std::string_view text) {
    if (isVocal == 0) return;
    // Comes before the checks below, so a text without a recording still cuts off the line before
    // it.
    stopLine();
    if (voiceFileFor(text).empty()) return;
    const std::string file = recordingFor(text);
    if (file.empty()) {
        vt::log::warnOnce("voice:" + voiceFileFor(text),
                          "no recording " + voiceFileFor(text) + " for \"" + oneLine(text) + "\"");
        return;
    }
    lineInProgress = vt::Audio::instance().playEffect(file, false, 1, 0, voiceLevel());
}

void resetVoice() {
    // Clears the number without stopping the effect it stood for.
    lineInProgress = 0;
}

} // namespace game
