// The grown-ups' corner driven headless: its gate, the sound levels and the gentle switch, the
// drawings (deleted for good after a confirmation), the cards and the way back.

#include "screens/GrownUpsCorner.h"
#include "app/ChildDrawings.h"
#include "app/GrownUpsChoices.h"
#include "app/Language.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Png.h"
#include "engine/settings/Settings.h"
#include "screens/Main_Screen.h"
#include "tests/screens/GameFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Keeps the drawings and the settings of each case in one temporary folder, so a case starts with
// no drawings and default settings. The process id in the folder's name keeps test processes
// running side by side from clearing each other's files.
class GrownUpsCornerTest : public gametest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        folder = fs::temp_directory_path() / ("vorlentide_corner_" + std::to_string(getpid()));
        // Clears whatever a stopped run with the same process id left behind; a folder that does
        // not exist is no error here.
        fs::remove_all(folder);
        fs::create_directories(folder / "drawings");
        // The source captures this fixture and reads its folder when called, so TearDown must
        // unset it before the fixture is destroyed.
        game::setDrawingsFolderSource([this] { return folder / "drawings"; });
        // Has to be read before the store is opened on the test's folder, or TearDown would hand
        // back the temporary path.
        previousSettings = vt::Settings::instance().folder();
        vt::Settings::instance().open((folder / "settings").string());
    }
    void TearDown() override {
        game::setDrawingsFolderSource(nullptr);
        // Later cases in this process read the store as it was.
        vt::Settings::instance().open(previousSettings.empty() ? (folder / "none").string()
                                                               : previousSettings);
        fs::remove_all(folder);
        GameFixture::TearDown();
    }
    // Saves count blank drawings dated the 1st, the 2nd and so on, so the highest number is the
    // newest. The day is a fixed 0 and one digit, so count stays within 9. A failed save ends this
    // helper only, not the case that called it.
    void keepDrawings(int count) {
        vt::Image picture(390, 293);
        for (int i = 1; i <= count; ++i)
            ASSERT_TRUE(vt::savePng(
                (folder / "drawings" / ("crayons_2027-01-0" + std::to_string(i) + "_10-00-00.png")).string(),
                picture));
    }
    // Shows the closed gate, ready for touches. The pointer belongs to the running scene and must
    // not be used after another scene or a reset replaces it.
    GrownUpsCorner* openGate() {
        run(GrownUpsCorner::createScene());
        testkit::advance(1.1); // input comes on after 1 s
        return layer<GrownUpsCorner>();
    }
    // Holds the gate's button a tenth of a second longer than needed and lets go. Gate and corner
    // are one layer, so the pointer from openGate stays good. Nothing is checked here: a gate that
    // stays shut shows up in the caller's own checks.
    GrownUpsCorner* openCorner() {
        GrownUpsCorner* corner = openGate();
        testkit::down(512, 392);
        testkit::advance(GrownUpsCorner::kHoldSeconds + 0.1);
        testkit::up(512, 392);
        return corner;
    }
    fs::path folder;
    std::string previousSettings;
};

TEST_F(GrownUpsCornerTest, TheGateHoldsAgainstTapsAndSlidesAndOpensOnTheHold) {
    GrownUpsCorner* corner = openGate();
    // Five quick touches in a row show that separate presses do not add up to one hold.
    for (int i = 0; i < 5; ++i) {
        testkit::tap(512, 392);
        testkit::advance(0.2);
    }
    EXPECT_FALSE(corner->isOpen()) << "taps do not open it";

    testkit::down(512, 392);
    testkit::advance(2.5);
    testkit::up(512, 392);
    // The ring needs this time to run back to zero before its percentage is read.
    testkit::advance(1.0);
    EXPECT_FALSE(corner->isOpen()) << "a hold of 2.5 s is not enough";
    EXPECT_FLOAT_EQ(dynamic_cast<vt::ProgressTimer&>(node("gateRing")).percentage(), 0.0f)
        << "the ring drains";

    // The finger is down for 1.5 + 2.0 = 3.5 s in all, longer than the hold, so only the slide can
    // keep the gate shut.
    testkit::down(512, 392);
    testkit::advance(1.5);
    testkit::move(512, 600); // the finger slides off the button
    testkit::advance(2.0);
    testkit::up(512, 600);
    EXPECT_FALSE(corner->isOpen()) << "a finger that slides off lets go";

    testkit::down(512, 392);
    // 2.9 s is just short and 2.9 + 0.2 = 3.1 s just past, which pins the limit near three
    // seconds. The gate opens with the finger still down, not on its release.
    testkit::advance(2.9);
    EXPECT_FALSE(corner->isOpen());
    testkit::advance(0.2);
    EXPECT_TRUE(corner->isOpen()) << "three seconds' hold opens it";
    testkit::up(512, 392);
    EXPECT_EQ(testkit::findNode("gateButton"), nullptr);
    EXPECT_NE(testkit::findNode("musicSlider"), nullptr) << "the corner opens on the sound page";
}

