/*
 * Drives the project map headless: one long strip of three pages, each 1024 units wide, that
 * slides under arrows and swipes and carries the project icons. A case sets the selected page, the
 * finished flags and the last project entered as globals, and only then creates the scene. It then
 * touches the screen and reads the strip's position, the nodes or the trace. Tables of cases cover
 * the pages, icons, finished looks and bursts, while single cases cover paging, overlapping icons
 * and the ways back. Positions come in two kinds, on the strip and on the screen, which differ by
 * the strip's offset.
 */
#include "screens/LevelScreen.h"
#include "app/Handover.h"
#include "engine/assets/Assets.h"
#include "tests/screens/GameFixture.h"
#include "tests/support/CaseName.h"

namespace {

class LevelScreenTest : public gametest::GameFixture {
  protected:
    // Lets no time pass after starting the scene, so checks made straight after it see the map as
    // it was built. The page must be set before createScene.
    void open(int page) {
        isSelectedLevel = page;
        picture = vt::Sprite::create("Ex1_Glue_on_Card.png");
        run(LevelScreen::createScene(picture.get()));
    }
    // Ready for input: past the first second.
    void openReady(int page) {
        open(page);
        testkit::advance(1.05);
    }
    // 0 on page 1, -1024 on page 2 and -2048 on page 3.
    float stripX() { return node("mapStrip").positionX(); }
    // A node's position is relative to its parent, so the parent converts it. An icon at 1375 on
    // the strip is at 1375 - 1024 = 351 on the screen while page 2 shows.
    vt::Vec2 onScreen(const std::string& name) {
        vt::Node& n = node(name);
        return n.parent()->convertToWorldSpace(n.position());
    }
    // Looks up the place at the moment of the tap. The icon's page must be the one showing, or the
    // point falls outside the screen.
    void tapNode(const std::string& name) {
        const vt::Vec2 at = onScreen(name);
        testkit::tap(at.x, at.y);
    }
    // False both for a hidden ring and for an icon that has none, so a case that needs to tell
    // them apart looks for the child itself.
    bool ringShown(const std::string& icon) {
        vt::Node* ring = node(icon).childByName("hintRing");
        return ring && ring->isVisible();
    }

