// The shelf's file: kept across runs, written whole, and a damaged one read for what it still holds,
// reported once and left as it is until the next finish.

#include "app/Shelf.h"
#include "engine/core/Log.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The shelf is one instance for the whole process, so what one test opens would still be open in
// the next. The fixture gives each test an emptied folder and closes the shelf afterwards.
class ShelfStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder;
        // remove_all clears what a former process with the same id may have left.
        folder = fs::temp_directory_path() / ("vorlentide_shelf_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        vt::log::setQuiet(true);
    }
    void TearDown() override {
        vt::log::setQuiet(false);
        game::Shelf::instance().close();
        fs::remove_all(folder);
    }
    void writeShelf(const std::string& bytes) const {
        // The unnamed stream ends with this statement, which flushes and closes it, so the bytes
        // are in the file before a test calls open.
        std::ofstream(folder / game::Shelf::kFileName, std::ios::binary) << bytes;
    }
    std::string shelfBytes() const { return testkit::readFile(folder / game::Shelf::kFileName); }
    fs::path folder;
};

TEST_F(ShelfStoreTest, FinishedProjectsSurviveIntoTheNextRun) {
    game::Shelf& shelf = game::Shelf::instance();
    shelf.open(folder);
    EXPECT_TRUE(shelf.finished().empty());
    EXPECT_TRUE(shelf.recordFinish(9));
    EXPECT_TRUE(shelf.recordFinish(1));
    EXPECT_TRUE(shelf.recordFinish(9)) << "a second finish changes nothing";
    EXPECT_FALSE(shelf.recordFinish(11)) << "no such project";
    shelf.close();
    EXPECT_TRUE(shelf.finished().empty());

    shelf.open(folder);
    // The order is that of finishing, not of number: 9 came before 1, and the repeated 9 added no
    // third entry.
    EXPECT_EQ(shelf.finished(), (std::vector<int>{9, 1}));
    EXPECT_TRUE(shelf.hasFinished(1));
    EXPECT_FALSE(shelf.hasFinished(2));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

struct DamagedCase {
    const char* name;
    std::string bytes;
    std::vector<int> kept;
    int warnings;
};

TEST_F(ShelfStoreTest, ADamagedFileKeepsWhatItCanAndIsLeftAloneUntilTheNextFinish) {
    // The s suffix on the binary case keeps its zero bytes; a plain literal would end after the
    // eight bytes before the first of them. The warning is per file, not per line: "unknown words"
    // has four bad lines and expects one. A repeated finish is no damage and expects none.
    const DamagedCase cases[] = {
        {"binary", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe"s, {}, 1},
        {"cut short", "# shelf\nfinished 4\nfinished 1\nfini", {4, 1}, 1},
        {"unknown words", "finished 2\nstarted 3\nfinished 12\nfinished -1\nfinished 5x\n", {2}, 1},
        {"repeated", "finished 6\nfinished 6\n", {6}, 0},
        {"too large", std::string((1 << 20) + 10, 'x'), {}, 1},
        {"a folder in its place", "", {}, 1},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder / game::Shelf::kFileName);
        if (std::string(c.name) == "a folder in its place")
            fs::create_directories(folder / game::Shelf::kFileName);
        else
            writeShelf(c.bytes);
        const std::string before = shelfBytes();
        const int warningsBefore = vt::log::warningCount();
        game::Shelf& shelf = game::Shelf::instance();
        // No close comes between the cases, so open itself must replace the list read in the case
        // before.
        shelf.open(folder);
        EXPECT_EQ(vt::log::warningCount() - warningsBefore, c.warnings) << c.name;
        EXPECT_EQ(shelf.finished(), c.kept) << c.name;
        EXPECT_EQ(shelfBytes(), before) << c.name << ": read, not written";
        for (const int project : c.kept)
            shelf.recordFinish(project);
        EXPECT_EQ(shelfBytes(), before) << c.name << ": a finish already on the shelf writes nothing";
        if (std::string(c.name) == "a folder in its place") continue;
        // 10 is in no kept list, so it is a new finish and must write the file: "cut short" goes
        // from {4, 1} to {4, 1, 10}.
        ASSERT_TRUE(shelf.recordFinish(10)) << c.name;
        std::vector<int> expected = c.kept;
        expected.push_back(10);
        shelf.open(folder);
        EXPECT_EQ(shelf.finished(), expected)
            << c.name << ": the next finish writes what was read and itself";
    }
}

TEST(ShelfFolder, FollowsTheXdgDataRule) {
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied now, because setenv and unsetenv may overwrite or free the text getenv pointed at.
    // Afterwards savedData only tells whether the variable was set.
    const std::string data = savedData ? savedData : "";
    const std::string home = savedHome ? savedHome : "";
    setenv("HOME", "/home/kid", 1);
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(game::Shelf::defaultFolder("vorlentide"), fs::path("/xdg/data/vorlentide"));
    // A relative path counts as no setting: the result is the same as with the variable unset.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(game::Shelf::defaultFolder("vorlentide"), fs::path("/home/kid/.local/share/vorlentide"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(game::Shelf::defaultFolder("vorlentide"), fs::path("/home/kid/.local/share/vorlentide"));
    if (savedData) setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
}

} // namespace
