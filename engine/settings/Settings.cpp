/*
 * Keeps the settings in memory in two forms: the value text by key, and the file's lines as they
 * were read. open fills both through settings_file, the setters change only the map, and flush
 * merges the map back into the lines, so a set reaches the disk only at the next flush. Numbers
 * and strings go through rawValue and setRawValue, so one check covers their text, while booleans
 * use the map directly. open also decides whether the file may be replaced, and flush obeys that
 * decision until the next open.
 */
#include "engine/settings/Settings.h"

#include "engine/automation/Json.h"
#include "engine/automation/Trace.h"
#include "engine/core/Log.h"
#include "engine/settings/SettingsFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace vt {
namespace {

// getenv gives null for an unset variable, and a std::string must not be built from null. Unset
// and empty therefore look the same to defaultFolder.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void reportBadFile(const std::string& path, std::string_view problem) {
    log::warn("settings " + path + ": " + std::string(problem) + ", using defaults for what is missing");
}

} // namespace

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

// With XDG_CONFIG_HOME "/cfg" and the program "demo" the result is "/cfg/demo". An unset, empty or
// relative value falls through to HOME, and with no HOME either the folder is relative to the
// working directory.
std::string Settings::defaultFolder(const std::string& programName) {
    // Relative XDG paths are to be ignored.
    const std::string configHome = environment("XDG_CONFIG_HOME");
    if (configHome.starts_with('/')) return configHome + "/" + programName;
    const std::string home = environment("HOME");
    if (!home.empty()) return home + "/.config/" + programName;
    return ".config/" + programName;
}

// Before open the folder is empty and this gives "/settings.ini", which is why flush tests folder_
// before it uses the path.
std::string Settings::filePath() const {
    return folder_ + "/" + kFileName;
}

// Everything from an earlier open is dropped first, so the early returns below leave an empty
// store and not the old folder's values. The flush listener is the one thing that stays.
void Settings::open(const std::string& folder, const std::string& owner) {
    folder_ = folder;
    owner_ = owner;
    values_.clear();
    lines_.clear();
    keepFileAsIs_ = false;
    settings_file::removeStaleTemporaries(folder, kFileName);
    std::string text;
    std::string error;
    const auto result = settings_file::read(filePath(), text, error);
    if (result == settings_file::ReadResult::Missing) return;
    if (result == settings_file::ReadResult::TooLarge) {
        const std::string aside = filePath() + ".too-large";
        std::error_code code;
        std::filesystem::rename(filePath(), aside, code);
        // After a successful move nothing is left at the path and flush may write a new file. If
        // the move failed, the large file is still there and a flush would replace it, so saving
        // is blocked.
        keepFileAsIs_ = static_cast<bool>(code);
        reportBadFile(filePath(), error + (code ? "; it could not be moved aside" : "; kept as " + aside));
        return;
    }
    if (result != settings_file::ReadResult::Ok) {
        keepFileAsIs_ = true;
        reportBadFile(filePath(), error + "; it is left as it is");
        return;
    }
    auto parsed = settings_file::parse(text);
    values_ = std::move(parsed.values);
    lines_ = std::move(parsed.lines);
    if (parsed.badLines > 0)
        reportBadFile(filePath(), std::to_string(parsed.badLines) + " unreadable line(s), kept as they are");
}

bool Settings::getBool(const std::string& key, bool defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    // The match is exact: "True", "1" or an empty value count as not boolean and give the default.
    if (found->second == "true" || found->second == "false") return found->second == "true";
    log::warnOnce("settings:not-bool:" + key,
                  "setting " + key + " is not true or false, reading " + (defaultValue ? "true" : "false"));
    return defaultValue;
}

bool Settings::acceptedKey(const std::string& key) const {
    if (settings_file::isValidKey(key)) return true;
    // A refused key can be long and hold any character, so the log gets at most its first 64
    // bytes, quoted.
    log::warn("setting key " + JsonObject::quote(key.substr(0, 64)) +
              " refused: use letters, digits, '_', '.', '-'");
    return false;
}

