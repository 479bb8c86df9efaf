// Plays scripts/playthrough_exp9.txt through the game's own headless runner, from the splash to the
// finished paint stamps on the level map, and reads what happened from the trace file.

#include "app/CraftApp.h"
#include "app/GameState.h"
#include "crafts/CraftRegistry.h"
#include "engine/platform/Runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> readLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

double timeOf(const std::string& line) {
    return std::atof(line.c_str() + line.find("\"t\":") + 4);
}

int firstIndex(const std::vector<std::string>& lines, const std::string& needle, int from = 0) {
    for (size_t i = static_cast<size_t>(from); i < lines.size(); ++i)
        if (lines[i].find(needle) != std::string::npos) return static_cast<int>(i);
    return -1;
}

bool has(const std::string& line, const std::string& needle) {
    return line.find(needle) != std::string::npos;
}

TEST(PaintStampsPlaythrough, TheScriptMakesTheStampsFromTheMapToTheMap) {
    // One folder per process: other checkouts may play the same script at the same time.
    const fs::path out =
        fs::temp_directory_path() / ("vorlentide_playthrough_exp9_" + std::to_string(getpid()));
    fs::remove_all(out);
    fs::create_directories(out / "settings");
    game::resetGameState();
    crafts::registerAll();

    vt::LaunchOptions options;
    options.headless = true;
    options.scriptFile = VT_SOURCE_DIR "/scripts/playthrough_exp9.txt";
    options.traceFile = (out / "trace.jsonl").string();
    options.shotsDir = (out / "shots").string();
    options.settingsDir = (out / "settings").string();
    options.assetsDir = VT_BINARY_DIR "/assets";
    options.seed = 7;
    CraftApp app;
    ASSERT_EQ(vt::runApplication(app, options), 0);

    const auto lines = readLines(options.traceFile);
    const int entered = firstIndex(lines, "\"op\":\"replace\",\"scene\":\"Exp_9\"");
    ASSERT_GE(entered, 0) << "the map's bottle opens the paint stamps";
    const int pushed = firstIndex(lines, "\"op\":\"push\",\"scene\":\"LevelCompletion\"", entered);
    ASSERT_GE(pushed, 0) << "the stamps are made";
    EXPECT_EQ(firstIndex(lines, "\"op\":\"push\",\"scene\":\"LevelScreen\"", entered), -1);

    // The second stamp's star burst sounds 7 s before the completion screen.
    int lastBurst = -1;
    for (int i = entered; i < pushed; ++i)
        if (has(lines[static_cast<size_t>(i)], "particle_SFX.mp3")) lastBurst = i;
    ASSERT_GE(lastBurst, 0);
    EXPECT_NEAR(timeOf(lines[static_cast<size_t>(pushed)]) - timeOf(lines[static_cast<size_t>(lastBurst)]),
                7.0, 0.05);

    const int stamped = firstIndex(lines, "\"event\":\"dump\",\"scene\":\"Exp_9\"", entered);
    ASSERT_GE(stamped, 0);
    const std::string& table = lines[static_cast<size_t>(stamped)];
    EXPECT_TRUE(has(table, "\"phase\":9"));
    EXPECT_TRUE(has(table,
                    "\"name\":\"stampMarks[1]\",\"parent\":null,\"file\":\"Exp_9_Red_Star.png\",\"x\":824,"
                    "\"y\":233"));
    EXPECT_TRUE(has(table,
                    "\"name\":\"stampMarks[2]\",\"parent\":null,\"file\":\"Exp_9_Red_Star.png\",\"x\":896,"
                    "\"y\":233"));

    const int completionDump = firstIndex(lines, "\"event\":\"dump\",\"scene\":\"LevelCompletion\"", pushed);
    ASSERT_GE(completionDump, 0);
    const std::string& completion = lines[static_cast<size_t>(completionDump)];
    EXPECT_TRUE(has(completion, "\"file\":\"Before_10.png\""));
    EXPECT_TRUE(has(completion, "\"file\":\"After_10.png\""));
    EXPECT_TRUE(has(completion, "\"isExp9Completed\":true"));

    const int mapDump = firstIndex(lines, "\"event\":\"dump\",\"scene\":\"LevelScreen\"", completionDump);
    ASSERT_GE(mapDump, 0) << "the completion screen's menu button leads back to the map";
    EXPECT_TRUE(has(lines[static_cast<size_t>(mapDump)],
                    "\"name\":\"stampsIcon\",\"parent\":\"mapStrip\",\"file\":\"LS_BDay_Card.png\""))
        << "project 10 shows its finished look";
    for (const char* shot : {"exp9_intro", "exp9_step02_painting", "exp9_after_step08", "exp9_completion"})
        EXPECT_TRUE(fs::exists(out / "shots" / (std::string(shot) + ".png"))) << shot;
    fs::remove_all(out);
}

} // namespace
