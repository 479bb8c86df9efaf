/*
 * Prints messages to stderr, gated by file-wide flags that the setters change. Repeated warnings
 * are filtered by key in warnOnce, which passes new ones to warn for counting and delivery.
 */
#include "engine/core/Log.h"

#include <cctype>
#include <cstdio>
#include <set>

namespace vt::log {
namespace {
bool quietMode = false;
std::function<void(const std::string&)> warningSink;
#ifdef NDEBUG
bool verboseMode = false;
#else
bool verboseMode = true;
#endif
int warnings = 0;
// A function-local static is built on first call, so warnOnce works even during another file's
// static initialization.
std::set<std::string>& seenKeys() {
    static std::set<std::string> keys;
    return keys;
}
} // namespace

void info(const std::string& message) {
    if (!quietMode) std::fprintf(stderr, "vorlentide: %s\n", message.c_str());
}

void debug(const std::string& tag, const std::string& message) {
    if (verboseMode && !quietMode) std::fprintf(stderr, "D/%s: %s\n", tag.c_str(), message.c_str());
}

void warn(const std::string& message) {
    ++warnings;
    // The sink is tested before quietMode, so it receives warnings even when output is silenced.
    if (warningSink)
        warningSink(message);
    else if (!quietMode)
        std::fprintf(stderr, "vorlentide: warning: %s\n", message.c_str());
}

void warnOnce(const std::string& key, const std::string& message) {
    if (seenKeys().insert(key).second) warn(message);
}

void setVerbose(bool verbose) {
    verboseMode = verbose;
}

void setQuiet(bool quiet) {
    quietMode = quiet;
}
int warningCount() {
    return warnings;
}

std::string shown(std::string_view text, size_t longest) {
    std::string out = "'";
    for (size_t i = 0; i < text.size() && i < longest; ++i) {
        // std::isprint is undefined for negative values, which a plain char above 127 may give.
        const auto ch = static_cast<unsigned char>(text[i]);
        out += std::isprint(ch) ? static_cast<char>(ch) : '?';
    }
    // The dots come on top of the limit, inside the quotes: five characters "ab\ncd" with longest
    // 3 give 'ab?...'.
    if (text.size() > longest) out += "...";
    return out + "'";
}

void setSink(std::function<void(const std::string& warning)> sink) {
    warningSink = std::move(sink);
}

} // namespace vt::log
