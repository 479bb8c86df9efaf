/*
 * Tests the store of key=value lines that keeps the game's settings, each time in a fresh
 * temporary folder. Most tests plant bytes in the file, open a Settings on the folder, change
 * values in memory and flush; a second Settings on the same folder then stands for the next run.
 * They hold the store to two rules: damage costs no more than the damaged lines, and a flush that
 * fails leaves what was on disk alone. Warnings and trace lines are counted for the whole process,
 * so the tests compare differences or clear them first. The last test is about where the folder
 * lies and changes the environment for a while.
 */
#include "engine/settings/Settings.h"
#include "engine/automation/Trace.h"
#include "engine/core/Log.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

namespace vt {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Cuts off whatever a trace line holds before its "event" field and puts the opening brace back,
// so that the rest can be compared as a whole. A line without that field comes back unchanged.
std::string untimed(const std::string& line) {
    const auto event = line.find("\"event\"");
    if (event == std::string::npos) return line;
    std::string out = "{";
    return out.append(line, event);
}

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place with characters that make the name unique, so it
        // needs a writable string; pattern then holds the folder's real name.
        std::string pattern = (fs::temp_directory_path() / "vt-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // Quiet keeps the expected warnings out of the output, but they are still counted, which
        // the tests rely on.
        log::setQuiet(true);
        // The trace belongs to the whole process; lines from earlier tests would spoil the checks
        // on how many there are.
        Trace::instance().clearLines();
    }
    void TearDown() override {
        log::setQuiet(false);
        fs::remove_all(root);
    }
    // Replaces the whole store with these exact bytes. Binary mode keeps line ends as given, and
    // the unnamed stream closes with the statement, so the file is complete before a test opens
    // it.
    void writeStore(const std::string& bytes) const {
        std::ofstream(root / Settings::kFileName, std::ios::binary) << bytes;
    }
    // Counts hidden files too, so a leftover temporary whose name starts with a dot would show up.
    int entriesIn(const fs::path& folder) const {
        return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    fs::path root;
};

TEST_F(SettingsTest, ValuesSurviveIntoTheNextRun) {
    // Neither of the two folders exists yet, so the first flush has to make them both.
    const std::string folder = (root / "config" / "vorlentide").string();
    {
        Settings firstRun;
        firstRun.open(folder);
        EXPECT_FALSE(firstRun.getBool("FirstTimeLaunch"));
        firstRun.setBool("FirstTimeLaunch", true);
        EXPECT_TRUE(firstRun.flush());
        firstRun.setBool("toViewIndication", true);
        firstRun.setBool("unused.flag-1", false);
        EXPECT_TRUE(firstRun.flush());
    }
    Settings secondRun;
    secondRun.open(folder);
    EXPECT_TRUE(secondRun.getBool("FirstTimeLaunch"));
    EXPECT_TRUE(secondRun.getBool("toViewIndication"));
    // Asked with true as the default, so the false can only have come from the file.
    EXPECT_FALSE(secondRun.getBool("unused.flag-1", true));
    EXPECT_TRUE(secondRun.getBool("neverWritten", true));
    EXPECT_EQ(entriesIn(folder), 1) << "no temporary file left behind";
}

TEST_F(SettingsTest, SetsAndFlushesAreTraced) {
    Settings settings;
    settings.open(root.string());
    settings.setBool("FirstTimeLaunch", true);
    settings.flush();
    const auto& lines = Trace::instance().lines();
    // Exactly two lines: opening the store adds none, the set and the flush add one each.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(untimed(lines[0]), R"({"event":"setting","op":"set","key":"FirstTimeLaunch","value":true})");
    EXPECT_EQ(untimed(lines[1]), R"({"event":"setting","op":"flush"})");
}

struct DamagedCase {
    const char* name;
    // A std::string and not a char pointer, because the binary case holds zero bytes at which a C
    // string would end.
    std::string bytes;
    std::optional<bool> firstTimeLaunch; // nullopt: reads as absent
    // Counted for one open, not for each bad line: the case with garbage around a good line has
    // three unreadable lines and still gives one warning.
    int warnings;
};

TEST_F(SettingsTest, DamagedFilesReadAsDefaultsAndAreReportedOnce) {
    // Spaces around the equals sign and a carriage return at the end are accepted, spaces inside a
    // key are not. A value cut off at tr counts as unreadable and not as true. The last case is
    // one byte over the limit of 1 << 20, which is 1,048,576 bytes.
    const DamagedCase cases[] = {
        {"empty", "", std::nullopt, 0},
        {"comments and blanks", "# notes\n\n   \n", std::nullopt, 0},
        {"no final newline", "FirstTimeLaunch=true", true, 0},
        {"windows line ends", "FirstTimeLaunch = false\r\n", false, 0},
        {"truncated mid-line", "FirstTimeLaunch=true\ntoViewIndication=tr", true, 1},
        {"truncated mid-key", "FirstTimeLaunch=true\ntoView", true, 1},
        {"invalid value", "FirstTimeLaunch=yes\n", std::nullopt, 1},
        {"invalid key", "First Time Launch=true\n", std::nullopt, 1},
        {"binary", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe=true\n"s, std::nullopt, 1},
        {"garbage around a good line", "@@@@\nFirstTimeLaunch=true\n\x01\x02\x03\n=false\n", true, 1},
        {"too large", std::string((1 << 20) + 1, 'x'), std::nullopt, 1},
    };
    for (const auto& c : cases) {
        writeStore(c.bytes);
        const int warningsBefore = log::warningCount();
        Settings settings;
        settings.open(root.string());
        if (c.firstTimeLaunch) {
            // The default passed in is the opposite of the expected value, so a match proves that
            // the file was read.
            EXPECT_EQ(settings.getBool("FirstTimeLaunch", !*c.firstTimeLaunch), *c.firstTimeLaunch) << c.name;
        } else {
            // An absent key returns whichever default it is given, so it is asked for with both.
            EXPECT_FALSE(settings.getBool("FirstTimeLaunch", false)) << c.name;
            EXPECT_TRUE(settings.getBool("FirstTimeLaunch", true)) << c.name;
        }
        EXPECT_FALSE(settings.getBool("toViewIndication")) << c.name;
        EXPECT_EQ(log::warningCount() - warningsBefore, c.warnings) << c.name;
    }
}

// What cannot be read may be a newer version's, or a parent's note: it goes back into the file as it
// was, reported at each start, while the values around it are read and written as usual.
TEST_F(SettingsTest, ADamagedStoreKeepsItsUnreadableLinesAtTheNextFlush) {
    const std::string damaged = "FirstTimeLaunch=true\n\xff\xfe garbage\n";
    writeStore(damaged);
    Settings first;
    first.open(root.string());
    first.setBool("toViewIndication", true);
    ASSERT_TRUE(first.flush());
    // The old bytes come first and unchanged, the new key is added after them.
    EXPECT_EQ(testkit::readFile(root / Settings::kFileName), damaged + "toViewIndication=true\n");

    const int warningsBefore = log::warningCount();
    Settings second;
    second.open(root.string());
    EXPECT_EQ(log::warningCount(), warningsBefore + 1) << "still one line about the unreadable one";
    EXPECT_TRUE(second.getBool("FirstTimeLaunch"));
    EXPECT_TRUE(second.getBool("toViewIndication"));
}

// A newer version's file read and written by this one: only the changed value's line differs.
TEST_F(SettingsTest, ANewerVersionsSettingsSurviveAnOlderOne) {
    // Mixes what this store can use with what it cannot: comments, a section heading, a list, a
    // value that is no boolean, stray spaces, a Windows line end and a last line without a
    // newline.
    const std::string newer = "# Vorlentide 2 settings\n"
                              "FirstTimeLaunch = false\r\n"
                              "volume.music=0.35\n"
                              "language= pt_BR \n"
                              "\n"
                              "[shelf]\n"
                              "shelf.order=3,1,2\n"
                              "toViewIndication=maybe\n"
                              "# a parent's note";
    writeStore(newer);
    Settings older;
    older.open(root.string());
    EXPECT_EQ(older.rawValue("volume.music"), "0.35");
    // The spaces around the value are trimmed for the reader, but the line in the file keeps them,
    // as the comparison after the flush shows.
    EXPECT_EQ(older.rawValue("language"), "pt_BR");
    EXPECT_EQ(older.rawValue("absent"), std::nullopt);
    EXPECT_TRUE(older.getBool("toViewIndication", true)) << "not a boolean: the default";
    older.setBool("FirstTimeLaunch", true);
    older.setBool("toViewIndication", true);
    older.setBool("shelf.order", false);
    older.setBool("added", true);
    ASSERT_TRUE(older.flush());
    // A changed line is written anew as key=value, so FirstTimeLaunch loses its spaces and its
    // carriage return. Untouched lines stay byte for byte. The closing note gains a newline,
    // without which added=true would become part of the comment.
    EXPECT_EQ(testkit::readFile(root / Settings::kFileName), "# Vorlentide 2 settings\n"
                                                             "FirstTimeLaunch=true\n"
                                                             "volume.music=0.35\n"
                                                             "language= pt_BR \n"
                                                             "\n"
                                                             "[shelf]\n"
                                                             "shelf.order=false\n"
                                                             "toViewIndication=true\n"
                                                             "# a parent's note\n"
                                                             "added=true\n");
    older.setRawValue("volume.music", "0.5");
    ASSERT_TRUE(older.flush());
    Settings again;
    again.open(root.string());
    EXPECT_EQ(again.rawValue("volume.music"), "0.5");
    EXPECT_EQ(again.rawValue("language"), "pt_BR");
    EXPECT_TRUE(again.getBool("added"));
}

TEST_F(SettingsTest, ValuesThatWouldNotReadBackAreRefused) {
    // A line break would split the entry in two, and outer spaces or tabs would be trimmed on
    // reading. The length 8 is given because the constructor would otherwise stop at the zero byte
    // after nul. 1025 characters is one more than the longest value accepted below.
    const std::string refused[] = {"two\nlines", "carriage\rreturn",          " padded",
                                   "padded\t",   std::string("nul\0byte", 8), std::string(1025, 'v')};
    Settings settings;
    settings.open(root.string());
    for (const auto& text : refused) {
        const int warningsBefore = log::warningCount();
        settings.setRawValue("key", text);
        EXPECT_EQ(log::warningCount(), warningsBefore + 1) << text;
        EXPECT_EQ(settings.rawValue("key"), std::nullopt) << text;
    }
    settings.setRawValue("key", std::string(1024, 'v'));
    settings.setRawValue("empty", "");
    ASSERT_TRUE(settings.flush());
    Settings reopened;
    reopened.open(root.string());
    EXPECT_EQ(reopened.rawValue("key"), std::string(1024, 'v'));
    // An empty text is a value of its own and differs from an absent key, which gives nullopt.
    EXPECT_EQ(reopened.rawValue("empty"), "");
}

TEST_F(SettingsTest, AFolderInPlaceOfTheFileReadsAsDefaults) {
    fs::create_directory(root / Settings::kFileName);
    const int warningsBefore = log::warningCount();
    Settings settings;
    settings.open(root.string());
    // The warning comes from open() already, before any value is asked for.
    EXPECT_EQ(log::warningCount(), warningsBefore + 1);
    EXPECT_FALSE(settings.getBool("FirstTimeLaunch"));
}

// A file that is there but cannot be read keeps its keys: the game plays on defaults and never writes
// over it.
TEST_F(SettingsTest, AFileThatCannotBeReadIsNeverOverwritten) {
    const fs::path store = root / Settings::kFileName;
    // A named pipe exists but is no regular file, and it stands in the way even for root, whom
    // file permissions would not stop. An ordinary blocking open for reading would wait for a
    // writer, so the test also shows that the store does not hang on one.
    ASSERT_EQ(mkfifo(store.c_str(), 0600), 0);
    Settings settings;
    settings.open(root.string());
    settings.setBool("FirstTimeLaunch", true);
    EXPECT_FALSE(settings.flush());
    EXPECT_TRUE(fs::is_fifo(store)) << "left as it is";
}

TEST_F(SettingsTest, AFileOverTheLimitIsKeptAsideAndTheStoreStartsAfresh) {
    const std::string huge((1 << 20) + 1, 'x');
    writeStore(huge);
    Settings settings;
    settings.open(root.string());
    settings.setBool("FirstTimeLaunch", true);
    EXPECT_TRUE(settings.flush());
    // The oversized file survives whole under another name, which is why this flush may write a
    // new store where the one over the pipe may not.
    EXPECT_EQ(testkit::readFile(root / "settings.ini.too-large"), huge);
    Settings reopened;
    reopened.open(root.string());
    EXPECT_TRUE(reopened.getBool("FirstTimeLaunch"));
}

TEST_F(SettingsTest, TemporariesOfWritesCutShortAreRemovedWhenOld) {
    // A temporary is named after the store: a dot, the file name and six characters. Of the three
    // files only this one is both old and named like that; each of the others fails one of the two
    // conditions.
    const fs::path stale = root / ".settings.ini.Ab12Cd";
    const fs::path fresh = root / ".settings.ini.Xy34Zw";
    const fs::path other = root / ".other.ini.Ab12Cd";
    for (const fs::path& file : {stale, fresh, other})
        std::ofstream(file) << "FirstTimeLaunch=true\n";
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // Set after the files are written, because writing would make them new again.
    fs::last_write_time(stale, hourAgo);
    fs::last_write_time(other, hourAgo);
    Settings settings;
    settings.open(root.string());
    // The clearing up is done by open(); nothing has been flushed here.
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh)) << "another copy of the game may be writing it";
    EXPECT_TRUE(fs::exists(other)) << "not ours";
}

