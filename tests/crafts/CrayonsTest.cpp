// The recycled crayons made by touches: the countdown, the releases, the tray that counts each crayon
// once, strokes kept to the sheet, and the drawing handed on upright and kept on disk.

#include "tests/crafts/CrayonsMoves.h"

#include "engine/core/Log.h"
#include "engine/render/Png.h"
#include "engine/scene/Label.h"

#include <csignal>
#include <fstream>
#include <sys/resource.h>

#include <unistd.h>

namespace activitytest {
namespace {

namespace fs = std::filesystem;

std::string labelText(const std::string& node) {
    return dynamic_cast<vt::Label*>(testkit::findNode(node))->string();
}

bool hasInk(const vt::Image& image, int fromRow, int toRow) {
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const vt::Color4B p = image.pixel(x, y);
            // Crayon colours, not the white sheet or its brown outline.
            if (p.a > 200 && p.b > 200 && p.r < 120) return true;
        }
    return false;
}

TEST_F(CrayonsTest, TheCountdownAlwaysShowsTwoDigitsAndThePopupClosesFiveSecondsAfterIt) {
    startPastIntro();
    makeStepsBefore(5);
    makeStep(5);
    ASSERT_EQ(craft_->currentPhase(), 6);
    EXPECT_TRUE(inputOn()) << "input stays on while the tray bakes";
    struct Tick {
        double at;
        const char* text;
    };
    double now = 0;
    for (const Tick tick :
         {Tick{0.5, "00:15"}, Tick{1.05, "00:14"}, Tick{6.05, "00:09"}, Tick{15.05, "00:00"}}) {
        testkit::advance(tick.at - now);
        now = tick.at;
        EXPECT_EQ(labelText("timerLabel"), tick.text) << tick.at << " s after the drop";
    }
    EXPECT_EQ(count("Timer_Sound.mp3"), 15);
    EXPECT_EQ(testkit::findNode("ovenButton")->dumpFile(), "Exp_4_Close_oven_red.png");
    EXPECT_GT(testkit::findNode("ovenBackdrop")->scaleX(), 0);
    testkit::advance(5.0);
    EXPECT_EQ(testkit::findNode("ovenBackdrop")->scaleX(), 0);
    EXPECT_EQ(count("Timer_Sound.mp3"), 15) << "the countdown stops at 00:00";
}

TEST_F(CrayonsTest, TheSheetCanBeLaidWhileTheTrayStillBakes) {
    startPastIntro();
    makeStepsBefore(6);
    testkit::advance(2);
    drag({835, 641}, {754, 300});
    EXPECT_EQ(craft_->currentPhase(), 7);
    EXPECT_GT(testkit::findNode("ovenBackdrop")->scaleX(), 0) << "the oven popup is still open";
    EXPECT_EQ(testkit::findNode("background")->dumpFile(), "Exp_4_BG_Cut.png");
}

// A crayon dropped in the tray is hidden where the finger let it go, over its piece in the tray;
// touching the piece there picks nothing, so no crayon is counted twice.
TEST_F(CrayonsTest, ACrayonInTheTrayIsNotCountedTwice) {
    startPastIntro();
    makeStepsBefore(3);
    putInTray(0);
    const int bursts = count("particle_SFX.mp3");
    drag(testkit::findNode("brokenCrayons[1]")->position(), kTraySlots[0], 6);
    testkit::advance(1.1);
    EXPECT_EQ(count("particle_SFX.mp3"), bursts);
    EXPECT_FALSE(testkit::findNode("brokenCrayons[1]")->isVisible());
    for (size_t i = 1; i < 5; ++i)
        putInTray(i);
    EXPECT_EQ(craft_->currentPhase(), 3) << "one crayon is still on the table";
    putInTray(5);
    EXPECT_EQ(craft_->currentPhase(), 4);
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(testkit::findNode("trayCrayons[" + std::to_string(i) + "]")->isVisible()) << i;
}

// The next button answers whenever it is shown, and it shows only 4 s after the tray is full.
TEST_F(CrayonsTest, TheOvenOpensOnlyOnceTheNextButtonShows) {
    startPastIntro();
    makeStepsBefore(3);
    for (size_t i = 0; i < 5; ++i)
        putInTray(i);
    drag(kBreakPoints[5], kTraySlots[5], 12);
    testkit::advance(3.8);
    tap({951, 137});
    EXPECT_EQ(testkit::findNode("ovenBackdrop")->scaleX(), 0);
    testkit::advance(0.3);
    tap({951, 137});
    EXPECT_GT(testkit::findNode("ovenBackdrop")->scaleX(), 0);
    EXPECT_FALSE(testkit::findNode("nextButton")->isVisible());
    EXPECT_EQ(craft_->currentPhase(), 4) << "the oven's door opens with its own tap";
}

TEST_F(CrayonsTest, APunchNeedsTheCrayonTheHandShows) {
    startPastIntro();
    makeStepsBefore(1);
    tap(kBreakPoints[1]);
    testkit::advance(4.3);
    EXPECT_EQ(count("Punch.mp3"), 0);
    EXPECT_EQ(testkit::findNode("brokenCrayons[2]")->dumpFile(), "Exp_4_Pencil_2.png");
    tap(kBreakPoints[0]);
    EXPECT_FALSE(inputOn());
    testkit::advance(3.0);
    EXPECT_EQ(count("Punch.mp3"), 1);
    EXPECT_EQ(testkit::findNode("brokenCrayons[1]")->dumpFile(), "Exp_4_Pencil_Broken_1.png");
    testkit::advance(1.3);
    EXPECT_TRUE(inputOn());
    const vt::Vec2 hint = testkit::findNode("toolHint")->position();
    EXPECT_NEAR(hint.x, kBreakPoints[1].x, 0.01);
    EXPECT_NEAR(hint.y, kBreakPoints[1].y, 0.01);
}

// Let go away from its target, each item goes back and input pauses for a second.
TEST_F(CrayonsTest, ReleasesAwayFromTheTargetSendTheItemBack) {
    struct Release {
        int phase;
        vt::Vec2 pick;
        const char* item;
        const char* panel; // shown again, or null
        vt::Vec2 home;     // where the item ends up (y 1500: off the top)
    };
    const Release cases[] = {
        {0, {199, 647}, "panelCrayons", "panelCrayons", {199, 647}},
        {2, {508, 644}, "bigTray", "panelTray", {300, 1500}},
        {3, kBreakPoints[2], "brokenCrayons[3]", nullptr, kBreakPoints[2]},
        {6, {835, 641}, "bigPaper", "panelPaper", {300, 1500}},
    };
    for (const Release& c : cases) {
        SCOPED_TRACE(c.item);
        SetUp();
        startPastIntro();
        makeStepsBefore(c.phase);
        drag(c.pick, {300, 500}, 8);
        EXPECT_FALSE(inputOn());
        testkit::advance(1.05);
        EXPECT_TRUE(inputOn());
        EXPECT_EQ(craft_->currentPhase(), c.phase);
        const vt::Vec2 at = testkit::findNode(c.item)->position();
        EXPECT_NEAR(at.x, c.home.x, 0.01);
        EXPECT_NEAR(at.y, c.home.y, 0.01);
        if (c.panel) {
            EXPECT_TRUE(testkit::findNode(c.panel)->isVisible());
        }
        TearDown();
    }
}

TEST_F(CrayonsTest, StrokesLandOnlyOnTheSheet) {
    startPastIntro();
    makeStepsBefore(7);
    const vt::Image& surface = craft_->strokeSurface()->texture()->image;
    drawThrough(1, {{400, 500}, {500, 500}, {520, 120}});
    EXPECT_FALSE(hasInk(surface, 0, surface.height())) << "the point never entered the sheet";
    drawThrough(1, {{600, 300}, {700, 300}});
    EXPECT_TRUE(hasInk(surface, 295, 306));
    EXPECT_EQ(testkit::findNode("newCrayons[1]")->tag(), 0);
    EXPECT_TRUE(testkit::findNode("newCrayons[1]")->isVisible()) << "the crayon is back in its place";
}

// A mark near the top of the sheet shows near the top of the picture the completion screen and the
// map are handed, and the picture is the sheet's shape and size.
TEST_F(CrayonsTest, TheDrawingIsHandedOnUprightAndCutToTheSheet) {
    startPastIntro();
    makeStepsBefore(7);
    drawThrough(1, {{600, 430}, {900, 430}});
    tap({967, 712});
    testkit::advance(2.9);
    EXPECT_FALSE(testkit::traceHas("\"scene\":\"LevelCompletion\""));
    EXPECT_TRUE(isExp4Completed);
    testkit::advance(0.2);
    ASSERT_TRUE(testkit::traceHas("\"op\":\"push\",\"scene\":\"LevelCompletion\",\"fade\":0.5"));
    ASSERT_TRUE(_sprt_LCS && _sprt_LCS->texture());
    const vt::Image& handed = _sprt_LCS->texture()->image;
    ASSERT_EQ(handed.width(), 390);
    ASSERT_EQ(handed.height(), 293);
    EXPECT_TRUE(hasInk(handed, 0, 40)) << "the mark is near the top";
    EXPECT_FALSE(hasInk(handed, 40, 293));
    EXPECT_EQ(handed.pixel(0, 0).a, 0) << "the sheet's rounded corner is cut away";
    EXPECT_EQ(handed.pixel(195, 146).a, 255);

    // Kept on disk the same way up.
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(drawings_))
        kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    const auto saved = vt::loadPng(kept[0].string());
    ASSERT_TRUE(saved);
    EXPECT_TRUE(hasInk(*saved, 0, 40));
}