    // Owned here because the scene is given only a raw pointer; it has to last as long as the
    // scene that shows it.
    std::shared_ptr<vt::Sprite> picture;
};

struct PageCase {
    int selected;
    float stripX;
    bool nextShown;
    bool previousShown;
    // GoogleTest prints the case through this function. The text is different for each entry in
    // the table, so a failure names its case.
    friend void PrintTo(const PageCase& c, std::ostream* os) { *os << "selected" << c.selected; }
};

class LevelScreenPageTest : public LevelScreenTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(LevelScreenPageTest, OpensOnTheSelectedPage) {
    const PageCase& c = GetParam();
    // No time passes before the checks, so the map must already stand on its page and not slide
    // there.
    open(c.selected);
    EXPECT_FLOAT_EQ(stripX(), c.stripX);
    EXPECT_EQ(node("nextArrow").isVisible(), c.nextShown);
    EXPECT_EQ(node("previousArrow").isVisible(), c.previousShown);
}

// Pages 0 and 7 do not exist and open page 1, with the strip at 0 and only the next arrow showing.
INSTANTIATE_TEST_SUITE_P(Pages, LevelScreenPageTest,
                         ::testing::Values(PageCase{1, 0, true, false}, PageCase{2, -1024, true, true},
                                           PageCase{3, -2048, false, true}, PageCase{0, 0, true, false},
                                           PageCase{7, 0, true, false}),
                         testkit::CaseName());

TEST_F(LevelScreenTest, ArrowsPageAndBlockInputWhileTheStripSlides) {
    openReady(1);
    tapNode("nextArrow");
    EXPECT_FALSE(vt::Director::instance().isInputEnabled());
    // The strip has arrived by 1.25 s and input is back by 1.35 s. The later waits of 1.4 s lie
    // beyond both, so the next tap is not lost.
    testkit::advance(1.25);
    EXPECT_FLOAT_EQ(stripX(), -1024);
    EXPECT_TRUE(node("previousArrow").isVisible());
    testkit::advance(0.1);
    EXPECT_TRUE(vt::Director::instance().isInputEnabled());
    tapNode("nextArrow");
    testkit::advance(1.4);
    EXPECT_FLOAT_EQ(stripX(), -2048);
    EXPECT_FALSE(node("nextArrow").isVisible());
    tapNode("previousArrow");
    testkit::advance(1.4);
    tapNode("previousArrow");
    testkit::advance(1.4);
    EXPECT_FLOAT_EQ(stripX(), 0);
    EXPECT_FALSE(node("previousArrow").isVisible());
    EXPECT_TRUE(node("nextArrow").isVisible());
}

TEST_F(LevelScreenTest, SwipesOfAHundredUnitsPageAndAreIgnoredWhileSliding) {
    openReady(1);
    // 600 to 520 is 80 units, under the hundred that turn a page.
    testkit::drag(600, 700, 520, 700, 0.2); // too short
    EXPECT_FLOAT_EQ(stripX(), 0);
    testkit::down(600, 700);
    // Exactly 100 units are enough, and the page turns with the finger still down. The frame that
    // follows lets the slide begin before the finger goes on.
    testkit::move(500, 700);
    testkit::frames(1);
    testkit::move(300, 700); // the strip is moving: no second page
    testkit::up(300, 700);
    testkit::advance(1.1);
    // The finger travelled 300 units in all, yet the strip moved by one page and not two.
    EXPECT_FLOAT_EQ(stripX(), -1024);
    testkit::drag(300, 700, 600, 700, 0.2);
    testkit::advance(1.1);
    EXPECT_FLOAT_EQ(stripX(), 0);
}

TEST_F(LevelScreenTest, SwipingPastEitherEndOnlySnaps) {
    openReady(1);
    testkit::drag(300, 700, 600, 700, 0.2);
    testkit::advance(1.1);
    EXPECT_FLOAT_EQ(stripX(), 0);
    EXPECT_FALSE(node("previousArrow").isVisible());
    // Page 3 gets a fresh engine, so nothing of the first swipe carries over to the other end.
    testkit::resetEngine();
    openReady(3);
    testkit::drag(600, 700, 300, 700, 0.2);
    testkit::advance(1.1);
    EXPECT_FLOAT_EQ(stripX(), -2048);
    EXPECT_FALSE(node("nextArrow").isVisible());
}

// Names an icon, the page it is on and the number of the project it must open; the numbers do not
// follow the order on the map.
struct TapCase {
    const char* icon;
    int page;
    int project;
    friend void PrintTo(const TapCase& c, std::ostream* os) { *os << c.icon; }
};

class LevelScreenTapTest : public LevelScreenTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(LevelScreenTapTest, TappingAnIconOpensItsProjectWithTheCrayonsPicture) {
    const TapCase& c = GetParam();
    // Has to come before the tap: projects opened afterwards are noted in the opened list, and a
    // ProbeLayer scene takes their place.
    recordActivities();
    openReady(c.page);
    // Taken before the tap, while the map is still the running scene. Afterwards the pointer is
    // only compared, not followed.
    vt::Sprite* crayons = static_cast<vt::Sprite*>(&node("crayonsPicture"));
    tapNode(c.icon);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].project, c.project);
    EXPECT_EQ(opened[0].picture, crayons);
    EXPECT_TRUE(testkit::traceHas(R"("op":"replace","scene":"ProbeLayer","fade":1)"));
}

INSTANTIATE_TEST_SUITE_P(Icons, LevelScreenTapTest,
                         ::testing::Values(TapCase{"soccerIcon", 1, 4}, TapCase{"launcherIcon", 1, 8},
                                           TapCase{"piggyBankIcon", 1, 6}, TapCase{"calmJarIcon", 2, 9},
                                           TapCase{"frameIcon", 2, 1}, TapCase{"showpieceIcon", 2, 7},
                                           TapCase{"stampsIcon", 3, 10}, TapCase{"crayonsIcon", 3, 5},
                                           TapCase{"focusLightIcon", 3, 2}, TapCase{"tableLampIcon", 3, 3}),
                         testkit::CaseName());

