#pragma once
// The key/value store (true/false, numbers, short texts) kept across runs in "<folder>/settings.ini". Sets
// and flushes are traced.

#include <functional>
#include <map>
#include <string>
#include <utility>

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
    // removed.
    // `owner` names the program in the file's first comment line.
    void open(const std::string& folder, const std::string& owner = "Game");
    const std::string& folder() const { return folder_; }
    std::string filePath() const;

    bool getBool(const std::string& key, bool defaultValue = false) const;
    // Keys are letters, digits, '_', '.', '-'; any other key is refused with a warning.
    void setBool(const std::string& key, bool value);
    // A key holds one kind of value; setting another kind replaces it. Reading a key of another kind
    // gives the default.
    double getNumber(const std::string& key, double defaultValue = 0) const;
    // Finite numbers within +-1e9, kept to six decimals; others are refused with a warning.
    void setNumber(const std::string& key, double value);
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    // Texts of settings_file::isValidText; others are refused with a warning.
    void setString(const std::string& key, const std::string& value);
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
    bool acceptsKey(const std::string& key) const;
    void forgetOtherKinds(const std::string& key);

    std::map<std::string, bool> values_;
    std::map<std::string, double> numbers_;
    std::map<std::string, std::string> texts_;
    std::function<void(const std::string& path)> flushListener_;
};

} // namespace vt
