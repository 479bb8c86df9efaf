// Plays scripts/playthrough_exp2_2.txt through the game's own headless runner, from the splash to the
// finished table lamp on the level map, and reads what happened from the trace file.

#include "tests/crafts/PlaythroughSupport.h"

namespace {

using namespace playthrough;

TEST(TableLampPlaythrough, TheScriptMakesTheLampFromTheMapToTheMap) {
    const Played run = play("playthrough_exp2_2.txt");
    const Milestones at = expectMadeFromMapToMap(
        run,
        {"Exp_2_2",
         3,
         "tableLampIcon",
         "LS_Potato_Yellow.png",
         {"exp2_2_intro", "exp2_2_after_step02", "exp2_2_after_step10", "exp2_2_dark", "exp2_2_completion"}});
    ASSERT_GE(at.pushed, 0);

    // Six star bursts: the tube, the cap, the outline, the colouring, the torch and the shade.
    int bursts = 0;
    for (int i = at.entered; i < at.pushed; ++i)
        bursts += has(run.line(i), "particle_SFX.mp3");
    EXPECT_EQ(bursts, 6);
    expectSecondsBetween(run, run.firstIndex("cheer.mp3", at.entered), at.pushed, 3.0);
    expectInDump(run, "LevelScreen", at.pushed, "\"isExp2_2Completed\":true");
}

} // namespace
