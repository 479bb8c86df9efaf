/*
 * Drives the card that introduces a project, and the bare activity that shows this card for a
 * project without a registered craft. The project number reaches the card through the global
 * WhichTextOpen, so it must be set before the card is created. A layer beneath the card counts the
 * touches that get through, which shows whether the card swallows them. Much depends on time:
 * Continue works from one second and the back key from two, so the tests step the clock to either
 * side of those moments. The activity tests read the game's globals and the trace to see what
 * opening a project or leaving it did.
 */
#include "screens/StartScreen.h"
#include "activity/IntroOnlyActivity.h"
#include "tests/screens/GameFixture.h"
#include "tests/support/CaseName.h"

namespace {

// An activity stand-in that hosts the card and counts the touches that reach it.
class HostLayer : public vt::Layer {
  public:
    // The host listens for touches itself and the card lies above it at kOverlayZ, so began is
    // reached only by a touch that the card lets through.
    void setUp() {
        listenForTouches(this, &HostLayer::began, &HostLayer::moved, &HostLayer::ended);
        card = addChild(StartScreen::create(), StartScreen::kOverlayZ);
    }
    bool began(const vt::Touch&) {
        // Counted at the start of a touch only, so a whole tap adds one.
        ++touches;
        return true;
    }
    void moved(const vt::Touch&) {}
    void ended(const vt::Touch&) {}

