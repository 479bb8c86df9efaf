#pragma once
// The key/value store kept across runs in "<folder>/settings.ini". Sets and flushes are traced. Each
// value is kept as its text; keys and lines this version does not read are written back as they were.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vt {

class Settings {
  public:
    static constexpr const char* kFileName = "settings.ini";

    static Settings& instance();
    // $XDG_CONFIG_HOME/<program>, else $HOME/.config/<program>.
    static std::string defaultFolder(const std::string& programName);

    // Loads the store of `folder`. A missing file is an empty store; what cannot be read is dropped
    // with one warning, and the store keeps what could be read. A file that exists but cannot be read
    // is never overwritten (flush refuses); one over the size limit is kept aside as
    // "settings.ini.too-large" and the store starts afresh. Temporary files of cut-short writes are
    // removed. Lines that cannot be read are kept for the next write as they are.
    // `owner` names the program in the file's first comment line.
    void open(const std::string& folder, const std::string& owner = "Game");
    const std::string& folder() const { return folder_; }
    std::string filePath() const;

    // A value other than "true" or "false" reads as `defaultValue` (with one warning).
    bool getBool(const std::string& key, bool defaultValue = false) const;
    // Keys are letters, digits, '_', '.', '-'; any other key is refused with a warning.
    void setBool(const std::string& key, bool value);
    // The text of a key's value as the file has it, for readers of other types; nothing when absent.
    std::optional<std::string> rawValue(const std::string& key) const;
    // Stores `text` as the key's value (see settings_file::isValidValue; other text is refused with a
    // warning, as are invalid keys). Traced as a set with a string value.
    void setRawValue(const std::string& key, const std::string& text);
    // Numbers as plain decimals ("0.35", "-3"): anything else reads as `defaultValue` (one warning).
    double getNumber(const std::string& key, double defaultValue = 0) const;
    // Finite numbers within +-1e9, kept to six decimals; others are refused with a warning.
    void setNumber(const std::string& key, double value);
    // The value's text; `defaultValue` when absent.
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    void setString(const std::string& key, const std::string& value) { setRawValue(key, value); }
    // Writes the store to disk; false (and one warning) when it cannot, the old file then stays whole.
    bool flush();
    // Called with the file's path after each flush that wrote it (not after a refused one).
    void setFlushListener(std::function<void(const std::string& path)> listener) {
        flushListener_ = std::move(listener);
    }

  private:
    std::string folder_;
    std::string owner_ = "Game";
    // Set when the file exists but could not be read: writing would lose its keys.
    bool keepFileAsIs_ = false;
    bool acceptedKey(const std::string& key) const;
    std::map<std::string, std::string> values_;
    // The file's lines as read, so that what this version does not understand is written back.
    std::vector<std::string> lines_;
    std::function<void(const std::string& path)> flushListener_;
};

} // namespace vt
