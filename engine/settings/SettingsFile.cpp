/*
 * Turns settings text into values and lines and back, and reads and replaces the file on disk.
 * parse and format share entryOf, so both agree on which lines are entries, and other lines pass
 * through as raw text. Writing goes through a temporary in the same folder: fill it, sync it,
 * close it, rename it over the target, then sync the folder. That order matters, because the
 * rename must not expose content that has not reached the disk. Failures come back as a result and
 * a message in the caller's error string.
 */
#include "engine/settings/SettingsFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace vt::settings_file {
namespace {

// Plain ASCII ranges, so the locale has no say. Leaving out '=', '#' and blanks means a written
// key can't be cut short, taken for a comment or trimmed by entryOf.
bool isKeyChar(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
           ch == '.' || ch == '-';
}

// The result points into the given text and lives only as long as it does. '\r' counts as a blank,
// so files with CRLF line ends read normally.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

struct Entry {
    std::string_view key, value;
};

// The key and value of an entry line; nothing for blanks, comments and lines that are not key=value.
std::optional<Entry> entryOf(std::string_view line) {
    line = trimmed(line);
    if (line.empty() || line.front() == '#') return std::nullopt;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    // Only the first '=' splits, so " a = b=c " gives the key "a" and the value "b=c". "a=" is an
    // entry with an empty value, while "=b" is not one, as its key is empty.
    const Entry entry{trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1))};
    if (!isValidKey(entry.key) || !isValidValue(entry.value)) return std::nullopt;
    return entry;
}

bool isBlankOrComment(std::string_view line) {
    line = trimmed(line);
    return line.empty() || line.front() == '#';
}

// Reads errno, so it has to be called straight after the call that failed, before another one can
// change it.
std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// write may take only part of the content, so the loop goes on with the rest. An interrupted call
// is repeated, and a result of zero counts as failure, which keeps the loop from spinning.
bool writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The rename is durable only once the folder's entry is on disk too; failing here loses nothing.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool fillTemporary(int fd, const std::string& path, std::string_view content, std::string& error) {
    if (!writeAll(fd, content)) {
        error = systemError("cannot write " + path);
        return false;
    }
    // Without this sync a crash soon after the rename could leave the final name on a file whose
    // content never reached the disk.
    if (::fsync(fd) != 0) {
        error = systemError("cannot sync " + path);
        return false;
    }
    return true;
}

} // namespace

bool isValidKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyLength) return false;
    for (const char ch : key)
        if (!isKeyChar(ch)) return false;
    return true;
}

bool isValidValue(std::string_view value) {
    if (value.size() > kMaxValueLength || value != trimmed(value)) return false;
    // The length is given because the NUL inside the literal would otherwise end the set of
    // characters before it.
    return value.find_first_of(std::string_view("\n\r\0", 3)) == std::string_view::npos;
}

Parsed parse(std::string_view text) {
    Parsed parsed;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (const auto entry = entryOf(line))
            parsed.values[std::string(entry->key)] = std::string(entry->value);
        else if (!isBlankOrComment(line))
            ++parsed.badLines;
        parsed.lines.emplace_back(line);
        // Without a final line break the rest of the text is the last line. With one the loop
        // simply ends, so "a=1\n" gives one line and not an empty second one.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return parsed;
}

std::string format(const std::vector<std::string>& lines, const Values& values, const std::string& owner) {
    // The last line of a key is the one that counts when read; earlier ones stay as they were.
    std::map<std::string_view, std::size_t> lastLineOf;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (const auto entry = entryOf(lines[i])) lastLineOf[entry->key] = i;
    std::string text = lines.empty() ? "# " + owner + " settings\n" : "";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto entry = entryOf(lines[i]);
        const auto value = entry ? values.find(std::string(entry->key)) : values.end();
        // Only a key's last line is rewritten, and only if its value differs, so "a = 2" keeps its
        // spacing while a is still "2". With lines "a=1", "a=2" and the value "3", the output is
        // "a=1", "a=3".
        if (value != values.end() && lastLineOf[entry->key] == i && value->second != entry->value)
            text += value->first + "=" + value->second;
        else
            text += lines[i];
        text += '\n';
    }
    // Keys without a line follow in the map's sorted order.
    for (const auto& [key, value] : values)
        if (!lastLineOf.contains(key)) text += key + "=" + value + "\n";
    return text;
}

ReadResult read(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    std::error_code code;
    const auto status = std::filesystem::status(path, code);
    // Tested before code, since a path that does not exist may set code as well and must not count
    // as unreadable.
    if (status.type() == std::filesystem::file_type::not_found) return ReadResult::Missing;
    if (code || status.type() != std::filesystem::file_type::regular) {
        error = path + " is not a readable file";
        return ReadResult::Unreadable;
    }
    std::ifstream in(path, std::ios::binary);
    // One byte more than the limit is asked for, which tells a file of exactly 1048576 bytes,
    // still accepted, from a larger one without reading all of it.
    text.resize(kMaxFileSize + 1);
    if (in.is_open()) in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short read sets the stream's eof and fail bits, which is normal here; bad() reports only a
    // real read error.
    if (!in.is_open() || in.bad()) {
        error = "cannot read " + path;
        text.clear();
        return ReadResult::Unreadable;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxFileSize) {
        error = path + " is too large for a settings file";
        text.clear();
        return ReadResult::TooLarge;
    }
    return ReadResult::Ok;
}

void removeStaleTemporaries(const std::string& folder, const std::string& name) {
    const std::string prefix = "." + name + ".";
    std::error_code code;
    // A folder that can't be opened, such as one not created yet, gives the end iterator, and the
    // loop does nothing.
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        const std::string file = it->path().filename().string();
        // mkstemp's six characters after the prefix; a minute old, so that another copy of the game
        // writing just now keeps its file.
        if (file.size() != prefix.size() + 6 || !file.starts_with(prefix) || !it->is_regular_file(code))
            continue;
        const auto age = std::filesystem::file_time_type::clock::now() - it->last_write_time(code);
        // The age means something only if the file's time could be read, so code is tested first.
        if (!code && age > std::chrono::minutes(1)) std::filesystem::remove(it->path(), code);
    }
}

bool writeAtomically(const std::string& folder, const std::string& name, std::string_view content,
                     std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        error = "cannot create folder " + folder + ": " + code.message();
        return false;
    }
    // The temporary sits beside the target because rename can't move a file between file systems.
    // mkstemp replaces the six X in place, so from here on the string holds the real name.
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = systemError("cannot create a file in " + folder);
        return false;
    }
    bool ok = fillTemporary(fd, temporary, content, error);
    // close comes first in the condition so that it runs even after a failed write; testing ok
    // second keeps the earlier error message.
    if (::close(fd) != 0 && ok) {
        error = systemError("cannot close " + temporary);
        ok = false;
    }
    const std::string target = folder + "/" + name;
    if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = systemError("cannot replace " + target);
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

} // namespace vt::settings_file
