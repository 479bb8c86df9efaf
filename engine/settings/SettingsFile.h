#pragma once
// The settings file: one `key=value` a line, '#' comments; a value is true or false, a decimal number
// (0.75, -3) or a text in double quotes ("fr"). Written whole to a new file that is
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

constexpr std::size_t kMaxTextLength = 256;

// Printable ASCII and UTF-8 bytes without '"', '\\' or control characters, at most kMaxTextLength.
bool isValidText(std::string_view text);

struct Parsed {
    std::map<std::string, bool> values;
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> texts;
    int badLines = 0; // lines that are neither blank, comment, nor a valid key=value
};
Parsed parse(std::string_view text);
std::string format(const std::map<std::string, bool>& values, const std::string& owner);
std::string format(const Parsed& store, const std::string& owner);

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
