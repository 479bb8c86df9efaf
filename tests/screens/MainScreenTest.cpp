/*
 * Drives the main screen with a test clock and simulated taps, then checks the global flags, the
 * node properties and the trace lines it leaves behind. The tests open the screen first and then
 * advance time to the moment they examine, because input, the play button and the switches come
 * alive at different times. Times add up within a test, so changing one advance shifts every later
 * check in it. The switch tests also set a sound flag before opening, since the screen reads it
 * while it is built.
 */
#include "screens/Main_Screen.h"
#include "services/DesktopHost.h"
#include "tests/screens/GameFixture.h"
#include "tests/support/CaseName.h"

namespace {

class MainScreenTest : public gametest::GameFixture {
  protected:
    void open() { run(Main_Screen::createScene()); }
};

TEST_F(MainScreenTest, SetUpClearsEveryCompletionFlagAndLogsTheScreen) {
    // All ten flags start as true, so finding them false afterwards can only be the work of
    // opening the screen.
    isExp1Completed = isExp2_1Completed = isExp2_2Completed = isExp3Completed = isExp4Completed = true;
    isExp5Completed = isExp6Completed = isExp7Completed = isExp8Completed = isExp9Completed = true;
    open();
    for (bool flag : {isExp1Completed, isExp2_1Completed, isExp2_2Completed, isExp3Completed, isExp4Completed,
                      isExp5Completed, isExp6Completed, isExp7Completed, isExp8Completed, isExp9Completed})
        EXPECT_FALSE(flag);
    // The index must be checked on its own: a negative one would let the order comparison below
    // pass without any tracking call.
    const int tracking = testkit::traceIndex("\"call\":\"analytics.startTracking\"");
    ASSERT_GE(tracking, 0);
    EXPECT_GT(testkit::traceIndex(R"("call":"analytics.logScreen","arg":"Brimble Main Screen")"), tracking);
    EXPECT_FALSE(node("handoverPicture").isVisible());
    EXPECT_EQ(node("handoverPicture").dumpFile(), "Ex1_Glue_on_Card.png");
}

TEST_F(MainScreenTest, InputComesBackAfterOneSecond) {
    open();
    auto* screen = layer<Main_Screen>();
    EXPECT_FALSE(vt::Director::instance().isInputEnabled());
    // 0.95 s falls just short of the second and the next 0.1 s makes 1.05 s, so the two checks
    // enclose the moment input returns.
    testkit::advance(0.95);
    EXPECT_FALSE(vt::Director::instance().isInputEnabled());
    testkit::advance(0.1);
    EXPECT_TRUE(vt::Director::instance().isInputEnabled());
    EXPECT_TRUE(screen->isKeyHandlingEnabled());
}

TEST_F(MainScreenTest, PlayIsUnhittableUntilItGrowsThenLeadsToTheMapOnce) {
    open();
    // At 1.2 s the button still has scale zero and so no area to hit; the tap stays silent through
    // 1.4 s.
    testkit::advance(1.2);
    EXPECT_FLOAT_EQ(node("mainPlayButton").scaleX(), 0.0f);
    testkit::tap(293, 254);
    testkit::advance(0.2);
    EXPECT_FALSE(testkit::traceHas("tap_button.mp3"));

    testkit::advance(0.3); // 1.7 s: growing
    testkit::tap(293, 254);
    EXPECT_FALSE(vt::Director::instance().isInputEnabled());
    // The first tap has already switched input off, so this one must be lost; the counts of one
    // below prove it.
    testkit::tap(293, 254);
    testkit::advance(0.5);
    EXPECT_EQ(testkit::traceLines("tap_button.mp3").size(), 1u);
    EXPECT_EQ(testkit::traceLines("tool_particle.mp3").size(), 1u);
    // Half a second after the tap the scene has been replaced once, and input is still off while
    // the fade runs.
    const auto replaced = testkit::traceLines("\"op\":\"replace\"");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_NE(replaced[0].find(R"("scene":"LevelScreen","fade":1)"), std::string::npos) << replaced[0];
    EXPECT_FALSE(vt::Director::instance().isInputEnabled());
}

struct SwitchCase {
    const char* member;
    bool startsOn;
    const char* startFile;
    const char* fileAfterTap;
    const char* volumeLineAfterTap;
    // GoogleTest finds this friend by argument-dependent lookup. The suffix tells the two cases of
    // one switch apart, as in musicSwitch_startingOn.
    friend void PrintTo(const SwitchCase& c, std::ostream* os) {
        *os << c.member << (c.startsOn ? "_startingOn" : "_startingOff");
    }
};

class MainScreenSwitchTest : public MainScreenTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(MainScreenSwitchTest, TapTogglesFlagPictureAndVolume) {
    const SwitchCase& c = GetParam();
    // Compared as a std::string because comparing the two char pointers would test addresses, not
    // text. Any other member name selects isVocal.
    const bool music = std::string(c.member) == "musicSwitch";
    (music ? isMusic : isVocal) = c.startsOn ? 1 : 0;
    open();
    EXPECT_EQ(node(c.member).dumpFile(), c.startFile);
    testkit::advance(6.0); // both switches have slid in
    // The position is read after the slide, so the tap follows the switch wherever it comes to
    // rest.
    const vt::Vec2 at = node(c.member).position();
    testkit::tap(at.x, at.y);
    EXPECT_EQ(music ? isMusic : isVocal, c.startsOn ? 0 : 1);
    EXPECT_EQ(node(c.member).dumpFile(), c.fileAfterTap);
    EXPECT_TRUE(testkit::traceHas(c.volumeLineAfterTap));
    EXPECT_FALSE(testkit::traceHas("tap_button.mp3"));
}

// Both switches run in both directions. Switching off sets the volume to 5e-09 rather than zero;
// switching on gives 0.15 for music but 1 for effects. The picture names run crosswise:
// musicSwitch shows the MS_sound files and effectsSwitch the MS_Music ones.
INSTANTIATE_TEST_SUITE_P(
    Switches, MainScreenSwitchTest,
    ::testing::Values(SwitchCase{"musicSwitch", true, "MS_sound_on.png", "MS_sound_off.png",
                                 R"("event":"music","op":"volume","value":5e-09)"},
                      SwitchCase{"musicSwitch", false, "MS_sound_off.png", "MS_sound_on.png",
                                 R"("event":"music","op":"volume","value":0.15)"},
                      SwitchCase{"effectsSwitch", true, "MS_Music_on.png", "MS_Music_off.png",
                                 R"("event":"effect","op":"volume","value":5e-09)"},
                      SwitchCase{"effectsSwitch", false, "MS_Music_off.png", "MS_Music_on.png",
                                 R"("event":"effect","op":"volume","value":1)"}),
    testkit::CaseName());

TEST_F(MainScreenTest, SwitchesSlideInToTheirPlaces) {
    open();
    // At 3.4 s the music switch still waits at x = -300; by 5.6 s both switches and the title
    // board have arrived.
    testkit::advance(3.4);
    EXPECT_FLOAT_EQ(node("musicSwitch").positionX(), -300.0f);
    testkit::advance(2.2);
    EXPECT_NEAR(node("musicSwitch").positionX(), 54.0f, 0.01f);
    EXPECT_NEAR(node("effectsSwitch").positionX(), 155.0f, 0.01f);
    EXPECT_NEAR(node("titleBoard").positionY(), 530.0f, 0.01f);
}

TEST_F(MainScreenTest, BackKeyOnlyAsksForTheExitConfirmation) {
    // The host has to be registered before the key is pressed, or the exit request would leave no
    // trace line to count.
    services::registerDesktopHost();
    open();
    // The press at 0.5 s comes too early and is dropped; the one at 1.5 s is answered, which makes
    // exactly one request.
    testkit::advance(0.5);
    testkit::backKey();
    EXPECT_FALSE(testkit::traceHas("\"event\":\"host\""));
    testkit::advance(1.0);
    testkit::backKey();
    testkit::advance(1.0);
    EXPECT_EQ(testkit::traceLines(R"("event":"host","call":"exitpopup")").size(), 1u);
    EXPECT_EQ(runningSceneName(), "Main_Screen");
    EXPECT_TRUE(layer<Main_Screen>()->isKeyHandlingEnabled());
    EXPECT_TRUE(testkit::traceLines("\"op\":\"replace\"").empty());
}

TEST_F(MainScreenTest, BackKeyWithoutAHostDoesNothingVisible) {
    open();
    // 2.5 s is well past the 1.5 s at which the key works in the test above, so the silence comes
    // from the absent host and not from disabled keys.
    testkit::advance(2.5);
    testkit::backKey();
    EXPECT_EQ(runningSceneName(), "Main_Screen");
    EXPECT_FALSE(testkit::traceHas("\"event\":\"host\""));
}

} // namespace
