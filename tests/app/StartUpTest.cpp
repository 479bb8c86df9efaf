/*
 * Launches CraftApp against an empty settings folder and without a view, then checks the trace,
 * the settings, the globals and the running scene. The fixture prepares the folder, the settings
 * store and the director before each test, since launching reads and changes all of them. Later
 * tests advance the clock through the splash, into the background and back, and over a pushed
 * scene.
 */
#include "CraftApp.h"
#include "engine/settings/Settings.h"
#include "screens/Splace_Screen.h"
#include "tests/screens/GameFixture.h"

#include <filesystem>
#include <initializer_list>

namespace {

class StartUpTest : public gametest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The folder carries the test's name, so two tests of this fixture do not share a settings
        // store.
        folder = std::filesystem::temp_directory_path() /
                 ("vorlentide-startup-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of a broken-off run must go before the store is opened, or the stored launch
        // keys would turn a first start into a second one.
        std::filesystem::remove_all(folder);
        vt::Settings::instance().open(folder.string());
        // With no view set, the launch has to make its own; AnExistingViewIsKept puts one in place
        // to check the other case.
        vt::Director::instance().setView(nullptr);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        vt::Director::instance().setView(nullptr);
        GameFixture::TearDown();
    }

    // Each needle appears, in this order.
    static void expectInOrder(std::initializer_list<const char*> needles) {
        int at = -1;
        for (const char* needle : needles) {
            const int found = testkit::traceIndex(needle, at + 1);
            // A failed ASSERT leaves only this helper; the calling test goes on with its own
            // checks.
            ASSERT_GE(found, 0) << "missing or out of order: " << needle;
            at = found;
        }
    }

    std::filesystem::path folder;
    CraftApp app;
};

TEST_F(StartUpTest, FirstStartRunsTheSequenceInOrder) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    expectInOrder({
        R"("call":"analytics.init")",
        R"("call":"push.init")",
        R"("call":"push.setSubscription","arg":true)",
        R"("call":"push.idsAvailable")",
        R"("call":"push.inAppAlerts","arg":true)",
        R"("call":"push.promptLocation")",
        R"("op":"set","key":"FirstTimeLaunch","value":true)",
        R"("op":"set","key":"toViewIndication","value":true)",
        R"("op":"flush")",
        R"("event":"music","op":"play","file":"brimble_bg.mp3","loop":true)",
        R"("event":"music","op":"volume","value":0.15)",
        R"("event":"scene","op":"run","scene":"Splace_Screen","fade":0)",
    });
    // Three lines are the two set operations and the flush from the list above, so no other
    // setting is written.
    EXPECT_EQ(testkit::traceLines("\"event\":\"setting\"").size(), 3u);
    EXPECT_FALSE(testkit::traceHas("\"event\":\"effect\",\"op\":\"volume\""));
    EXPECT_TRUE(vt::Settings::instance().getBool("FirstTimeLaunch"));
    EXPECT_TRUE(vt::Settings::instance().getBool("toViewIndication"));

    EXPECT_FLOAT_EQ(Scale_XY, 0.8f);
    EXPECT_TRUE(isIphon5);
    auto& director = vt::Director::instance();
    ASSERT_NE(director.view(), nullptr);
    EXPECT_EQ(director.view()->title(), "Vorlentide");
    EXPECT_EQ(director.view()->designResolution(), vt::Size(1024, 768));
    EXPECT_FALSE(director.displayStats());
    EXPECT_DOUBLE_EQ(director.frameInterval(), 1.0 / 60);
    EXPECT_FLOAT_EQ(vt::Audio::instance().effectsVolume(), 1.0f);
}

TEST_F(StartUpTest, SecondStartWritesNoSettings) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    vt::Settings::instance().open(folder.string()); // as a new process reads the saved store
    testkit::resetEngine();
    CraftApp again;
    // The second launch finds the keys saved by the first. The check for no setting lines needs
    // the first launch's trace to be gone by now.
    ASSERT_TRUE(again.applicationDidFinishLaunching());
    EXPECT_TRUE(testkit::traceLines("\"event\":\"setting\"").empty());
    // The location prompt is in the trace again, which shows that the launch ran its sequence and
    // only the settings were left out.
    EXPECT_TRUE(testkit::traceHas("\"call\":\"push.promptLocation\""));
}

TEST_F(StartUpTest, AnExistingViewIsKept) {
    vt::Director::instance().setView(vt::View::create("Host view"));
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(vt::Director::instance().view()->title(), "Host view");
    EXPECT_EQ(vt::Director::instance().view()->designResolution(), vt::Size(1024, 768));
}

TEST_F(StartUpTest, SplashGivesWayToTheMainScreenAfterFourSecondsWithoutFade) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    testkit::advance(1.0);
    // A back key and a tap during the splash must change nothing: the splash still stands at 3.95
    // s, and later there is just one replace and no host event.
    testkit::backKey();
    testkit::tap(512, 384);
    testkit::advance(2.95);
    EXPECT_EQ(runningSceneName(), "Splace_Screen");
    EXPECT_EQ(node("splashPicture").dumpFile(), "SpaceScreenLandscape.png");
    EXPECT_FLOAT_EQ(node("splashPicture").scaleX(), 0.8f);
    // This brings the clock to 4.05 s, just past the four-second change.
    testkit::advance(0.1);
    EXPECT_EQ(runningSceneName(), "Main_Screen");
    const auto replaced = testkit::traceLines("\"op\":\"replace\"");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_NE(replaced[0].find(R"("event":"scene","op":"replace","scene":"Main_Screen","fade":0)"),
              std::string::npos)
        << replaced[0];
    EXPECT_FALSE(testkit::traceHas("\"event\":\"host\""));
}

TEST_F(StartUpTest, BackgroundStopsTheFrameLoopAndForegroundRestartsIt) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    app.applicationDidEnterBackground();
    // Five seconds would be enough to end the splash if frames still ran in the background.
    testkit::advance(5.0);
    EXPECT_EQ(runningSceneName(), "Splace_Screen");
    app.applicationWillEnterForeground();
    testkit::advance(4.1);
    EXPECT_EQ(runningSceneName(), "Main_Screen");
}

TEST_F(StartUpTest, PushedOverScenesAreReleasedOnceCovered) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    testkit::advance(4.1);
    // A weak pointer is needed, since a strong one would itself keep the covered scene alive.
    std::weak_ptr<vt::Node> mainScreen = vt::Director::instance().runningScene()->shared_from_this();
    vt::Director::instance().pushScene(Splace_Screen::createScene(), 0.5);
    // 0.6 s outlasts the 0.5 s fade, so the transition is over when the release is checked.
    testkit::advance(0.6);
    EXPECT_TRUE(mainScreen.expired());
    EXPECT_EQ(vt::Director::instance().coveredSceneCount(), 0u);
}

} // namespace