    // Null until setUp() has run. Continue takes the card out of the tree, so a test must not
    // follow this pointer after that.
    StartScreen* card = nullptr;
    int touches = 0;
};

class StartScreenTest : public gametest::GameFixture {
  protected:
    HostLayer* openCard(int project) {
        // StartScreen::create() takes no project, so the global has to hold it before setUp()
        // makes the card.
        WhichTextOpen = project;
        auto scene = vt::Scene::create();
        HostLayer* host = scene->addChild(std::make_shared<HostLayer>());
        host->setUp();
        run(scene);
        return host;
    }
    std::string title() { return static_cast<vt::Label&>(node("titleLabel")).string(); }
    void tapContinue() {
        const vt::Rect box = node("continueButton").worldBoundingBox();
        testkit::tap(box.midX(), box.midY());
    }
};

struct TitleCase {
    int project;
    const char* title;
    // GoogleTest finds this by argument-dependent lookup and prints a case as project6, say,
    // instead of the raw bytes of the struct.
    friend void PrintTo(const TitleCase& c, std::ostream* os) { *os << "project" << c.project; }
};

class StartScreenTitleTest : public StartScreenTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(StartScreenTitleTest, ShowsTheTitleOfTheProject) {
    openCard(GetParam().project);
    EXPECT_EQ(title(), GetParam().title);
}

// Projects 1 to 10 have titles of their own. The cases 0 and 11 lie just outside that range and
// fall back to the title of project 8, so a number out of range still gives a readable card.
INSTANTIATE_TEST_SUITE_P(Titles, StartScreenTitleTest,
                         ::testing::Values(TitleCase{1, "Make a cute photo frame\nfrom a jar cap"},
                                           TitleCase{2, "Make a focus light from\na used potato chips tube"},
                                           TitleCase{3, "Make a table lamp from\na used potato chips tube"},
                                           TitleCase{4, "Make a soccer ground\nfrom an empty pizza box"},
                                           TitleCase{5, "Recycle old broken\ncrayons"},
                                           TitleCase{6, "Make a piggy bank from\nan empty plastic bottle"},
                                           TitleCase{7, "Make a showpiece from\nan empty tissue paper tube"},
                                           TitleCase{8, "Make a ball launcher\nfrom a disposable glass"},
                                           TitleCase{9, "Make a calm-down jar\nfrom an old glass jar"},
                                           TitleCase{10, "Make paint stamps\nfrom used bottle caps"},
                                           TitleCase{0, "Make a ball launcher\nfrom a disposable glass"},
                                           TitleCase{11, "Make a ball launcher\nfrom a disposable glass"}),
                         testkit::CaseName());

TEST_F(StartScreenTest, TheBackdropSwallowsEveryTouchWhileTheCardIsUp) {
    HostLayer* host = openCard(6);
    // Just past the second during which input is off. Earlier taps would be dropped anyway and
    // would prove nothing about the backdrop.
    testkit::advance(1.05);
    for (auto [x, y] : {std::pair{20.0f, 20.0f}, {512.0f, 384.0f}, {1000.0f, 700.0f}})
        testkit::tap(x, y);
    EXPECT_EQ(host->touches, 0);
    EXPECT_NE(host->card->parent(), nullptr);
}

TEST_F(StartScreenTest, ContinueWorksFromOneSecondAndRemovesTheCardAtOnce) {
    HostLayer* host = openCard(9);
    EXPECT_FALSE(vt::Director::instance().isInputEnabled());
    testkit::advance(0.5);
    tapContinue();
    EXPECT_NE(testkit::findNode("introBoard"), nullptr);
    // 0.5 and 0.55 make 1.05 seconds, so the same tap that did nothing before now lands after
    // input is back on.
    testkit::advance(0.55);
    tapContinue();
    EXPECT_EQ(testkit::findNode("introBoard"), nullptr);
    EXPECT_EQ(testkit::findNode("titleLabel"), nullptr);
    // A tap in the middle now reaches the host. The count of exactly 1 also shows that neither tap
    // on Continue went through to it.
    testkit::tap(512, 384);
    EXPECT_EQ(host->touches, 1);
}

TEST_F(StartScreenTest, BackKeyOnlySwitchesTheCardsKeysOff) {
    HostLayer* host = openCard(3);
    testkit::advance(2.1);
    ASSERT_TRUE(host->card->isKeyHandlingEnabled());
    testkit::backKey();
    EXPECT_FALSE(host->card->isKeyHandlingEnabled());
    EXPECT_NE(testkit::findNode("introBoard"), nullptr);
}

class IntroOnlyActivityTest : public gametest::GameFixture {
  protected:
    void open(int project) {
        // The fixture keeps the sprite alive, because createScene() gets only a raw pointer and
        // the tests compare textures with it afterwards.
        picture = vt::Sprite::create("Exp_4_Pnl_Blank-paper.png");
        run(IntroOnlyActivity::createScene(project, picture.get()));
    }
    std::shared_ptr<vt::Sprite> picture;
};

TEST_F(IntroOnlyActivityTest, AProjectWithoutItsCraftShowsItsCardAndSetsItsGlobals) {
    // A marker that neither project would write: it is still 4 after opening project 1 and becomes
    // 9 as soon as project 9 opens.
    WhichLevelOpen = 4;
    open(1);
    EXPECT_EQ(runningSceneName(), "IntroOnlyActivity");
    EXPECT_EQ(static_cast<vt::Label&>(node("titleLabel")).string(), StartScreen::titleFor(1));
    EXPECT_EQ(node("introOverlay").localZOrder(), 1569325056);
    EXPECT_EQ(WhichTextOpen, 1);
    EXPECT_EQ(isSelectedLevel, 2);
    EXPECT_EQ(WhichLevelOpen, 4); // the photo frame records itself only when finished
    ASSERT_NE(_sprt_Exp1, nullptr);
    EXPECT_EQ(_sprt_Exp1->texture(), picture->texture());

    open(9);
    EXPECT_EQ(WhichLevelOpen, 9);
    EXPECT_EQ(isSelectedLevel, 2);
}

TEST_F(IntroOnlyActivityTest, BackKeyPushesTheMapOnceFromTwoSeconds) {
    open(5);
    testkit::advance(1.5);
    testkit::backKey();
    EXPECT_FALSE(testkit::traceHas("\"op\":\"push\""));
    // 1.5 and 0.6 make 2.1 seconds, past the two at which the key starts to work. It is pressed
    // twice, yet only one push may appear in the trace.
    testkit::advance(0.6);
    testkit::backKey();
    testkit::backKey();
    const auto pushed = testkit::traceLines("\"op\":\"push\"");
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_NE(pushed[0].find(R"("scene":"LevelScreen","fade":0.5)"), std::string::npos) << pushed[0];
    ASSERT_NE(_sprt_pass, nullptr);
    EXPECT_EQ(_sprt_pass->texture(), picture->texture());
}

TEST_F(IntroOnlyActivityTest, UnregisteredProjectsOpenTheIntroOnlyActivity) {
    // Numbers outside 1 to 10 give no scene at all, whereas the card's title falls back to project
    // 8 for them.
    EXPECT_EQ(game::createActivityScene(0, nullptr), nullptr);
    EXPECT_EQ(game::createActivityScene(11, nullptr), nullptr);
    auto scene = game::createActivityScene(7, nullptr);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->layerClassName(), "IntroOnlyActivity");
    // Recording starts after the first scene for project 7 was made, so opened holds only the
    // second one.
    recordActivities();
    game::createActivityScene(7, nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].project, 7);
}

} // namespace
