// The photo frame made by touches, and the steps whose releases and input pauses are its own.

#include "tests/crafts/PhotoFrameMoves.h"

namespace activitytest {
namespace {

TEST_F(PhotoFrameTest, EveryStepLeadsToTheCompletionScreenSixSecondsAfterTheLastDrop) {
    WhichLevelOpen = 7;
    Exp_1* frame = startPastIntro();
    EXPECT_EQ(isSelectedLevel, 2);
    EXPECT_EQ(WhichTextOpen, 1);
    for (int p = 0; p < 12; ++p) {
        makeStep(p);
        ASSERT_EQ(frame->currentPhase(), p + 1) << "step " << p << " was not made";
    }
    const double lastDrop = vt::Director::instance().time();
    testkit::advance(5.9);
    EXPECT_EQ(WhichLevelOpen, 7) << "the photo frame records itself only at its exit";
    EXPECT_FALSE(testkit::traceHas("\"scene\":\"LevelCompletion\""));
    testkit::advance(0.3);

    expectCompletionScreen(lastDrop, 6.0, 3.0, 1);
    EXPECT_TRUE(isExp1Completed);
    EXPECT_EQ(WhichLevelOpen, 1);
}

TEST_F(PhotoFrameTest, LeavingByTheBackKeyKeepsTheProjectEnteredBefore) {
    WhichLevelOpen = 7;
    startPastIntro();
    makeStepsBefore(3);
    testkit::backKey();
    testkit::frames(1);
    EXPECT_TRUE(testkit::traceHas("\"scene\":\"LevelScreen\""));
    EXPECT_EQ(WhichLevelOpen, 7);
}

// In phases 0 and 2 every touch end, even one that picked nothing, pauses input and shows the panel.
TEST_F(PhotoFrameTest, EmptyTouchEndsInTheFirstPhotoAndJarStepsPauseInput) {
    for (const int phase : {0, 2}) {
        SCOPED_TRACE(phase);
        SetUp();
        Exp_1* frame = startPastIntro();
        makeStepsBefore(phase);
        const int offs = count("\"op\":\"off\"");
        tap({200, 200});
        EXPECT_FALSE(inputOn());
        EXPECT_EQ(count("\"op\":\"off\""), offs + 1);
        testkit::advance(0.9);
        EXPECT_FALSE(inputOn());
        testkit::advance(0.2);
        EXPECT_TRUE(inputOn());
        EXPECT_TRUE(testkit::findNode(phase == 0 ? "jarPanel" : "photoPanel")->isVisible());
        EXPECT_EQ(frame->currentPhase(), phase);
        // Dragging without a pick moves nothing.
        const vt::Vec2 copyAt = placeOf(phase == 0 ? "openJar" : "photoCopy");
        down({200, 200});
        slide({200, 200}, {300, 300});
        expectAt(phase == 0 ? "openJar" : "photoCopy", copyAt);
        up({300, 300});
    }
}

TEST_F(PhotoFrameTest, ThePencilStaysHeldAfterAnUnfinishedCircle) {
    Exp_1* frame = startPastIntro();
    makeStepsBefore(4);
    const std::vector<vt::Vec2> half(kCapCircle.begin(), kCapCircle.begin() + 4);
    strokeThrough({273, 666}, half, kPencilGrip, false);
    ASSERT_EQ(taggedCheckpoints(), 4);
    EXPECT_TRUE(surfaceHasInk());
    up(half.back() + kPencilGrip);

    EXPECT_EQ(frame->passedCheckpoints(), 0);
    EXPECT_FALSE(frame->isOnPath());
    EXPECT_FALSE(surfaceHasInk());
    EXPECT_EQ(testkit::findNode("pencil")->tag(), 1);
    EXPECT_EQ(taggedCheckpoints(), 4) << "tags stay until the pencil is picked again";
    testkit::advance(1.1);

    // A drag anywhere moves the pencil; the old tags keep the circle from completing.
    down({150, 150});
    slideUntilStep({150, 150}, {160, 170});
    expectAt("pencil", {160, 170});
    up({160, 170});
    testkit::advance(1.1);
    traceLine({300, 300}, kCapCircle, kPencilGrip);
    EXPECT_EQ(frame->currentPhase(), 4);
    testkit::advance(1.1);

    makeStep(4);
    EXPECT_EQ(frame->currentPhase(), 5) << "a new pick starts the circle from zero";
}

TEST_F(PhotoFrameTest, TheScissorsKeepTheirCardboardTagAndOnPathAfterAFailedCut) {
    Exp_1* frame = startPastIntro();
    makeStepsBefore(7);
    const std::vector<vt::Vec2> part(kCardboardCircle.begin(), kCardboardCircle.begin() + 3);
    strokeThrough({687, 661}, part, kScissorsGrip);
    vt::Node* scissors = testkit::findNode("scissors");
    EXPECT_EQ(scissors->tag(), 5);
    EXPECT_TRUE(frame->isOnPath());
    EXPECT_EQ(frame->passedCheckpoints(), 0);
    EXPECT_FALSE(surfaceHasInk());
    EXPECT_TRUE(testkit::traceHas("\"op\":\"stop_all\""));
    testkit::advance(1.1);
    expectAt("scissors", {687, 661});

    // Far from the line: the scissors come to the finger and draw at once.
    down({150, 200});
    slideUntilStep({150, 200}, {200, 200});
    expectAt("scissors", {180, 180});
    EXPECT_TRUE(surfaceHasInk());
    up({200, 200});
}

TEST_F(PhotoFrameTest, TheCapSetAsideBringsInputBackAfterTwoSeconds) {
    startPastIntro();
    makeStepsBefore(1);
    down({413, 400});
    slideUntilStep({413, 400}, {904, 196}, 20);
    ASSERT_FALSE(inputOn());
    testkit::advance(1.5);
    EXPECT_FALSE(inputOn()) << "the second request replaces the one after 1 s";
    testkit::advance(0.55);
    EXPECT_TRUE(inputOn());
}

// After each cut input stays on for 1.5 s, is off from 1.5 s to 3 s, and on again.
TEST_F(PhotoFrameTest, InputAroundEachCut) {
    for (const int phase : {5, 7}) {
        SCOPED_TRACE(phase);
        SetUp();
        Exp_1* frame = startPastIntro();
        makeStepsBefore(phase);
        traceLine({687, 661}, phase == 5 ? kCapCircle : kCardboardCircle, kScissorsGrip, false);
        ASSERT_EQ(frame->currentPhase(), phase + 1);
        EXPECT_TRUE(inputOn());
        testkit::advance(1.4);
        EXPECT_TRUE(inputOn());
        testkit::advance(0.2);
        EXPECT_FALSE(inputOn());
        testkit::advance(1.3);
        EXPECT_FALSE(inputOn());
        testkit::advance(0.2);
        EXPECT_TRUE(inputOn());
    }
}

// A quick child lifts the scissors and taps again right after a cut: whatever the touches ask, input
// and the back key are back once the cut's pause is over.
TEST_F(PhotoFrameTest, TouchesRightAfterACutNeverLeaveInputOff) {
    for (const double tapAfter : {0.0, 0.2, 0.45}) {
        SCOPED_TRACE(tapAfter);
        SetUp();
        Exp_1* frame = startPastIntro();
        makeStepsBefore(5);
        traceLine({687, 661}, kCapCircle, kScissorsGrip, false);
        ASSERT_EQ(frame->currentPhase(), 6);
        testkit::advance(tapAfter);
        up({600, 200});
        for (const vt::Vec2 at : {vt::Vec2{300, 300}, vt::Vec2{331, 649}}) {
            testkit::frames(1);
            tap(at);
        }
        testkit::advance(3.1 - tapAfter);
        EXPECT_TRUE(inputOn());
        testkit::advance(10);
        EXPECT_TRUE(inputOn());
        EXPECT_TRUE(frame->isKeyHandlingEnabled());
    }
}

TEST_F(PhotoFrameTest, DumpNamesTheMembers) {
    startPastIntro();
    expectMembers({"\"phase\":0", "\"menuOpen\":false", "\"checkpointCount\":0", "\"onPath\":false"});
    expectNodes({"jarPanel", "toolHint", "targetCircle", "tipProbe", "drawSurface", "checkpoints[7]",
                 "nameLabel", "handoverPicture", "glueMark", "backButton"});
}

} // namespace
} // namespace activitytest