TEST_F(SettingsTest, KeysOutsideTheSafeCharactersAreRefused) {
    // An equals sign or a line break in a key would change how its line is read back. 129
    // characters is one over the limit, and the 128 accepted below mark its edge.
    const std::string refused[] = {"",          "two words", "key=value",          "line\nbreak",
                                   "path/like", "ümlaut",    std::string(129, 'k')};
    Settings settings;
    settings.open(root.string());
    for (const auto& key : refused) {
        const int warningsBefore = log::warningCount();
        settings.setBool(key, true);
        EXPECT_EQ(log::warningCount(), warningsBefore + 1) << key;
        EXPECT_FALSE(settings.getBool(key)) << key;
    }
    // A refused set leaves no trace line, and opening the store leaves none either.
    EXPECT_TRUE(Trace::instance().lines().empty());
    settings.setBool(std::string(128, 'k'), true);
    EXPECT_TRUE(settings.getBool(std::string(128, 'k')));
}

TEST_F(SettingsTest, FlushIntoAnImpossibleFolderFailsAndTouchesNothing) {
    // A plain file where a folder is needed makes creating the store's folder fail for every user,
    // root included.
    const fs::path blocker = root / "not-a-folder";
    std::ofstream(blocker) << "keep me\n";
    Settings settings;
    settings.open((blocker / "vorlentide").string());
    settings.setBool("FirstTimeLaunch", true);
    // Taken after the open and the set, so the one warning expected is the flush's own.
    const int warningsBefore = log::warningCount();
    EXPECT_FALSE(settings.flush());
    EXPECT_EQ(log::warningCount(), warningsBefore + 1);
    EXPECT_EQ(testkit::readFile(blocker), "keep me\n");
    EXPECT_TRUE(settings.getBool("FirstTimeLaunch")) << "the value stays for this run";
}

