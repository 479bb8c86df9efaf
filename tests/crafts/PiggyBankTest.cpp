// The piggy bank made by touches, and the releases, demonstrations, coins and input pauses that are its own.

#include "tests/crafts/PiggyBankMoves.h"

#include <optional>

namespace activitytest {
namespace {

// Makes phases 0 to 8 with makeStep, then drops the coins one at a time, because makeStep has no
// gesture for phase 9. The phase is asserted after each step, so the test stops at the first one
// not made instead of sending later gestures into the wrong phase.
TEST_F(PiggyBankTest, EveryStepAndThreeCoinsLeadToTheCompletionScreen) {
    Exp_5* bank = startPastIntro();
    EXPECT_EQ(WhichLevelOpen, 6);
    EXPECT_EQ(WhichTextOpen, 6);
    EXPECT_EQ(isSelectedLevel, 1);
    for (int p = 0; p < 9; ++p) {
        makeStep(p);
        ASSERT_EQ(bank->currentPhase(), p + 1) << "step " << p << " was not made";
    }
    for (int coin = 1; coin <= 3; ++coin) {
        dropCoin(coin);
        ASSERT_EQ(bank->droppedCoins(), coin);
        const vt::Node* dropped = node("coins[" + std::to_string(coin) + "]");
        EXPECT_EQ(dropped->opacity(), 254);
        EXPECT_EQ(dropped->dumpFile(), "Exp_5_SideCoin.png");
        // Only a range holds for x, from 539 to 644, while y must be 310 to within 0.01, although
        // the finger lets go at kCoinSlot (561, 294).
        EXPECT_GE(dropped->positionX(), 539);
        EXPECT_LE(dropped->positionX(), 644);
        EXPECT_NEAR(dropped->positionY(), 310, 0.01);
        EXPECT_EQ(dropped->localZOrder(), 99);
    }
    EXPECT_EQ(node("bigBottle")->localZOrder(), 100) << "the coins pass behind the bottle";
    // Coins are counted by droppedCoins() alone; the phase stays at 9 even after the third.
    EXPECT_EQ(bank->currentPhase(), 9);
    EXPECT_TRUE(inputOn());
    // The clink sounds 0.3 s after the coin is let go, so its trace time less 0.3 is the moment
    // the five seconds count from.
    const double thirdCoin = timeOf(testkit::traceLines("Coin-drop-on-coins.mp3").back()) - 0.3;
    // dropCoin has already let 0.6 s pass, so this reaches about 5.1 s after the drop, just past
    // the 5 s mark.
    testkit::advance(4.5);

    expectCompletionScreen(thirdCoin, 5.0, 2.0, 6, 0.02);
    EXPECT_EQ(count("Coin-drop-on-coins.mp3"), 3);
    EXPECT_TRUE(isExp5Completed);
}

// The first cut's checkpoints lie along the bottom line where the hand shows it; a cut along it finishes.
TEST_F(PiggyBankTest, TheFirstCutAlongTheBottomLineFinishes) {
    Exp_5* bank = startPastIntro();
    makeStepsBefore(1);
    // Picking up the scissors is enough to lay out the checkpoints and the guide. Node names count
    // from 1 and kBottomCut from 0, hence the i + 1 below.
    down(kScissorsHome);
    for (size_t i = 0; i < kBottomCut.size(); ++i)
        EXPECT_TRUE(isAt("checkpoints[" + std::to_string(i + 1) + "]", kBottomCut[i])) << i;
    EXPECT_TRUE(node("cutGuide")->isVisible());
    up(kScissorsHome);
    // Letting go without cutting is a failed release, so its one-second input pause has to run out
    // before the real cut.
    testkit::advance(1.1);

    traceLine(kScissorsHome, kBottomCut, kScissorsGrip);
    ASSERT_EQ(bank->currentPhase(), 2);
    EXPECT_FALSE(bank->isDemoRunning());
    testkit::advance(1.05);
    EXPECT_EQ(fileOf("bigBottle"), "Exp_5_Base.png");
    EXPECT_FALSE(node("cutGuide")->isVisible());
    // Brackets the 2.5 s pause: 1.05 + 1.35 = 2.40 s is still off, and 0.15 s more makes 2.55 s,
    // when input is on.
    testkit::advance(1.35);
    EXPECT_FALSE(inputOn()) << "input is back 2.5 s after the first cut";
    testkit::advance(0.15);
    EXPECT_TRUE(inputOn());
}

TEST_F(PiggyBankTest, TheSecondCutMakesTheSlotAndMovesTheBottleAside) {
    Exp_5* bank = startPastIntro();
    makeStepsBefore(2);
    traceLine(kScissorsHome, kSlotCut, kScissorsGrip);
    ASSERT_EQ(bank->currentPhase(), 3);
    testkit::advance(1.05);
    EXPECT_EQ(fileOf("bigBottle"), "Exp_5_Base_with_cut.png");
    // The pause here is 2 s: still off at 1.95 s, on again at 2.05 s.
    testkit::advance(0.9);
    EXPECT_FALSE(inputOn());
    testkit::advance(0.1);
    EXPECT_TRUE(inputOn());
    // Step 6 of makeStep picks the bottle up at this very point, so the two must change together.
    EXPECT_TRUE(isAt("bigBottle", {112, 293}));
}

// Adds a FailedRelease parameter to the piggy bank fixture, so that each row of the table below
// runs as its own test with a fresh start.
class PiggyBankReleaseTest : public PiggyBankTest, public ::testing::WithParamInterface<FailedRelease> {};

TEST_P(PiggyBankReleaseTest, SendsTheItemBackAndPausesInputForOneSecond) {
    const FailedRelease& r = GetParam();
    Exp_5* bank = startPastIntro();
    makeStepsBefore(r.phase);
    expectFailedRelease(r);
    // These are the phases made by tracing a line; a release there must also drop the progress
    // along it and the ink drawn so far.
    if (r.phase == 1 || r.phase == 2 || r.phase == 4 || r.phase == 5) {
        EXPECT_EQ(bank->passedCheckpoints(), 0);
        EXPECT_FALSE(surfaceHasInk());
    }
}

// Phase 8 has no row because it is a tap with nothing held, and the coins of phase 9 have their
// own test since their return does not pause input. Tests are named after the phase alone, so a
// second row for the same phase would clash.
INSTANTIATE_TEST_SUITE_P(
    EveryHeldItem, PiggyBankReleaseTest,
    ::testing::Values(
        FailedRelease{
            0, {84, 645}, {300, 450}, "panelBottle", "bigBottle", std::nullopt, 0.1, {84, 565}, 0.5},
        FailedRelease{
            1, kScissorsHome, {200, 450}, "scissors", "scissors", kScissorsHome, 0.5, {261, 568}, 1, 1},
        FailedRelease{
            2, kScissorsHome, {200, 450}, "scissors", "scissors", kScissorsHome, 0.5, {261, 568}, 1, 1},
        FailedRelease{
            3, {536, 640}, {300, 450}, "panelCardboard", "bigCardboard", std::nullopt, 0.1, {528, 586}, 0.5},
        // The pencil stays where it was let go and the hint points at it there.
        FailedRelease{
            4, kPencilHome, {700, 500}, "panelPencil", "panelPencil", vt::Vec2{700, 500}, 0, {675, 433}, 0.5},
        FailedRelease{
            5, kScissorsHome, {200, 450}, "scissors", "scissors", kScissorsHome, 0.5, {261, 568}, 1, 2000},
        FailedRelease{
            6, {112, 293}, {300, 450}, "bigBottle", "bigBottle", vt::Vec2{164, 265}, 0.5, {96, 216}, 0.5},
        FailedRelease{7,
                      {779, 614},
                      {400, 450},
                      "panelThread",
                      "panelThread",
                      vt::Vec2{779, 614},
                      0.5,
                      {794, 572},
                      0.5}),
    [](const auto& param) { return "phase" + std::to_string(param.param.phase); });

TEST_F(PiggyBankTest, OnlyCheckpointsOneToSevenStartThePencilLine) {
    Exp_5* bank = startPastIntro();
    makeStepsBefore(4);
    // Indices 7 to 9 are checkpoints 8 to 10. The finger stays down after passing them, so the
    // same stroke can go on to checkpoint 7.
    const std::vector<vt::Vec2> tail(kShape.begin() + 7, kShape.end());
    vt::Vec2 at = strokeThrough(kPencilHome, tail, kPencilGrip, false);
    EXPECT_FALSE(bank->isOnPath());
    EXPECT_EQ(bank->passedCheckpoints(), 0);
    EXPECT_FALSE(surfaceHasInk());

    // The finger goes to the point plus the grip: (694, 361) + (-80, -77) = (614, 284) puts the
    // probe on checkpoint 7.
    slideUntilStep(at, kShape[6] + kPencilGrip);
    EXPECT_TRUE(bank->isOnPath());
    at = kShape[6] + kPencilGrip;
    for (const vt::Vec2& p : tail) {
        slideUntilStep(at, p + kPencilGrip);
        at = p + kPencilGrip;
    }
    EXPECT_GE(bank->passedCheckpoints(), 4) << "checkpoint 7, then 8 to 10 once the line has started";
    EXPECT_TRUE(surfaceHasInk());
    up(at);
}

TEST_F(PiggyBankTest, TheDemonstratingHandStopsAtTheFirstCheckpointAndIsNotShownAgain) {
    Exp_5* bank = startPastIntro();
    makeStepsBefore(1);
    drag(kScissorsHome, {200, 450});
    EXPECT_TRUE(bank->isDemoRunning());
    EXPECT_FALSE(isParked("demoHand"));
    EXPECT_GT(node("demoHand")->numberOfRunningActions(), 0) << "it keeps moving after a release";
    testkit::advance(1.1);

    // Passes two of the three checkpoints, enough to park the hand but not to finish the cut, so
    // the next touch still falls in the same step.
    strokeThrough(kScissorsHome, {kBottomCut[0], kBottomCut[1]}, kScissorsGrip);
    EXPECT_TRUE(isParked("demoHand"));
    testkit::advance(1.1);
    down(kScissorsHome);
    EXPECT_TRUE(isParked("demoHand")) << "not shown again in the same step";
    up(kScissorsHome);
}

TEST_F(PiggyBankTest, TyingTheThreadBringsInTheCoinsWithInputOffForThreeSeconds) {
    Exp_5* bank = startPastIntro();
    makeStepsBefore(8);
    tap({593, 318});
    EXPECT_EQ(bank->currentPhase(), 9);
    EXPECT_FALSE(inputOn());
    testkit::advance(0.55);
    EXPECT_EQ(fileOf("openThread"), "Exp_5_thread.png");
    testkit::advance(1.0);
    EXPECT_EQ(fileOf("openThread"), "Exp_5_Close-thread.png");
    EXPECT_EQ(node("openThread")->localZOrder(), 20);
    // Adds up to 2.90 s since the tap; the next 0.15 s crosses the 3 s mark.
    testkit::advance(1.35);
    EXPECT_FALSE(inputOn());
    testkit::advance(0.15);
    EXPECT_TRUE(inputOn());
    EXPECT_TRUE(isAt("toolHint", kCoinHomes[0]));
    // The coins are checked at 4.05 s, a second after input is back. makeStep waits 4.1 s after
    // this step, so dropCoin finds them at home.
    testkit::advance(1.0);
    for (size_t i = 0; i < kCoinHomes.size(); ++i)
        EXPECT_TRUE(isAt("coins[" + std::to_string(i + 1) + "]", kCoinHomes[i])) << i;
}

// Uses the second coin first, which also shows that the coins need not go in by number.
TEST_F(PiggyBankTest, ACoinLetGoGoesBackAndACoinInTheBankNoLongerAnswers) {
    Exp_5* bank = startPastIntro();
    makeStepsBefore(9);
    drag(kCoinHomes[1], {900, 450});
    EXPECT_TRUE(inputOn()) << "a coin's return does not pause input";
    testkit::advance(0.55);
    EXPECT_TRUE(isAt("coins[2]", kCoinHomes[1]));
    EXPECT_EQ(node("coins[2]")->tag(), 0);

    dropCoin(2);
    const vt::Vec2 inBank = node("coins[2]")->position();
    // The count of tap sounds before and after the drag shows whether the coin answered the touch,
    // besides its unchanged position.
    const int taps = count("tap_button.mp3");
    drag(inBank, {900, 450});
    EXPECT_EQ(count("tap_button.mp3"), taps);
    EXPECT_TRUE(isAt("coins[2]", inBank));
    EXPECT_EQ(bank->droppedCoins(), 1);
}

TEST_F(PiggyBankTest, DumpNamesTheNodesAndMembers) {
    startPastIntro();
    expectMembers({"\"selectedCoin\":1", "\"demoRunning\":false", "\"coinsDropped\":0"});
    expectNodes({"panelBottle", "scissors", "panelCardboard", "panelThread", "panelPencil", "bigBottle",
                 "bigCardboard", "cutGuide", "pencilShape", "openThread", "coins[1]", "coins[3]", "demoHand",
                 "checkpoints[10]", "drawSurface", "nameLabel", "handoverPicture"});
    // Far above the 99 and 100 of the coins and the bottle.
    EXPECT_EQ(node("dimmer")->localZOrder(), 1410065408);
}

} // namespace
} // namespace activitytest
