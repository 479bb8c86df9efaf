#include "engine/settings/SettingsFile.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace vt::settings_file {
namespace {

bool isKeyChar(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
           ch == '.' || ch == '-';
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A plain decimal: an optional '-', digits, an optional '.' with digits; nothing else.
std::optional<double> parseNumber(std::string_view text) {
    if (text.empty() || text.size() > 32) return std::nullopt;
    std::size_t i = text.front() == '-' ? 1 : 0;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        std::size_t fraction = 0;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            ++fraction;
        if (fraction == 0) return std::nullopt;
    }
    if (digits == 0 || i != text.size()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// True when `line` was understood (blank, comment or a valid entry, which lands in `store`).
bool parseLine(std::string_view line, Parsed& store) {
    line = trimmed(line);
    if (line.empty() || line.front() == '#') return true;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view key = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (!isValidKey(key)) return false;
    const std::string name(key);
    if (value == "true" || value == "false") {
        store.values[name] = value == "true";
    } else if (const auto number = parseNumber(value)) {
        store.numbers[name] = *number;
    } else if (value.size() >= 2 && value.front() == '"' && value.back() == '"' &&
               isValidText(value.substr(1, value.size() - 2))) {
        store.texts[name] = std::string(value.substr(1, value.size() - 2));
    } else {
        return false;
    }
    return true;
}

std::string formatNumber(double value) {
    char text[40];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return error == std::errc() ? std::string(text, end) : "0";
}

std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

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

bool isValidText(std::string_view text) {
    if (text.size() > kMaxTextLength) return false;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7f || ch == '"' || ch == '\\') return false;
    }
    return true;
}

Parsed parse(std::string_view text) {
    Parsed parsed;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (!parseLine(line, parsed)) ++parsed.badLines;
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return parsed;
}

std::string format(const std::map<std::string, bool>& values, const std::string& owner) {
    Parsed store;
    store.values = values;
    return format(store, owner);
}

std::string format(const Parsed& store, const std::string& owner) {
    std::string text = "# " + owner + " settings\n";
    for (const auto& [key, value] : store.values)
        text += key + (value ? "=true\n" : "=false\n");
    for (const auto& [key, value] : store.numbers)
        text += key + "=" + formatNumber(value) + "\n";
    for (const auto& [key, value] : store.texts)
        text += key + "=\"" + value + "\"\n";
    return text;
}

ReadResult read(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    std::error_code code;
    const auto status = std::filesystem::status(path, code);
    if (status.type() == std::filesystem::file_type::not_found) return ReadResult::Missing;
    if (code || status.type() != std::filesystem::file_type::regular) {
        error = path + " is not a readable file";
        return ReadResult::Unreadable;
    }
    std::ifstream in(path, std::ios::binary);
    text.resize(kMaxFileSize + 1);
    if (in.is_open()) in.read(text.data(), static_cast<std::streamsize>(text.size()));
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
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        const std::string file = it->path().filename().string();
        // mkstemp's six characters after the prefix; a minute old, so that another copy of the game
        // writing just now keeps its file.
        if (file.size() != prefix.size() + 6 || !file.starts_with(prefix) || !it->is_regular_file(code))
            continue;
        const auto age = std::filesystem::file_time_type::clock::now() - it->last_write_time(code);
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
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        error = systemError("cannot create a file in " + folder);
        return false;
    }
    bool ok = fillTemporary(fd, temporary, content, error);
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
