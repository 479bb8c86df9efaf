// The skeleton every activity shares: the pause menu and its input gate, sound, home and play, the
// back key and the exit.

#include "tests/activity/ActivityTestSupport.h"
#include "tests/activity/LineProbe.h"

namespace activitytest {
namespace {

// Starts a LineProbe for each test. The intro card is still up when SetUp ends, so the tests close
// it before they touch anything else.
class PauseMenuTest : public ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        probe = run<LineProbe>(LineProbe::createScene());
    }
    // Takes the node's position as a design point of the activity, which suits nodes placed
    // directly on its layer. The name has to exist in the running scene, because the result is
    // used unchecked.
    void tapNode(const std::string& name) {
        const vt::Vec2 p = testkit::findNode(name)->position();
        tap(p);
    }
    // The wait of 1.6 s outlasts the slide's input gate, so the next tap in a test is not
    // swallowed.
    void openMenu() {
        tapNode("backButton");
        testkit::advance(1.6);
        ASSERT_TRUE(probe->isMenuOpen());
    }
    static float yOf(const std::string& name) { return testkit::findNode(name)->positionY(); }

    LineProbe* probe = nullptr;
};

TEST_F(PauseMenuTest, TheMenuSlidesOpenAndShutBehindAnInputGate) {
    closeIntroCard();
    tapNode("backButton");
    // The menu counts as open from the tap itself, long before its buttons have arrived.
    EXPECT_TRUE(probe->isMenuOpen());
    EXPECT_TRUE(testkit::findNode("dimmer")->isVisible());
    EXPECT_FALSE(inputOn());
    testkit::advance(0.45);
    EXPECT_LT(yOf("homeButton"), 900.0f) << "home starts after 0.1 s";
    EXPECT_EQ(yOf("playButton"), 900.0f) << "play waits 0.8 s";
    tapNode("backButton"); // ignored while the gate is shut
    // The two waits so far put this about 1.45 s after the opening tap, and the next 0.1 s takes
    // it to about 1.55 s, so the gate has to open between the two checks.
    testkit::advance(1.0);
    EXPECT_FALSE(inputOn());
    testkit::advance(0.1);
    EXPECT_TRUE(inputOn());
    // Had the tap made during the slide counted, it would have toggled the menu shut again.
    EXPECT_TRUE(probe->isMenuOpen());
    EXPECT_FLOAT_EQ(yOf("homeButton"), 660);
    EXPECT_FLOAT_EQ(yOf("soundButton"), 560);
    EXPECT_FLOAT_EQ(yOf("playButton"), 460);
    EXPECT_FLOAT_EQ(testkit::findNode("homeButton")->positionX(), -82);

    // Closing mirrors opening: the state and the dimmer change at once, while input stays off
    // until the buttons are back at their starting height of 900.
    tapNode("backButton");
    EXPECT_FALSE(probe->isMenuOpen());
    EXPECT_FALSE(testkit::findNode("dimmer")->isVisible());
    EXPECT_FALSE(inputOn());
    testkit::advance(1.55);
    EXPECT_TRUE(inputOn());
    for (const char* button : {"homeButton", "soundButton", "playButton"})
        EXPECT_FLOAT_EQ(yOf(button), 900) << button;
}

// A craft may squeeze its menu buttons; a press bounces them back to that squeeze, even when a second
// press comes during the bounce.
TEST_F(PauseMenuTest, TheSoundButtonBouncesBackToTheScaleItRestsAt) {
    closeIntroCard();
    openMenu();
    vt::Node* sound = testkit::findNode("soundButton");
    // Narrows x to 0.8 of its value and leaves y alone, so a bounce that ended at the unsqueezed
    // scale would fail the check on x.
    sound->setScale(0.8f * sound->scaleX(), sound->scaleY());
    const float restX = sound->scaleX(), restY = sound->scaleY();
    tapNode("soundButton");
    // At 0.05 s the button is still shrunk. If the second press took that passing scale for the
    // resting one, the button would end up too small.
    testkit::advance(0.05);
    EXPECT_LT(sound->scaleX(), restX);
    tapNode("soundButton");
    testkit::advance(0.5);
    EXPECT_FLOAT_EQ(sound->scaleX(), restX);
    EXPECT_FLOAT_EQ(sound->scaleY(), restY);
}

TEST_F(PauseMenuTest, TheOpenMenuKeepsTouchesFromTheCraftAndTheClosingTouchGoesOn) {
    closeIntroCard();
    tap(kPenHome);
    ASSERT_EQ(probe->craftTouches, 1);
    tapNode("backButton");
    EXPECT_EQ(probe->craftTouches, 1) << "the opening touch ends with the dimmer shown";
    testkit::advance(1.6);
    drag(kPenHome, {300, 300});
    EXPECT_EQ(probe->craftTouches, 1);
    EXPECT_FLOAT_EQ(testkit::findNode("pen")->positionX(), kPenHome.x) << "moves stop at the dimmer too";
    // Unlike the opening touch, the closing one is handed on to the craft logic, which takes the
    // count from 1 to 2.
    tapNode("backButton");
    EXPECT_EQ(probe->craftTouches, 2);
}

