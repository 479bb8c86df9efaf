// What the skeleton does with a row of a step table on its own: the step completion of a drop and the
// return of a release without one, from the row's columns and the skeleton's defaults.

#include "tests/activity/ActivityTestSupport.h"
#include "tests/activity/RowProbe.h"
#include "tests/support/CaseName.h"

#include <optional>

namespace activitytest {
namespace {

// A row that picks the box, holds it with tag 1 and wants it on kTarget.
StepRow boxRow(const RowProbe::Nodes& n, int phase, DropRow drop = {},
               std::optional<ReleaseRow> release = {}) {
    // Designated initialisers have to follow the order in which StepRow declares its members, and
    // a column not named here keeps its default. An absent release stays empty, which leaves that
    // case to the skeleton.
    return {.phase = phase,
            .pick = n.box,
            .form = PickForm::holdItem(1, 2000),
            .label = "Box",
            .labelOffset = vt::Vec2{0, 60},
            .target = kTarget,
            .drop = std::move(drop),
            .release = std::move(release)};
}

// Runs a RowProbe with the rows a test supplies. start() has to come first in each test, because
// it sets the probe that the rest works on.
class StepTableTest : public ActivityTest {
  protected:
    RowProbe* start(RowProbe::Rows rows) {
        probe = run<RowProbe>(RowProbe::createScene(std::move(rows)));
        closeIntroCard();
        // Closing the card takes at least 1.1 s, so this second brings the activity past 2 s.
        testkit::advance(1.0); // the first hint has landed and the back key is on
        return probe;
    }
    // Picks the box and moves it onto the target in one move, without lifting the finger: the step
    // completes on that move.
    void dropBox() {
        down(kBoxHome);
        // With one step t is 1 / 1 = 1, so the only move goes to kTarget itself and there is no
        // point on the way where the step could complete early.
        slide(kBoxHome, kTarget, 1);
    }
    vt::Vec2 position(const char* node) const { return testkit::findNode(node)->position(); }

