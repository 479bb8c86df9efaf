// Plays scripts/playthrough_exp1.txt through the game's own headless runner, from the splash to the
// finished photo frame on the level map, and reads what happened from the trace file.

#include "tests/crafts/PlaythroughSupport.h"

namespace {

using namespace playthrough;

TEST(PhotoFramePlaythrough, TheScriptMakesTheFrameFromTheMapToTheMap) {
    const Played run = play("playthrough_exp1.txt");
    const Milestones at = expectMadeFromMapToMap(
        run, {"Exp_1",
              1,
              "frameIcon",
              "LS_Sticker_Panda_.png",
              {"exp1_intro", "exp1_after_step04", "exp1_after_step11", "exp1_completion"}});
    ASSERT_GE(at.pushed, 0);

    // The last drop's star burst sounds 6 s before the completion screen.
    expectSecondsBetween(run, lastIndexBefore(run, "particle_SFX.mp3", at.entered, at.pushed), at.pushed,
                         6.0);
    expectInDump(run, "LevelCompletion", at.pushed, "\"WhichLevelOpen\":1");
}

} // namespace
