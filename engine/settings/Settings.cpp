#include "engine/settings/Settings.h"

#include "engine/automation/Json.h"
#include "engine/automation/Trace.h"
#include "engine/core/Log.h"
#include "engine/settings/SettingsFile.h"

#include <cmath>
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
    numbers_.clear();
    texts_.clear();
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
    numbers_ = std::move(parsed.numbers);
    texts_ = std::move(parsed.texts);
    if (parsed.badLines > 0)
        reportBadFile(filePath(), std::to_string(parsed.badLines) + " unreadable line(s)");
}

bool Settings::getBool(const std::string& key, bool defaultValue) const {
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

bool Settings::acceptsKey(const std::string& key) const {
    if (settings_file::isValidKey(key)) return true;
    log::warn("setting key " + JsonObject::quote(key.substr(0, 64)) +
              " refused: use letters, digits, '_', '.', '-'");
    return false;
}

void Settings::forgetOtherKinds(const std::string& key) {
    values_.erase(key);
    numbers_.erase(key);
    texts_.erase(key);
}

void Settings::setBool(const std::string& key, bool value) {
    if (!acceptsKey(key)) return;
    Trace::instance().write("setting", JsonObject().add("op", "set").add("key", key).add("value", value));
    forgetOtherKinds(key);
    values_[key] = value;
}

double Settings::getNumber(const std::string& key, double defaultValue) const {
    const auto found = numbers_.find(key);
    return found == numbers_.end() ? defaultValue : found->second;
}

void Settings::setNumber(const std::string& key, double value) {
    if (!acceptsKey(key)) return;
    if (!std::isfinite(value) || std::fabs(value) > 1e9) {
        log::warn("setting " + key + " refused: the number is out of range");
        return;
    }
    value = std::round(value * 1e6) / 1e6;
    Trace::instance().write("setting", JsonObject().add("op", "set").add("key", key).add("value", value));
    forgetOtherKinds(key);
    numbers_[key] = value;
}

std::string Settings::getString(const std::string& key, const std::string& defaultValue) const {
    const auto found = texts_.find(key);
    return found == texts_.end() ? defaultValue : found->second;
}

void Settings::setString(const std::string& key, const std::string& value) {
    if (!acceptsKey(key)) return;
    if (!settings_file::isValidText(value)) {
        log::warn("setting " + key + " refused: the text is too long or holds quotes or control characters");
        return;
    }
    Trace::instance().write("setting", JsonObject().add("op", "set").add("key", key).add("value", value));
    forgetOtherKinds(key);
    texts_[key] = value;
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
    if (!settings_file::writeAtomically(
            folder_, kFileName,
            settings_file::format(settings_file::Parsed{values_, numbers_, texts_, 0}, owner_), error)) {
        log::warn("settings not saved: " + error);
        return false;
    }
    if (flushListener_) flushListener_(filePath());
    return true;
}

} // namespace vt
