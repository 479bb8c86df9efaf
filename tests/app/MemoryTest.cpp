/*
 * Goes from the level screen into an activity and back 200 times, and counts after each round how
 * many of the scenes seen so far are still alive.
 */
#include "screens/LevelScreen.h"
#include "tests/screens/GameFixture.h"

#include <algorithm>

namespace {

class SceneMemoryTest : public gametest::GameFixture {};

// Each back key in an activity pushes a map over it; those covered scenes must not pile up.
TEST_F(SceneMemoryTest, ManyMapProjectBackCyclesKeepTheLiveScenesBounded) {
    vt::Director::instance().setKeepCoveredScenes(false);
    isSelectedLevel = 1;
    auto blank = vt::Sprite::create("Exp_4_Pnl_Blank-paper.png");
    run(LevelScreen::createScene(blank.get()));
    // Weak pointers let the test watch the scenes without keeping them alive itself, which would
    // spoil the count.
    std::vector<std::weak_ptr<vt::Node>> scenes;
    size_t mostAlive = 0;
    for (int cycle = 0; cycle < 200; ++cycle) {
        testkit::advance(1.1);
        ASSERT_EQ(runningSceneName(), "LevelScreen") << "cycle " << cycle;
        const vt::Node& soccer = node("soccerIcon");
        const vt::Vec2 at = soccer.parent()->convertToWorldSpace(soccer.position());
        testkit::tap(at.x, at.y);
        testkit::advance(2.1);
        ASSERT_EQ(runningSceneName(), "IntroOnlyActivity") << "cycle " << cycle;
        scenes.push_back(vt::Director::instance().runningScene()->shared_from_this());
        testkit::backKey();
        testkit::advance(0.6);
        scenes.push_back(vt::Director::instance().runningScene()->shared_from_this());
        // Expired entries stay in the list, so each count covers all earlier rounds, and a slow
        // build-up would raise the maximum.
        const auto alive = static_cast<size_t>(
            std::count_if(scenes.begin(), scenes.end(), [](const auto& w) { return !w.expired(); }));
        mostAlive = std::max(mostAlive, alive);
    }
    EXPECT_LE(mostAlive, 2u);
    EXPECT_EQ(vt::Director::instance().coveredSceneCount(), 0u);
    // One push for each round shows that the back key really took the pushing path 200 times.
    EXPECT_EQ(testkit::traceLines("\"op\":\"push\"").size(), 200u);
}

} // namespace
