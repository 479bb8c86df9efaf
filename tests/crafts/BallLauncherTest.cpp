// The ball launcher made by touches, and the releases, taps, swipes and input pauses that are its own.

#include "tests/crafts/BallLauncherMoves.h"

#include "engine/scene/Sprite.h"

#include <optional>

namespace activitytest {
namespace {

TEST_F(BallLauncherTest, EveryStepInTurnShootsTheBallAndPushesTheCompletionScreen) {
    Exp_7* launcher = startPastIntro();
    // Exp_7 goes by number 8 in these globals, the same number the completion check below expects.
    EXPECT_EQ(WhichLevelOpen, 8);
    EXPECT_EQ(WhichTextOpen, 8);
    EXPECT_EQ(isSelectedLevel, 1);
    for (int p = 0; p < 10; ++p) {
        makeStep(p);
        // Stops at the first step that fails, since the later gestures would land on a craft in
        // the wrong phase.
        ASSERT_EQ(launcher->currentPhase(), p + 1) << "step " << p << " was not made";
    }
    // makeStep(9) ends by advancing 0.1 s, so the pull was released that long ago. The times below
    // are measured from this moment.
    const double release = now() - 0.1;
    EXPECT_EQ(fileOf("glass"), "Exp_7_Glass_Side.png");
    EXPECT_FALSE(node("balloon")->isVisible());
    EXPECT_TRUE(node("launcherBalloon")->isVisible());
    // Now 2.2 s after the release: the ball has left the view on the left.
    testkit::advance(2.1);
    expectAt("ball", {-300, 279});
    // Brackets the completion screen: 6.4 s after the release it is not there yet, and 0.3 s
    // later, at 6.7 s, the push expected at 6.5 s has happened.
    testkit::advance(4.2);
    EXPECT_FALSE(testkit::traceHas("\"scene\":\"LevelCompletion\""));
    testkit::advance(0.3);

    expectCompletionScreen(release, 6.5, 4.0, 8);
    // The sound at 1.6 s and the screen at 6.5 s lie 4.9 s apart, the gap the scripted playthrough
    // checks as well.
    EXPECT_NEAR(timeOf(testkit::traceLines("Pool_Sound.mp3").at(0)) - release, 1.6, 0.05);
    EXPECT_TRUE(isExp7Completed);
}

// WithParamInterface adds the parameter to the existing fixture, so BallLauncherTest itself stays
// usable with TEST_F.
class BallLauncherReleaseTest : public BallLauncherTest,
                                public ::testing::WithParamInterface<FailedRelease> {};

TEST_P(BallLauncherReleaseTest, SendsTheItemBackAndPausesInputForOneSecond) {
    const FailedRelease& r = GetParam();
    startPastIntro();
    makeStepsBefore(r.phase);
    expectFailedRelease(r);
}

// Phases 2 and 4 are taps and 5 and 9 are strokes, so they hold no item and have no row. Each item
// is picked where makeStep picks it. The phase makes up the test name, so a second row for one
// phase would need another naming scheme.
INSTANTIATE_TEST_SUITE_P(
    EveryHeldItem, BallLauncherReleaseTest,
    ::testing::Values(
        FailedRelease{0, {118, 648}, {200, 450}, "panelGlass", "glass", std::nullopt, 0.1, {118, 568}, 0.5},
        FailedRelease{
            1, {837, 643}, {600, 450}, "panelBalloon", "balloon", std::nullopt, 0.1, {832, 577}, 0.5},
        FailedRelease{
            3, {633, 630}, {200, 200}, "scissors", "scissors", vt::Vec2{687, 661}, 0.5, {694, 593}, 1},
        FailedRelease{
            6, {633, 630}, {200, 200}, "scissors", "scissors", vt::Vec2{687, 661}, 0.5, {694, 593}, 1},
        FailedRelease{
            7, {754, 278}, {650, 450}, "balloon", "balloon", vt::Vec2{754, 278}, 0.1, {762, 267}, 0.5},
        FailedRelease{8, {385, 645}, {600, 450}, "ball", "ball", vt::Vec2{385, 645}, 0.5, {391, 585}, 0.5}),
    [](const auto& param) { return "phase" + std::to_string(param.param.phase); });

TEST_F(BallLauncherTest, TheGlassTurnsOverOnlyOnceTheBalloonLiesBesideIt) {
    Exp_7* launcher = startPastIntro();
    makeStepsBefore(1);
    // This is the tap that makes step 2, tried one phase early: the glass must keep its picture
    // and the phase must not move.
    tap({413, 300});
    testkit::advance(1.1);
    EXPECT_EQ(launcher->currentPhase(), 1);
    EXPECT_EQ(fileOf("glass"), "Exp_7_Full_cup.png");

    makeStep(1);
    EXPECT_TRUE(node("flipSign")->isVisible());
    tap({600, 450});
    EXPECT_EQ(launcher->currentPhase(), 2) << "a tap beside the glass does nothing";
    tap({413, 300});
    EXPECT_EQ(launcher->currentPhase(), 3);
    EXPECT_EQ(fileOf("glass"), "Exp_7_Back-cup.png");
    EXPECT_FALSE(node("flipSign")->isVisible());
    // Checked with no time advanced after the tap, since makeStep's 1.1 s wait would already cover
    // the end of the pause.
    EXPECT_FALSE(inputOn());
}

TEST_F(BallLauncherTest, ACutStartedAwayFromTheLineDrawsNothingAndAnyOrderCompletesIt) {
    Exp_7* launcher = startPastIntro();
    makeStepsBefore(3);
    // The stroke stays clear of the cut line and does not lift, so the scissors are still held and
    // the same touch goes on to make the real cut from `at`.
    const vt::Vec2 at = strokeThrough(kScissorsStart, {{150, 150}, {250, 180}, {200, 250}}, {}, false);
    EXPECT_FALSE(launcher->isOnPath());
    EXPECT_FALSE(surfaceHasInk());
    EXPECT_TRUE(node("glassCutMark")->isVisible());

    std::vector<vt::Vec2> backwards(kGlassCut.rbegin(), kGlassCut.rend());
    // The reversed line ends at (353, 375). Adding (353, 398) again closes the loop and passes the
    // point where the cut began a second time.
    backwards.push_back(kGlassCut.back());
    // The grip turns a line point into a finger position: for (353, 398) the finger goes to (448,
    // 385). The loop ends as soon as the phase changes, so no slide follows a completed cut.
    for (size_t i = 0; i < backwards.size() && launcher->currentPhase() == 3; ++i)
        slideUntilStep(i == 0 ? at : backwards[i - 1] + kScissorsGrip, backwards[i] + kScissorsGrip);
    EXPECT_EQ(launcher->currentPhase(), 4);
    EXPECT_EQ(fileOf("glass"), "Exp_7_Glass_Cutting.png");
    EXPECT_FALSE(node("glassCutMark")->isVisible());
    EXPECT_FALSE(surfaceHasInk());
}

TEST_F(BallLauncherTest, ReleasingTheScissorsMidCutWipesTheLineAndTheNextCutStartsFromZero) {
    Exp_7* launcher = startPastIntro();
    makeStepsBefore(3);
    // Four of the seven points: enough to pass some checkpoints and leave ink, too few to finish
    // the cut.
    const std::vector<vt::Vec2> part(kGlassCut.begin(), kGlassCut.begin() + 4);
    strokeThrough(kScissorsStart, part, kScissorsGrip, false);
    ASSERT_GE(launcher->passedCheckpoints(), 3);
    ASSERT_LT(launcher->passedCheckpoints(), 7);
    EXPECT_TRUE(surfaceHasInk());
    // Counted while the finger is still down, so the one extra stop can be put down to the
    // release.
    const int stops = count("\"op\":\"stop_all\"");
    up(part.back() + kScissorsGrip);

    EXPECT_EQ(count("\"op\":\"stop_all\""), stops + 1) << "the cut sound ends";
    EXPECT_EQ(launcher->passedCheckpoints(), 0);
    EXPECT_FALSE(launcher->isOnPath());
    EXPECT_FALSE(surfaceHasInk());
    EXPECT_TRUE(node("glassCutMark")->isVisible());
    EXPECT_GT(node("demoHand")->position().x, 10000) << "parked";
    testkit::advance(1.1);
    expectAt("scissors", {687, 661});

    // Picks the scissors up from their place and puts them down again without cutting. No
    // checkpoint may still be tagged, so makeStep(3) then has to cut the whole line afresh.
    down({687, 661});
    EXPECT_EQ(taggedCheckpoints(), 0);
    up({687, 661});
    testkit::advance(1.1);
    makeStep(3);
    EXPECT_EQ(launcher->currentPhase(), 4);
}

// Input stays on as the cut completes, goes off on the next frame with the back key, and is back after 3 s.
TEST_F(BallLauncherTest, InputAroundEachCut) {
    for (const int step : {3, 6}) {
        SCOPED_TRACE(step);
        // Called by hand so that each pass sets the fixture up again; the second cut must not
        // build on the state the first one left.
        SetUp();
        Exp_7* launcher = startPastIntro();
        makeStepsBefore(step);
        // Leaves the finger down, so the checks see the moment the cut completes and not the
        // effects of a release.
        cutLine(step == 3 ? kGlassCut : kBalloonCut, false);
        ASSERT_EQ(launcher->currentPhase(), step == 3 ? 4 : 7);
        EXPECT_TRUE(inputOn());
        const double cut = now();
        testkit::frames(1);
        EXPECT_FALSE(inputOn());
        EXPECT_NE(testkit::traceLines("\"event\":\"key\"").back().find("\"op\":\"off\""), std::string::npos);
        // Input must still be off just after 2.9 s and on again 0.15 s later, which brackets the 3
        // s pause; the trace then pins it to within 0.02 s.
        testkit::advance(2.9);
        EXPECT_FALSE(inputOn());
        testkit::advance(0.15);
        EXPECT_TRUE(inputOn());
        EXPECT_NEAR(timeOf(testkit::traceLines("\"event\":\"input\"").back()) - cut, 3.0, 0.02);
        EXPECT_NE(testkit::traceLines("\"event\":\"key\"").back().find("\"op\":\"on\""), std::string::npos);
        testkit::advance(2.5);
        // After the glass the scissors come back to where the balloon cut will pick them up. After
        // the balloon they are done with and leave the view.
        if (step == 3)
            expectAt("scissors", kScissorsStart);
        else
            EXPECT_NEAR(node("scissors")->position().y, 2000, 0.01) << "off the bottom of the view";
        EXPECT_EQ(node("scissors")->localZOrder(), 1);
        EXPECT_EQ(node("scissors")->numberOfRunningActions(), 0);
    }
}

TEST_F(BallLauncherTest, TheKnotMayBeTiedInSeveralStrokesWithInputOn) {
    Exp_7* launcher = startPastIntro();
    makeStepsBefore(5);
    EXPECT_TRUE(node("balloonCutMark")->isVisible());
    // Passes the second checkpoint alone and lifts, so the step stays half made with a count of 1.
    strokeThrough({800, 150}, {kKnot[1], {840, 200}}, {});
    EXPECT_EQ(launcher->passedCheckpoints(), 1);
    EXPECT_GT(node("demoHand")->position().x, 10000) << "the demonstrating hand is gone";
    // Crosses (817, 186) again on the way to (746, 181), the checkpoint still missing, which
    // completes the knot.
    strokeThrough({760, 150}, {kKnot[1], kKnot[0]}, {});
    EXPECT_EQ(launcher->currentPhase(), 6) << "a checkpoint passed twice counts once";
    EXPECT_EQ(fileOf("balloon"), "Exp_7_Balloon-big_with_knot.png");
    EXPECT_FALSE(node("balloonCutMark")->isVisible());
    EXPECT_TRUE(inputOn());
}

// The balloon's stretch before the snap-back depends on where the second checkpoint was passed.
struct Pull {
    // Zero-based indexes into kPull; the printed text and the test names add one.
    std::vector<int> order; // checkpoints, one stroke each
    const char* stretchAtRelease;