void Settings::setBool(const std::string& key, bool value) {
    if (!acceptedKey(key)) return;
    Trace::instance().write("setting", JsonObject().add("op", "set").add("key", key).add("value", value));
    // Both texts pass isValidValue as they stand, so only the key needs checking.
    values_[key] = value ? "true" : "false";
}

std::optional<std::string> Settings::rawValue(const std::string& key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

void Settings::setRawValue(const std::string& key, const std::string& text) {
    if (!acceptedKey(key)) return;
    // The text must come back the same from one line of the file. A line break would split it in
    // two, and blanks at its ends would be trimmed away by parse.
    if (!settings_file::isValidValue(text)) {
        log::warn("setting " + key +
                  " refused: its value has a line break or blanks at its ends, or is too long");
        return;
    }
    Trace::instance().write("setting", JsonObject().add("op", "set").add("key", key).add("value", text));
    values_[key] = text;
}

namespace {

constexpr double kMaxNumber = 1e9;

// Rounds to the six decimals that numberText prints: 0.12345678 becomes 0.123457.
double rounded(double value) {
    return std::round(value * 1e6) / 1e6;
}

// An optional '-', digits, an optional '.' with digits; nothing else.
std::optional<double> parseNumber(std::string_view text) {
    if (text.empty() || text.size() > 32) return std::nullopt;
    // The scan by hand comes first because from_chars alone would also take forms such as "1e5" or
    // "inf". A lone "-" and ".5" fail for want of leading digits, "5." for want of a fraction, and
    // "+3" at its first character.
    std::size_t i = text.front() == '-' ? 1 : 0;
    const std::size_t digitsFrom = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    if (i == digitsFrom) return std::nullopt;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fractionFrom = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i == fractionFrom) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Six decimals without the zeros that end them.
std::string numberText(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string out = text;
    // 0.35 prints as "0.350000" and ends as "0.35"; 3 goes from "3.000000" to "3." and then loses
    // the point. The point stops the loop, so the zeros of "100.000000" before it stay.
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.') out.pop_back();
    // A tiny negative such as -0.0000001 rounds to negative zero, which would otherwise be stored
    // as "-0".
    return out == "-0" ? "0" : out;
}

} // namespace

double Settings::getNumber(const std::string& key, double defaultValue) const {
    const auto text = rawValue(key);
    if (!text) return defaultValue;
    const auto number = parseNumber(*text);
    // The limit is tested on reading too, since a file edited by hand can hold a number that
    // setNumber would refuse.
    if (number && std::fabs(*number) <= kMaxNumber) return *number;
    log::warnOnce("settings:not-number:" + key,
                  "setting " + key + " is not a number, reading " + numberText(defaultValue));
    return defaultValue;
}

void Settings::setNumber(const std::string& key, double value) {
    // Written as a negated <= so that NaN, for which each comparison is false, is refused along
    // with infinities and large values.
    if (!(std::fabs(value) <= kMaxNumber)) {
        log::warn("setting " + key + " refused: the number is out of range");
        return;
    }
    setRawValue(key, numberText(rounded(value)));
}

std::string Settings::getString(const std::string& key, const std::string& defaultValue) const {
    return rawValue(key).value_or(defaultValue);
}

bool Settings::flush() {
    Trace::instance().write("setting", JsonObject().add("op", "flush"));
    if (folder_.empty()) {
        log::warnOnce("settings:no-folder", "settings not saved: no settings folder was opened");
        return false;
    }
    if (keepFileAsIs_) {
        log::warnOnce("settings:kept:" + filePath(),
                      "settings not saved: " + filePath() + " could not be read and is left as it is");
        return false;
    }
    std::string error;
    const std::string text = settings_file::format(lines_, values_, owner_);
    if (!settings_file::writeAtomically(folder_, kFileName, text, error)) {
        log::warn("settings not saved: " + error);
        return false;
    }
    // Makes the lines match what was just written, including the lines of new keys, so the next
    // format compares against the text on disk.
    lines_ = settings_file::parse(text).lines;
    if (flushListener_) flushListener_(filePath());
    return true;
}

} // namespace vt
