// Plays scripts/playthrough_exp8.txt through the game's own headless runner, from the splash to the
// finished calm-down jar on the level map.

#include "tests/crafts/PlaythroughSupport.h"

namespace {

using namespace playthrough;

TEST(CalmJarPlaythrough, TheScriptMakesTheJarFromTheMapToTheMap) {
    const Played run = play("playthrough_exp8.txt");
    const Milestones at = expectMadeFromMapToMap(
        run, {"Exp_8",
              9,
              "calmJarIcon",
              "LS_Rounded_Bottle .png",
              {"exp8_intro", "exp8_pouring_water", "exp8_after_step08", "exp8_completion"}});
    ASSERT_GE(at.pushed, 0);

    // After the water: the water level is full, the glycerol's has not started.
    const int afterWater = run.firstIndex("\"event\":\"dump\",\"scene\":\"Exp_8\"", at.entered);
    ASSERT_GE(afterWater, 0);
    for (const char* field : {"\"phase\":6", "\"name\":\"waterLevel\"", "\"percent\":100}", "\"percent\":0}"})
        EXPECT_TRUE(has(run.line(afterWater), field)) << field;

    const int finished = run.firstIndex("\"event\":\"dump\",\"scene\":\"Exp_8\"", afterWater + 1);
    ASSERT_GE(finished, 0);
    for (const char* field :
         {"\"phase\":9", "\"name\":\"jarTopCap\",\"parent\":\"jarSprite\",\"file\":\"Exp_8_Cap_Ulti.png\"",
          "\"name\":\"lidDoll\",\"parent\":\"jarLid\""})
        EXPECT_TRUE(has(run.line(finished), field)) << field;
    expectInDump(run, "LevelScreen", at.pushed, "\"isExp8Completed\":true");
}

} // namespace
