// Plays scripts/playthrough_exp3.txt through the game's own headless runner, from the splash to the
// finished soccer ground on the level map.

#include "tests/crafts/PlaythroughSupport.h"

namespace {

using namespace playthrough;

TEST(SoccerGroundPlaythrough, TheScriptMakesTheGroundFromTheMapToTheMap) {
    const Played run = play("playthrough_exp3.txt");
    const Milestones at = expectMadeFromMapToMap(run, {"Exp_3",
                                                       4,
                                                       "soccerIcon",
                                                       "LS_Maze-Box.png",
                                                       {"exp3_intro", "exp3_after_cut5", "exp3_after_step50",
                                                        "exp3_after_step08", "exp3_completion"}});
    ASSERT_GE(at.pushed, 0);

    // The ball's star burst sounds 8 s before the completion screen.
    expectSecondsBetween(run, lastIndexBefore(run, "particle_SFX.mp3", at.entered, at.pushed), at.pushed,
                         8.0);
    expectInDump(run, "LevelScreen", at.pushed, "\"isExp3Completed\":true");
}

} // namespace
