// Plays scripts/playthrough_exp4.txt through the game's own headless runner, from the splash to the
// child's drawing on the level map, and reads what happened from the trace file.

#include "CraftApp.h"
#include "app/GameState.h"
#include "crafts/CraftRegistry.h"
#include "crafts/Exp_4Drawings.h"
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

int countFrom(const std::vector<std::string>& lines, const std::string& needle, int from, int to) {
    int n = 0;
    for (int i = from; i < to; ++i)
        n += lines[static_cast<size_t>(i)].find(needle) != std::string::npos;
    return n;
}

TEST(CrayonsPlaythrough, TheScriptMakesTheCrayonsAndDrawsFromTheMapToTheMap) {
    const fs::path out = fs::temp_directory_path() / "vorlentide_playthrough_exp4";
    fs::remove_all(out);
    fs::create_directories(out / "settings");
    game::resetGameState();
    crafts::registerAll();
    crayons::setDrawingsFolder(out / "drawings");

    vt::LaunchOptions options;
    options.headless = true;
    options.scriptFile = VT_SOURCE_DIR "/scripts/playthrough_exp4.txt";
    options.traceFile = (out / "trace.jsonl").string();
    options.shotsDir = (out / "shots").string();
    options.settingsDir = (out / "settings").string();
    options.assetsDir = VT_BINARY_DIR "/assets";
    options.seed = 7;
    CraftApp app;
    ASSERT_EQ(vt::runApplication(app, options), 0);
    crayons::setDrawingsFolder({});

    const auto lines = readLines(options.traceFile);
    const int entered = firstIndex(lines, "\"op\":\"replace\",\"scene\":\"Exp_4\"");
    ASSERT_GE(entered, 0) << "the map's crayon box opens the recycled crayons";
    const int pushed = firstIndex(lines, "\"op\":\"push\",\"scene\":\"LevelCompletion\"", entered);
    ASSERT_GE(pushed, 0) << "the crayons are made and the drawing is finished";
    EXPECT_EQ(countFrom(lines, "Punch.mp3", entered, pushed), 6);
    EXPECT_EQ(countFrom(lines, "Timer_Sound.mp3", entered, pushed), 15);
    EXPECT_EQ(countFrom(lines, "cheer.mp3", entered, pushed), 1);

    const int completionDump = firstIndex(lines, "\"event\":\"dump\",\"scene\":\"LevelCompletion\"", pushed);
    ASSERT_GE(completionDump, 0);
    const std::string& dump = lines[static_cast<size_t>(completionDump)];
    EXPECT_NE(dump.find("\"file\":\"Before_5.png\""), std::string::npos);
    EXPECT_NE(dump.find("\"file\":\"After_5.png\""), std::string::npos);
    EXPECT_NE(dump.find("\"WhichLevelOpen\":5"), std::string::npos);

    const int mapDump = firstIndex(lines, "\"event\":\"dump\",\"scene\":\"LevelScreen\"", completionDump);
    ASSERT_GE(mapDump, 0) << "the completion screen's menu button leads back to the map";
    const std::string& map = lines[static_cast<size_t>(mapDump)];
    EXPECT_NE(map.find("\"isExp4Completed\":true"), std::string::npos);
    EXPECT_NE(map.find("\"isSelectedLevel\":3"), std::string::npos);
    ASSERT_TRUE(_sprt_pass && _sprt_pass->texture());
    EXPECT_EQ(_sprt_pass->texture()->image.width(), 390) << "the map is handed the child's drawing";
    EXPECT_EQ(_sprt_pass->texture()->image.height(), 293);

    EXPECT_EQ(std::distance(fs::directory_iterator(out / "drawings"), fs::directory_iterator{}), 1);
    for (const char* shot : {"exp4_intro", "exp4_after_step01", "exp4_step05_baking", "exp4_after_step07",
                             "exp4_completion", "exp4_map_finished"})
        EXPECT_TRUE(fs::exists(out / "shots" / (std::string(shot) + ".png"))) << shot;
}

} // namespace
