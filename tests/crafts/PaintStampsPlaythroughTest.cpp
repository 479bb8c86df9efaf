// Plays scripts/playthrough_exp9.txt through the game's own headless runner, from the splash to the
// finished paint stamps on the level map, and reads what happened from the trace file.

#include "tests/crafts/PlaythroughSupport.h"

namespace {

using namespace playthrough;

TEST(PaintStampsPlaythrough, TheScriptMakesTheStampsFromTheMapToTheMap) {
    const Played run = play("playthrough_exp9.txt");
    const Milestones at = expectMadeFromMapToMap(
        run, {"Exp_9",
              10,
              "stampsIcon",
              "LS_BDay_Card.png",
              {"exp9_intro", "exp9_step02_painting", "exp9_after_step08", "exp9_completion"}});
    ASSERT_GE(at.pushed, 0);

    // The second stamp's star burst sounds 7 s before the completion screen.
    expectSecondsBetween(run, lastIndexBefore(run, "particle_SFX.mp3", at.entered, at.pushed), at.pushed,
                         7.0);

    const int stamped = run.firstIndex("\"event\":\"dump\",\"scene\":\"Exp_9\"", at.entered);
    ASSERT_GE(stamped, 0);
    const std::string& table = run.line(stamped);
    EXPECT_TRUE(has(table, "\"phase\":9"));
    for (const char* mark :
         {"\"name\":\"stampMarks[1]\",\"parent\":null,\"file\":\"Exp_9_Red_Star.png\",\"x\":824,"
          "\"y\":233",
          "\"name\":\"stampMarks[2]\",\"parent\":null,\"file\":\"Exp_9_Red_Star.png\",\"x\":896,"
          "\"y\":233"})
        EXPECT_TRUE(has(table, mark)) << mark;
    expectInDump(run, "LevelCompletion", at.pushed, "\"isExp9Completed\":true");
}

} // namespace
