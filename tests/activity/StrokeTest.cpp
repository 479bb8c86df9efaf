// Tracing a line: nothing is drawn or counted before the tip first meets a checkpoint, the arming
// checkpoint counts on a later move, any order, a threshold, and a new pick starts from zero.

#include "tests/activity/ActivityTestSupport.h"
#include "tests/activity/LineProbe.h"

#include <cmath>
#include <limits>

namespace activitytest {
namespace {

class StrokeTest : public ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        probe = run<LineProbe>(LineProbe::createScene());
        closeIntroCard();
        down(kPenHome);
    }
    // The finger place that puts the tip on checkpoint `i` (1-5), nudged by `dx`.
    static vt::Vec2 onPoint(int i, float dx = 0) {
        return kLinePoints[static_cast<size_t>(i - 1)] - kPenTip + vt::Vec2{dx, 0};
    }
    void moveTo(vt::Vec2 finger) {
        testkit::frames(1);
        move(finger);
    }
    // A visit: onto the point, then a small step that still covers it.
    void visit(int i) {
        moveTo(onPoint(i));
        moveTo(onPoint(i, 2));
    }
    // The ink the surface shows at a window point.
    int inkAt(vt::Vec2 windowPoint) const {
        const vt::Image& image = probe->strokeSurface()->texture()->image;
        const vt::Vec2 at = probe->strokeSurface()->convertToNodeSpace(windowPoint);
        return image.pixel(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y))).a;
    }
    bool anyInk() const {
        const vt::Image& image = probe->strokeSurface()->texture()->image;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y).a) return true;
        return false;
    }

    LineProbe* probe = nullptr;
};

TEST_F(StrokeTest, NothingIsDrawnOrCountedBeforeTheTipMeetsTheLine) {
    slide(kPenHome, {250, 450});
    slide({250, 450}, {800, 420});
    EXPECT_FALSE(probe->isOnPath());
    EXPECT_EQ(probe->passedCheckpoints(), 0);
    EXPECT_FALSE(anyInk());
}

TEST_F(StrokeTest, TheArmingCheckpointCountsOnALaterMoveOnly) {
    moveTo(onPoint(1));
    EXPECT_TRUE(probe->isOnPath());
    EXPECT_EQ(probe->passedCheckpoints(), 0);
    EXPECT_FALSE(anyInk()) << "the arming move draws nothing";
    moveTo(onPoint(1, 2));
    EXPECT_EQ(probe->passedCheckpoints(), 1);
    EXPECT_EQ(probe->checkpoint(1)->tag(), 1);
    moveTo(onPoint(1, 4));
    EXPECT_EQ(probe->passedCheckpoints(), 1) << "a tagged checkpoint counts once";
}

TEST_F(StrokeTest, CheckpointsCountInAnyOrderUpToTheThreshold) {
    for (const int i : {3, 5, 1})
        visit(i);
    EXPECT_EQ(probe->passedCheckpoints(), 3);
    EXPECT_EQ(probe->currentPhase(), 0);
    visit(2);
    EXPECT_EQ(probe->passedCheckpoints(), 4);
    EXPECT_EQ(probe->currentPhase(), 1) << "four of the five finish this line";
    EXPECT_EQ(probe->checkpoint(4)->tag(), 0);
}

TEST_F(StrokeTest, ANewPickResetsTagsCountAndOnPath) {
    visit(1);
    visit(2);
    up(onPoint(2, 2));
    testkit::frames(1);
    ASSERT_EQ(probe->checkpoint(1)->tag(), 1);
    down(onPoint(2, 2)); // the pen is still there, under the finger
    EXPECT_EQ(probe->passedCheckpoints(), 0);
    EXPECT_FALSE(probe->isOnPath());
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(probe->checkpoint(i)->tag(), 0) << i;
}

TEST_F(StrokeTest, StampsAreDrawnIntoTheSurfaceAtTheTip) {
    moveTo(onPoint(1));
    const vt::Vec2 from = screen(onPoint(1));
    const vt::Vec2 to = screen(onPoint(1, 30));
    moveTo(onPoint(1, 30));
    // Stamps lie on the finger's path in window points, moved by the tip offset.
    for (const float t : {0.1f, 0.5f, 0.9f}) {
        const vt::Vec2 stamp = from + (to - from) * t + kPenTip;
        EXPECT_GT(inkAt(stamp), 200) << t;
        const vt::Image& image = probe->strokeSurface()->texture()->image;
        const vt::Vec2 at = probe->strokeSurface()->convertToNodeSpace(stamp);
        const vt::Color4B c =
            image.pixel(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
        EXPECT_LT(c.r + c.g + c.b, 60) << "black dots";
    }
    EXPECT_EQ(inkAt(from + (to - from) * 0.5f), 0) << "nothing at the finger itself";
    EXPECT_EQ(inkAt(to + kPenTip + vt::Vec2{10, 0}), 0) << "nothing past the end";
}

// A finger that leaves the window far behind while tracing: the move is bounded at the input's edge,
// and the stroke still ends in a moment with ink only near the window.
TEST_F(StrokeTest, AFarAwayMoveWhileTracingEndsAtOnce) {
    visit(1);
    for (const vt::Vec2 far :
         {vt::Vec2{3e7f, -3e7f}, vt::Vec2{1e30f, 1e30f}, vt::Vec2{std::numeric_limits<float>::infinity(), 5},
          vt::Vec2{std::numeric_limits<float>::quiet_NaN(), 300}}) {
        testkit::frames(1);
        testkit::move(far.x, far.y);
        const vt::Touch& touch = vt::Director::instance().eventDispatcher().currentTouch();
        EXPECT_TRUE(std::isfinite(touch.location.x) && std::isfinite(touch.location.y));
        EXPECT_LE(std::fabs(touch.location.x), 2 * 1024.0f);
    }
    visit(2);
    EXPECT_EQ(probe->passedCheckpoints(), 2);
}

} // namespace
} // namespace activitytest