TEST_F(GrownUpsCornerTest, TheBackKeyAndTheCloseButtonLeadToTheMainScreen) {
    // The first round leaves from the closed gate, the second from the open corner; both must lead
    // to the same place.
    for (const bool fromCorner : {false, true}) {
        fromCorner ? openCorner() : openGate();
        // At the gate 1.1 s have already passed, so this makes 2.1 s, just beyond the back key's
        // delay.
        testkit::advance(1.0); // the back key from 2 s
        testkit::backKey();
        testkit::advance(1.0);
        EXPECT_EQ(runningSceneName(), "Main_Screen") << (fromCorner ? "corner" : "gate");
    }
    openCorner();
    testkit::tap(960, 706);
    testkit::advance(1.0);
    EXPECT_EQ(runningSceneName(), "Main_Screen");
}

TEST_F(GrownUpsCornerTest, TheGentleSwitchIsKeptInTheSettings) {
    EXPECT_FALSE(game::gentleMode()) << "off by default";
    openCorner();
    testkit::tap(91, 540); // the gentle page
    EXPECT_EQ(node("gentleSwitch").dumpFile(), "corner_toggle_off.png");
    testkit::tap(910, 560);
    EXPECT_TRUE(game::gentleMode());
    EXPECT_EQ(node("gentleSwitch").dumpFile(), "corner_toggle_on.png");
    // A second store opened on the same folder has to find the value too, so the check does not
    // rest on what the shared store holds in memory.
    vt::Settings again;
    again.open((folder / "settings").string());
    EXPECT_TRUE(again.getBool(game::kGentleModeKey));
}

TEST_F(GrownUpsCornerTest, ASliderSetsItsLevelAndTheMusicFollows) {
    openCorner();
    // Music at the middle of its track (465 to 865).
    testkit::drag(865, 540, 665, 540, 0.3);
    EXPECT_NEAR(game::musicLevel(), 0.5f, 0.02f);
    // The player's volume is 0.15 times the level, so half way gives 0.075.
    EXPECT_NEAR(vt::Audio::instance().musicVolume(), 0.15f * 0.5f, 0.005f);
    EXPECT_EQ(dynamic_cast<vt::Label&>(node("musicValue")).string(), "50 %");
    vt::Settings again;
    again.open((folder / "settings").string());
    // The 1 is the fallback for a missing key; it lies far from 0.5, so a level that was not saved
    // fails here.
    EXPECT_NEAR(again.getNumber(game::kMusicLevelKey, 1), 0.5, 0.02);
    EXPECT_NEAR(game::musicOnVolume(), 0.075f, 0.005f) << "the switches turn music back on at this level";
}

TEST_F(GrownUpsCornerTest, ADeletedDrawingIsGoneAfterARestart) {
    keepDrawings(3);
    GrownUpsCorner* corner = openCorner();
    testkit::tap(91, 430); // drawings
    // Thumbnails count from 0, so three drawings end at thumbs[2] and thumbs[3] must not exist.
    ASSERT_NE(testkit::findNode("thumbs[2]"), nullptr);
    EXPECT_EQ(testkit::findNode("thumbs[3]"), nullptr);
    testkit::tap(320, 500); // the newest, 03
    ASSERT_NE(testkit::findNode("viewedDrawing"), nullptr) << "seen large";
    testkit::tap(497, 120); // delete
    ASSERT_TRUE(corner->isAsking());
    testkit::tap(677, 290); // no
    EXPECT_EQ(game::listDrawings().size(), 3u) << "nothing goes without a yes";

    // The refusal is followed by the whole path again, from the thumbnail through the large view
    // to the question.
    testkit::tap(320, 500);
    testkit::tap(497, 120);
    testkit::tap(517, 290); // yes
    EXPECT_FALSE(corner->isAsking());
    EXPECT_FALSE(fs::exists(folder / "drawings" / "crayons_2027-01-03_10-00-00.png"));
    EXPECT_EQ(testkit::findNode("thumbs[2]"), nullptr);

    // A new run of the game reads the folder afresh.
    testkit::resetEngine();
    GrownUpsCorner* again = openCorner();
    (void)again;
    testkit::tap(91, 430);
    EXPECT_NE(testkit::findNode("thumbs[1]"), nullptr);
    EXPECT_EQ(testkit::findNode("thumbs[2]"), nullptr);
    EXPECT_EQ(game::listDrawings().size(), 2u);
}

