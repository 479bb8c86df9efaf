/*
 * Turns the command line into a run of the game or of the engine's demo scene, and returns the
 * exit code. The option table ties each option to a field of two structs in main, which parsing
 * fills and main then reads. Help and version end the program before any application exists.
 * Otherwise the settings that both applications share are applied first, and only the game's path
 * recovers drawings and registers the crafts before its application is built.
 */
#include "CraftApp.h"
#include "app/Language.h"
#include "crafts/CraftRegistry.h"
#include "crafts/Exp_4Drawings.h"
#include "engine/core/Log.h"
#include "engine/demo/DemoApp.h"
#include "engine/platform/Runner.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#ifndef VT_VERSION
// Used when the build defines no version; --version then prints "unknown" after the program name.
#define VT_VERSION "unknown"
#endif

namespace {
// The process's only application object; a new one replaces (and destroys) the one before.
std::unique_ptr<vt::Application>& applicationObject() {
    // Created on the first call and empty until main assigns to it.
    static std::unique_ptr<vt::Application> app;
    return app;
}

// The program's own options, beside the platform's.
struct ProgramOptions {
    bool demo = false;
    bool verbose = false;
    bool version = false;
    std::string drawings;
    std::string language;
};

// The table refers to fields of `launch` and `own`, so both must outlive it.
std::vector<vt::CommandOption> optionTable(vt::LaunchOptions& launch, ProgramOptions& own) {
    auto options = vt::launchOptionTable(launch);
    options.insert(
        options.end(),
        {
            vt::switchOption("version", "print the program's name and version and exit", own.version),
            vt::switchOption("verbose", "also print debug lines (\"D/main: ...\") on the terminal",
                             own.verbose),
            vt::valueOption(
                "drawings", "DIR",
                "keep the child's crayon drawings in DIR (default: $XDG_DATA_HOME/vorlentide/drawings)",
                own.drawings),
            vt::valueOption("lang", "CODE",
                            "show the texts in this language (hi, mr, ru, es, fr, it, en; default: the "
                            "grown-ups' choice, else the system's)",
                            own.language),
            vt::switchOption("demo", "show the engine's own demonstration scene instead of the game",
                             own.demo),
        });
    return options;
}

constexpr const char* kSummary =
    "Vorlentide: ten crafts out of household waste, a touch game for children of 3 to 8.\n"
    "Plays in a window; with --headless, plays a script on a virtual clock.";
} // namespace

int main(int argc, char** argv) {
    vt::LaunchOptions launch;
    ProgramOptions own;
    const auto options = optionTable(launch, own);
    std::string error;
    // The second check runs only if parsing succeeded; either one leaves its reason in `error`.
    if (!vt::parseCommandLine(argc, argv, options, &error) || !vt::checkLaunchOptions(launch, &error)) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", CraftApp::kProgramName,
                     error.c_str(), CraftApp::kProgramName);
        return 2;
    }
    // Tested after parsing, so a faulty option beside --help still ends with code 2.
    if (launch.help) {
        std::fputs(vt::commandLineHelp(CraftApp::kProgramName, kSummary, options).c_str(), stdout);
        return 0;
    }
    if (own.version) {
        std::printf("%s %s\n", CraftApp::kProgramName, VT_VERSION);
        return 0;
    }
    if (own.verbose) vt::log::setVerbose(true);
    // An empty string means the option was not given, and the default folder stays.
    if (!own.drawings.empty()) crayons::setDrawingsFolder(own.drawings);
    game::requestLanguage(own.language);
    if (own.demo) {
        vt::DemoApp app;
        return vt::runApplication(app, launch);
    }
    vt::log::debug("main", "Vorlentide starting");
    crayons::recoverDrawings();
    crafts::registerAll();
    applicationObject() = std::make_unique<CraftApp>();
    const int code = vt::runApplication(*applicationObject(), launch);
    // Destroys the application while main is still running, not during the destruction of static
    // objects.
    applicationObject().reset();
    return code;
}
