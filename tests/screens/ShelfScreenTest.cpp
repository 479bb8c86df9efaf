// The child's shelf driven headless: what it shows of the shelf and the drawings folder, the crafts it
// opens, the drawings it shows large, its pages and the way back; and, through two runs of the game,
// a craft and a drawing made in an earlier run.

#include "screens/ShelfScreen.h"
#include "CraftApp.h"
#include "app/ChildDrawings.h"
#include "app/Shelf.h"
#include "crafts/CraftRegistry.h"
#include "crafts/Exp_4Drawings.h"
#include "engine/core/Log.h"
#include "engine/platform/Runner.h"
#include "engine/render/Png.h"
#include "engine/settings/Settings.h"
#include "tests/screens/GameFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The fixture gives each test an empty drawings folder of its own, and TearDown unhooks it in the
// order its users need: first the source and the drawings folder, then the shelf, and only then
// the files on disk.
class ShelfScreenTest : public gametest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The process id keeps test programs running side by side out of each other's folders, and
        // remove_all clears whatever an earlier process with the same id left there.
        folder = fs::temp_directory_path() / ("vorlentide_shelfscreen_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "drawings");
        // The lambda reads folder through this, so the source must be taken away in TearDown
        // before the fixture is destroyed.
        game::setDrawingsFolderSource([this] { return folder / "drawings"; });
    }
    void TearDown() override {
        game::setDrawingsFolderSource(nullptr);
        crayons::setDrawingsFolder({});
        game::Shelf::instance().close();
        fs::remove_all(folder);
        GameFixture::TearDown();
    }
    // Writes count pictures whose names differ only in the last two digits, for example 14 files
    // ending in 00 to 13. The tests call it before open(), so the files are there when the screen
    // is built. A failed ASSERT here leaves only this helper, not the test that called it.
    void keepDrawings(int count) {
        vt::Image picture(390, 293);
        for (int i = 0; i < count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "crayons_2027-01-05_10-00-%02d.png", i);
            ASSERT_TRUE(vt::savePng((folder / "drawings" / name).string(), picture));
        }
    }
    // Moves time on by 1.1 seconds before handing back the layer, so that the taps of a test come
    // after the scene's opening and not in its first frame.
    ShelfScreen* open() {
        run(ShelfScreen::createScene());
        testkit::advance(1.1);
        return layer<ShelfScreen>();
    }
    fs::path folder;
};

TEST_F(ShelfScreenTest, AnEmptyShelfShowsTenEmptyPlacesAndNoFrames) {
    ShelfScreen* shelf = open();
    for (int place = 0; place < 10; ++place)
        EXPECT_EQ(node("shelfCrafts[" + std::to_string(place) + "]").dumpFile(), "shelf_spot.png") << place;
    EXPECT_EQ(shelf->drawingsShown(), 0);
    EXPECT_FALSE(node("drawingsNext").isVisible());
    testkit::tap(146, 640);
    // The wait gives a scene change time to happen; a check right after the tap could miss one
    // that is still on its way.
    testkit::advance(1.5);
    EXPECT_EQ(runningSceneName(), "ShelfScreen") << "an empty place opens nothing";
}

TEST_F(ShelfScreenTest, AFinishedCraftShowsItsPictureAndOpensItsActivity) {
    // The recorder is in place before the tap, so the activity opened by it ends up in opened with
    // its project number.
    recordActivities();
    game::Shelf::instance().recordFinish(9); // the calm-down jar, place 8
    open();
    // Projects count from 1 and places from 0: project 9 sits at shelfCrafts[8], while its picture
    // keeps the project number.
    EXPECT_EQ(node("shelfCrafts[8]").dumpFile(), "After_9.png");
    EXPECT_EQ(node("shelfCrafts[0]").dumpFile(), "shelf_spot.png");
    const vt::Rect box = node("shelfCrafts[8]").boundingBox();
    testkit::tap(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    testkit::advance(1.5);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].project, 9);
}

TEST_F(ShelfScreenTest, TwelveDrawingsHangOnAPageAndMorePageOn) {
    // Fourteen drawings fill page 0 with twelve and leave two for page 1, so one test meets a full
    // page, a partly filled one and both ends of the paging.
    keepDrawings(14);
    ShelfScreen* shelf = open();
    EXPECT_EQ(shelf->drawingsShown(), 12);
    EXPECT_FALSE(node("drawingsPrevious").isVisible());
    ASSERT_TRUE(node("drawingsNext").isVisible());
    testkit::tap(992, 163);
    EXPECT_EQ(shelf->drawingsPage(), 1);
    EXPECT_EQ(shelf->drawingsShown(), 2);
    EXPECT_FALSE(node("drawingsNext").isVisible());
    testkit::tap(32, 163);
    EXPECT_EQ(shelf->drawingsPage(), 0);
}

TEST_F(ShelfScreenTest, ADrawingIsSeenLargeUntilTheNextTouch) {
    keepDrawings(2);
    ShelfScreen* shelf = open();
    testkit::tap(137, 226);
    ASSERT_TRUE(shelf->isViewingDrawing());
    // Viewing begins with the tap, but the size is measured half a second later. The saved
    // pictures are 390 wide, so a box wider than 700 means the drawing is shown at well over its
    // own size.
    testkit::advance(0.5);
    EXPECT_GT(node("viewedDrawing").boundingBox().size.width, 700.0f);
    testkit::tap(512, 384);
    EXPECT_FALSE(shelf->isViewingDrawing());
}