// Root ignores file permissions, but not the file size limit: a write cut short (as on a full disk)
// must leave the old store whole.
TEST_F(SettingsTest, AWriteCutShortLeavesTheOldStoreWhole) {
    {
        Settings before;
        before.open(root.string());
        before.setBool("FirstTimeLaunch", true);
        ASSERT_TRUE(before.flush());
    }
    const std::string oldStore = testkit::readFile(root / Settings::kFileName);

    Settings settings;
    settings.open(root.string());
    // FirstTimeLaunch takes 21 bytes and the fifty flags 590, for example 11 for flag0=true and
    // its newline. That makes 611 bytes, far more than the 64 allowed below, so the write is bound
    // to be cut short.
    for (int i = 0; i < 50; ++i)
        settings.setBool("flag" + std::to_string(i), true);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tiny = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so a process without special
    // rights can raise the soft one again.
    tiny.rlim_cur = 64;
    // A write beyond the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that flush() can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // The result is only stored here and checked once the limit and the handler are back, since
    // the limit holds for every file the process writes, a test log included.
    const bool flushed = settings.flush();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(flushed);
    EXPECT_EQ(testkit::readFile(root / Settings::kFileName), oldStore);
    EXPECT_EQ(entriesIn(root), 1) << "the cut-short temporary file is removed";
}

