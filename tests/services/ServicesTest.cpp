#include "app/GameState.h"
#include "engine/automation/Trace.h"
#include "engine/platform/Application.h"
#include "services/DesktopHost.h"
#include "services/ObjClass.h"
#include "services/Plugins.h"
#include "services/ServicesBridge.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AnsweringPlatform : public vt::Platform {
  public:
    explicit AnsweringPlatform(bool answer) : answer_(answer) {}
    bool isHeadless() const override { return false; }
    bool confirm(const std::string&, const std::string&, const std::string& yes,
                 const std::string& no) override {
        choices.push_back(yes);
        choices.push_back(no);
        return answer_;
    }
    void quit() override { ++quits; }

    std::vector<std::string> choices;
    int quits = 0;

  private:
    bool answer_;
};

class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testkit::resetEngine();
        vt::HostMethods::instance().clear();
    }
    void TearDown() override {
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

TEST_F(ServicesTest, WindowHostAsksAndEndsTheGameOnlyOnYes) {
    services::registerDesktopHost();
    for (bool yes : {false, true}) {
        AnsweringPlatform platform(yes);
        vt::Platform::setCurrent(&platform);
        ObjClass::exitGame();
        EXPECT_EQ(platform.choices.size(), 2u);
        EXPECT_EQ(platform.quits, yes ? 1 : 0);
        vt::Platform::setCurrent(nullptr);
    }
    EXPECT_EQ(testkit::traceLines("\"call\":\"exitpopup\"").size(), 2u);
}

TEST_F(ServicesTest, DesktopPluginsRecordEveryCallInOrder) {
    services::startAnalytics();
    services::startPushNotifications();
    services::logMainScreen();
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
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
}

TEST_F(ServicesTest, AnotherAnalyticsPluginReceivesTheCalls) {
    struct Recorder : services::AnalyticsPlugin {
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
    EXPECT_TRUE(testkit::traceLines("\"event\":\"service\"").empty());
}

} // namespace
