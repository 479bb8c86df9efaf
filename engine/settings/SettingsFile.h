#pragma once
// The settings file: one `key=true|false` a line, '#' comments. Written whole to a new file that is
// then renamed over the old one, so a crash leaves either the old store or the new, never half of one.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace vt::settings_file {

constexpr std::size_t kMaxKeyLength = 128;
// Nothing the game writes comes near this; a larger file is not ours.
constexpr std::size_t kMaxFileSize = 1 << 20;

// Letters, digits, '_', '.', '-'; not empty, at most kMaxKeyLength.
bool isValidKey(std::string_view key);

struct Parsed {
    std::map<std::string, bool> values;
    int badLines = 0; // lines that are neither blank, comment, nor a valid key=true|false
};
Parsed parse(std::string_view text);
std::string format(const std::map<std::string, bool>& values, const std::string& owner);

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
