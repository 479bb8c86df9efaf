// The showpiece made by touches, and the steps whose counts, releases and input pauses are its own.

#include "tests/crafts/ShowpieceMoves.h"

namespace showpiecetest {
namespace {

using namespace showpiece;

// Steps 0 to 7 go through makeStep, each raising the phase by exactly one. The toys of step 8 are
// carried by hand, because the clock has to be read at the moment the seventh one lands.
TEST_F(ShowpieceTest, EveryStepLeadsToTheCompletionScreenFourSecondsAfterTheLastToy) {
    startPastIntro();
    EXPECT_EQ(WhichLevelOpen, 7);
    EXPECT_EQ(WhichTextOpen, 7);
    EXPECT_EQ(isSelectedLevel, 2);
    for (int p = 0; p < 8; ++p) {
        makeStep(p);
        ASSERT_EQ(phase(), p + 1) << "step " << p << " was not made";
    }
    for (int k = 1; k < 7; ++k) {
        carry(kToyGrip, kToySpots[static_cast<size_t>(k - 1)]);
        testkit::advance(1.1);
    }
    carry(kToyGrip, kToySpots[6]);
    ASSERT_EQ(phase(), 9);
    const double lastToy = vt::Director::instance().time();
    // Brackets the four seconds: nothing has been pushed at 3.9 s, and the screen is there by 3.9
    // + 0.3 = 4.2 s.
    testkit::advance(3.9);
    EXPECT_FALSE(testkit::traceHas("\"scene\":\"LevelCompletion\""));
    testkit::advance(0.3);

    expectCompletionScreen(lastToy, 4.0, 2.0, 7);
    EXPECT_TRUE(isExp6Completed);
}

// Mended: without the check a roll taken while its joint waits could never be let go.
TEST_F(ShowpieceTest, ARollCannotBeTakenWhileAJointWaitsNorTheGunWhileNoneDoes) {
    startPastIntro();
    makeStepsBefore(7);
    // No roll has been placed yet, so no joint waits and the gun must stay at rest with tag 0,
    // even though the drag ends exactly on the first joint.
    carry(kGunRest, kGlueJoints[0] + kGunGrip);
    expectAt(node("glueGun"), kGunRest);
    EXPECT_EQ(node("glueGun")->tag(), 0);

    placeRoll(1);
    ASSERT_TRUE(item("assemblyStages", 1)->isVisible());
    // Roll 2 goes to its correct slot, so only the unglued joint 1 can be what refuses it. The
    // same drag succeeds below, once glueJoint(1) has run.
    carry(kRollRow[1], kAssemblySlots[1]);
    EXPECT_EQ(item("rolls", 2)->tag(), 0);
    expectAt(item("rolls", 2), kRollRow[1]);
    EXPECT_FALSE(item("assemblyStages", 2)->isVisible());
    testkit::advance(1.1);

    glueJoint(1);
    EXPECT_TRUE(node("glueDot")->isVisible());
    EXPECT_EQ(node("glueGun")->tag(), 0) << "put down once the joint is glued";
    placeRoll(2);
    EXPECT_TRUE(item("assemblyStages", 2)->isVisible());
    expectAt(node("glueGun"), kGunRest);
}

// Mended: a tool that has left the screen is no longer held, so a later drag leaves it where it went.
TEST_F(ShowpieceTest, AToolThatHasLeftStaysGone) {
    startPastIntro();
    const std::vector<std::pair<int, std::string>> leavers{{1, "markerTool"}, {2, "scissorsTool"},
                                                           {3, "brushTool"},  {4, "tapeRoll"},
                                                           {5, "decoTape"},   {7, "glueGun"}};
    // Counts the steps made across all rows, since the whole list runs on one craft. Steps without
    // a row are made on the way: the row for 7 finds it at 6 and makes both 6 and 7.
    int made = 0;
    for (const auto& [step, tool] : leavers) {
        SCOPED_TRACE(tool);
        while (made <= step)
            makeStep(made++);
        testkit::advance(2);
        EXPECT_EQ(node(tool)->tag(), 0);
        const vt::Vec2 gone = node(tool)->position();
        // The drag starts on an empty part of the screen, so a tool that was still held would
        // follow the finger and miss the position noted just before.
        stroke({300, 60}, {{320, 90}, {340, 120}});
        expectAt(node(tool), gone);
        testkit::advance(1.1);
    }
}

TEST_F(ShowpieceTest, TheMarkerInksOnlyOnceItsTipHasTouchedTheLineAndFinishesAtAnyFifthPoint) {
    startPastIntro();
    makeStepsBefore(1);
    down(kMarkerHome);
    // With the grip of (55, 55) the marker's tip ends at (95, 545), still off the line, so being
    // held is not enough to draw ink.
    glide(kMarkerHome, {150, 600});
    EXPECT_FALSE(craft_->isOnPath());
    EXPECT_FALSE(surfaceHasInk());

    // Line 1 from the bottom up.
    std::vector<vt::Vec2> upwards;
    const auto& ring = kRingLines[0].points;
    for (auto p = ring.rbegin(); p != ring.rend(); ++p)
        upwards.push_back(*p + kMarkerGrip);
    // Mirrors alongLine, which ends on the second point after running down the line. On a line of
    // five points, the run upwards ends on the fourth, ring[3].
    upwards.push_back(ring[3] + kMarkerGrip);
    vt::Vec2 at{150, 600};
    for (vt::Vec2 p : upwards) {
        glide(at, p);
        at = p;
    }
    EXPECT_EQ(item("guideLines", 1)->dumpFile(), "Exp_6_Cut_Line.png");
    EXPECT_EQ(item("guideLines", 2)->dumpFile(), "Exp_6_Cut_Line_White.png");
    EXPECT_EQ(phase(), 1);
    EXPECT_FALSE(surfaceHasInk()) << "the finished line's ink is wiped";
    for (int k = 6; k <= 10; ++k)
        expectAt(item("checkpoints", k), game::parkingPoint);
    expectAt(item("checkpoints", 1), kRingLines[1].points[0]);
    up(at);
}

TEST_F(ShowpieceTest, TheCutSoundStaysSilentAfterTheFirstRingUntilTheScissorsArePickedAgain) {
    startPastIntro();
    makeStepsBefore(2);
    std::vector<vt::Vec2> twoLines = alongLine(1, kScissorsGrip);
    for (vt::Vec2 p : alongLine(2, kScissorsGrip))
        twoLines.push_back(p);
    // Both rings are cut in one stroke without lifting, which is why the cut sound is counted once
    // here and a second time only after the new pick below.
    stroke(kScissorsHome, twoLines);
    testkit::advance(0.6);
    EXPECT_TRUE(item("rolls", 2)->isVisible()) << "the second ring lies on the pile";
    EXPECT_EQ(count("\"file\":\"scissorcut.mp3\""), 1);
    EXPECT_GE(count("\"op\":\"stop_all\""), 2);
    testkit::advance(1.1);
    stroke(kScissorsHome, {{300, 120}});
    EXPECT_EQ(count("\"file\":\"scissorcut.mp3\""), 2);
}

TEST_F(ShowpieceTest, PaintingTakesSixtySevenOverlapsAndTwoPointsInOneMoveCountTwice) {
    startPastIntro();
    makeStepsBefore(3);
    vt::Node* roll = node("paintedRoll");
    const vt::Vec2 onThird = kPaintColumn[2] + kBrushGrip;
    down(kBrushHome);
    glide(kBrushHome, onThird + vt::Vec2{0, 100}, 6); // above the column: nothing counted yet
    ASSERT_EQ(roll->opacity(), 0);
    // Flips the brush between 2 below and 2 above the third point, one overlap a move. Each adds 3
    // to the opacity: 66 × 3 = 198, with the phase still unchanged.
    for (int i = 0; i < 66; ++i) {
        testkit::frames(1);
        move(onThird + vt::Vec2{0, i % 2 ? 2.f : -2.f});
    }
    EXPECT_EQ(roll->opacity(), 198);
    EXPECT_EQ(phase(), 3);
    // Between points 3 and 4 the brush meets both.
    testkit::frames(1);
    move((kPaintColumn[2] + kPaintColumn[3]) * 0.5f + kBrushGrip);
    // The sixty-seventh overlap ends the step, so the roll becomes fully opaque at once instead of
    // stopping at 67 × 3 = 201.
    EXPECT_EQ(roll->opacity(), 255);
    EXPECT_EQ(phase(), 4);
    EXPECT_FALSE(inputOn());
}

TEST_F(ShowpieceTest, TheTubeLetGoAwayFromTheTableFliesOffTheTop) {
    startPastIntro();
    carry({146, 616}, {300, 150});
    EXPECT_FALSE(inputOn());
    testkit::advance(0.2);
    // The sprite is already far above the frame after 0.2 s and the icon is back for another try,
    // but input returns only later, by 1.1 s.
    EXPECT_NEAR(node("tubeSprite")->positionY(), 1500, 0.01);
    EXPECT_TRUE(node("tubeIcon")->isVisible());
    EXPECT_EQ(node("tubeIcon")->tag(), 0);
    EXPECT_EQ(phase(), 0);
    testkit::advance(0.9);
    EXPECT_TRUE(inputOn());
}

TEST_F(ShowpieceTest, TheDecorativeTapeWrapsForSixSecondsWithTheNextButtonAtThree) {
    startPastIntro();
    makeStepsBefore(5);
    carry(kDecoTapeHome, kDecoTapeSpot);
    ASSERT_EQ(phase(), 6);
    EXPECT_FALSE(inputOn());
    // The checks fall at 2.9, 3.1, 5.9 and 6.1 s after the drop, just either side of the button's
    // three seconds and the pause's six. The button is thus visible well before it can be tapped.
    testkit::advance(2.9);
    EXPECT_FALSE(node("nextButton")->isVisible());
    testkit::advance(0.2);
    EXPECT_TRUE(node("nextButton")->isVisible());
    testkit::advance(2.8);
    EXPECT_FALSE(inputOn());
    EXPECT_EQ(node("paintedRoll")->dumpFile(), "Exp_6_Tap_Ani_4.png");
    EXPECT_EQ(item("rolls", 1)->dumpFile(), "Exp_6_Tap_Ani_4.png");
    testkit::advance(0.2);
    EXPECT_TRUE(inputOn());
    expectAt(node("toolHint"), {953, 101});
}

TEST_F(ShowpieceTest, TheGunPickedAgainShowsOnlyTheSpotsNotYetGlued) {
    startPastIntro();
    makeStepsBefore(7);
    for (int k = 1; k <= 6; ++k) {
        placeRoll(k);
        glueJoint(k);
    }
    // The last roll has no joint after it, so the toy spots can be glued straight away, in any
    // order.
    placeRoll(7);
    glueSpots({5, 4, 1});
    EXPECT_FALSE(item("glueSpotCircles", 4)->isVisible()) << "released: all circles hidden";
    testkit::advance(1.1);
    down(kGunRest);
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(item("glueSpotCircles", k)->isVisible(), k == 2 || k == 3 || k > 5) << k;
    up(kGunRest);
    testkit::advance(1.1);
    // The finger stays down, which shows that the step ends on the last spot itself and not on
    // release. Spots from both strokes add up: 3 + 4 = 7.
    glueSpots({2, 3, 6, 7}, false);
    EXPECT_EQ(phase(), 8);
}

// The toys are shown by a hand lying beside them, so the toy waiting at the start stays in view.
TEST_F(ShowpieceTest, TheHandShowsEachToyFromBesideIt) {
    startPastIntro();
    makeStepsBefore(8);
    testkit::advance(3.1);
    EXPECT_EQ(node("toolHint")->dumpFile(), "Hand_Tool_Side.png");
    expectAt("toolHint", {57, 402});
    carry(kToyGrip, {200, 200});
    testkit::advance(1.1);
    EXPECT_EQ(node("toolHint")->dumpFile(), "Hand_Tool_Side.png");
    // After a miss the hand comes back for the same toy at a slightly different place; after a hit
    // it returns to the first position for the next toy.
    expectAt("toolHint", {63, 378});
    carry(kToyGrip, kToySpots[0]);
    testkit::advance(1.1);
    EXPECT_EQ(node("toolHint")->dumpFile(), "Hand_Tool_Side.png");
    expectAt("toolHint", {57, 402});
}

TEST_F(ShowpieceTest, APlacedToyCannotBePickedAgain) {
    startPastIntro();
    makeStepsBefore(8);
    carry(kToyGrip, kToySpots[0]);
    testkit::advance(1.1);
    vt::Node* first = item("toys", 1);
    EXPECT_EQ(first->opacity(), 254);
    // A toy stands on its point, so the touch goes 30 above the spot to land on its body, much as
    // kToyGrip lies 37 above the waiting toy's point.
    carry(kToySpots[0] + vt::Vec2{0, 30}, {200, 200});
    expectAt(first, kToySpots[0]);
    EXPECT_EQ(first->tag(), 0);
    expectAt(item("toys", 2), kToyStart);
}

// One row per tool: the phase in which it is used, its node name, where it rests, and where the
// hint must stand after a failed try.
struct Release {
    int phase;
    const char* tool;
    vt::Vec2 home;
    vt::Vec2 hint;
};

TEST_F(ShowpieceTest, AToolLetGoAwayFromItsTargetGoesBackToItsPlace) {
    const std::vector<Release> releases{{1, "markerTool", kMarkerHome, kMarkerHint},
                                        {2, "scissorsTool", kScissorsHome, kScissorsHint},
                                        {3, "brushTool", kBrushHome, kBrushHint},
                                        {4, "tapeRoll", kTapeRollHome, kTapeRollHint},
                                        {5, "decoTape", kDecoTapeHome, {716, 602}}};
    for (const Release& r : releases) {
        SCOPED_TRACE(r.tool);
        // Each row plays again from the intro up to its own phase, so the fixture is set up and
        // torn down inside the loop.
        SetUp();
        startPastIntro();
        makeStepsBefore(r.phase);
        carry(r.home, {150, 120});
        EXPECT_FALSE(inputOn());
        EXPECT_EQ(node(r.tool)->tag(), 0);
        testkit::advance(1.05);
        EXPECT_TRUE(inputOn());
        expectAt(node(r.tool), r.home);
        expectAt(node("toolHint"), r.hint);
        // A failed try must leave no progress behind, neither counted checkpoints nor a changed
        // phase.
        EXPECT_EQ(craft_->passedCheckpoints(), 0);
        EXPECT_EQ(phase(), r.phase);
        TearDown();
    }
}

} // namespace
} // namespace showpiecetest
