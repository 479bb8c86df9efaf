// Plays scripts/playthrough_exp6.txt through the game's own headless runner, from the splash to the
// finished showpiece on the level map, and reads what happened from the trace file.

#include "tests/crafts/PlaythroughSupport.h"

namespace {

using namespace playthrough;

TEST(ShowpiecePlaythrough, TheScriptMakesTheShowpieceFromTheMapToTheMap) {
    const Played run = play("playthrough_exp6.txt");
    const Milestones at = expectMadeFromMapToMap(run, {"Exp_6",
                                                       7,
                                                       "showpieceIcon",
                                                       "LS_Bundle.png",
                                                       {"exp6_intro", "exp6_after_cutting", "exp6_after_toys",
                                                        "exp6_completion", "exp6_map_finished"}});
    ASSERT_GE(at.pushed, 0);

    // The last toy's star burst sounds 4 s before the completion screen.
    expectSecondsBetween(run, lastIndexBefore(run, "particle_SFX.mp3", at.entered, at.pushed), at.pushed,
                         4.0);
    expectInDump(run, "LevelCompletion", at.pushed, "\"WhichLevelOpen\":7");
}

} // namespace