    friend void PrintTo(const Pull& pull, std::ostream* os) {
        *os << "checkpoint " << pull.order[0] + 1 << " then " << pull.order[1] + 1 << ", "
            << pull.stretchAtRelease;
    }
};

class BallLauncherPullTest : public BallLauncherTest, public ::testing::WithParamInterface<Pull> {};

TEST_P(BallLauncherPullTest, TheBalloonSnapsBackAndTheBallFliesOut) {
    Exp_7* launcher = startPastIntro();
    makeStepsBefore(9);
    for (const int k : GetParam().order) {
        const vt::Vec2 p = kPull[static_cast<size_t>(k)];
        // Each stroke starts 30 units left of its checkpoint and ends 5 beyond it. The checkpoints
        // are 123 apart, so a stroke can pass just the one it aims at.
        strokeThrough(p - vt::Vec2{30, 0}, {p, p + vt::Vec2{5, 0}}, {});
    }
    ASSERT_EQ(launcher->currentPhase(), 10);
    // Ending on the second checkpoint leaves picture 1, ending on the first leaves picture 2. Both
    // orders then show picture 2 at 1.05 s and picture 3 at 1.35 s.
    EXPECT_EQ(fileOf("launcherBalloon"), GetParam().stretchAtRelease);
    EXPECT_TRUE(inputOn());
    testkit::advance(1.05);
    EXPECT_EQ(fileOf("launcherBalloon"), "Exp_7_Ballon_Strach_2.png");
    testkit::advance(0.3);
    EXPECT_EQ(fileOf("launcherBalloon"), "Exp_7_Ballon_Strach_3.png");
}

// The names tell which checkpoint came last: order {0, 1} becomes "second2" and {1, 0} becomes
// "second1".
INSTANTIATE_TEST_SUITE_P(BothOrders, BallLauncherPullTest,
                         ::testing::Values(Pull{{0, 1}, "Exp_7_Ballon_Strach_1.png"},
                                           Pull{{1, 0}, "Exp_7_Ballon_Strach_2.png"}),
                         [](const auto& param) {
                             return "second" + std::to_string(param.param.order[1] + 1);
                         });

TEST_F(BallLauncherTest, AfterTheShotTouchesOnTheCraftDoNothing) {
    Exp_7* launcher = startPastIntro();
    makeStepsBefore(10);
    const int taps = count("tap_button.mp3");
    // Repeats gestures that worked earlier: a carry from the ball's resting place, a tap on the
    // glass and the pull. An unchanged count of tap sounds shows that none of them was taken up.
    carry({460, 271}, {278, 274});
    tap({413, 270});
    strokeThrough({590, 276}, kPull, {});
    EXPECT_EQ(count("tap_button.mp3"), taps);
    EXPECT_EQ(launcher->currentPhase(), 10);
    EXPECT_EQ(node("ball")->tag(), 1);
}

TEST_F(BallLauncherTest, TheBallDropKeepsInputOffForTwoPointThreeSeconds) {
    startPastIntro();
    makeStepsBefore(8);
    down({385, 645});
    // Carries the ball to the glass without lifting; input must already be off while the finger is
    // down.
    slideUntilStep({385, 645}, {278, 274}, 20);
    ASSERT_FALSE(inputOn());
    // Off at 2.2 s and on at 2.35 s brackets the 2.3 s pause.
    testkit::advance(2.2);
    EXPECT_FALSE(inputOn());
    testkit::advance(0.15);
    EXPECT_TRUE(inputOn());
    expectAt("ball", {460, 271});
    // About 2.52 s after the drop the hint hand is checked on its way to the next step; x has a
    // wider tolerance than y.
    testkit::advance(0.17);
    EXPECT_NEAR(node("demoHand")->position().x, 634, 3);
    EXPECT_NEAR(node("demoHand")->position().y, 252, 0.01);
}

// The menu's own re-enable gives back the touches but not the back key; the next step's gives both.
TEST_F(BallLauncherTest, ThePauseMenuLeavesTheBackKeyOffUntilTheNextStep) {
    startPastIntro();
    testkit::advance(1.1);
    // The box is read once, before the menu opens, so both taps land on the same point.
    const vt::Rect box = node("backButton")->worldBoundingBox();
    testkit::tap(box.midX(), box.midY());
    testkit::advance(1.6);
    testkit::tap(box.midX(), box.midY());
    testkit::advance(1.6);
    EXPECT_TRUE(inputOn());
    testkit::backKey();
    testkit::frames(1);
    // The key press is given one frame to act; no LevelScreen may have been entered by then.
    EXPECT_FALSE(testkit::traceHas("\"scene\":\"LevelScreen\""));
    // Step 0 has its own input pause, whose end falls within makeStep's 1.1 s wait and turns the
    // back key on again. The same key press then pushes the level screen.
    makeStep(0);
    testkit::backKey();
    testkit::frames(1);
    EXPECT_TRUE(testkit::traceHas("\"op\":\"push\",\"scene\":\"LevelScreen\""));
}

TEST_F(BallLauncherTest, DumpNamesTheNodes) {
    startPastIntro();
    expectNodes({"panelGlass",     "ball",           "scissors",        "panelBalloon",
                 "glass",          "balloon",        "demoHand",        "glassCutMark",
                 "balloonCutMark", "glassRim",       "launcherBalloon", "handoverPicture",
                 "flipSign",       "nameLabel",      "toolHint",        "targetCircle",
                 "tipProbe",       "starBurst",      "finaleBurst",     "drawSurface",
                 "checkpoints[1]", "checkpoints[10]"});
    // Both nodes have the same z order, so z order alone does not put either in front of the
    // other.
    EXPECT_EQ(node("dimmer")->localZOrder(), 1000000000);
    EXPECT_EQ(node("finaleBurst")->localZOrder(), 1000000000);
}

} // namespace
} // namespace activitytest
