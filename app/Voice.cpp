#include "app/Voice.h"

#include "app/GameState.h"
#include "app/GrownUpsChoices.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

namespace game {
namespace {

int lineInProgress = 0;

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

} // namespace

std::string voiceFileFor(std::string_view text) {
    std::string stem;
    bool gap = false;
    for (char c : text) {
        if (!isLetterOrDigit(c)) {
            gap = true;
            continue;
        }
        if (gap && !stem.empty()) stem += '_';
        stem += lowered(c);
        gap = false;
    }
    return stem.empty() ? std::string() : "voice_" + stem + ".mp3";
}

void speak(std::string_view text) {
    if (isVocal == 0) return;
    stopLine();
    const std::string file = voiceFileFor(text);
    if (file.empty()) return;
    if (!vt::Assets::instance().exists(file)) {
        vt::log::warnOnce("voice:" + file, "no recording " + file + " for \"" + oneLine(text) + "\"");
        return;
    }
    lineInProgress = vt::Audio::instance().playEffect(file, false, 1, 0, voiceLevel());
}

void resetVoice() {
    lineInProgress = 0;
}

} // namespace game
