// The soccer ground made by touches, and what its releases, popups, cuts and overlapping pieces do.

#include "tests/crafts/SoccerGroundMoves.h"

#include <cmath>

namespace activitytest {
namespace {

using namespace soccer;

// Drives the soccer ground activity with simulated touches and checks its phase, node positions,
// visibility, input state and trace. A test gets the running Exp_3 from startPastIntro, uses
// makeStepsBefore to reach the phase it needs, then makes its own gestures and moves time on with
// testkit::advance. Phase numbers do not follow the order of play: step 4 opens the popup as phase
// 20, the fifth cut gives 21, laying the last strip gives 5, and a tap there opens the straws as
// 50, which lead to 6. Node names count from 1 while the position arrays count from 0.
std::string item(const char* member, int k) {
    return std::string(member) + "[" + std::to_string(k) + "]";
}

TEST_F(SoccerGroundTest, TheStepsRunInTheirOrderToTheCompletionScreenEightSecondsAfterTheBall) {
    Exp_3* ground = startPastIntro();
    EXPECT_EQ(isSelectedLevel, 1);
    EXPECT_EQ(WhichLevelOpen, 4);
    EXPECT_EQ(WhichTextOpen, 4);
    const std::vector<int>& order = phases();
    // The phase is asserted before each step, so a step that failed to move on stops the test
    // there and not at some later, misleading check.
    for (size_t i = 0; i < order.size(); ++i) {
        ASSERT_EQ(ground->currentPhase(), order[i]);
        makeStep(order[i]);
    }
    EXPECT_EQ(ground->currentPhase(), 10);
    EXPECT_EQ(node("pizzaBox")->dumpFile(), "Exp_3_Maze-Box.png");
    EXPECT_TRUE(inputOn()) << "the finale leaves touches on";
    // Taken as soon as the last step returns; the 7.9 s and 0.2 s below are counted from here, so
    // they look at 7.9 s and 8.1 s, either side of the 8 s mark.
    const double drop = vt::Director::instance().time();

    testkit::advance(7.9);
    EXPECT_FALSE(testkit::traceHas("\"scene\":\"LevelCompletion\""));
    expectAt("panelBall", {578, 319});
    testkit::advance(0.2);
    expectCompletionScreen(drop, 8.0, 5.0, 4);
    EXPECT_TRUE(isExp3Completed);
}

// How long each drop keeps input off while its animation runs.
TEST_F(SoccerGroundTest, EachDropPausesInputForItsAnimation) {
    // Phase, then the seconds its drop keeps input off. Phase 3, for example, is looked at 3.7 s
    // after the drop, when input must still be off, and at 3.9 s, when it must be back.
    const std::vector<std::pair<int, double>> pauses{{0, 1},   {1, 1}, {2, 1.5}, {3, 3.8},
                                                     {6, 1.5}, {7, 1}, {8, 1}};
    for (const auto& [phase, pause] : pauses) {
        SCOPED_TRACE(phase);
        // SetUp is called again by hand because all the rows run inside one test, and each needs a
        // game that the row before has not moved on.
        SetUp();
        startPastIntro();
        makeStepsBefore(phase);
        // The gesture must return before the drop's animation has ended, since the next line
        // expects input to be off still.
        gesture(phase);
        EXPECT_FALSE(inputOn());
        testkit::advance(pause - 0.1);
        EXPECT_FALSE(inputOn());
        testkit::advance(0.2);
        EXPECT_TRUE(inputOn());
    }
}

// A release away from the target: where each item goes, and that input pauses for 1 s.
struct Release {
    int phase;
    std::string item;
    vt::Vec2 from;
    vt::Vec2 home; // where it comes to rest
};

// Each row takes an item from its place, drops it at a point its step does not accept, and then
// makes the step properly. The phase must stay the same after the first release and change after
// the second attempt.
TEST_F(SoccerGroundTest, ItemsLetGoAwayFromTheirTargetGoBackWhereTheStepSays) {
    const std::vector<Release> cases{
        {2, "panelTape", kTapeHome, kTapeHome},
        {3, "panelGreenPaper", kGreenPaperHome, kGreenPaperHome},
        {6, "panelGlueGun", kGlueGunHome, kGlueGunHome},
        // The goals come back beside their panel places, not to them.
        {7, "goalStraws[1]", kGoalHomes[0], kGoalReturns[0]},
        {8, "goalStraws[2]", kGoalHomes[1], kGoalReturns[1]},
        {9, "panelBall", kBallHome, kBallHome},
    };
    for (const Release& c : cases) {
        SCOPED_TRACE(c.item);
        SetUp();
        Exp_3* ground = startPastIntro();
        makeStepsBefore(c.phase);
        const vt::Vec2 away{600, 560};
        through({c.from, away});
        EXPECT_FALSE(inputOn());
        // Tag 0 marks an item that is no longer held; it is set at the release, before the item
        // has travelled home.
        EXPECT_EQ(node(c.item)->tag(), 0);
        EXPECT_FALSE(node("nameLabel")->isVisible());
        // 0.9 s and then 0.2 s more bracket the 1 s pause. By 1.1 s the item must also be at rest,
        // so its position is compared only then.
        testkit::advance(0.9);
        EXPECT_FALSE(inputOn());
        testkit::advance(0.2);
        EXPECT_TRUE(inputOn());
        expectAt(c.item, c.home);
        EXPECT_TRUE(node(c.item)->isVisible());
        EXPECT_EQ(ground->currentPhase(), c.phase);
        makeStep(c.phase);
        EXPECT_NE(ground->currentPhase(), c.phase) << "the item can be taken again";
    }
}

TEST_F(SoccerGroundTest, TheBoxLetGoFliesOffTheTopAndItsPanelPictureComesBack) {
    Exp_3* ground = startPastIntro();
    through({kCloseBoxHome, {600, 560}});
    // The panel picture is back at the moment of release, without waiting for the box to fly away.
    EXPECT_TRUE(node("panelCloseBox")->isVisible());
    testkit::advance(1.1);
    EXPECT_GT(node("pizzaBox")->positionY(), 1400);
    EXPECT_EQ(node("pizzaBox")->tag(), 0);
    // The box node is now far above the screen, yet the step must work from the start again:
    // taking the panel picture has to bring the box back.
    makeStep(0);
    EXPECT_EQ(ground->currentPhase(), 1);
    EXPECT_TRUE(node("boxSign")->isVisible());
}

TEST_F(SoccerGroundTest, TapeLetGoAfterOneStripKeepsThatStripDone) {
    Exp_3* ground = startPastIntro();
    makeStepsBefore(2);
    // The finger passes the first tape spot only, then lifts away from the second. Spot 0 belongs
    // to strip 1 and ring 1.
    through({kTapeHome, kTapeSpots[0], {700, 560}});
    EXPECT_TRUE(node("tapeStrips[1]")->isVisible());
    EXPECT_FALSE(node("glueRings[1]")->isVisible());
    EXPECT_FALSE(node("glueRings[2]")->isVisible()) << "the release hides the rings";
    testkit::advance(1.1);
    down(kTapeHome);
    EXPECT_FALSE(node("glueRings[1]")->isVisible()) << "a ring already taped stays done";
    EXPECT_TRUE(node("glueRings[2]")->isVisible());
    // One more strip is enough to end the step, which shows that the first was remembered across
    // the release.
    slideUntilStep(kTapeHome, kTapeSpots[1], kSlideFrames);
    EXPECT_EQ(ground->currentPhase(), 3);
}

TEST_F(SoccerGroundTest, TheScissorsAnswerOnlyWhileTheStripsPopupIsOpen) {
    Exp_3* ground = startPastIntro();
    makeStepsBefore(4);
    // Phase 4 is the moment before the popup opens. The tag of -1 means the scissors cannot be
    // taken yet, as opposed to 1 while they are held.
    tap(kScissorsHome);
    EXPECT_EQ(node("scissors")->tag(), -1);
    EXPECT_FALSE(testkit::traceHas("scissorcut.mp3"));
    makeStep(4);
    EXPECT_FALSE(node("panelWhitePaper")->isVisible());
    EXPECT_EQ(ground->currentPhase(), 20);
    down(kScissorsHome);
    EXPECT_EQ(node("scissors")->tag(), 1);
    // Exactly one looping start is expected; a second would leave two cutting sounds running over
    // each other.
    EXPECT_EQ(testkit::traceLines("\"file\":\"scissorcut.mp3\",\"loop\":true").size(), 1u);
}

// The blade tips of the turned scissors are where the probe cuts, 100 above the finger.
TEST_F(SoccerGroundTest, TheBladeTipsLieOnTheProbe) {
    startPastIntro();
    makeStepsBefore(20);
    down(kScissorsHome);
    slideUntilStep(kScissorsHome, {300, 300}, kSlideFrames);
    vt::Node* scissors = node("scissors");
    const vt::Size size = scissors->contentSize();
    // Ex1_Scissor_1.png: the tips are 80 left of and 30 above its centre.
    const vt::Vec2 tips = scissors->convertToWorldSpace({size.width / 2 - 80, size.height / 2 + 30});
    const vt::Rect probeBox = node("tipProbe")->worldBoundingBox();
    const vt::Vec2 probe{probeBox.midX(), probeBox.midY()};
    EXPECT_NEAR(tips.x, probe.x, 3);
    EXPECT_NEAR(tips.y, probe.y, 3);
    EXPECT_NEAR(probe.y - screen({300, 300}).y, 100, 0.5);
}

TEST_F(SoccerGroundTest, ACutCountsOnlyWhenAllSixPointsArePassedBeforeTheFingerLifts) {
    Exp_3* ground = startPastIntro();
    makeStepsBefore(20);
    // Only part of the first strip's line is followed before the finger lifts, so this must not
    // count as a cut.
    through(cutPath(1, 4));
    EXPECT_EQ(ground->stripsCut(), 0);
    const int marked = taggedCheckpoints();
    EXPECT_GE(marked, 3);
    EXPECT_FALSE(surfaceHasInk()) << "the stroke is wiped";
    // Progress is held in two places: the count of passed points goes back to zero at the lift,
    // while the tags on the points stay until the next pick. The two must not be assumed to agree
    // in between.
    EXPECT_EQ(ground->passedCheckpoints(), 0);
    EXPECT_FALSE(ground->isOnPath());
    EXPECT_EQ(node("scissors")->tag(), 1) << "the scissors stay held";
    testkit::advance(1.1);
    expectAt("scissors", kScissorsHome);
    EXPECT_EQ(taggedCheckpoints(), marked) << "the marks stay until the scissors are picked again";

    // A drag without a new pick moves the scissors, but the old marks keep the strip from being cut.
    std::vector<vt::Vec2> again = cutPath(1);
    // The path's first point is replaced so that the finger does not land on the scissors, which
    // would be a new pick and would clear the marks.
    again.front() = {150, 200};
    through(again);
    EXPECT_EQ(ground->stripsCut(), 0);
    EXPECT_EQ(ground->currentPhase(), 20);
    testkit::advance(1.1);

    cutStrip(1);
    EXPECT_EQ(ground->stripsCut(), 1) << "picking the scissors again starts the line from zero";
}

// The hand shows the strip being cut from beside it, and stands up again where it points at the scissors.
TEST_F(SoccerGroundTest, TheHintHandLiesBesideTheStripBeingCutAndStandsUpAgainAfter) {
    startPastIntro();
    makeStepsBefore(20);
    EXPECT_EQ(node("toolHint")->dumpFile(), "Hand_Tool.png");
    down(kScissorsHome);
    EXPECT_EQ(node("toolHint")->dumpFile(), "Hand_Tool_Side.png");
    // While the scissors are held the hand's position is that of the strip to cut next, so after
    // the first cut it must be found at strip 2.
    expectAt("toolHint", node("paperStrips[1]")->position());
    up(kScissorsHome);
    testkit::advance(1.1);
    EXPECT_EQ(node("toolHint")->dumpFile(), "Hand_Tool.png");
    expectAt("toolHint", {81, 332});

    cutStrip(1);
    down(kScissorsHome);
    EXPECT_EQ(node("toolHint")->dumpFile(), "Hand_Tool_Side.png");
    expectAt("toolHint", node("paperStrips[2]")->position());
}

TEST_F(SoccerGroundTest, AFinishedCutKeepsInputOffForThreeSecondsAndTheLastOneClosesThePopup) {
    Exp_3* ground = startPastIntro();
    makeStepsBefore(20);
    for (int strip = 1; strip <= 4; ++strip)
        cutStrip(strip);
    EXPECT_EQ(ground->stripsCut(), 4);
    expectAt("scissors", kScissorsHome);
    EXPECT_GT(node("paperStrips[4]")->positionX(), 1300) << "a cut strip leaves by the right";

    through(cutPath(5), false);
    EXPECT_EQ(ground->currentPhase(), 21);
    const double cut = vt::Director::instance().time();
    EXPECT_FALSE(inputOn());
    testkit::advance(2.9);
    EXPECT_FALSE(inputOn());
    testkit::advance(0.2);
    EXPECT_TRUE(inputOn());
    // The trace gives the time of the last switch-on itself, so the pause is checked to 0.05 s,
    // closer than the 2.9 s and 3.1 s looks above can tell.
    const auto ons = testkit::traceLines("\"event\":\"input\",\"op\":\"on\"");
    EXPECT_NEAR(timeOf(ons.back()) - cut, 3.0, 0.05);
    EXPECT_EQ(node("popupPanel")->scaleX(), 0);
    EXPECT_FALSE(node("scissors")->isVisible());
    EXPECT_TRUE(node("shapeShadow")->isVisible());
    for (int k = 1; k <= 5; ++k)
        EXPECT_TRUE(node(item("joinPieces", k))->isVisible()) << k;
}

TEST_F(SoccerGroundTest, ATouchLiftsTheTopmostStripStillToBeLaid) {
    Exp_3* ground = startPastIntro();
    makeStepsBefore(21);
    // Strip 2 lies 12 units above strip 1 and is drawn over it.
    down(kPieceSpots[0]);
    // The finger is on strip 1's own spot, but the selection must be 2, the strip drawn on top
    // there.
    EXPECT_EQ(ground->selection(), 2);
    slideUntilStep(kPieceSpots[0], {500, 560}, kSlideFrames);
    expectAt("joinPieces[2]", {500, 560});
    expectAt("joinPieces[1]", kPieceSpots[0]);
    up({500, 560});
    testkit::advance(0.6);
    // Let go, it lies on the pile over strip 3 and is lifted from there.
    expectAt("joinPieces[2]", kPiecePile);
    down(kPiecePile);
    EXPECT_EQ(ground->selection(), 2);
    up(kPiecePile);
    testkit::advance(0.6);

    // The strips are laid out of order, with 4 last, so the step must count the strips laid and
    // not wait for a given one. Strip 2 starts from the pile because it was let go there; the
    // others still lie on their own spots.
    for (int piece : {2, 1, 5, 3}) {
        drag(piece == 2 ? kPiecePile : kPieceSpots[static_cast<size_t>(piece - 1)],
             kSlotSpots[static_cast<size_t>(piece - 1)]);
        EXPECT_TRUE(node(item("joinSlots", piece))->isVisible()) << piece;
    }
    EXPECT_EQ(ground->piecesPlaced(), 4);
    layPiece(4);
    EXPECT_EQ(ground->currentPhase(), 5);
    // The count goes back to 0 as the step ends; the straws use the same counter later and must
    // start from nothing.
    EXPECT_EQ(ground->piecesPlaced(), 0);
    EXPECT_EQ(node("pizzaBox")->dumpFile(), "Exp_3_Maze-box1.png");
}

TEST_F(SoccerGroundTest, BeforeAnyStripIsTouchedADragMovesTheFirstToThePile) {
    startPastIntro();
    makeStepsBefore(21);
    // Nothing has been picked yet, so the drag falls to the strip selected at the start, the first
    // one.
    down({500, 560});
    slide({500, 560}, {520, 540});
    expectAt("joinPieces[1]", {520, 540});
    up({520, 540});
    EXPECT_TRUE(inputOn()) << "laying the strips never pauses input";
    testkit::advance(0.6);
    expectAt("joinPieces[1]", kPiecePile);
}

TEST_F(SoccerGroundTest, AStrawLetGoReturnsToItsOwnPlace) {
    Exp_3* ground = startPastIntro();
    makeStepsBefore(50);
    through({kStrawHomes[2], {500, 300}});
    EXPECT_TRUE(inputOn());
    testkit::advance(0.6);
    expectAt("popupStraws[3]", kStrawHomes[2]);
    EXPECT_EQ(node("popupStraws[3]")->tag(), 0);
    EXPECT_EQ(ground->piecesPlaced(), 0);
}

// The straw step ends with the selection at 0, outside the straws 1 to 4: nothing may read one through it.
TEST_F(SoccerGroundTest, AfterTheStrawsNoTouchMovesAStrawThroughTheLeftOverSelection) {
    Exp_3* ground = startPastIntro();
    makeStepsBefore(6);
    ASSERT_EQ(ground->currentPhase(), 6);
    EXPECT_EQ(ground->selection(), 0);
    // The positions are noted before the stray touches, so the check holds wherever the straw step
    // left the straws.
    std::vector<vt::Vec2> straws;
    for (int k = 1; k <= 4; ++k)
        straws.push_back(node(item("popupStraws", k))->position());
    through({{500, 300}, {600, 400}, {300, 200}});
    tap(kStrawHomes[0]);
    testkit::advance(1.1);
    for (int k = 1; k <= 4; ++k) {
        expectAt(item("popupStraws", k), straws[static_cast<size_t>(k - 1)]);
        EXPECT_FALSE(node(item("popupStraws", k))->isVisible());
    }
    EXPECT_EQ(ground->currentPhase(), 6);
    makeStep(6);
    EXPECT_EQ(ground->currentPhase(), 7);
}

TEST_F(SoccerGroundTest, TheWhitePaperAndTheStrawsLeaveThePanelAtTheFirstTap) {
    Exp_3* ground = startPastIntro();
    makeStepsBefore(5);
    tap({376, 683});
    EXPECT_FALSE(node("panelStraw")->isVisible());
    EXPECT_EQ(ground->currentPhase(), 50);
    EXPECT_EQ(node("popupPanel")->dumpFile(), "Exp_3_pop_up_for_strips_show.png");
    EXPECT_NEAR(node("popupDimmer")->scaleX(), 1.35f, 1e-4);
    // The same tap again, now with the popup open, must not move the phase on or open anything
    // twice.
    tap({376, 683});
    EXPECT_EQ(ground->currentPhase(), 50);
}

} // namespace
} // namespace activitytest
