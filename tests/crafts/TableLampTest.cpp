// The table lamp made by touches, and the steps whose releases, input pauses and room light are its own.

#include "tests/crafts/TableLampMoves.h"

#include "engine/automation/Json.h"
#include "engine/scene/Sprite.h"

namespace activitytest {
namespace {

// Plays the table lamp activity by simulated touches and checks node positions, pictures, tags and
// the input switch after each one. A test first skips the intro, then uses the step helpers to
// bring the activity to the step it is about, and from there sends its own touches. Time moves
// only when the test advances it, so an input pause is pinned by one check just before its end and
// one just after. Phase numbers are not in playing order: 10 comes between 2 and 3.
TEST_F(TableLampTest, TheStepsRunInTheirOrderAndContinueInTheDarkEndsTheProject) {
    WhichLevelOpen = 7;
    startPastIntro();
    EXPECT_EQ(WhichLevelOpen, 3);
    EXPECT_EQ(WhichTextOpen, 3);
    EXPECT_EQ(isSelectedLevel, 3);
    // Starts with the phase before any step, so seven steps give eight entries; each step must end
    // in the phase that the next one begins from.
    std::vector<int> phases{phase()};
    for (int step : {0, 1, 2, 10, 3, 4, 5}) {
        makeStep(step);
        phases.push_back(phase());
    }
    EXPECT_EQ(phases, (std::vector<int>{0, 1, 2, 10, 3, 4, 5, 6}));
    EXPECT_EQ(fileOf("tube"), "Exp_2_2_Light_bottle.png");
    EXPECT_EQ(fileOf("background"), "Exp_2_2_BG.png");

    // Puts the room light out, which brings the done button into view.
    tap({1080, 574});
    vt::Node* done = node("doneButton");
    ASSERT_TRUE(done->isVisible());
    EXPECT_LT(done->localZOrder(), node("popupShade")->localZOrder()) << "the button lies under the darkness";
    tap({1050, 290});
    // Read right after the tap, so the completion times below count from the tap and not from the
    // start of the test.
    const double tapped = vt::Director::instance().time();
    EXPECT_FALSE(done->isVisible());
    EXPECT_FALSE(inputOn());
    testkit::advance(4.2);

    expectCompletionScreen(tapped, 4.0, 1.0, 3);
    EXPECT_TRUE(isExp2_2Completed);
}

TEST_F(TableLampTest, EveryTouchEndInTheFirstStepPausesInputAndShowsTheTubeAgain) {
    startPastIntro();
    // Taken before the tap because the trace may already hold earlier "off" events; only the
    // difference of one belongs to this touch.
    const int offs = count("\"op\":\"off\"");
    tap({300, 200});
    EXPECT_FALSE(inputOn());
    EXPECT_EQ(count("\"op\":\"off\""), offs + 1);
    // 0.9 s is still inside the pause and 1.1 s is past it, which pins its length to about one
    // second.
    testkit::advance(0.9);
    EXPECT_FALSE(inputOn());
    testkit::advance(0.2);
    EXPECT_TRUE(inputOn());
    EXPECT_TRUE(node("tubeBox")->isVisible());
    expectAt(node("toolHint"), {170, 593});
    EXPECT_EQ(phase(), 0);

    // Dragging without a pick leaves the tube where it flew.
    const vt::Vec2 tubeAt = placeOf("tube");
    // This touch starts at a point that does not pick the tube, so the slide that follows must not
    // move it.
    down({300, 200});
    slide({300, 200}, {533, 300});
    expectAt(node("tube"), tubeAt);
    up({533, 300});
}

// The items that go back to their place when let go away from their target.
TEST_F(TableLampTest, ReleasesAwayFromTheTargetSendTheItemBack) {
    struct Case {
        int step;
        const char* item;
        vt::Vec2 pick, away, home;
        bool pausesInput;
        const char* file;
    };
    const Case cases[] = {
        {1, "lid", {529, 453}, {300, 300}, {529, 453}, true, "Ex_2_2_Cap-open.png"},
        {3, "torch", {757, 648}, {900, 300}, {757, 648}, true, "Exp2_2_Torch.png"},
        {4, "lid", {775, 200}, {300, 300}, {775, 200}, false, "Exp_2_2_Cap_Marker2.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // The fixture has run this once before the test body; calling it again gives each case a
        // fresh activity instead of the state left by the case before.
        SetUp();
        startPastIntro();
        makeStepsBefore(c.step);
        vt::Node* item = node(c.item);
        down(c.pick);
        slide(c.pick, c.away);
        ASSERT_NE(item->tag(), 0) << "held";
        up(c.away);
        EXPECT_EQ(inputOn(), !c.pausesInput);
        EXPECT_EQ(item->tag(), 0);
        // Outlasts the one-second input pause and the way home, so one wait serves the cases with
        // a pause and the one without.
        testkit::advance(1.1);
        EXPECT_TRUE(inputOn());
        expectAt(item, c.home);
        EXPECT_EQ(item->rotation(), 0);
        EXPECT_EQ(fileOf(item), c.file);
        EXPECT_EQ(phase(), c.step);
        if (c.step == 1) {
            EXPECT_EQ(fileOf("tube"), "Exp2_2_Potato-Chips-tube_with_cap.png");
        }
    }
}

TEST_F(TableLampTest, LettingTheMarkerGoMidTraceWipesTheLineAndTheDemoHandStaysAway) {
    Exp_2_2* lamp = startPastIntro();
    makeStepsBefore(2);
    vt::Node* hand = node("demoHand");
    down(placeOf("marker"));
    EXPECT_EQ(node("guidePopup")->scaleX(), 1.0f);
    EXPECT_GT(hand->numberOfRunningActions(), 0) << "the hand shows the trace";
    // Only the first five outline points are traced, so the step cannot finish; the outline must
    // have at least five points for this range to be valid.
    const std::vector<vt::Vec2> half(kCapOutline.begin(), kCapOutline.begin() + 5);
    const vt::Vec2 at = slideThrough(placeOf("marker"), half, kTraceGrip);
    // Kept for comparison after the release: the passed count falls to zero there while the tags
    // on the checkpoints stay, so the two must not be taken for one record.
    const int tagged = taggedCheckpoints();
    ASSERT_GT(tagged, 0);
    EXPECT_TRUE(surfaceHasInk());
    EXPECT_EQ(hand->numberOfRunningActions(), 0);
    EXPECT_EQ(hand->position().x, game::parkingPoint.x);
    up(at);

    EXPECT_EQ(lamp->passedCheckpoints(), 0);
    EXPECT_FALSE(lamp->isOnPath());
    EXPECT_FALSE(surfaceHasInk());
    EXPECT_EQ(node("marker")->tag(), 0);
    expectAt(node("marker"), at);
    EXPECT_EQ(taggedCheckpoints(), tagged) << "tags stay until the marker is picked again";
    EXPECT_FALSE(inputOn());
    testkit::advance(1.1);

    // The whole outline is traced after the half one was wiped, so leftover tags must not keep the
    // step from completing.
    traceOutline();
    EXPECT_EQ(phase(), 10) << "a new pick starts the outline from zero";
    EXPECT_EQ(hand->position().x, game::parkingPoint.x) << "the demonstration is not shown twice";
}

TEST_F(TableLampTest, ColouringCanStopAndGoOnWhereItWas) {
    startPastIntro();
    makeStepsBefore(10);
    vt::Node* colour = node("capColour");
    down(placeOf("marker"));
    for (size_t i = 0; i < kRubPoints.size(); ++i)
        expectAt(node("checkpoints[" + std::to_string(i + 1) + "]"), kRubPoints[i]);
    // Two rub points are enough to start the colour but not to finish it, which leaves an opacity
    // between 0 and 200 to resume from.
    const vt::Vec2 at = slideThrough(placeOf("marker"), {kRubPoints[0], kRubPoints[1]}, kRubGrip);
    up(at);
    const int reached = colour->opacity();
    EXPECT_GT(reached, 0);
    EXPECT_LT(reached, 200);
    // Colour grows in steps of four. Since 63 steps give 252 and 64 would give 256, the final 255
    // is not a plain multiple of the step.
    EXPECT_EQ(reached % 4, 0);
    EXPECT_TRUE(inputOn()) << "letting go while colouring does not pause input";
    EXPECT_EQ(node("marker")->tag(), 0);

    // Moving without the marker picked colours nothing.
    down({150, 150});
    slide({150, 150}, kRubPoints[2] + kRubGrip);
    EXPECT_EQ(colour->opacity(), reached);
    up(kRubPoints[2] + kRubGrip);

    rub(4);
    EXPECT_EQ(phase(), 3);
    EXPECT_EQ(colour->opacity(), 255);
    EXPECT_FALSE(inputOn());
    // Checks at 2.9 s and 3.1 s bracket a pause of three seconds, longer than the one after a
    // wrong release.
    testkit::advance(2.9);
    EXPECT_FALSE(inputOn());
    EXPECT_EQ(fileOf("lid"), "Exp_2_2_Cap_Marker2.png");
    EXPECT_EQ(node("guidePopup")->scaleX(), 0.0f);
    testkit::advance(0.2);
    EXPECT_TRUE(inputOn());
    expectAt(node("toolHint"), {720, 550});
}

TEST_F(TableLampTest, TheRoomLightOnHidesTheShadeAndStopsTheTubeWhereItIs) {
    Exp_2_2* lamp = startPastIntro();
    makeStepsBefore(6);
    vt::Node* tube = node("tube");
    vt::Node* lid = node("lid");
    vt::Node* shade = node("popupShade");
    tap({1080, 574});
    vt::JsonObject members;
    lamp->dumpMembers(members);
    EXPECT_NE(members.str().find("\"lightsOut\":true"), std::string::npos);
    EXPECT_TRUE(shade->isVisible());
    EXPECT_EQ(fileOf(shade), "Exp_2_2_Black_Screen.png");
    EXPECT_TRUE(lid->isVisible());
    EXPECT_LT(tube->localZOrder(), shade->localZOrder());
    EXPECT_GT(lid->localZOrder(), shade->localZOrder());
    EXPECT_EQ(fileOf("lightSwitch"), "Exp_2_1_Switch_off.png");

    // Leaves the tube part of the way through its move, so that the second tap interrupts it.
    testkit::advance(1.0);
    tap({1080, 574});
    EXPECT_FALSE(lid->isVisible());
    EXPECT_FALSE(shade->isVisible());
    EXPECT_EQ(fileOf("lightSwitch"), "Exp_2_1_switch_on.png");
    const vt::Vec2 stopped = tube->position();
    EXPECT_GT(stopped.x, 522.0f) << "the tube was on its way to the right";
    // A move still running would carry the tube on during this time, so an unchanged position
    // shows that it was stopped and not just hidden.
    testkit::advance(2.5);
    expectAt(tube, stopped);
}

} // namespace
} // namespace activitytest