TEST(CrayonDrawings, EachDrawingGoesToANewFileAndAnUnwritableFolderOnlyLogs) {
    const fs::path folder =
        fs::temp_directory_path() / ("vorlentide_crayon_drawings_" + std::to_string(getpid()));
    fs::remove_all(folder);
    crayons::setDrawingsFolder(folder);
    vt::Image picture(4, 3);
    picture.fill({10, 20, 30, 255});
    const auto first = crayons::keepDrawing(picture);
    const auto second = crayons::keepDrawing(picture);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 2)
        << "no half-written file is left behind";

    const fs::path blocked = folder / "not_a_folder";
    std::ofstream(blocked) << "a file where the folder should be";
    crayons::setDrawingsFolder(blocked / "drawings");
    vt::log::setQuiet(true);
    const int warnings = vt::log::warningCount();
    EXPECT_FALSE(crayons::keepDrawing(picture));
    EXPECT_EQ(vt::log::warningCount(), warnings + 1);
    vt::log::setQuiet(false);
    crayons::setDrawingsFolder({});
}

// What an earlier version left: its part file, named after the process id, as a second name of a kept
// drawing. A save by a process with the same id writes a new file and leaves the earlier one as it was.
TEST(CrayonDrawings, APartFileOfTheSameIdLeftBehindIsNeverWrittenThrough) {
    const fs::path folder = fs::temp_directory_path() / ("vorlentide_same_id_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    crayons::setDrawingsFolder(folder);
    vt::Image earlier(4, 3), later(5, 2);
    earlier.fill({200, 10, 10, 255});
    later.fill({10, 10, 200, 255});
    const auto first = crayons::keepDrawing(earlier);
    ASSERT_TRUE(first);
    const std::string earlierBytes = testkit::readFile(*first);
    fs::create_hard_link(*first, folder / (".crayons_" + std::to_string(getpid()) + ".png.part"));

    const auto second = crayons::keepDrawing(later);
    ASSERT_TRUE(second);
    EXPECT_EQ(testkit::readFile(*first), earlierBytes);
    const auto read = vt::loadPng(second->string());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width(), 5);
    fs::remove_all(folder);
    crayons::setDrawingsFolder({});
}

// A full disk (here: the file size limit) is said once, naming the drawing that was not kept.
TEST(CrayonDrawings, AFullDiskNamesTheDrawingOnce) {
    const fs::path folder = fs::temp_directory_path() / ("vorlentide_full_" + std::to_string(getpid()));
    fs::remove_all(folder);
    crayons::setDrawingsFolder(folder);
    vt::Image picture(390, 293);
    for (int y = 0; y < 293; ++y)
        for (int x = 0; x < 390; ++x)
            picture.setPixel(x, y, {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 13), 90, 255});
    std::vector<std::string> lines;
    vt::log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tiny = saved;
    tiny.rlim_cur = 100;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const auto kept = crayons::keepDrawing(picture);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    vt::log::setSink({});

    EXPECT_FALSE(kept);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("crayon drawing not kept: " + folder.string() + "/crayons_"), std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[0].find(".part"), std::string::npos) << lines[0];
    EXPECT_TRUE(fs::is_empty(folder)) << "nothing half-written is left";
    fs::remove_all(folder);
    crayons::setDrawingsFolder({});
}

} // namespace
} // namespace activitytest
