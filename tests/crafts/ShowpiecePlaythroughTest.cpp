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
    const int lastBurst = lastIndexBefore(run, "particle_SFX.mp3", at.entered, at.pushed);
    ASSERT_GE(lastBurst, 0);
    EXPECT_NEAR(timeOf(run.line(at.pushed)) - timeOf(run.line(lastBurst)), 4.0, 0.05);
    const int completion = run.firstIndex("\"event\":\"dump\",\"scene\":\"LevelCompletion\"", at.pushed);
    ASSERT_GE(completion, 0);
    EXPECT_TRUE(has(run.line(completion), "\"WhichLevelOpen\":7"));
}

} // namespace
