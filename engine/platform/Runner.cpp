/*
 * Carries a launch from the command line to the exit code. The options are parsed and checked
 * first; then the script, trace, shots folder, random numbers, assets and settings are prepared in
 * that order, and one of the loops takes over with the script. Most of what is prepared lives in
 * process-wide instances, so the end of a run puts the director, audio and trace back. Exit codes
 * made here are 2 for a bad command line, 3 for a script, trace or shots folder that cannot be
 * used and 4 for missing assets; otherwise the loop's own code is returned.
 */
#include "engine/platform/Runner.h"

#include "engine/assets/AssetFolder.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/automation/Trace.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/platform/HeadlessLoop.h"
#if defined(__EMSCRIPTEN__)
#include "engine/platform/WebLoop.h"
#else
#include "engine/platform/DesktopLoop.h"
#include "engine/platform/ProblemWindow.h"
#endif
#include "engine/settings/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace vt {

namespace {

// Said once, before the first picture is missed.
void reportUnusableAssetFolder(const std::string& problem) {
    if (!problem.empty()) log::warn(problem + ": pictures show placeholders and there is no sound");
}

} // namespace

// The table writes into `o` while the command line is parsed (the seed parser holds a reference to
// it), so `o` must outlive the returned table.
std::vector<CommandOption> launchOptionTable(LaunchOptions& o) {
    const auto seed = [&o](const std::string& value) {
        char* end = nullptr;
        const unsigned long long number = std::strtoull(value.c_str(), &end, 10);
        // `strtoull` stops at the first character that is no digit, so "12x" leaves `end` at the x
        // and is refused. It would take "-1" and wrap it to the largest number, hence the look at
        // the first character.
        if (*end != '\0' || value[0] == '-') return "--seed needs a whole number, not '" + value + "'";
        o.seed = number;
        return std::string();
    };
    return {
        switchOption("help", "show this help and exit", o.help),
        switchOption("headless", "play a script without a window, on a virtual clock (needs --script)",
                     o.headless),
        valueOption("script", "FILE",
                    "play the script FILE (taps, drags, waits, shots), headless or in the window",
                    o.scriptFile),
        valueOption("trace", "FILE", "write what happens to FILE, one JSON object a line", o.traceFile),
        valueOption("shots", "DIR", "write the script's screenshots into DIR as PNG files", o.shotsDir),
        {"seed", "N", "start the random numbers from the whole number N", seed},
        valueOption("settings", "DIR", "keep the settings file in DIR instead of the user's config folder",
                    o.settingsDir),
        valueOption("assets", "DIR", "read pictures, sounds and fonts from DIR instead of the installed ones",
                    o.assetsDir),
    };
}

bool checkLaunchOptions(const LaunchOptions& o, std::string* error) {
    // Help is let through without a script because it is printed before anything is played.
    if (o.headless && o.scriptFile.empty() && !o.help) {
        if (error) *error = "--headless needs --script FILE";
        return false;
    }
    return true;
}

std::optional<LaunchOptions> parseLaunchOptions(int argc, const char* const* argv, std::string* error) {
    LaunchOptions o;
    // The check between options runs only when every option was read, so it cannot replace the
    // parser's own message in `error`.
    if (!parseCommandLine(argc, argv, launchOptionTable(o), error) || !checkLaunchOptions(o, error))
        return std::nullopt;
    return o;
}

std::string launchUsage(const std::string& programName) {
    LaunchOptions o;
    return commandLineHelp(programName, "Runs the program in a window, or headless to play a script.",
                           launchOptionTable(o));
}

int runApplication(Application& app, int argc, const char* const* argv) {
    std::string error;
    const auto options = parseLaunchOptions(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", app.programName().c_str(),
                     error.c_str(), app.programName().c_str());
        return 2;
    }
    // Help that was asked for goes to stdout with code 0, while the hint after a bad command line
    // goes to stderr with code 2.
    if (options->help) {
        std::fputs(launchUsage(app.programName()).c_str(), stdout);
        return 0;
    }
    return runApplication(app, *options);
}

int runApplication(Application& app, const LaunchOptions& options) {
    std::string error;
    const std::string programName = app.programName();
    const char* name = programName.c_str();
    // The script is read before any shared instance is touched, so a bad file returns with nothing
    // to undo. Without a script file the optional stays empty and is handed to the loop like that.
    std::optional<Script> script;
    if (!options.scriptFile.empty()) {
        script = loadScript(options.scriptFile, &error);
        if (!script) {
            std::fprintf(stderr, "%s: %s\n", name, error.c_str());
            return 3;
        }
    }
    Trace& trace = Trace::instance();
    // Trace times follow the director's clock, not the wall clock.
    trace.setClock([] { return Director::instance().time(); });
    trace.setKeepLines(false);
    if (!options.traceFile.empty()) {
        // A failure to make the folder is not reported here, because opening the file just below
        // then fails and says so. A bare file name has an empty parent path and needs no folder.
        std::error_code ec;
        const auto folder = std::filesystem::path(options.traceFile).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    }
    if (!options.traceFile.empty() && !trace.open(options.traceFile)) {
        std::fprintf(stderr, "%s: cannot write the trace file %s\n", name, options.traceFile.c_str());
        return 3;
    }
    if (!options.shotsDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.shotsDir, ec);
        // Only `ec` tells of a failure: `create_directories` also returns false when the folder is
        // already there.
        if (ec) {
            std::fprintf(stderr, "%s: cannot make the shots folder %s: %s\n", name, options.shotsDir.c_str(),
                         ec.message().c_str());
            return 3;
        }
    }
    // The optional is tested, not the number, so a seed of 0 counts as given.
    if (options.seed) Random::instance().seed(*options.seed);
    // The root is set before it is examined, so the check sees the very folder the assets are read
    // from.
    Assets::instance().setRoot(options.assetsDir.empty() ? programAssetFolder() : options.assetsDir);
    const std::string assetProblem = assetFolderProblem(Assets::instance().root());
#if !defined(__EMSCRIPTEN__)
    // A child at the window would see only placeholders: the grown-up is told instead. A headless run
    // plays on with them (the engine's own tests need no art).
    if (!options.headless && !assetProblem.empty()) {
        // The result is ignored: with or without a window the problem is on stderr by now and the
        // exit code is the same.
        showProblemWindow(app, "The pictures and sounds are missing: " + assetProblem + ".");
        trace.close();
        return 4;
    }
#endif
    reportUnusableAssetFolder(assetProblem);
    Settings::instance().open(options.settingsDir.empty() ? Settings::defaultFolder(app.programName())
                                                          : options.settingsDir,
                              app.displayName());

#if defined(__EMSCRIPTEN__)
    // The page's animation frames drive the game from here on; this call returns only headless.
    const int code = options.headless ? runHeadless(app, std::move(script), options.shotsDir)
                                      : runWeb(app, std::move(script), options.shotsDir);
#else
    const int code = options.headless ? runHeadless(app, std::move(script), options.shotsDir)
                                      : runDesktop(app, std::move(script), options.shotsDir);
#endif
    // The director and audio are reset while the trace is still open, so whatever these steps
    // trace can still reach the file.
    Director::instance().reset();
    Director::instance().tick(0);
    Audio::instance().reset();
    trace.close();
    trace.setKeepLines(true);
    return code;
}

} // namespace vt
