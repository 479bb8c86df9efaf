// Plays scripts/playthrough_exp5.txt through the game's own headless runner, from the splash to the
// finished piggy bank on the level map.

#include "tests/crafts/PlaythroughSupport.h"

namespace {

using namespace playthrough;

TEST(PiggyBankPlaythrough, TheScriptMakesTheBankFromTheMapToTheMap) {
    const Played run = play("playthrough_exp5.txt");
    const Milestones at = expectMadeFromMapToMap(
        run, {"Exp_5",
              6,
              "piggyBankIcon",
              "LS_Piggy-Bank.png",
              {"exp5_intro", "exp5_after_step03", "exp5_after_step08", "exp5_completion"}});
    ASSERT_GE(at.pushed, 0);

    // Three coins into the bank; the completion screen 5 s after the third, 0.3 s before its clink.
    expectSecondsBetween(run, lastIndexBefore(run, "Coin-drop-on-coins.mp3", at.entered, at.pushed),
                         at.pushed, 4.7);
    expectInDump(run, "LevelScreen", at.pushed, "\"isExp5Completed\":true");
}

} // namespace