TEST_F(LevelScreenTest, OverlappingIconsGoToTheEarlierInTheTapOrder) {
    recordActivities();
    struct Case {
        int page;
        // At forty times its size this icon also covers the tapped one, so both boxes contain the
        // tap and the order alone decides. Soccer grown over the piggy bank opens project 4, so
        // soccer is asked first.
        const char* grown; // scaled over the whole page
        const char* tapped;
        int expected;
    };
    const Case cases[] = {
        {3, "stampsIcon", "focusLightIcon", 2}, // stamps come last
        {3, "stampsIcon", "crayonsIcon", 5},
        {2, "frameIcon", "calmJarIcon", 1}, // the frame comes first
        {1, "soccerIcon", "piggyBankIcon", 4},
    };
    for (const Case& c : cases) {
        // The last tap left the map, so each round needs a new one. The opened list belongs to the
        // fixture and is emptied separately, or the count of one would fail from the second round
        // on.
        testkit::resetEngine();
        opened.clear();
        openReady(c.page);
        node(c.grown).setScale(40);
        tapNode(c.tapped);
        ASSERT_EQ(opened.size(), 1u) << c.tapped;
        EXPECT_EQ(opened[0].project, c.expected) << c.tapped;
    }
}

// The finished focus light stands behind the table lamp, its box over the top of the lamp's tube: a tap
// on the tube there is the lamp's, finished or not, and the light's own tube still opens the light.
TEST_F(LevelScreenTest, AfterTheFocusLightTheLampsTubeStillOpensTheLamp) {
    recordActivities();
    for (const bool lampFinished : {false, true}) {
        testkit::resetEngine();
        opened.clear();
        isExp2_1Completed = true;
        isExp2_2Completed = lampFinished;
        openReady(3);
        const vt::Rect lamp = node("tableLampIcon").worldBoundingBox();
        const vt::Rect light = node("focusLightIcon").worldBoundingBox();
        // The middle of the tube, a fifth of the lamp's height below its top.
        const vt::Vec2 tube{lamp.midX(), lamp.maxY() - lamp.size.height * 0.2f};
        // Without this overlap the tap would prove nothing about which icon wins, so the case
        // stops here if the artwork or positions change.
        ASSERT_TRUE(light.containsPoint(tube)) << "the light's box covers the lamp's tube";
        testkit::tap(tube.x, tube.y);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].project, 3) << (lampFinished ? "finished lamp" : "lamp");

        testkit::resetEngine();
        opened.clear();
        openReady(3);
        // A quarter of the width in from the light's right edge, at half its height. The check
        // that follows makes sure the lamp's box does not reach this point.
        const vt::Vec2 lightsTube{light.maxX() - light.size.width * 0.25f, light.midY()};
        ASSERT_FALSE(node("tableLampIcon").worldBoundingBox().containsPoint(lightsTube));
        testkit::tap(lightsTube.x, lightsTube.y);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].project, 2);
    }
}

TEST_F(LevelScreenTest, TapsOnNothingOnTheCrayonsPictureOrWhileSlidingOpenNothing) {
    recordActivities();
    openReady(3);
    tapNode("crayonsPicture");
    testkit::tap(700, 700);
    // 120 units are enough to page, and the drag ends after 0.1 s, well before the slide does.
    testkit::drag(300, 700, 420, 700, 0.1); // pages back; the strip is now moving
    // Read after the drag, so the tap lands on the lamp where it is now. With the earlier position
    // it could miss the icon and pass for the wrong reason.
    const vt::Vec2 lamp = onScreen("tableLampIcon");
    testkit::tap(lamp.x, lamp.y);
    EXPECT_TRUE(opened.empty());
}

TEST_F(LevelScreenTest, WithNothingFinishedNoBurstPlaysAndEveryRingShows) {
    // The calm jar was the last project entered but is not finished, and entering alone must not
    // set off a burst.
    WhichLevelOpen = 9;
    open(2);
    for (const char* icon : {"soccerIcon", "launcherIcon", "piggyBankIcon", "calmJarIcon", "frameIcon",
                             "showpieceIcon", "stampsIcon", "focusLightIcon", "tableLampIcon"})
        EXPECT_TRUE(ringShown(icon)) << icon;
    // The crayons icon has no ring at all, which is why it is missing from the list above.
    EXPECT_EQ(node("crayonsIcon").childByName("hintRing"), nullptr);
    EXPECT_FALSE(testkit::traceHas("particle_SFX.mp3"));
}

