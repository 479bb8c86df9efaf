// The calm-down jar made by touches, and the releases, taps and input pauses that are its own.

#include "tests/crafts/CalmJarMoves.h"

namespace activitytest {
namespace {

// Drives the calm-jar scene with touches and stepped time, then reads back its phase, nodes,
// sounds and trace. A test reaches the phase it is about through startPastIntro and, past phase 0,
// the steps before it. carryHeld leaves the finger down, so the scene can be checked between the
// drop and the lift, while makeStep also lifts and waits out the step's pause. Tests that loop
// over cases call SetUp again for each one, so a case starts from phase 0. Moments are checked by
// advancing to just before and just after them, so an added advance shifts every later check in
// that test.
TEST_F(CalmJarTest, EveryStepLeadsToTheCompletionScreenSixSecondsAfterTheLidGoesOn) {
    WhichLevelOpen = 4;
    Exp_8* jar = startPastIntro();
    EXPECT_EQ(WhichLevelOpen, 9);
    EXPECT_EQ(WhichTextOpen, 9);
    EXPECT_EQ(isSelectedLevel, 2);
    for (int p = 0; p < 8; ++p) {
        makeStep(p);
        ASSERT_EQ(jar->currentPhase(), p + 1) << "step " << p << " was not made";
    }
    // The finger is still down on the last drop: the target stays marked and input stays on.
    carryHeld({762, 207}, {407, 434});
    ASSERT_EQ(jar->currentPhase(), 9);
    // Taken right at the drop, because the completion times count from here: the cheer at 3 s and
    // the push at 6 s.
    const double lastDrop = now();
    EXPECT_TRUE(inputOn());
    expectAt("targetCircle", {407, 434});
    EXPECT_TRUE(testkit::findNode("jarTopCap")->isVisible());
    EXPECT_FALSE(testkit::findNode("jarLid")->isVisible());
    up(last_);
    EXPECT_EQ(placeOf("targetCircle"), game::parkingPoint);

    // Nothing answers while the completion screen is on its way.
    const int taps = count("tap_button.mp3");
    for (const vt::Vec2 p :
         {vt::Vec2{108, 653}, vt::Vec2{762, 207}, vt::Vec2{407, 434}, vt::Vec2{812, 639}}) {
        tap(p);
        testkit::advance(0.5);
    }
    EXPECT_EQ(count("tap_button.mp3"), taps);
    EXPECT_EQ(jar->currentPhase(), 9);

    // The taps have already used at least 2 s of the wait, so only the rest is advanced, ending
    // 0.2 s after the push is due.
    testkit::advance(6.2 - (now() - lastDrop));
    expectCompletionScreen(lastDrop, 6.0, 3.0, 9);
    EXPECT_TRUE(isExp8Completed);
}

// After a miss the item rests at home, at z-order 1 or, without backAtZ1, at 200. The hand stands
// at hint after hintAfter seconds; the checks sample at 0.45, 0.55, 0.95 and 1.05 s, so they suit
// delays of 0.5 and 1 only.
struct ReleaseCase {
    int phase;
    const char* item;
    const char* pickedNode; // carries the held tag
    vt::Vec2 home;
    bool backAtZ1;
    double hintAfter;
    vt::Vec2 hint;
};

// A drop away from the target sends the item back; input pauses 1 s and the hand returns.
TEST_F(CalmJarTest, AMissedDropSendsTheItemBack) {
    // Phases 0 and 2 have no row: a missed jar flies off instead of going home, and phase 2 takes
    // a tap, not a carry. Both have tests of their own.
    const std::vector<ReleaseCase> cases{
        {1, "jarLid", "jarLid", {410, 439}, false, 0.5, {410, 370}},
        {3, "glueGun", "glueGun", {812, 639}, true, 1, {780, 570}},
        {4, "dollIcon", "dollIcon", {933, 658}, true, 1, {942, 570}},
        {5, "waterJug", "waterJug", {303, 656}, true, 1, {303, 576}},
        {6, "glycerolBottle", "glycerolBottle", {467, 654}, true, 1, {468, 578}},
        {7, "sequinsJar", "sequinsJar", {627, 654}, true, 1, {631, 569}},
        {8, "jarLid", "jarLid", {762, 207}, true, 1, {762, 207}},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.item + std::string(" in phase ") + std::to_string(c.phase));
        SetUp();
        Exp_8* jar = startPastIntro();
        makeStepsBefore(c.phase);
        const vt::Vec2 away{560, 560};
        carryHeld(steps()[static_cast<size_t>(c.phase)].from, away);
        // The lid is held with tag 1 when it is put aside in phase 1, but with tag 3 when it is
        // carried back in phase 8.
        EXPECT_EQ(testkit::findNode(c.pickedNode)->tag(), c.phase == 8 ? 3 : 1);
        up(away);
        EXPECT_EQ(jar->currentPhase(), c.phase);
        EXPECT_EQ(testkit::findNode(c.pickedNode)->tag(), 0);
        EXPECT_FALSE(inputOn());
        testkit::advance(0.45);
        EXPECT_EQ(placeOf("toolHint"), game::parkingPoint);
        testkit::advance(0.1);
        // Now 0.55 s after the release: a hand due at 0.5 s has come, while one due at 1 s is
        // checked at 0.95 s to be still parked.
        if (c.hintAfter < 0.55) {
            expectAt("toolHint", c.hint);
        }
        testkit::advance(0.4);
        EXPECT_FALSE(inputOn());
        if (c.hintAfter > 0.95) {
            EXPECT_EQ(placeOf("toolHint"), game::parkingPoint);
        }
        testkit::advance(0.1);
        EXPECT_TRUE(inputOn());
        expectAt("toolHint", c.hint);
        expectAt(c.item, c.home);
        EXPECT_EQ(testkit::findNode(c.item)->localZOrder(), c.backAtZ1 ? 1 : 200);
        // Picked again, it can still be dropped.
        makeStep(c.phase);
        EXPECT_EQ(jar->currentPhase(), c.phase == 1 ? 2 : c.phase + 1);
    }
}

TEST_F(CalmJarTest, AMissedJarFliesOffTheTopAndThePanelJarComesBack) {
    Exp_8* jar = startPastIntro();
    carryHeld({108, 653}, {560, 560});
    EXPECT_FALSE(testkit::findNode("jarIcon")->isVisible());
    up({560, 560});
    testkit::advance(0.2);
    const vt::Vec2 away = placeOf("jarSprite");
    EXPECT_NEAR(away.y, 1500, 0.01) << "not design-scaled";
    EXPECT_TRUE(testkit::findNode("jarIcon")->isVisible());
    EXPECT_EQ(testkit::findNode("jarIcon")->tag(), 0);
    testkit::advance(0.4);
    expectAt("toolHint", {108, 573});
    // This brings the time since the release to 1.1 s, past the input pause, so the next pick is
    // heard.
    testkit::advance(0.5);
    makeStep(0);
    EXPECT_EQ(jar->currentPhase(), 1);
}

// One touch from downAt to upAt; turns tells whether it moves the scene from phase 2 to 3.
struct LidTouch {
    const char* what;
    vt::Vec2 downAt, upAt;
    bool turns;
};

// In phase 2 only the end of a touch counts, and only on the lid.
TEST_F(CalmJarTest, OnlyATouchEndingOnTheLidTurnsItOver) {
    const std::vector<LidTouch> cases{
        {"a tap on the lid", {762, 207}, {762, 207}, true},
        {"from the lid to elsewhere", {762, 207}, {560, 120}, false},
        {"from elsewhere onto the lid", {560, 120}, {765, 210}, true},
        {"elsewhere only", {300, 300}, {320, 300}, false},
    };
    for (const LidTouch& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Exp_8* jar = startPastIntro();
        makeStepsBefore(2);
        down(c.downAt);
        slide(c.downAt, c.upAt, 10);
        up(c.upAt);
        EXPECT_EQ(jar->currentPhase(), c.turns ? 3 : 2);
        EXPECT_EQ(testkit::findNode("jarLid")->dumpFile(),
                  c.turns ? "Exp_8_open_cap.png" : "Exp_8_Jug_Cap.png");
        // Turning the lid pauses input at once, whereas a touch that misses leaves it on.
        EXPECT_EQ(inputOn(), !c.turns);
    }
}

// The finger that put the lid aside is the phase-2 tap when lifted on it after input is back.
TEST_F(CalmJarTest, AFingerHeldOnTheLidAfterItsDropTurnsItWhenLifted) {
    // Input comes back about 1 s after the drop, so a lift at 0.5 s falls inside the pause and one
    // at 1.2 s after it.
    for (const double held : {0.5, 1.2}) {
        SCOPED_TRACE(held);
        SetUp();
        Exp_8* jar = startPastIntro();
        makeStepsBefore(1);
        carryHeld({410, 439}, {762, 207});
        ASSERT_EQ(jar->currentPhase(), 2);
        testkit::advance(held);
        move({762, 207});
        up({762, 207});
        EXPECT_EQ(jar->currentPhase(), held > 1 ? 3 : 2) << "an end while input is off is lost";
    }
}

TEST_F(CalmJarTest, TheGlueGunTurnsBackOnlyWhenItReturns) {
    Exp_8* jar = startPastIntro();
    makeStepsBefore(3);
    vt::Node* gun = testkit::findNode("glueGun");
    carryHeld({812, 639}, {560, 120});
    EXPECT_FLOAT_EQ(gun->rotation(), -90);
    up({560, 120});
    testkit::advance(0.3);
    EXPECT_FLOAT_EQ(gun->rotation(), -90) << "turned while it jumps home";
    testkit::advance(0.3);
    EXPECT_FLOAT_EQ(gun->rotation(), 0);
    testkit::advance(0.5);

    // The nozzle is 103 left of and 100 below the finger, so letting it reach (865, 307) puts the
    // nozzle at (762, 207), on the lid.
    carryHeld({812, 639}, {865, 307});
    ASSERT_EQ(jar->currentPhase(), 4);
    expectAt("glueGun", {869, 315});
    testkit::advance(2.6);
    // After a good drop the gun leaves the table still turned; only the way home sets it back to
    // 0.
    EXPECT_FLOAT_EQ(gun->rotation(), -90);
    EXPECT_NEAR(placeOf("glueGun").x, 1600, 0.01);
    EXPECT_TRUE(testkit::findNode("glueMark")->isVisible());
}

// Levels rise from 1.5 s to 5.5 s after the drop, the pour sounds at 2 s; input and the back key are
// off for 5 s.
TEST_F(CalmJarTest, PouringRaisesTheLevelAndKeepsInputAndTheBackKeyOff) {
    for (const int phase : {5, 6}) {
        SCOPED_TRACE(phase);
        // The first pass ends with LevelScreen in the trace, so the second needs a fresh one for
        // its check that the back key did nothing.
        SetUp();
        Exp_8* jar = startPastIntro();
        makeStepsBefore(phase);
        vt::ProgressTimer* level = bar(phase == 5 ? "waterLevel" : "glycerolLevel");
        ASSERT_NE(level, nullptr);
        EXPECT_FLOAT_EQ(level->scaleX(), 1);
        EXPECT_FLOAT_EQ(level->scaleY(), 1);
        // Water and glycerol share this sound, so the glycerol pass already has the water's pour
        // behind it and only the increase counts.
        const int pours = count("water pour in biker.mp3");
        carryHeld(steps()[static_cast<size_t>(phase)].from, {287, 425});
        ASSERT_EQ(jar->currentPhase(), phase + 1);
        const double drop = now();
        EXPECT_TRUE(testkit::traceHas("\"event\":\"key\",\"op\":\"off\",\"layer\":\"Exp_8\""));
        testkit::advance(1.45);
        EXPECT_FLOAT_EQ(level->percentage(), 0);
        // At 3.5 s the level is 2 s into its 4 s rise, hence 50; the margin of 1.5 allows for 0.06
        // s.
        testkit::advance(2.05);
        EXPECT_NEAR(level->percentage(), 50, 1.5);
        const auto sounds = testkit::traceLines("water pour in biker.mp3");
        ASSERT_EQ(static_cast<int>(sounds.size()), pours + 1);
        EXPECT_NEAR(timeOf(sounds.back()) - drop, 2.0, 0.05);
        testkit::backKey();
        testkit::advance(0.6);
        EXPECT_FALSE(testkit::traceHas("\"scene\":\"LevelScreen\"")) << "the back key is off while pouring";
        // The waits since the drop now add up to 4.9 s, and the next one to 5.1 s, on either side
        // of the 5 s pause.
        testkit::advance(0.8);
        EXPECT_FALSE(inputOn());
        testkit::advance(0.2);
        EXPECT_TRUE(inputOn());
        testkit::advance(0.5);
        EXPECT_FLOAT_EQ(level->percentage(), 100);
        testkit::backKey();
        testkit::advance(0.6);
        EXPECT_TRUE(testkit::traceHas("\"scene\":\"LevelScreen\"")) << "and on again with input";
    }
}

TEST_F(CalmJarTest, TheSequinsFallThenFloatForTheRestOfTheActivity) {
    Exp_8* jar = startPastIntro();
    makeStepsBefore(7);
    carryHeld({627, 654}, {252, 477});
    ASSERT_EQ(jar->currentPhase(), 8);
    vt::Node* swirl = testkit::findNode("sequinsSwirl");
    vt::Node* stream = testkit::findNode("sequinsStream");
    testkit::advance(0.1);
    EXPECT_TRUE(stream->isVisible());
    EXPECT_FALSE(swirl->isVisible());
    // At 4.05 s after the drop the falling stream has given way to the swirl.
    testkit::advance(3.95);
    EXPECT_FALSE(stream->isVisible());
    EXPECT_TRUE(swirl->isVisible());
    testkit::advance(20);
    EXPECT_TRUE(swirl->isVisible());
    // Exactly one action means the swirl still moves after 24 s and that no second action was
    // stacked on it.
    EXPECT_EQ(swirl->numberOfRunningActions(), 1);
    EXPECT_LT(placeOf("pouringSequins").x, -400);
}

} // namespace
} // namespace activitytest
