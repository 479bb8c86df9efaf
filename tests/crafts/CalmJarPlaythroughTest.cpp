// Plays scripts/playthrough_exp8.txt through the game's own headless runner, from the splash to the
// finished calm-down jar on the level map, and reads what happened from the trace file.

#include "CraftApp.h"
#include "app/GameState.h"
#include "crafts/CraftRegistry.h"
#include "engine/platform/Runner.h"

#include <gtest/gtest.h>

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

int firstIndex(const std::vector<std::string>& lines, const std::string& needle, int from = 0) {
    for (size_t i = static_cast<size_t>(from); i < lines.size(); ++i)
        if (lines[i].find(needle) != std::string::npos) return static_cast<int>(i);
    return -1;
}

bool has(const std::string& line, const std::string& needle) {
    return line.find(needle) != std::string::npos;
}

TEST(CalmJarPlaythrough, TheScriptMakesTheJarFromTheMapToTheMap) {
    const fs::path out = fs::temp_directory_path() / "vorlentide_playthrough_exp8";
    fs::remove_all(out);
    fs::create_directories(out / "settings");
    game::resetGameState();
    crafts::registerAll();

    vt::LaunchOptions options;
    options.headless = true;
    options.scriptFile = VT_SOURCE_DIR "/scripts/playthrough_exp8.txt";
    options.traceFile = (out / "trace.jsonl").string();
    options.shotsDir = (out / "shots").string();
    options.settingsDir = (out / "settings").string();
    options.assetsDir = VT_BINARY_DIR "/assets";
    options.seed = 7;
    CraftApp app;
    ASSERT_EQ(vt::runApplication(app, options), 0);

    const auto lines = readLines(options.traceFile);
    const int entered = firstIndex(lines, "\"op\":\"replace\",\"scene\":\"Exp_8\"");
    ASSERT_GE(entered, 0) << "the map's round jar opens the calm-down jar";
    const int pushed = firstIndex(lines, "\"op\":\"push\",\"scene\":\"LevelCompletion\"", entered);
    ASSERT_GE(pushed, 0) << "the jar is finished";
    EXPECT_EQ(firstIndex(lines, "\"op\":\"push\",\"scene\":\"LevelScreen\"", entered), -1);

    // After the water: the water level is full, the glycerol's has not started.
    const int afterWater = firstIndex(lines, "\"event\":\"dump\",\"scene\":\"Exp_8\"", entered);
    ASSERT_GE(afterWater, 0);
    EXPECT_TRUE(has(lines[static_cast<size_t>(afterWater)], "\"phase\":6"));
    EXPECT_TRUE(has(lines[static_cast<size_t>(afterWater)], "\"name\":\"waterLevel\""));
    EXPECT_TRUE(has(lines[static_cast<size_t>(afterWater)], "\"percent\":100}"));
    EXPECT_TRUE(has(lines[static_cast<size_t>(afterWater)], "\"percent\":0}"));

    const int finished = firstIndex(lines, "\"event\":\"dump\",\"scene\":\"Exp_8\"", afterWater + 1);
    ASSERT_GE(finished, 0);
    const std::string& jar = lines[static_cast<size_t>(finished)];
    EXPECT_TRUE(has(jar, "\"phase\":9"));
    EXPECT_TRUE(has(jar, "\"name\":\"jarTopCap\",\"parent\":\"jarSprite\",\"file\":\"Exp_8_Cap_Ulti.png\""));
    EXPECT_TRUE(has(jar, "\"name\":\"lidDoll\",\"parent\":\"jarLid\""));

    const int completionDump = firstIndex(lines, "\"event\":\"dump\",\"scene\":\"LevelCompletion\"", pushed);
    ASSERT_GE(completionDump, 0);
    const std::string& dump = lines[static_cast<size_t>(completionDump)];
    EXPECT_TRUE(has(dump, "\"file\":\"Before_9.png\""));
    EXPECT_TRUE(has(dump, "\"file\":\"After_9.png\""));
    EXPECT_TRUE(has(dump, "\"WhichLevelOpen\":9"));

    const int mapDump = firstIndex(lines, "\"event\":\"dump\",\"scene\":\"LevelScreen\"", completionDump);
    ASSERT_GE(mapDump, 0) << "the completion screen's menu button leads back to the map";
    const std::string& map = lines[static_cast<size_t>(mapDump)];
    EXPECT_TRUE(has(map, "\"isExp8Completed\":true"));
    EXPECT_TRUE(
        has(map, "\"name\":\"calmJarIcon\",\"parent\":\"mapStrip\",\"file\":\"LS_Rounded_Bottle .png\""))
        << "project 9 shows its finished look";

    for (const char* shot : {"exp8_intro", "exp8_pouring_water", "exp8_after_step08", "exp8_completion"})
        EXPECT_TRUE(fs::exists(out / "shots" / (std::string(shot) + ".png"))) << shot;
}

} // namespace