// The browser edition copies the file to the page's storage when it hears of a flush.
TEST_F(SettingsTest, TheFlushListenerHearsWrittenFlushesOnly) {
    const fs::path store = root / Settings::kFileName;
    // Declared before settings and so destroyed after it, which keeps the reference held by the
    // listener good for as long as the listener exists.
    std::vector<std::string> heard;
    Settings settings;
    settings.setFlushListener([&heard](const std::string& path) { heard.push_back(path); });
    EXPECT_FALSE(settings.flush()) << "no folder yet";
    settings.open(root.string());
    settings.setBool("FirstTimeLaunch", true);
    ASSERT_TRUE(settings.flush());
    // One entry, with the full path of the file: the flush that failed before the store had a
    // folder was not heard.
    ASSERT_EQ(heard, std::vector<std::string>{store.string()});
    EXPECT_NE(testkit::readFile(heard[0]).find("FirstTimeLaunch=true"), std::string::npos)
        << "the file is written before the listener hears of it";

    // Swaps the store for a named pipe and opens it again, so that the next flush is refused
    // although one before it succeeded.
    fs::remove(store);
    ASSERT_EQ(mkfifo(store.c_str(), 0600), 0);
    settings.open(root.string());
    EXPECT_FALSE(settings.flush());
    EXPECT_EQ(heard.size(), 1u) << "a refused flush is not heard";
}

