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
    expectSecondsBetween(run, run.firstIndex("Pool_Sound.mp3", at.entered), at.pushed, 4.9);
    expectInDump(run, "LevelScreen", at.pushed, "\"isExp7Completed\":true");
}

} // namespace
