#pragma once
// The settings file: one `key=value` a line, '#' comments. Values are kept as their text, so a value
// of a type this version does not read, and every line it does not understand, go back into the file
// as they were at the next write (the settings of a newer version survive an older one). Written whole
// to a new file that is then renamed over the old one, so a crash leaves either the old store or the
// new, never half of one.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vt::settings_file {

constexpr std::size_t kMaxKeyLength = 128;
constexpr std::size_t kMaxValueLength = 1024;
// Nothing the game writes comes near this; a larger file is not ours.
constexpr std::size_t kMaxFileSize = 1 << 20;

// Letters, digits, '_', '.', '-'; not empty, at most kMaxKeyLength.
bool isValidKey(std::string_view key);
// At most kMaxValueLength bytes, no line break or NUL, no blank at either end (those would not read
// back the same).
bool isValidValue(std::string_view value);

using Values = std::map<std::string, std::string>; // key -> value text

struct Parsed {
    Values values;                  // the last value of each key
    std::vector<std::string> lines; // every line as read, without its line break
    int badLines = 0;               // lines that are neither blank, comment, nor key=value
};
Parsed parse(std::string_view text);
// The file for `values`: the lines read before (`lines`, as `parse` gave them) stay as they were but for
// the entries whose value changed, which take the new one; keys that had no line come last. An empty
// file starts with a comment naming `owner`.
std::string format(const std::vector<std::string>& lines, const Values& values, const std::string& owner);

enum class ReadResult { Ok, Missing, Unreadable, TooLarge };
// Reads the whole file into `text` (up to kMaxFileSize bytes); `error` says why when not Ok.
ReadResult read(const std::string& path, std::string& text, std::string& error);

// Removes the temporaries ".NAME.XXXXXX" that writes cut short by a kill left in `folder`.
void removeStaleTemporaries(const std::string& folder, const std::string& name);

// Creates `folder` if needed and replaces `folder`/`name` by `content` atomically. On failure the old
// file is untouched, no temporary is left behind, and `error` says what went wrong.
bool writeAtomically(const std::string& folder, const std::string& name, std::string_view content,
                     std::string& error);

} // namespace vt::settings_file
