#pragma once
// The entry of both platforms: parses the command line, then runs the game headless or in a window.

#include "engine/automation/Script.h"
#include "engine/platform/Application.h"
#include "engine/platform/CommandLine.h"

#include <optional>
#include <string>

namespace vt {

struct LaunchOptions {
    bool headless = false;
    std::string scriptFile;
    std::string traceFile;
    std::string shotsDir;
    std::string settingsDir;
    std::string assetsDir;
    std::optional<uint64_t> seed;
    bool help = false;
};

// The platform's own options, writing into `options`; a program adds its own to the table.
std::vector<CommandOption> launchOptionTable(LaunchOptions& options);
// What holds between the options once all are read: --headless needs --script.
bool checkLaunchOptions(const LaunchOptions& options, std::string* error);
// Returns nothing and sets `error` for an unknown flag or a bad value.
std::optional<LaunchOptions> parseLaunchOptions(int argc, const char* const* argv, std::string* error);
std::string launchUsage(const std::string& programName);

// Sets up assets, settings, trace, random and audio from the options, launches `app` and plays the
// frame loop until the script ends, `quit`, or the window closes. Returns the process exit code.
int runApplication(Application& app, int argc, const char* const* argv);
int runApplication(Application& app, const LaunchOptions& options);

} // namespace vt