// Ties a project to the global flag that marks it finished and to the look it then takes. Flag
// names and project numbers do not run together: project 4 goes with isExp3Completed, projects 2
// and 3 with isExp2_1Completed and isExp2_2Completed.
struct FinishedCase {
    int project;
    bool* flag;
    const char* icon;
    const char* file;
    float x, y; // strip position after the finished look
    bool keepsAnimation;
    friend void PrintTo(const FinishedCase& c, std::ostream* os) { *os << "project" << c.project; }
};

class LevelScreenFinishedTest : public LevelScreenTest, public ::testing::WithParamInterface<FinishedCase> {};

TEST_P(LevelScreenFinishedTest, FinishedProjectsShowTheirFinishedLook) {
    const FinishedCase& c = GetParam();
    *c.flag = true;
    // Page 1 is opened for every project, also for icons on pages 2 and 3, because the finished
    // look does not depend on the page showing.
    open(1);
    vt::Node& icon = node(c.icon);
    EXPECT_EQ(icon.dumpFile(), c.file);
    EXPECT_FLOAT_EQ(icon.positionX(), c.x);
    EXPECT_FLOAT_EQ(icon.positionY(), c.y);
    EXPECT_FALSE(ringShown(c.icon));
    EXPECT_EQ(icon.numberOfRunningActions() > 0, c.keepsAnimation);
    // Nine icons can have a ring and one project is finished, so eight must be left: a flag hides
    // its own ring and no other.
    int ringsShown = 0;
    for (const char* other : {"soccerIcon", "launcherIcon", "piggyBankIcon", "calmJarIcon", "frameIcon",
                              "showpieceIcon", "stampsIcon", "focusLightIcon", "tableLampIcon"})
        ringsShown += ringShown(other) ? 1 : 0;
    EXPECT_EQ(ringsShown, 8);
}

// Project 5 is left out because the crayons have no ring and show the child's picture instead;
// they have cases of their own below. File names are compared exactly, including the space in the
// bottle's.
INSTANTIATE_TEST_SUITE_P(
    Projects, LevelScreenFinishedTest,
    ::testing::Values(
        FinishedCase{1, &isExp1Completed, "frameIcon", "LS_Sticker_Panda_.png", 1187, 546, false},
        FinishedCase{2, &isExp2_1Completed, "focusLightIcon", "LS_Potato_Red2.png", 2471, 504, false},
        FinishedCase{3, &isExp2_2Completed, "tableLampIcon", "LS_Potato_Yellow.png", 2448, 448, false},
        FinishedCase{4, &isExp3Completed, "soccerIcon", "LS_Maze-Box.png", 894, 382, true},
        FinishedCase{6, &isExp5Completed, "piggyBankIcon", "LS_Piggy-Bank.png", 470, 341, false},
        FinishedCase{7, &isExp6Completed, "showpieceIcon", "LS_Bundle.png", 1930, 487, false},
        FinishedCase{8, &isExp7Completed, "launcherIcon", "LS_Ball_Glass.png", 91, 263, false},
        FinishedCase{9, &isExp8Completed, "calmJarIcon", "LS_Rounded_Bottle .png", 1375, 477, false},
        FinishedCase{10, &isExp9Completed, "stampsIcon", "LS_BDay_Card.png", 2593, 180, true}),
    testkit::CaseName());

TEST_F(LevelScreenTest, FinishedCrayonsShowTheChildsPictureUntilTheFlagsAreCleared) {
    isExp4Completed = true;
    open(3);
    auto* crayons = static_cast<vt::Sprite*>(&node("crayonsPicture"));
    // The node stays the same sprite and takes over the picture's texture, so textures are
    // compared and not sprites.
    EXPECT_EQ(crayons->texture(), picture->texture());
    EXPECT_EQ(_sprt_pass->texture(), picture->texture());
    EXPECT_FLOAT_EQ(crayons->scaleX(), 1.0f);
    isExp4Completed = false;
    // Started directly and not through open, which would make a new picture. The node is then
    // looked up again, since the earlier pointer belongs to the scene before.
    run(LevelScreen::createScene(picture.get()));
    EXPECT_EQ(static_cast<vt::Sprite*>(&node("crayonsPicture"))->dumpFile(), "Exp_4_Pnl_Blank-paper.png");
}