    RowProbe* probe = nullptr;
};

// --- step completion ---

struct DropCase {
    const char* name;
    DropRow drop;
    int expectedPhase;
    // Counted by the burst's sound in the trace.
    int bursts;
    double inputBackAfter; // seconds from the drop
    bool labelHidden;
    friend void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }
};

class StepCompletionTest : public StepTableTest, public ::testing::WithParamInterface<DropCase> {};

// Drops the box once under each case's row and reads the results straight after the move, before
// any time has passed, then follows the input gate to its end.
TEST_P(StepCompletionTest, BurstGateTargetAndPhaseFollowTheRow) {
    const DropCase& c = GetParam();
    start([&c](const RowProbe::Nodes& n) {
        // The second row starts at phase 3, not 1, so the default case shows that a drop goes on
        // to the next row's phase and does not simply add one. The other case names phase 10
        // itself, which no row here has.
        return std::vector<StepRow>{boxRow(n, 0, c.drop), {.phase = 3, .pick = n.cup}};
    });
    dropBox();
    EXPECT_EQ(probe->currentPhase(), c.expectedPhase);
    EXPECT_EQ(count("particle_SFX.mp3"), c.bursts);
    // Where the burst stands says nothing when the row switches it off, so its position is checked
    // only if it played.
    if (c.bursts) {
        EXPECT_EQ(probe->burstNode()->position(), probe->at(kTarget));
    }
    EXPECT_EQ(probe->circle()->position(), game::parkingPoint) << "the target circle is parked";
    EXPECT_EQ(probe->label()->isVisible(), !c.labelHidden);
    EXPECT_FALSE(inputOn());
    // Brackets the end of the gate: for 2.5 s, input has to be off still at 2.4 s and back on at
    // 2.6 s.
    testkit::advance(c.inputBackAfter - 0.1);
    EXPECT_FALSE(inputOn());
    testkit::advance(0.2);
    EXPECT_TRUE(inputOn());
}

// The first case names no column and so pins the defaults: one burst, a hidden label, input off
// for a second and the next row's phase. The second overrides all four, so a column that was
// ignored would show.
INSTANTIATE_TEST_SUITE_P(Rows, StepCompletionTest,
                         ::testing::Values(DropCase{"defaults", {}, 3, 1, 1.0, true},
                                           DropCase{"ownColumns",
                                                    {.burst = false,
                                                     .hidesLabel = false,
                                                     .input = InputGate::offFor(2.5),
                                                     .nextPhase = 10},
                                                    10,
                                                    0,
                                                    2.5,
                                                    false}),
                         testkit::CaseName());

TEST_F(StepTableTest, ADropPlacesItsNodesOnTheTargetAndSendsTheHintAfterItsDelay) {
    start([](const RowProbe::Nodes& n) {
        return std::vector<StepRow>{
            boxRow(n, 0, {.placeOnTarget = {n.box}, .placedZ = 7, .hint = Hint{0.5, kCupHome}})};
    });
    dropBox();
    EXPECT_EQ(probe->nodes().box->position(), probe->at(kTarget));
    EXPECT_EQ(probe->nodes().box->localZOrder(), 7);
    EXPECT_EQ(probe->currentPhase(), 1) << "the last row moves one phase on";
    // The hint's delay is 0.5 s, so at 0.45 s it cannot have reached the cup. The next wait ends
    // at 1.05 s, which leaves it about half a second to travel.
    testkit::advance(0.45);
    EXPECT_NE(probe->hint()->position(), probe->at(kCupHome)) << "the hint waits its delay";
    testkit::advance(0.6);
    EXPECT_EQ(probe->hint()->position(), probe->at(kCupHome)) << "and lands exactly on its spot";
}

TEST_F(StepTableTest, TheFinaleBurstsThenRunsTheExitAtItsTimes) {
    start([](const RowProbe::Nodes& n) {
        // Both times count from the drop: the burst at 0.5 s and the exit at 1.5 s, checked at
        // 0.45, 0.55 and 1.55 s. An exit counted from the burst would come at 2.0 s and miss the
        // last check.
        return std::vector<StepRow>{boxRow(n, 0, {.finale = Finale{0.5, 1.5, "exitActivity"}})};
    });
    dropBox();
    testkit::advance(0.45);
    EXPECT_EQ(count("cheer.mp3"), 0);
    testkit::advance(0.1);
    EXPECT_EQ(count("cheer.mp3"), 1);
    EXPECT_FALSE(testkit::traceHas(R"("op":"push","scene":"LevelCompletion")"));
    testkit::advance(1.0);
    EXPECT_TRUE(testkit::traceHas(R"("op":"push","scene":"LevelCompletion")"));
}

TEST_F(StepTableTest, ReplaceScreenPushesTheCompletionScreenOverTheActivityOnce) {
    start([](const RowProbe::Nodes& n) { return std::vector<StepRow>{boxRow(n, 0)}; });
    // Called directly, with no drop, so the push seen in the trace can only come from this call.
    probe->ReplaceScreen();
    testkit::frames(1);
    const auto pushes = testkit::traceLines(R"("op":"push")");
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_NE(pushes[0].find(R"("scene":"LevelCompletion")"), std::string::npos);
    EXPECT_FALSE(testkit::traceHas(R"("op":"replace","scene":"LevelCompletion")")) << "pushed, not replaced";
}

// --- return on release ---

struct ReleaseCase {
    const char* name;
    ReleaseRow release;
    // A design point like those in the row; the test converts it with at() before comparing.
    vt::Vec2 endsAt;
    // Seconds from the frame after the release until the item has to be in place with input on.
    double settlesAfter;
    bool inputOffAfterRelease;
    friend void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << c.name; }
};

class ReturnOnReleaseTest : public StepTableTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReturnOnReleaseTest, TheHeldItemGoesWhereTheRowSaysAndTheRowsGateApplies) {
    const ReleaseCase& c = GetParam();
    start([&c](const RowProbe::Nodes& n) { return std::vector<StepRow>{boxRow(n, 0, {}, c.release)}; });
    // Well away from both the box's home at (200, 200) and kTarget at (600, 300), so lifting here
    // is a release without a drop, and an item that stays can be told from one that went home.
    const vt::Vec2 letGo{400, 420};
    down(kBoxHome);
    slide(kBoxHome, letGo);
    up(letGo);
    testkit::frames(1);
    // Read one frame after the release, while a gate shut by the row would still be shut.
    EXPECT_EQ(inputOn(), !c.inputOffAfterRelease);
    EXPECT_FALSE(probe->label()->isVisible()) << "a labelled row hides its label";
    testkit::advance(c.settlesAfter);
    const vt::Vec2 box = probe->nodes().box->position();
    EXPECT_NEAR(box.x, probe->at(c.endsAt).x, 1e-3);
    EXPECT_NEAR(box.y, probe->at(c.endsAt).y, 1e-3);
    // A release leaves the phase alone, so the same step can be tried again.
    EXPECT_EQ(probe->currentPhase(), 0);
    EXPECT_TRUE(inputOn());
}

