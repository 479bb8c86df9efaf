// The focus light made by touches, and the releases, input pauses and popup timeline that are its own.

#include "tests/crafts/FocusLightMoves.h"

namespace activitytest {
namespace {

TEST_F(FocusLightTest, EveryStepThenTheRoomLightThenTheContinueButtonUnderTheDarkness) {
    Exp_2_1* light = startPastIntro();
    EXPECT_EQ(isSelectedLevel, 3);
    EXPECT_EQ(WhichLevelOpen, 2);
    EXPECT_EQ(WhichTextOpen, 2);
    for (int p = 0; p < 5; ++p) {
        makeStep(p);
        ASSERT_EQ(light->currentPhase(), p + 1) << "step " << p << " was not made";
    }
    EXPECT_EQ(node("tube")->dumpFile(), "Ex2_1_Light.png");
    expectAt("ledLight", {532, 321});
    EXPECT_FALSE(node("doneButton")->isVisible());

    // Off, on, off: the switch answers every time.
    for (const bool dark : {true, false, true}) {
        tap(kSwitch);
        EXPECT_EQ(node("blackout")->isVisible(), dark);
        EXPECT_EQ(node("lightBeam")->isVisible(), dark);
        EXPECT_EQ(node("lightSwitch")->dumpFile(), dark ? "Exp_2_1_Switch_off.png" : "Exp_2_1_switch_on.png");
        EXPECT_TRUE(node("doneButton")->isVisible());
        testkit::frames(2);
    }
    EXPECT_EQ(node("lightBeam")->localZOrder(), 5);
    EXPECT_EQ(node("blackout")->localZOrder(), 4);
    EXPECT_EQ(node("tube")->localZOrder(), 3);
    EXPECT_EQ(node("lightSwitch")->localZOrder(), 10);
    EXPECT_LT(node("doneButton")->localZOrder(), node("blackout")->localZOrder());

    tap(kDoneButton);
    const double tapped = vt::Director::instance().time();
    EXPECT_FALSE(node("doneButton")->isVisible());
    EXPECT_FALSE(inputOn());
    testkit::advance(2.9);
    EXPECT_FALSE(inputOn());
    testkit::advance(1.2);
    expectCompletionScreen(tapped, 4.0, 1.0, 2);
    EXPECT_TRUE(isExp2_1Completed);
}

TEST_F(FocusLightTest, TheWideLayoutShiftsByAHundredAndTheShadesCoverTheTable) {
    Exp_2_1* light = startPastIntro();
    EXPECT_FLOAT_EQ(light->positionX(), 100);
    EXPECT_FLOAT_EQ(light->scaleX(), 0.78f);
    EXPECT_FLOAT_EQ(node("blackout")->scaleX(), 1.35f);
    makeStepsBefore(1);
    down(kMarkerHome);
    EXPECT_FLOAT_EQ(node("popupShade")->scaleX(), node("dimmer")->scaleX());
    const vt::Rect shade = node("popupShade")->worldBoundingBox();
    EXPECT_LE(shade.minX(), 0);
    EXPECT_GE(shade.maxX(), 1024);
    up(kMarkerHome);
}

// Drops in phases 0, 3 and 4 leave input on: the next item answers at once.
TEST_F(FocusLightTest, DropsThatLeaveInputOn) {
    struct Case {
        int phase;
        vt::Vec2 next;        // the next item, picked at once
        std::string nextNode; // and the node that shows it was taken
    };
    for (const Case& c :
         {Case{0, kMarkerHome, "marker"}, Case{3, {783, 662}, "ledPanel"}, Case{4, kSwitch, ""}}) {
        SCOPED_TRACE(c.phase);
        SetUp();
        Exp_2_1* light = startPastIntro();
        makeStepsBefore(c.phase);
        const int offs = count("\"op\":\"off\"");
        makeStep(c.phase);
        ASSERT_EQ(light->currentPhase(), c.phase + 1);
        EXPECT_EQ(count("\"op\":\"off\""), offs);
        EXPECT_TRUE(inputOn());
        if (c.nextNode.empty()) {
            tap(c.next);
            EXPECT_TRUE(node("blackout")->isVisible());
        } else {
            down(c.next);
            EXPECT_EQ(node(c.nextNode)->tag(), 1);
        }
    }
}

// A release away from the target: input off for 1 s and the item goes back (or flies off the top).
TEST_F(FocusLightTest, ReleasesWithoutADrop) {
    struct Case {
        int phase;
        vt::Vec2 from;        // where the finger goes down (the item, or nothing)
        vt::Vec2 to;          // and lifts, away from the target
        std::string returned; // the node that goes back
        vt::Vec2 home;        // where it ends (y 1500: off the top edge)
        std::string panel;    // the panel picture shown again
        vt::Vec2 hint;        // where the hand shows next
    };
    const Case cases[] = {
        {0, {126, 600}, {300, 450}, "tube", {300, 1500}, "tubePanel", {126, 550}},
        {0, {300, 450}, {300, 450}, "tube", {300, 1500}, "tubePanel", {126, 550}}, // no pick: every touch end
        {3, {534, 473}, {300, 450}, "tubeCap", {534, 473}, "", {549, 417}},
        // The hand points at the LED light's own panel spot, not at the cap's.
        {4, {783, 662}, {800, 300}, "ledLight", {800, 1500}, "ledPanel", {780, 590}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        SetUp();
        Exp_2_1* light = startPastIntro();
        makeStepsBefore(c.phase);
        const int offs = count("\"op\":\"off\"");
        drag(c.from, c.to);
        EXPECT_EQ(count("\"op\":\"off\""), offs + 1);
        EXPECT_FALSE(inputOn());
        EXPECT_FALSE(node("nameLabel")->isVisible());
        testkit::advance(0.9);
        EXPECT_FALSE(inputOn());
        testkit::advance(0.2);
        EXPECT_TRUE(inputOn());
        EXPECT_EQ(light->currentPhase(), c.phase);
        expectAt(c.returned, c.home);
        expectAt("toolHint", c.hint);
        if (!c.panel.empty()) {
            EXPECT_TRUE(node(c.panel)->isVisible());
        }
        if (c.phase == 4) {
            EXPECT_EQ(node("ledPanel")->tag(), 0);
        }
        if (c.phase == 3) {
            EXPECT_EQ(node("tubeCap")->tag(), 0);
            EXPECT_EQ(node("tube")->dumpFile(), "Exp2_1_Change.png");
        }
        makeStep(c.phase);
        EXPECT_EQ(light->currentPhase(), c.phase + 1) << "the item can be picked again";
    }
}

TEST_F(FocusLightTest, ATraceLetGoMidwayStartsAgainOnlyAfterANewPick) {
    for (const vt::Vec2 tool : {kMarkerHome, kCutterHome}) {
        const int phase = tool == kMarkerHome ? 1 : 2;
        const std::string name = phase == 1 ? "marker" : "cutter";
        SCOPED_TRACE(name);
        SetUp();
        Exp_2_1* light = startPastIntro();
        makeStepsBefore(phase);
        const std::vector<vt::Vec2> half(kShape.begin(), kShape.begin() + 5);
        traceThrough(tool, half, false);
        const int tagged = taggedCheckpoints();
        ASSERT_GE(tagged, 4);
        EXPECT_TRUE(surfaceHasInk());
        const vt::Vec2 letGo = half.back() - kToolTip;
        up(letGo);

        EXPECT_EQ(light->passedCheckpoints(), 0);
        EXPECT_FALSE(light->isOnPath());
        EXPECT_FALSE(surfaceHasInk());
        EXPECT_EQ(node(name)->tag(), 0);
        expectAt(name, letGo);
        EXPECT_EQ(taggedCheckpoints(), tagged) << "nothing is untagged before the next pick";
        EXPECT_TRUE(popupOpen());
        testkit::advance(1.1);

        // Not held any more: a drag elsewhere leaves the tool where it lies.
        drag({200, 200}, {250, 250});
        expectAt(name, letGo);
        testkit::advance(0.1);

        traceShape(letGo);
        EXPECT_EQ(light->currentPhase(), phase + 1) << "picked again, the whole shape can be traced";
    }
}

TEST_F(FocusLightTest, MoreThanEightCheckpointsFinishTheLineAndOnlyTheTipCounts) {
    Exp_2_1* light = startPastIntro();
    makeStepsBefore(1);
    expectAt("checkpoints[10]", game::parkingPoint);

    // The finger itself on the line: the nib is elsewhere, nothing arms or counts.
    down(kMarkerHome);
    vt::Vec2 at = kMarkerHome;
    for (const vt::Vec2& p : kShape) {
        slideUntilStep(at, p);
        at = p;
    }
    EXPECT_FALSE(light->isOnPath());
    EXPECT_EQ(light->passedCheckpoints(), 0);
    up(at);
    testkit::advance(1.1);

    const std::vector<vt::Vec2> eight(kShape.begin(), kShape.begin() + 8);
    traceThrough(at, eight, false);
    EXPECT_EQ(light->passedCheckpoints(), 8);
    EXPECT_EQ(light->currentPhase(), 1);
    slideUntilStep(kShape[7] - kToolTip, kShape[8] - kToolTip);
    EXPECT_EQ(light->currentPhase(), 2);
}

TEST_F(FocusLightTest, TheDemoHandRunsOncePerToolUntilTheFirstCheckpoint) {
    Exp_2_1* light = startPastIntro();
    makeStepsBefore(1);
    down(kMarkerHome);
    expectAt("demoHand", {508, 396});
    EXPECT_FLOAT_EQ(node("demoHand")->scaleX(), 0.5f);
    testkit::advance(0.5);
    expectAt("demoHand", {455, 396});
    up(kMarkerHome);
    testkit::advance(1.1);

    // It keeps going through a pick without a checkpoint, and stops at the first one passed.
    const std::vector<vt::Vec2> two(kShape.begin(), kShape.begin() + 2);
    traceThrough(kMarkerHome, two);
    expectAt("demoHand", game::parkingPoint);
    EXPECT_EQ(node("demoHand")->numberOfRunningActions(), 0);
    testkit::advance(1.1);
    traceShape(kShape[1] - kToolTip);
    // A second pick of the marker shows no demonstration.
    expectAt("demoHand", game::parkingPoint);
    ASSERT_EQ(light->currentPhase(), 2);
    testkit::advance(5.6);

    down(kCutterHome);
    expectAt("demoHand", {508, 396});
    EXPECT_GT(node("demoHand")->numberOfRunningActions(), 0);
}

// After a line the card shows, the popup collapses at 5 s and input comes back at 5.5 s.
TEST_F(FocusLightTest, ThePopupTimelineAfterEachLine) {
    struct Case {
        int phase;
        vt::Vec2 tool;
        std::string picture, card;
    };
    for (const Case& c : {Case{1, kMarkerHome, "Exp_2_1_Dot.png", "Exp_2_1_Text_pop_up.png"},
                          Case{2, kCutterHome, "Exp_2_1_marker_.png", "Exp_2_1_pop_uP_cut_view.png"}}) {
        SCOPED_TRACE(c.phase);
        SetUp();
        Exp_2_1* light = startPastIntro();
        makeStepsBefore(c.phase);
        traceShape(c.tool);
        ASSERT_EQ(light->currentPhase(), c.phase + 1);
        EXPECT_FALSE(inputOn());
        EXPECT_FALSE(surfaceHasInk());
        EXPECT_EQ(node("guidePicture")->dumpFile(), c.picture);
        EXPECT_EQ(node("guideText")->dumpFile(), c.card);
        EXPECT_FLOAT_EQ(node("guideText")->scaleX(), 1);
        const int bursts = count("particle_SFX.mp3");
        testkit::advance(4.9);
        EXPECT_TRUE(popupOpen());
        EXPECT_EQ(node("markerShape")->isVisible(), false);
        testkit::advance(0.15);
        for (const char* name : {"popupShade", "guidePopup", "guidePicture", "guideText"}) {
            EXPECT_EQ(node(name)->scaleX(), 0) << name;
            EXPECT_EQ(node(name)->scaleY(), 1) << name;
        }
        EXPECT_EQ(node("markerShape")->isVisible(), c.phase == 1);
        if (c.phase == 2) {
            EXPECT_TRUE(node("holeDots[18]")->isVisible());
            EXPECT_EQ(node("holeDots[1]")->dumpFile(), "Ex2_1_Transparant.png");
        }
        testkit::advance(0.1);
        EXPECT_EQ(count("particle_SFX.mp3"), bursts + 1);
        EXPECT_FALSE(node("holeDots[1]")->isVisible());
        expectAt("starBurst", {534, 289});
        testkit::advance(0.2);
        EXPECT_FALSE(inputOn());
        testkit::advance(0.2);
        EXPECT_TRUE(inputOn());
        EXPECT_EQ(node(c.phase == 1 ? "marker" : "cutter")->positionX(), 1700);
    }
}

} // namespace
} // namespace activitytest
