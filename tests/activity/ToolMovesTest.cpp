// What the skeleton does for the crafts' tools: the demonstration hand that shows a gesture until it is
// stopped, and the tool sent away after a cut.

#include "tests/activity/ActivityTestSupport.h"

#include "engine/actions/Action.h"

namespace activitytest {
namespace {

// Checks the demonstration hand and the tool put-away by starting a motion, advancing the test
// clock and reading back position, z order and running actions. ToolProbe builds one tool and the
// hand, and opens the base class's calls to the tests; the fixture runs its scene afresh for each
// test. The constants are design points, so expected positions go through ToolProbe::at before
// they are compared with a node's position.
constexpr vt::Vec2 kToolHome{300, 300};
constexpr vt::Vec2 kToolAway{900, 600};
constexpr vt::Vec2 kShowFrom{200, 400};
constexpr vt::Vec2 kShowTo{500, 400};

// A small activity with one tool and the demonstration hand; the tests drive the skeleton's calls.
class ToolProbe : public ActivityLayer {
  public:
    ToolProbe() : ActivityLayer(probeSettings()) {}
    static std::shared_ptr<vt::Scene> createScene() { return createSceneOf<ToolProbe>(nullptr); }

    vt::Sprite* tool() const { return tool_; }
    vt::Sprite* hand() const { return demoHand; }
    static vt::Vec2 at(vt::Vec2 designPoint) { return game::designPoint(designPoint.x, designPoint.y); }

    // The gesture comes as a finished action, so its targets must already be converted with at();
    // showGlide and showPath take plain design points instead.
    void show(vt::Vec2 from, vt::ActionPtr gesture) { demonstrate(from, std::move(gesture)); }
    void showGlide(vt::Vec2 from, vt::Vec2 to) { show(from, moveToPoint(1, to)); }
    void showPath(vt::Vec2 from, const std::vector<vt::Vec2>& points) {
        // Half a second goes to each point, so a path of three points lasts 1.5 s.
        show(from, moveThrough(0.5, points));
    }
    void stopShowing() { stopDemo(); }
    void sendToolAway(vt::Vec2 to) { putToolAway(tool_, to); }
    void animateTool() { Scissor_Animation(tool_, "dummy_dot.png", "HintCircle.png"); }

  protected:
    void buildCraft() override {
        tool_ = addSprite("tool", "dummy_dot.png", kToolHome, 40);
        addDemoHand(600);
        setSteps({});
    }

  private:
    vt::Sprite* tool_ = nullptr;
};

class ToolMovesTest : public ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        probe = run<ToolProbe>(ToolProbe::createScene());
    }

    ToolProbe* probe = nullptr;
};

TEST_F(ToolMovesTest, TheDemoHandWaitsParkedAtHalfTheDesignScale) {
    EXPECT_TRUE(isParked("demoHand"));
    EXPECT_FLOAT_EQ(probe->hand()->scaleX(), 0.5f * game::designScaleX());
    EXPECT_FLOAT_EQ(probe->hand()->scaleY(), 0.5f * game::designScaleY());
    EXPECT_EQ(probe->hand()->localZOrder(), 600);
}

TEST_F(ToolMovesTest, TheDemoHandShowsItsGestureFromItsStartPoint) {
    probe->showGlide(kShowFrom, kShowTo);
    EXPECT_EQ(probe->hand()->position(), ToolProbe::at(kShowFrom)) << "placed at once";
    testkit::advance(0.5);
    EXPECT_GT(probe->hand()->positionX(), ToolProbe::at(kShowFrom).x);
    EXPECT_LT(probe->hand()->positionX(), ToolProbe::at(kShowTo).x);
    // 0.5 s and 0.6 s together pass the one-second glide, so the hand must stand exactly on its
    // end point.
    testkit::advance(0.6);
    EXPECT_EQ(probe->hand()->position(), ToolProbe::at(kShowTo));
}

TEST_F(ToolMovesTest, AGestureThroughPointsReachesEachInTurn) {
    probe->showPath(kShowFrom, {kShowTo, kToolAway, kToolHome});
    for (const vt::Vec2 point : {kShowTo, kToolAway, kToolHome}) {
        // 0.45 s falls just short of a half-second leg and the next 0.05 s completes it, so each
        // round of the loop starts exactly where a leg begins.
        testkit::advance(0.45);
        EXPECT_NE(probe->hand()->position(), ToolProbe::at(point)) << "half a second each";
        testkit::advance(0.05);
        EXPECT_EQ(probe->hand()->position(), ToolProbe::at(point));
    }
    EXPECT_EQ(probe->hand()->numberOfRunningActions(), 0);
}

TEST_F(ToolMovesTest, ANewGestureStopsTheOneBefore) {
    // An endless round would keep pulling the hand back if it survived the next gesture; that is
    // why the position is checked again a second after the new glide has ended.
    probe->show(kShowFrom, vt::repeatForever(vt::sequence(vt::moveTo(0.5, ToolProbe::at(kShowTo)),
                                                          vt::moveTo(0.5, ToolProbe::at(kShowFrom)))));
    testkit::advance(0.3);
    probe->showGlide(kToolHome, kToolAway);
    EXPECT_EQ(probe->hand()->numberOfRunningActions(), 1);
    testkit::advance(1.1);
    EXPECT_EQ(probe->hand()->position(), ToolProbe::at(kToolAway)) << "the round no longer pulls the hand";
    testkit::advance(1.0);
    EXPECT_EQ(probe->hand()->position(), ToolProbe::at(kToolAway));
}

TEST_F(ToolMovesTest, StoppingTheDemoParksTheHandForGood) {
    probe->showGlide(kShowFrom, kShowTo);
    // The glide is stopped at 0.4 s of its one second, so a leftover action would show itself by
    // moving the parked hand during the later wait.
    testkit::advance(0.4);
    probe->stopShowing();
    EXPECT_TRUE(isParked("demoHand"));
    EXPECT_EQ(probe->hand()->numberOfRunningActions(), 0);
    testkit::advance(1.0);
    EXPECT_TRUE(isParked("demoHand"));
}

TEST_F(ToolMovesTest, ACutToolWaitsThenFliesAwayAndRestsLowStill) {
    // The cutting animation is started first so that there is a running action for the put-away to
    // end.
    probe->animateTool();
    probe->sendToolAway(kToolAway);
    testkit::advance(1.45);
    EXPECT_EQ(probe->tool()->position(), ToolProbe::at(kToolHome)) << "it waits 1.5 s";
    EXPECT_EQ(probe->tool()->localZOrder(), 40);
    // This makes 2.05 s in all, about 0.55 s into the flight; the last step reaches 2.55 s, when
    // the flight is over.
    testkit::advance(0.6);
    EXPECT_NE(probe->tool()->position(), ToolProbe::at(kToolHome)) << "on its way";
    EXPECT_NE(probe->tool()->position(), ToolProbe::at(kToolAway));
    testkit::advance(0.5);
    EXPECT_EQ(probe->tool()->position(), ToolProbe::at(kToolAway));
    EXPECT_EQ(probe->tool()->localZOrder(), 1);
    EXPECT_EQ(probe->tool()->numberOfRunningActions(), 0) << "its cutting animation stops with it";
}

} // namespace
} // namespace activitytest
