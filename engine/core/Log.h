#pragma once
// One-line diagnostics on stderr; `once` keeps a repeated problem (a missing file) to a single line.

#include <functional>
#include <string>
#include <string_view>

namespace vt::log {

void info(const std::string& message);
// A debug line under a tag, as a system log would show it ("D/main: ..."); said only when verbose.
void debug(const std::string& tag, const std::string& message);
void warn(const std::string& message);
// Logs `message` only the first time `key` is seen.
void warnOnce(const std::string& key, const std::string& message);
// Debug lines are said in a debug build, and elsewhere once this is on (the --verbose option).
void setVerbose(bool verbose);
// Silences output (tests that provoke errors on purpose); warnings are still counted.
void setQuiet(bool quiet);
int warningCount();
// While set, warnings go to `sink` (without the prefix) instead of stderr: tests that read them.
void setSink(std::function<void(const std::string& warning)> sink);
// Text from a file as a message quotes it: in single quotes, printable characters only (others become
// '?'), cut to `longest` characters with "..." after.
std::string shown(std::string_view text, size_t longest = 40);

} // namespace vt::log