TEST_F(ShelfScreenTest, BackButtonAndBackKeyLeadHome) {
    open();
    testkit::tap(972, 712);
    testkit::advance(1.0);
    EXPECT_EQ(runningSceneName(), "Main_Screen");
    open();
    // Together with the 1.1 seconds in open() this makes 2.1 seconds before the back key, whereas
    // the back button above is tapped after 1.1.
    testkit::advance(1.0);
    testkit::backKey();
    testkit::advance(1.0);
    EXPECT_EQ(runningSceneName(), "Main_Screen");
}

// Two runs of the whole game with one settings folder (which then holds the shelf too).
class ShelfAcrossRuns : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("vorlentide_shelfruns_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "settings");
        crayons::setDrawingsFolder(folder / "drawings");
    }
    void TearDown() override {
        crayons::setDrawingsFolder({});
        // The settings object is shared by the whole process and outlives the test. Opening it on
        // a folder that was never made lets go of this test's values before its files are deleted.
        vt::Settings::instance().open((folder / "none").string());
        game::resetGameState();
        fs::remove_all(folder);
    }
    // Plays one whole run from a script and returns its trace, line by line. The runs share a
    // process, so the game state is reset and the crafts are registered again first; otherwise a
    // run could see what the one before left in memory.
    std::vector<std::string> play(const std::string& script) {
        game::resetGameState();
        crafts::registerAll();
        vt::LaunchOptions options;
        options.headless = true;
        options.scriptFile = script;
        options.traceFile = (folder / "trace.jsonl").string();
        options.settingsDir = (folder / "settings").string();
        options.assetsDir = VT_BINARY_DIR "/assets";
        options.seed = 7;
        CraftApp app;
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_EQ(vt::runApplication(app, options), 0);
        std::vector<std::string> lines;
        std::ifstream in(options.traceFile);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::string shelfDump() {
        const fs::path script = folder / "shelf.txt";
        // The unnamed stream closes at the end of the statement, so the script is complete on disk
        // before play() reads it. It waits out the start, taps the shelf button, lets the shelf
        // open, then dumps the scene and quits.
        std::ofstream(script) << "wait 10.5\ntap 800 330\nwait 2.5\ndump\nquit\n";
        // Gives back the first dump taken on the shelf, or an empty string when the tap led
        // elsewhere.
        for (const std::string& line : play(script.string()))
            if (line.find("\"event\":\"dump\",\"scene\":\"ShelfScreen\"") != std::string::npos) return line;
        return "";
    }
    fs::path folder;
};

TEST_F(ShelfAcrossRuns, TheShelfShowsACraftAndADrawingMadeInAnEarlierRun) {
    EXPECT_EQ(shelfDump().find("After_5.png"), std::string::npos) << "nothing on the shelf yet";
    play(VT_SOURCE_DIR "/scripts/playthrough_exp4.txt"); // the crayons: a craft and a drawing
    const std::string dump = shelfDump();
    ASSERT_FALSE(dump.empty()) << "the main screen's shelf button opens the shelf";
    EXPECT_NE(dump.find("\"name\":\"shelfCrafts[4]\",\"parent\":null,\"file\":\"After_5.png\""),
              std::string::npos)
        << dump.substr(0, 600);
    EXPECT_NE(dump.find("\"name\":\"drawingPictures[0]\""), std::string::npos)
        << "the drawing hangs in a frame";
    EXPECT_NE(dump.find("\"finished\":[5]"), std::string::npos);
}

TEST_F(ShelfAcrossRuns, ADamagedShelfFileStartsEmptySaysOneLineAndIsKeptUntilTheNextFinish) {
    const fs::path file = folder / "settings" / game::Shelf::kFileName;
    // One good line followed by one that cannot be read: the first must still count as finished 9.
    // The hex escape \x02 ends at the g, which is not a hex digit.
    const std::string damaged = "finished 9\n\x01\x02garbage\xff\n";
    std::ofstream(file, std::ios::binary) << damaged;
    // The warning count runs on through the whole process, so only the difference across the run
    // says anything.
    const int before = vt::log::warningCount();
    const std::string dump = shelfDump();
    EXPECT_EQ(vt::log::warningCount() - before, 1) << "one line says so";
    EXPECT_NE(dump.find("\"finished\":[9]"), std::string::npos) << "what can be read is kept";
    EXPECT_EQ(testkit::readFile(file), damaged) << "not written without a new finish";

    std::ofstream(file, std::ios::binary) << "\x89PNG\r\n\x1a\n\xff\xfe\xfd";
    const std::string unreadable = shelfDump();
    EXPECT_NE(unreadable.find("\"finished\":[]"), std::string::npos) << "nothing readable: an empty shelf";

    play(VT_SOURCE_DIR "/scripts/playthrough_exp8.txt"); // the calm-down jar
    // A new finish writes the shelf file afresh without the unreadable bytes, unlike the settings
    // file, which keeps the lines it cannot read.
    EXPECT_EQ(testkit::readFile(file).find("\xff\xfe"), std::string::npos);
    EXPECT_NE(testkit::readFile(file).find("finished 9"), std::string::npos) << "the new finish is written";
}

} // namespace