// The jump names no gate and gets the default, which shuts input for a while; the other two ask
// for input to be left alone. The move takes 0.3 s and is checked after 0.35 s. The last case has
// no home, so the item ends at the point where it was let go.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReturnOnReleaseTest,
    ::testing::Values(
        ReleaseCase{"jumpHome", {.form = ReleaseRow::Form::Jump, .home = kBoxHome}, kBoxHome, 1.0, true},
        ReleaseCase{"moveHomeInputUntouched",
                    {.form = ReleaseRow::Form::Move,
                     .home = kBoxHome,
                     .seconds = 0.3,
                     .input = InputGate::untouched()},
                    kBoxHome,
                    0.35,
                    false},
        ReleaseCase{"stayWhereLetGo",
                    {.form = ReleaseRow::Form::Stay, .input = InputGate::untouched()},
                    {400, 420},
                    0.5,
                    false}),
    testkit::CaseName());

TEST_F(StepTableTest, AReleaseRetagsThePickAndSendsTheHintAtOnceWhenItsDelayIsZero) {
    start([](const RowProbe::Nodes& n) {
        return std::vector<StepRow>{boxRow(
            n, 0, {},
            ReleaseRow{
                .form = ReleaseRow::Form::Jump, .home = kBoxHome, .tagAfter = 5, .hint = Hint{0, kTarget}})};
    });
    down(kBoxHome);
    slide(kBoxHome, {400, 420});
    // The tag 1 comes from holdItem(1, 2000) in boxRow, and tagAfter replaces it with 5 once the
    // finger lifts.
    EXPECT_EQ(probe->nodes().box->tag(), 1) << "held";
    up({400, 420});
    testkit::frames(1);
    EXPECT_EQ(probe->nodes().box->tag(), 5);
    // With a delay of 0 the hint is on its spot after a single frame and makes no visible journey
    // there.
    EXPECT_EQ(probe->hint()->position(), probe->at(kTarget));
    // This is (500, 200), 300 to the right of the box's home, so the touch picks nothing up.
    down(kBoxHome + vt::Vec2{300, 0});
    up(kBoxHome + vt::Vec2{300, 0});
    EXPECT_EQ(probe->nodes().box->tag(), 5) << "a release with nothing held does nothing";
}

TEST_F(StepTableTest, ACopiedPanelItemFliesOffTheTopAndThePanelComesBack) {
    start([](const RowProbe::Nodes& n) {
        return std::vector<StepRow>{{.phase = 0,
                                     .pick = n.cup,
                                     .form = PickForm::dragCopy(n.cupCopy, 2000),
                                     .target = kTarget,
                                     .release = ReleaseRow{.form = ReleaseRow::Form::FlyOffTop}}};
    });
    down(kCupHome);
    testkit::frames(1);
    // Picking swaps the two sprites: the panel's cup is hidden and the copy, parked and invisible
    // until now, is carried in its place.
    EXPECT_FALSE(probe->nodes().cup->isVisible());
    EXPECT_TRUE(probe->nodes().cupCopy->isVisible());
    slide(kCupHome, {400, 420});
    up({400, 420});
    testkit::advance(0.2);
    // The panel's cup is shown again without waiting for another touch, so the item can be picked
    // once more.
    EXPECT_TRUE(probe->nodes().cup->isVisible());
    // Here y grows upwards, so a position above the window's height is past the top edge.
    EXPECT_GT(probe->nodes().cupCopy->positionY(), vt::Director::instance().winSize().height);
}

} // namespace
} // namespace activitytest
