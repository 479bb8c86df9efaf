/*
 * Checks the calls that leave the game: the exit request to the host, and the analytics and push
 * calls to their plugins. An exit request goes through a registry of host methods; the desktop
 * host records it in the trace and, where there is a window, also puts a card over the running
 * scene. Plugin calls end up in the trace unless another plugin is installed. The registry, the
 * current platform and the plugins outlive a single test, so the fixture resets them.
 */
#include "app/GameState.h"
#include "engine/automation/Trace.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "screens/ExitCard.h"
#include "services/DesktopHost.h"
#include "services/ObjClass.h"
#include "services/Plugins.h"
#include "services/ServicesBridge.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reports a window so that the host shows its card, and counts quit requests instead of ending the
// test process.
class WindowPlatform : public vt::Platform {
  public:
    bool isHeadless() const override { return false; }
    void quit() override { ++quits; }
    int quits = 0;
};

class TouchCounter : public vt::Layer {
  public:
    TouchCounter() {
        vt::TouchListener listener;
        // The increment makes the result positive, so this both counts the touch and claims it.
        listener.began = [this](const vt::Touch&) { return ++touches > 0; };
        setTouchListener(std::move(listener));
        setKeyHandlingEnabled(true);
    }
    void onKeyReleased(vt::KeyCode) override { ++keys; }
    int touches = 0;
    int keys = 0;
};

// Looks at the direct children of the scene only. The cast gives null for other nodes, so each
// child adds 0 or 1.
int countCards(vt::Scene& scene) {
    int cards = 0;
    for (const auto& child : scene.children())
        cards += dynamic_cast<screens::ExitCard*>(child.get()) != nullptr;
    return cards;
}

// The assertion returns from this helper alone; the calling test is marked as failed but carries
// on. The frame after the tap lets its effect settle before the caller checks it.
void tapNode(const char* name) {
    vt::Node* node = testkit::findNode(name);
    ASSERT_NE(node, nullptr) << name;
    const vt::Rect box = node->worldBoundingBox();
    testkit::tap(box.midX(), box.midY());
    testkit::frames(1);
}

class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testkit::resetEngine();
        vt::HostMethods::instance().clear();
    }
    void TearDown() override {
        // A test may have set a platform that lives on its own stack and is gone by now, so the
        // pointer is dropped before anything else.
        vt::Platform::setCurrent(nullptr);
        vt::HostMethods::instance().clear();
        services::setAnalytics(nullptr);
        services::setPush(nullptr);
    }
};

TEST_F(ServicesTest, ExitGameWithoutTheHostMethodDoesNothing) {
    ObjClass::exitGame();
    EXPECT_TRUE(testkit::traceLines().empty());
}

TEST_F(ServicesTest, ExitGameCallsOnlyTheExactHostMethod) {
    // Each method adds a different power of ten, so the sum names the ones that ran: 101 would
    // mean that the variant with the int parameter ran as well. Class, name and signature must all
    // match, hence the zero after the first request.
    int calls = 0;
    auto& host = vt::HostMethods::instance();
    host.registerMethod(AppActivityClassName, "exitpopup", "(I)V", [&] { calls += 100; });
    host.registerMethod("some/other/Activity", "exitpopup", "()V", [&] { calls += 10; });
    ObjClass::exitGame();
    EXPECT_EQ(calls, 0);
    host.registerMethod(AppActivityClassName, "exitpopup", "()V", [&] { calls += 1; });
    ObjClass::exitGame();
    EXPECT_EQ(calls, 1);
}

TEST_F(ServicesTest, HeadlessHostOnlyRecordsTheCall) {
    services::registerDesktopHost();
    ObjClass::exitGame();
    const auto lines = testkit::traceLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(R"("event":"host","call":"exitpopup")"), std::string::npos) << lines[0];
}

