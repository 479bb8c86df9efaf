// Plays scripts/playthrough_exp4.txt through the game's own headless runner, from the splash to the
// child's drawing on the level map.

#include "crafts/Exp_4Drawings.h"
#include "tests/crafts/PlaythroughSupport.h"

namespace {

using namespace playthrough;

// Plays the crayon script with drawings sent to a temporary folder, then checks the trace for
// sounds and map state and the shared sprite for the picture. The folder is named by process and
// emptied first, so the single file counted at the end comes from this run.
TEST(CrayonsPlaythrough, TheScriptMakesTheCrayonsAndDrawsFromTheMapToTheMap) {
    const fs::path drawings =
        fs::temp_directory_path() / ("vorlentide_playthrough_drawings_" + std::to_string(getpid()));
    fs::remove_all(drawings);
    crayons::setDrawingsFolder(drawings);
    const Played run = play("playthrough_exp4.txt");
    // Restored before the first assertion, since a failed ASSERT leaves the test at once.
    crayons::setDrawingsFolder({});
    const Milestones at =
        expectMadeFromMapToMap(run, {"Exp_4",
                                     5,
                                     "crayonsIcon",
                                     "",
                                     {"exp4_intro", "exp4_after_step01", "exp4_step05_baking",
                                      "exp4_after_step07", "exp4_completion", "exp4_map_finished"}});
    ASSERT_GE(at.pushed, 0);
    int punches = 0, ticks = 0, cheers = 0;
    // Stops short of the push, so the cheer must sound before the completion screen; the 15 ticks
    // are the countdown from 00:15 to 00:00.
    for (int i = at.entered; i < at.pushed; ++i) {
        punches += has(run.line(i), "Punch.mp3");
        ticks += has(run.line(i), "Timer_Sound.mp3");
        cheers += has(run.line(i), "cheer.mp3");
    }
    EXPECT_EQ(punches, 6);
    EXPECT_EQ(ticks, 15);
    EXPECT_EQ(cheers, 1);

    const int map = run.firstIndex("\"event\":\"dump\",\"scene\":\"LevelScreen\"", at.pushed);
    ASSERT_GE(map, 0);
    EXPECT_TRUE(has(run.line(map), "\"isExp4Completed\":true"));
    EXPECT_TRUE(has(run.line(map), "\"isSelectedLevel\":3"));
    ASSERT_TRUE(_sprt_pass && _sprt_pass->texture());
    EXPECT_EQ(_sprt_pass->texture()->image.width(), 390) << "the map is handed the child's drawing";
    EXPECT_EQ(_sprt_pass->texture()->image.height(), 293);
    EXPECT_EQ(std::distance(fs::directory_iterator(drawings), fs::directory_iterator{}), 1);
    fs::remove_all(drawings);
}

} // namespace
