// Plays scripts/playthrough_exp6.txt through the game's own headless runner, from the splash to the
// finished showpiece on the level map, and reads what happened from the trace file.

#include "app/CraftApp.h"
#include "app/GameState.h"
#include "crafts/CraftRegistry.h"
#include "engine/platform/Runner.h"

#include <gtest/gtest.h>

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

TEST(ShowpiecePlaythrough, TheScriptMakesTheShowpieceFromTheMapToTheMap) {
    const fs::path out = fs::temp_directory_path() / "vorlentide_playthrough_exp6";
    fs::remove_all(out);
    fs::create_directories(out / "settings");
    game::resetGameState();
    crafts::registerAll();

    vt::LaunchOptions options;
    options.headless = true;
    options.scriptFile = VT_SOURCE_DIR "/scripts/playthrough_exp6.txt";
    options.traceFile = (out / "trace.jsonl").string();
    options.shotsDir = (out / "shots").string();
    options.settingsDir = (out / "settings").string();
    options.assetsDir = VT_BINARY_DIR "/assets";
    options.seed = 7;
    CraftApp app;
    ASSERT_EQ(vt::runApplication(app, options), 0);

    const auto lines = readLines(options.traceFile);
    const int entered = firstIndex(lines, "\"op\":\"replace\",\"scene\":\"Exp_6\"");
    ASSERT_GE(entered, 0) << "the map's tissue-paper tube opens the showpiece";
    const int pushed = firstIndex(lines, "\"op\":\"push\",\"scene\":\"LevelCompletion\"", entered);
    ASSERT_GE(pushed, 0) << "the showpiece is finished";
    EXPECT_EQ(firstIndex(lines, "\"op\":\"push\",\"scene\":\"LevelScreen\"", entered), -1);

    // The last toy's star burst sounds 4 s before the completion screen.
    int lastBurst = -1;
    for (int i = entered; i < pushed; ++i)
        if (lines[static_cast<size_t>(i)].find("particle_SFX.mp3") != std::string::npos) lastBurst = i;
    ASSERT_GE(lastBurst, 0);
    EXPECT_NEAR(timeOf(lines[static_cast<size_t>(pushed)]) - timeOf(lines[static_cast<size_t>(lastBurst)]),
                4.0, 0.05);

    const int completionDump = firstIndex(lines, "\"event\":\"dump\",\"scene\":\"LevelCompletion\"", pushed);
    ASSERT_GE(completionDump, 0);
    const std::string& dump = lines[static_cast<size_t>(completionDump)];
    EXPECT_NE(dump.find("\"file\":\"Before_7.png\""), std::string::npos);
    EXPECT_NE(dump.find("\"file\":\"After_7.png\""), std::string::npos);
    EXPECT_NE(dump.find("\"WhichLevelOpen\":7"), std::string::npos);

    const int mapDump = firstIndex(lines, "\"event\":\"dump\",\"scene\":\"LevelScreen\"", completionDump);
    ASSERT_GE(mapDump, 0) << "the completion screen's menu button leads back to the map";
    const std::string& map = lines[static_cast<size_t>(mapDump)];
    EXPECT_NE(map.find("\"name\":\"showpieceIcon\",\"parent\":\"mapStrip\",\"file\":\"LS_Bundle.png\""),
              std::string::npos)
        << "project 7 shows its finished look";

    for (const char* shot :
         {"exp6_intro", "exp6_after_cutting", "exp6_after_toys", "exp6_completion", "exp6_map_finished"})
        EXPECT_TRUE(fs::exists(out / "shots" / (std::string(shot) + ".png"))) << shot;
}

} // namespace