TEST_F(PauseMenuTest, TheSoundButtonTurnsOnlyTheMusicDownAndUp) {
    closeIntroCard();
    openMenu();
    // Earlier taps may already have left this sound in the trace, so the later check compares with
    // this count and not with zero.
    const int taps = count("tap_button.mp3");
    tapNode("soundButton");
    EXPECT_EQ(isMusic, 0);
    EXPECT_EQ(testkit::findNode("soundButton")->dumpFile(), "back_sound_off.png");
    // Off means a tiny volume rather than 0; the trace writes the same value as 5e-07.
    EXPECT_FLOAT_EQ(vt::Audio::instance().musicVolume(), 0.0000005f);
    EXPECT_TRUE(testkit::traceHas("\"event\":\"music\",\"op\":\"volume\",\"value\":5e-07"));
    testkit::advance(0.3);
    tapNode("soundButton");
    EXPECT_EQ(isMusic, 1);
    EXPECT_EQ(testkit::findNode("soundButton")->dumpFile(), "back_sound_on.png");
    EXPECT_FLOAT_EQ(vt::Audio::instance().musicVolume(), 0.15f);
    EXPECT_EQ(count("tap_button.mp3"), taps) << "no tap sound";
    // Effects have a volume of their own, which the button must leave alone.
    EXPECT_FALSE(testkit::traceHas("\"event\":\"effect\",\"op\":\"volume\""));
    EXPECT_FALSE(testkit::traceHas("\"op\":\"play\",\"file\":\"brimble_bg.mp3\""))
        << "the track never restarts";
}

TEST_F(PauseMenuTest, HomeAndPlayBounceThenReplaceTheActivity) {
    struct Case {
        const char* button;
        const char* scene;
        int tapSounds;
    };
    for (const Case c : {Case{"homeButton", "Main_Screen", 1}, Case{"playButton", "LevelScreen", 0}}) {
        SCOPED_TRACE(c.button);
        // The framework has already run SetUp once for this test. Running it again gives each
        // button a fresh engine, trace and activity, so the single replace counted below belongs
        // to this case.
        SetUp();
        closeIntroCard();
        openMenu();
        const int taps = count("tap_button.mp3");
        tapNode(c.button);
        EXPECT_EQ(count("tap_button.mp3"), taps + c.tapSounds);
        // The scene change waits for the bounce: nothing yet at 0.1 s, exactly one replace by 0.25
        // s.
        testkit::advance(0.1);
        EXPECT_FALSE(testkit::traceHas("\"op\":\"replace\""));
        testkit::advance(0.15);
        const auto replaced = testkit::traceLines("\"op\":\"replace\"");
        ASSERT_EQ(replaced.size(), 1u);
        EXPECT_NE(replaced[0].find(std::string("\"scene\":\"") + c.scene + "\""), std::string::npos);
        EXPECT_NE(replaced[0].find("\"fade\":0.5"), std::string::npos);
    }
}

TEST_F(PauseMenuTest, TheBackKeyWaitsTwoSecondsThenPushesTheMapOnceEvenWithTheMenuOpen) {
    closeIntroCard();
    testkit::advance(0.4); // 1.5 s into the activity: input on, back key not yet
    testkit::backKey();
    testkit::frames(1);
    EXPECT_FALSE(testkit::traceHas("\"op\":\"push\""));
    // Brings the activity to about 2.1 s, just past the back key's two seconds.
    testkit::advance(0.6);
    openMenu();
    // Two presses in a row and a third one a second later have to give one push between them.
    testkit::backKey();
    testkit::backKey();
    testkit::advance(1.0);
    testkit::backKey();
    const auto pushes = testkit::traceLines("\"op\":\"push\"");
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_NE(pushes[0].find("\"scene\":\"LevelScreen\""), std::string::npos);
    EXPECT_NE(pushes[0].find("\"fade\":0.5"), std::string::npos);
    EXPECT_FALSE(probe->isKeyHandlingEnabled());
}

TEST_F(PauseMenuTest, TheExitLowersTheBackButtonSoTheMenuNoLongerOpens) {
    closeIntroCard();
    // Keeps the scene alive and within reach, since the exit pushes another one over it and the
    // test shows this one again later.
    auto scene = vt::Director::instance().runningScene()->shared_from_this();
    probe->exitNow();
    // At 254 of 255 the button looks unchanged; the rest of the test checks that it no longer
    // opens the menu.
    EXPECT_EQ(testkit::findNode(scene.get(), "backButton")->opacity(), 254);
    EXPECT_TRUE(isExp3Completed);
    const auto pushes = testkit::traceLines("\"op\":\"push\"");
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_NE(pushes[0].find("\"scene\":\"LevelCompletion\""), std::string::npos);

    // Shown again, the activity's back button no longer opens the menu.
    vt::Director::instance().replaceScene(std::static_pointer_cast<vt::Scene>(scene));
    testkit::frames(1);
    // Input is switched on by hand so that the tap is really delivered. With the gate shut the
    // menu would stay closed anyway and the check would prove nothing.
    vt::Director::instance().setInputEnabled(true);
    tapNode("backButton");
    EXPECT_FALSE(probe->isMenuOpen());
    EXPECT_FALSE(testkit::findNode("dimmer")->isVisible());
}

} // namespace
} // namespace activitytest
