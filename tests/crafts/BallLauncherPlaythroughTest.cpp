// Plays scripts/playthrough_exp7.txt through the game's own headless runner, from the splash to the
// finished ball launcher on the level map.

#include "tests/crafts/PlaythroughSupport.h"

namespace {

using namespace playthrough;

TEST(BallLauncherPlaythrough, TheScriptMakesTheLauncherFromTheMapToTheMap) {
    const Played run = play("playthrough_exp7.txt");
    const Milestones at = expectMadeFromMapToMap(
        run, {"Exp_7",
              8,
              "launcherIcon",
              "LS_Ball_Glass.png",
              {"exp7_intro", "exp7_after_step03", "exp7_after_step08", "exp7_completion"}});
    ASSERT_GE(at.pushed, 0);

    // The shot: the ball's sound 4.9 s before the completion screen.
    const int pool = run.firstIndex("Pool_Sound.mp3", at.entered);
    ASSERT_GE(pool, 0);
    EXPECT_NEAR(timeOf(run.line(at.pushed)) - timeOf(run.line(pool)), 4.9, 0.05);
    const int map = run.firstIndex("\"event\":\"dump\",\"scene\":\"LevelScreen\"", at.pushed);
    ASSERT_GE(map, 0);
    EXPECT_TRUE(has(run.line(map), "\"isExp7Completed\":true"));
}

} // namespace