// With a window the host asks with the game's own card over the running scene; the scene hears
// nothing while it shows, the back key and no take it away, and only yes ends the game.
TEST_F(ServicesTest, WindowHostAsksWithTheCardAndEndsTheGameOnlyOnYes) {
    services::registerDesktopHost();
    // Passed on as a plain pointer, so it has to outlive every request made in this test.
    WindowPlatform platform;
    vt::Platform::setCurrent(&platform);
    auto scene = vt::Scene::create();
    auto* below = scene->addChild(std::make_shared<TouchCounter>());
    vt::Director::instance().runWithScene(scene);
    testkit::frames(1);

    ObjClass::exitGame();
    ObjClass::exitGame();
    EXPECT_EQ(countCards(*scene), 1) << "asked twice, shown once";
    // The tap must stop at the card. The back key then closes the card and must not reach the
    // layer below as well.
    testkit::tap(100, 100);
    testkit::backKey();
    EXPECT_EQ(below->touches, 0);
    EXPECT_EQ(below->keys, 0);
    EXPECT_EQ(countCards(*scene), 0) << "the back key answers no";

    ObjClass::exitGame();
    tapNode("noButton");
    EXPECT_EQ(countCards(*scene), 0);
    EXPECT_EQ(platform.quits, 0);
    testkit::tap(100, 100);
    EXPECT_EQ(below->touches, 1) << "the scene hears again";

    // With the director's input off, the tap on yes can only work if the card is served regardless
    // of that switch.
    vt::Director::instance().setInputEnabled(false);
    ObjClass::exitGame();
    tapNode("yesButton");
    EXPECT_EQ(platform.quits, 1) << "answered even while the scene's input is off";
    // Four requests gave three cards, because the second request found one already showing. Six
    // exitCard lines make two for each card.
    EXPECT_EQ(testkit::traceLines("\"call\":\"exitpopup\"").size(), 4u);
    EXPECT_EQ(testkit::traceLines("\"event\":\"exitCard\"").size(), 6u);
}

TEST_F(ServicesTest, DesktopPluginsRecordEveryCallInOrder) {
    services::startAnalytics();
    services::startPushNotifications();
    services::logMainScreen();
    // The fragments end in the closing brace, so an unexpected extra argument breaks the match.
    // Starting analytics gives the first line, push the next five and the main screen the last
    // two.
    const std::vector<std::string> expected = {
        R"("call":"analytics.init"})",
        R"("call":"push.init"})",
        R"("call":"push.setSubscription","arg":true})",
        R"("call":"push.idsAvailable"})",
        R"("call":"push.inAppAlerts","arg":true})",
        R"("call":"push.promptLocation"})",
        R"("call":"analytics.startTracking"})",
        R"("call":"analytics.logScreen","arg":"Brimble Main Screen"})",
    };
    const auto lines = testkit::traceLines("\"event\":\"service\"");
    // The sizes must agree before the loop, which indexes both vectors together.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
}

TEST_F(ServicesTest, AnotherAnalyticsPluginReceivesTheCalls) {
    struct Recorder : services::AnalyticsPlugin {
        // Points to a vector outside the plugin, because ownership of the plugin passes to the
        // services and the test could not read a log kept inside it. The plugin stays installed
        // until TearDown, after the vector is gone, so nothing may log in between.
        std::vector<std::string>* log;
        explicit Recorder(std::vector<std::string>* l) : log(l) {}
        void init() override { log->push_back("init"); }
        void startTracking() override { log->push_back("start"); }
        void logScreen(const std::string& name) override { log->push_back(name); }
    };
    std::vector<std::string> log;
    services::setAnalytics(std::make_unique<Recorder>(&log));
    services::logMainScreen();
    EXPECT_EQ(log, (std::vector<std::string>{"start", "Brimble Main Screen"}));
    // The installed plugin takes the place of the recording one; the calls do not go to both.
    EXPECT_TRUE(testkit::traceLines("\"event\":\"service\"").empty());
}

} // namespace