TEST_F(SettingsTest, FlushWithoutAFolderFails) {
    Settings settings;
    settings.setBool("FirstTimeLaunch", true);
    EXPECT_FALSE(settings.flush());
}

struct FolderCase {
    const char* configHome; // null: unset
    const char* home;
    const char* expected;
};

TEST(SettingsFolder, FollowsTheXdgRule) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied before anything is changed, because setenv may make the pointers from getenv invalid.
    // A variable that was not set is kept as nullopt, since a string cannot be built from a null
    // pointer.
    const std::optional<std::string> config =
        savedConfig ? std::optional<std::string>(savedConfig) : std::nullopt;
    const std::optional<std::string> home = savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
    // Only an absolute XDG_CONFIG_HOME is followed. Unset, empty and relative values all lead to
    // .config in the home folder.
    const FolderCase cases[] = {
        {"/xdg/config", "/home/kid", "/xdg/config/vorlentide"},
        {nullptr, "/home/kid", "/home/kid/.config/vorlentide"},
        {"", "/home/kid", "/home/kid/.config/vorlentide"},
        {"relative/config", "/home/kid", "/home/kid/.config/vorlentide"},
    };
    for (const auto& c : cases) {
        if (c.configHome)
            setenv("XDG_CONFIG_HOME", c.configHome, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", c.home, 1);
        // EXPECT and not ASSERT, so that a mismatch does not leave the test before the environment
        // is restored.
        EXPECT_EQ(Settings::defaultFolder("vorlentide"), c.expected)
            << (c.configHome ? c.configHome : "(unset)");
    }
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        // A variable that was unset is removed again; setting it to an empty text would not be the
        // same.
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    };
    restore("XDG_CONFIG_HOME", config);
    restore("HOME", home);
}

} // namespace
} // namespace vt
