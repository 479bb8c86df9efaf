#include "engine/settings/Settings.h"

#include "engine/automation/Json.h"
#include "engine/automation/Trace.h"
#include "engine/core/Log.h"
#include "engine/settings/SettingsFile.h"

#include <cstdlib>
#include <filesystem>

namespace vt {
namespace {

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

std::string Settings::defaultFolder(const std::string& programName) {
    // Relative XDG paths are to be ignored.
    const std::string configHome = environment("XDG_CONFIG_HOME");
    if (configHome.starts_with('/')) return configHome + "/" + programName;
    const std::string home = environment("HOME");
    if (!home.empty()) return home + "/.config/" + programName;
    return ".config/" + programName;
}

std::string Settings::filePath() const {
    return folder_ + "/" + kFileName;
}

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
    if (found->second == "true" || found->second == "false") return found->second == "true";
    log::warnOnce("settings:not-bool:" + key,
                  "setting " + key + " is not true or false, reading " + (defaultValue ? "true" : "false"));
    return defaultValue;
}

bool Settings::acceptedKey(const std::string& key) const {
    if (settings_file::isValidKey(key)) return true;
    log::warn("setting key " + JsonObject::quote(key.substr(0, 64)) +
              " refused: use letters, digits, '_', '.', '-'");
    return false;
}

void Settings::setBool(const std::string& key, bool value) {
    if (!acceptedKey(key)) return;
    Trace::instance().write("setting", JsonObject().add("op", "set").add("key", key).add("value", value));
    values_[key] = value ? "true" : "false";
}

std::optional<std::string> Settings::rawValue(const std::string& key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

void Settings::setRawValue(const std::string& key, const std::string& text) {
    if (!acceptedKey(key)) return;
    if (!settings_file::isValidValue(text)) {
        log::warn("setting " + key +
                  " refused: its value has a line break or blanks at its ends, or is too long");
        return;
    }
    Trace::instance().write("setting", JsonObject().add("op", "set").add("key", key).add("value", text));
    values_[key] = text;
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
    lines_ = settings_file::parse(text).lines;
    if (flushListener_) flushListener_(filePath());
    return true;
}

} // namespace vt
