/*
 * Opens the level completion screen for a chosen project and checks its pictures, the timed entry
 * of its buttons and where each exit leads. Tests advance a simulated clock, tap the centre of a
 * named button or press the back key, then read the engine trace for sounds and scene
 * replacements. The replay and exit tests run the same body over a table of cases. Timing matters
 * throughout, since buttons start at zero scale and the back key is ignored at first.
 */
#include "screens/LevelCompletion.h"
#include "tests/screens/GameFixture.h"
#include "tests/support/CaseName.h"

namespace {

class LevelCompletionTest : public gametest::GameFixture {
  protected:
    void open(int project) {
        WhichLevelOpen = project;
        // The screen receives a raw pointer, so the fixture holds the sprite in a member and can
        // compare textures after the scene has been replaced.
        picture = vt::Sprite::create("Exp_4_Pnl_Blank-paper.png");
        run(LevelCompletion::createScene(picture.get()));
    }
    void tapButton(const std::string& name) {
        // The box is read at the moment of the tap, so it reflects how far the button has grown by
        // then.
        const vt::Rect box = node(name).worldBoundingBox();
        testkit::tap(box.midX(), box.midY());
    }

    std::shared_ptr<vt::Sprite> picture;
};

TEST_F(LevelCompletionTest, ShowsTheBeforeAndAfterPicturesOfTheProject) {
    open(8);
    EXPECT_EQ(node("beforePicture").dumpFile(), "Before_8.png");
    EXPECT_EQ(node("afterPicture").dumpFile(), "After_8.png");
    EXPECT_EQ(node("backgroundButton").opacity(), 180);
    EXPECT_FALSE(node("handoverPicture").isVisible());
    // The handover picture is compared by texture because it is a separate sprite showing the same
    // image.
    EXPECT_EQ(static_cast<vt::Sprite&>(node("handoverPicture")).texture(), picture->texture());
}

TEST_F(LevelCompletionTest, ButtonsPopInCloseReplayMenuWithASound) {
    open(3);
    for (const char* b : {"closeButton", "replayButton", "menuButton"})
        EXPECT_FLOAT_EQ(node(b).scaleX(), 0.0f) << b;
    testkit::advance(1.6);
    const auto pops = testkit::traceLines("\"file\":\"pop up.mp3\"");
    ASSERT_EQ(pops.size(), 3u);
    // Sounds are expected 0.2 seconds apart. The tolerance of 1.5 / 60 is 0.025 seconds, or one
    // and a half frames at 60 frames a second, which absorbs rounding to a frame.
    const double expected[] = {0.5, 0.7, 0.9};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(testkit::timeOf(pops[i]), expected[i], 1.5 / 60) << pops[i];
    for (const char* b : {"closeButton", "replayButton", "menuButton"}) {
        // The final scale is uneven: 0.8 across, equal to the Scale_XY set in SetUp, and 1.0
        // upwards.
        EXPECT_FLOAT_EQ(node(b).scaleX(), 0.8f) << b;
        EXPECT_FLOAT_EQ(node(b).scaleY(), 1.0f) << b;
    }
}

TEST_F(LevelCompletionTest, CloseIsHittableWhileMenuIsStillHidden) {
    recordActivities();
    open(2);
    testkit::advance(1.05); // close has popped, menu is still growing from 0
    tapButton("closeButton");
    EXPECT_TRUE(testkit::traceHas(R"("op":"replace","scene":"LevelScreen","fade":0.5)"));
}

// One project number and whether replay should open it. Printing only the project keeps test
// output short.
struct ReplayCase {
    int project;
    bool opens;
    friend void PrintTo(const ReplayCase& c, std::ostream* os) { *os << "project" << c.project; }
};

class LevelCompletionReplayTest : public LevelCompletionTest,
                                  public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(LevelCompletionReplayTest, ReplayOpensTheProjectLastEntered) {
    recordActivities();
    open(GetParam().project);
    testkit::advance(1.5);
    // Taken before the tap because the tap may replace the running scene, after which a lookup by
    // name could search another scene. Later it is only compared as a pointer.
    auto* handover = static_cast<vt::Sprite*>(&node("handoverPicture"));
    tapButton("replayButton");
    // Projects 0 and 11 lie just outside the registered range of 1 to 10. Replay must leave the
    // completion screen in place for them, even though SetUp registered a fallback activity.
    if (!GetParam().opens) {
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(runningSceneName(), "LevelCompletion");
        return;
    }
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].project, GetParam().project);
    EXPECT_EQ(opened[0].picture, handover);
    EXPECT_TRUE(testkit::traceHas(R"("op":"replace","scene":"ProbeLayer","fade":0.5)"));
}

INSTANTIATE_TEST_SUITE_P(Projects, LevelCompletionReplayTest,
                         ::testing::Values(ReplayCase{1, true}, ReplayCase{5, true}, ReplayCase{8, true},
                                           ReplayCase{10, true}, ReplayCase{0, false}, ReplayCase{11, false}),
                         testkit::CaseName());

class LevelCompletionExitTest : public LevelCompletionTest,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(LevelCompletionExitTest, LeadsToTheMapWithTheSamePicture) {
    open(5);
    // By 2.5 seconds the buttons have finished growing and the back key is accepted, so one delay
    // serves the three exits.
    testkit::advance(2.5);
    const std::string exit = GetParam();
    if (exit == "back")
        testkit::backKey();
    else
        tapButton(exit);
    const auto replaced = testkit::traceLines("\"op\":\"replace\"");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_NE(replaced[0].find(R"("scene":"LevelScreen","fade":0.5)"), std::string::npos) << replaced[0];
    // The null check must stop the test before the next line reads through the pointer. Textures
    // are compared, so the passed sprite may be a different object from the one given in.
    ASSERT_NE(_sprt_pass, nullptr);
    EXPECT_EQ(_sprt_pass->texture(), picture->texture());
}

INSTANTIATE_TEST_SUITE_P(Exits, LevelCompletionExitTest,
                         ::testing::Values("menuButton", "closeButton", "back"), testkit::CaseName());

TEST_F(LevelCompletionTest, BackKeyIsIgnoredInTheFirstSecondAndActsOnce) {
    open(9);
    // The first press comes at 0.5 seconds and is ignored, and the second at 2.5 seconds is
    // accepted.
    testkit::advance(0.5);
    testkit::backKey();
    EXPECT_FALSE(testkit::traceHas("\"op\":\"replace\""));
    testkit::advance(2.0);
    // Fetched before the key press, while this layer is sure to be the front child of the running
    // scene.
    auto* screen = layer<LevelCompletion>();
    testkit::backKey();
    EXPECT_FALSE(screen->isKeyHandlingEnabled());
    EXPECT_EQ(testkit::traceLines("\"op\":\"replace\"").size(), 1u);
}

} // namespace