TEST_F(GrownUpsCornerTest, DeleteAllAsksFirstAndKeepsOtherFiles) {
    keepDrawings(4);
    // The unnamed stream closes at the end of its statement, so the file is complete before the
    // corner lists the folder.
    std::ofstream(folder / "drawings" / "notes.txt") << "not a drawing";
    std::ofstream(folder / "drawings" / ".crayons_1.png.part") << "a save in progress";
    GrownUpsCorner* corner = openCorner();
    testkit::tap(91, 430);
    testkit::tap(270, 110);
    ASSERT_TRUE(corner->isAsking());
    testkit::tap(517, 290);
    EXPECT_TRUE(game::listDrawings().empty());
    EXPECT_TRUE(fs::exists(folder / "drawings" / "notes.txt"));
    EXPECT_TRUE(fs::exists(folder / "drawings" / ".crayons_1.png.part"));
    EXPECT_NE(testkit::findNode("drawingsEmpty"), nullptr);
}

TEST_F(GrownUpsCornerTest, TheFolderIsCopiedAndOpenedWithoutAShell) {
    keepDrawings(1);
    openCorner();
    testkit::tap(91, 430);
    testkit::tap(400, 110);
    // The closing quote after the path makes sure that the whole folder, and nothing behind it, is
    // the argument.
    EXPECT_TRUE(testkit::traceHas("\"event\":\"shell\",\"op\":\"copy\",\"arg\":\"" +
                                  (folder / "drawings").string() + "\""));
    testkit::tap(530, 110);
    EXPECT_TRUE(testkit::traceHas("\"event\":\"shell\",\"op\":\"open\",\"arg\":\"" +
                                  (folder / "drawings").string() + "\""));
}

TEST_F(GrownUpsCornerTest, ACardOpensFromTheCardsFolderOrSaysItIsMissing) {
    openCorner();
    testkit::tap(91, 320);       // cards
    testkit::tap(256, 525 - 78); // the photo frame's card
    // Whether the cards exist depends on the build, so the case accepts either outcome and takes
    // the booklet as the sign that they were made.
    const bool made = fs::exists(fs::path(VT_BINARY_DIR) / "cards" / "A4" / "booklet.pdf");
    if (made)
        EXPECT_TRUE(testkit::traceHas("cards/A4/exp1.pdf"));
    else
        EXPECT_NE(dynamic_cast<vt::Label&>(node("cardsNotice")).string().find("not made"), std::string::npos);
}

// Installed, the assets are in share/vorlentide and the cards in share/doc/vorlentide/cards, made in
// every language: the corner opens the card in the child's language, else the English one.
TEST_F(GrownUpsCornerTest, AnInstalledGameOpensTheCardInTheChildsLanguage) {
    // The asset root is shared by the whole process; it is kept here and set back at the end for
    // later cases.
    const std::string assets = vt::Assets::instance().root();
    const fs::path share = folder / "share";
    fs::create_directories(share);
    // A link stands in for copying the assets. Its target must be absolute, because a relative one
    // would be looked up from the link's own folder.
    fs::create_directory_symlink(fs::absolute(assets), share / "vorlentide");
    const fs::path cards = share / "doc" / "vorlentide" / "cards";
    // Only Russian gets a card of its own. Hindi has none, so its case has to fall back to
    // cards/A4/exp1.pdf.
    for (const fs::path& file :
         {cards / "A4" / "booklet.pdf", cards / "A4" / "exp1.pdf", cards / "ru" / "A4" / "exp1.pdf"}) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "%PDF-1.5\n";
    }
    vt::Assets::instance().setRoot((share / "vorlentide").string());
    struct Case {
        const char* language;
        fs::path opened;
    };
    for (const Case& c :
         {Case{"ru", cards / "ru" / "A4" / "exp1.pdf"}, Case{"hi", cards / "A4" / "exp1.pdf"}}) {
        SCOPED_TRACE(c.language);
        game::useLanguage(c.language);
        openCorner();
        testkit::tap(91, 320);       // cards
        testkit::tap(256, 525 - 78); // the photo frame's card
        // The trace may still hold the earlier round's line, but the two full paths differ, so
        // Russian's card cannot pass for Hindi's.
        EXPECT_TRUE(testkit::traceHas("\"op\":\"open\",\"arg\":\"" + c.opened.string() + "\""));
    }
    game::resetLanguage();
    vt::Assets::instance().setRoot(assets);
}

} // namespace