// The child's drawing is larger than the blank paper; it shows whole inside the paper's frame.
TEST_F(LevelScreenTest, AFinishedDrawingShowsWholeInThePapersFrame) {
    vt::Image drawn(390, 293);
    drawn.fill({200, 30, 30, 255});
    // The image is moved into the texture and must not be used after this. The local pointer keeps
    // the sprite alive until the case ends.
    auto drawing = vt::Sprite::createWithTexture(vt::makeTexture(std::move(drawn), "drawing"));
    isExp4Completed = true;
    run(LevelScreen::createScene(drawing.get()));
    const vt::Rect shown = node("crayonsPicture").boundingBox();
    EXPECT_LE(shown.size.width, 220.5f);
    EXPECT_LE(shown.size.height, 170.5f);
    // The width sets the scale: 220 / 390 is about 0.564 and 170 / 293 about 0.580, and the
    // smaller one makes the drawing 220 by about 165.
    EXPECT_NEAR(shown.size.width, 220, 1) << "as large as the frame allows";
}

struct BurstCase {
    int project;
    bool* flag;
    int page;
    float x, y; // screen point of the burst
    friend void PrintTo(const BurstCase& c, std::ostream* os) { *os << "project" << c.project; }
};

class LevelScreenBurstTest : public LevelScreenTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(LevelScreenBurstTest, TheProjectJustFinishedIsCelebrated) {
    const BurstCase& c = GetParam();
    *c.flag = true;
    // A burst needs both the finished flag and this number to name the same project.
    WhichLevelOpen = c.project;
    open(c.page);
    EXPECT_FLOAT_EQ(node("starBurst").positionX(), c.x);
    EXPECT_FLOAT_EQ(node("starBurst").positionY(), c.y);
    // One line means that the sound played once and that no other project was celebrated with it.
    EXPECT_EQ(testkit::traceLines("particle_SFX.mp3").size(), 1u);
}

// Bursts on the strip's icons are the strip position less the page's offset, such as 1930 - 1024 =
// 906 for the showpiece. The focus light and the lamp share one point, 415 by 449.
INSTANTIATE_TEST_SUITE_P(Projects, LevelScreenBurstTest,
                         ::testing::Values(BurstCase{9, &isExp8Completed, 2, 1375 - 1024, 477},
                                           BurstCase{7, &isExp6Completed, 2, 1930 - 1024, 487},
                                           BurstCase{4, &isExp3Completed, 1, 894, 382},
                                           BurstCase{2, &isExp2_1Completed, 3, 415, 449},
                                           BurstCase{3, &isExp2_2Completed, 3, 415, 449},
                                           BurstCase{5, &isExp4Completed, 3, 160, 633}),
                         testkit::CaseName());

// The jar is finished, but project 4 was entered last and is not, so neither is celebrated.
TEST_F(LevelScreenTest, AFinishedProjectOtherThanTheLastEnteredGetsNoBurst) {
    isExp8Completed = true;
    WhichLevelOpen = 4;
    open(2);
    EXPECT_FALSE(testkit::traceHas("particle_SFX.mp3"));
}

TEST_F(LevelScreenTest, BackButtonReplacesWithTheMainScreen) {
    openReady(2);
    tapNode("mapBackButton");
    EXPECT_TRUE(testkit::traceHas(R"("op":"replace","scene":"Main_Screen","fade":1)"));
}

TEST_F(LevelScreenTest, BackKeyPushesTheMainScreenOnceFromTwoSeconds) {
    open(1);
    // 1.5 s is too early for the key, and 1.5 + 0.6 = 2.1 s is just late enough.
    testkit::advance(1.5);
    testkit::backKey();
    EXPECT_FALSE(testkit::traceHas("\"op\":\"push\""));
    testkit::advance(0.6);
    // Fetched before the key press, while the map is still the running scene.
    auto* screen = layer<LevelScreen>();
    testkit::backKey();
    EXPECT_FALSE(screen->isKeyHandlingEnabled());
    // No time passes between the two presses, so it is the key handling switched off by the first
    // that keeps a second screen from being pushed.
    testkit::backKey();
    const auto pushed = testkit::traceLines("\"op\":\"push\"");
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_NE(pushed[0].find(R"("scene":"Main_Screen","fade":0.5)"), std::string::npos) << pushed[0];
}

} // namespace
