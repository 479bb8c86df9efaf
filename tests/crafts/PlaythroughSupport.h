#pragma once
// Plays a script of scripts/ through the game's own headless runner, from the splash on, and gives
// the trace lines and the folder with its screenshots.

#include "CraftApp.h"
#include "app/GameState.h"
#include "crafts/CraftRegistry.h"
#include "engine/platform/Runner.h"
#include "tests/activity/ActivityTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace playthrough {

namespace fs = std::filesystem;

struct Played {
    int exitCode = -1;
    std::vector<std::string> lines;
    fs::path folder; // shots/ and settings/ of the run

    // The first line at or after `from` that holds `needle`, or -1.
    int firstIndex(const std::string& needle, int from = 0) const {
        for (size_t i = static_cast<size_t>(std::max(from, 0)); i < lines.size(); ++i)
            if (lines[i].find(needle) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    const std::string& line(int index) const { return lines.at(static_cast<size_t>(index)); }
    bool hasShot(const std::string& name) const { return fs::exists(folder / "shots" / (name + ".png")); }
};

using activitytest::timeOf;

inline bool has(const std::string& line, const std::string& needle) {
    return line.find(needle) != std::string::npos;
}

// `script` is a file name in scripts/. One folder per process: other checkouts may play the same
// script at the same time.
inline Played play(const std::string& script) {
    Played run;
    run.folder = fs::temp_directory_path() /
                 ("vorlentide_" + fs::path(script).stem().string() + "_" + std::to_string(getpid()));
    fs::remove_all(run.folder);
    fs::create_directories(run.folder / "settings");
    game::resetGameState();
    crafts::registerAll();

    vt::LaunchOptions options;
    options.headless = true;
    options.scriptFile = std::string(VT_SOURCE_DIR "/scripts/") + script;
    options.traceFile = (run.folder / "trace.jsonl").string();
    options.shotsDir = (run.folder / "shots").string();
    options.settingsDir = (run.folder / "settings").string();
    options.assetsDir = VT_BINARY_DIR "/assets";
    options.seed = 7;
    CraftApp app;
    run.exitCode = vt::runApplication(app, options);

    std::ifstream in(options.traceFile);
    for (std::string line; std::getline(in, line);)
        run.lines.push_back(line);
    return run;
}

// What every craft's playthrough shows: the map icon opens the craft's scene, the completion screen is
// pushed over it (never the map) with the project's Before and After pictures, and its menu button
// leads back to the map, where the icon shows the finished look.
struct Made {
    std::string scene;
    int project = 0;
    std::string icon;
    std::string iconFile; // empty where the finished look is not a picture of its own
    std::vector<std::string> shots;
};

// The indices of the scene's entry and of the completion screen's push.
struct Milestones {
    int entered = -1;
    int pushed = -1;
};

inline Milestones expectMadeFromMapToMap(const Played& run, const Made& made) {
    Milestones at;
    EXPECT_EQ(run.exitCode, 0);
    at.entered = run.firstIndex("\"op\":\"replace\",\"scene\":\"" + made.scene + "\"");
    EXPECT_GE(at.entered, 0) << "the map's icon opens " << made.scene;
    if (at.entered < 0) return at;
    at.pushed = run.firstIndex("\"op\":\"push\",\"scene\":\"LevelCompletion\"", at.entered);
    EXPECT_GE(at.pushed, 0) << made.scene << " is finished";
    if (at.pushed < 0) return at;
    const int mapPush = run.firstIndex("\"op\":\"push\",\"scene\":\"LevelScreen\"", at.entered);
    EXPECT_TRUE(mapPush < 0 || mapPush > at.pushed) << "nothing leaves " << made.scene << " before the end";

    const int completion = run.firstIndex("\"event\":\"dump\",\"scene\":\"LevelCompletion\"", at.pushed);
    EXPECT_GE(completion, 0);
    if (completion < 0) return at;
    const std::string number = std::to_string(made.project);
    EXPECT_TRUE(has(run.line(completion), "\"file\":\"Before_" + number + ".png\""));
    EXPECT_TRUE(has(run.line(completion), "\"file\":\"After_" + number + ".png\""));

    const int map = run.firstIndex("\"event\":\"dump\",\"scene\":\"LevelScreen\"", completion);
    EXPECT_GE(map, 0) << "the completion screen's menu button leads back to the map";
    if (map >= 0 && !made.iconFile.empty()) {
        EXPECT_TRUE(has(run.line(map), "\"name\":\"" + made.icon + "\",\"parent\":\"mapStrip\",\"file\":\"" +
                                           made.iconFile + "\""))
            << "project " << made.project << " shows its finished look";
    }
    for (const std::string& shot : made.shots)
        EXPECT_TRUE(run.hasShot(shot)) << shot;
    return at;
}

// The last line between `from` and `to` that holds `needle`, or -1.
inline int lastIndexBefore(const Played& run, const std::string& needle, int from, int to) {
    int last = -1;
    for (int i = std::max(from, 0); i < to && i < static_cast<int>(run.lines.size()); ++i)
        if (has(run.line(i), needle)) last = i;
    return last;
}

// The lines at `earlier` and `later` stand `seconds` apart.
inline void expectSecondsBetween(const Played& run, int earlier, int later, double seconds) {
    ASSERT_GE(earlier, 0);
    ASSERT_GE(later, 0);
    EXPECT_NEAR(timeOf(run.line(later)) - timeOf(run.line(earlier)), seconds, 0.05);
}

// The first dump of `scene` at or after `from` holds `needle`.
inline void expectInDump(const Played& run, const std::string& scene, int from, const std::string& needle) {
    const int dump = run.firstIndex("\"event\":\"dump\",\"scene\":\"" + scene + "\"", from);
    ASSERT_GE(dump, 0) << scene;
    EXPECT_TRUE(has(run.line(dump), needle)) << needle;
}

} // namespace playthrough
