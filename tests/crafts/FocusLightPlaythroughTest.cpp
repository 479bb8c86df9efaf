// Plays scripts/playthrough_exp2_1.txt through the game's own headless runner, from the splash to the
// finished focus light on the level map, and reads what happened from the trace file.

#include "tests/crafts/PlaythroughSupport.h"

namespace {

using namespace playthrough;

TEST(FocusLightPlaythrough, TheScriptMakesTheLightFromTheMapToTheMap) {
    const Played run = play("playthrough_exp2_1.txt");
    const Milestones at = expectMadeFromMapToMap(
        run, {"Exp_2_1",
              2,
              "focusLightIcon",
              "LS_Potato_Red2.png",
              {"exp2_1_intro", "exp2_1_marked", "exp2_1_cut", "exp2_1_dark", "exp2_1_completion"}});
    ASSERT_GE(at.pushed, 0);

    const int darkDump = run.firstIndex("\"event\":\"dump\",\"scene\":\"Exp_2_1\"", at.entered);
    ASSERT_GE(darkDump, 0);
    EXPECT_TRUE(has(run.line(darkDump), "\"phase\":5"));
    EXPECT_TRUE(has(run.line(darkDump), "\"lightsOut\":true"));
    EXPECT_GT(at.pushed, darkDump) << "the continue button answers under the darkness";
    expectSecondsBetween(run, run.firstIndex("cheer.mp3", darkDump), at.pushed, 3.0);
    expectInDump(run, "LevelScreen", at.pushed, "\"isExp2_1Completed\":true");
}

} // namespace
