// Files kept for good: a name that is taken is never written, two writers never share a file, and a
// save stopped at any point leaves nothing that a later one rewrites.

#include "engine/platform/KeptFile.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vt {
namespace {

namespace fs = std::filesystem;
namespace kf = kept_file;

// Saves files with keepNewFile into a new temporary folder for each test and tidies up with
// recoverLeftovers. A save writes a hidden part file, links it to its final name and then removes
// the part name, so the link count shows how far it got: 2 between link and removal, 1 when done.
// Two hooks let a test choose the part names and act just after the link.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// The span only points into the vector, so the vector must live until the call that uses the span
// has returned.
std::span<const uint8_t> spanOf(const std::vector<uint8_t>& bytes) {
    return {bytes.data(), bytes.size()};
}

// Finished files are "<text>" followed by '.'; anything else is unfinished.
bool complete(std::span<const uint8_t> bytes) {
    // This is the judgement recoverLeftovers is given: "a finished drawing." is kept, "cut sho" is
    // not. The empty check comes first because back() on an empty span is undefined.
    return !bytes.empty() && bytes.back() == '.';
}

class KeptFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string of our
        // own, which then holds the folder's real name.
        std::string pattern = (fs::temp_directory_path() / "vt-kept-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // A part file is named prefix, chosen middle, suffix, such as ".item_free.txt.part". The
        // function makes the final name from the time and a number that goes up when a name is
        // taken.
        naming = {".item_", ".txt.part", [](std::time_t when, int n) {
                      return "item_" + std::to_string(when) + "_" + std::to_string(n) + ".txt";
                  }};
    }
    void TearDown() override {
        // The hooks are shared by the whole process, and some tests install functions that refer
        // to their own local variables. Left in place, they would be called in a later test after
        // those variables are gone.
        kf::testing::setPartNameSource({});
        kf::testing::setAfterLink({});
        fs::remove_all(root);
    }
    std::vector<fs::path> filesIn(const fs::path& folder, bool parts) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().ends_with(".part") == parts) found.push_back(entry.path());
        return found;
    }
    static nlink_t linksOf(const fs::path& file) {
        struct stat info {};
        // lstat looks at the name itself and does not follow a symbolic link. A missing file gives
        // 0, which no existing file has.
        return ::lstat(file.c_str(), &info) == 0 ? info.st_nlink : 0;
    }
    static void age(const fs::path& file) {
        // Recovery passes over part files written recently, since another running copy may still
        // be writing them, so a leftover must be made to look old.
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }

    fs::path root;
    kf::Naming naming;
};

TEST_F(KeptFileTest, AKeptFileIsWholeUnderItsOwnNameWithNoPartLeft) {
    const auto bytes = bytesOf("first drawing.");
    const auto first = kf::keepNewFile(root / "made" / "here", naming, spanOf(bytes));
    // The same bytes are saved again, most likely within the same second, and still need a second
    // file: the number in the final name keeps the two apart.
    const auto second = kf::keepNewFile(root / "made" / "here", naming, spanOf(bytes));
    ASSERT_TRUE(first.path && second.path) << first.error << second.error;
    EXPECT_NE(*first.path, *second.path);
    EXPECT_EQ(testkit::readFile(*first.path), "first drawing.");
    EXPECT_TRUE(filesIn(root / "made" / "here", true).empty());
    EXPECT_EQ(linksOf(*first.path), 1u);
}

// An earlier copy of the program, with the same id, left its part file as a second name of a kept
// file; the names a new save would pick are taken by links of every kind. None is written through.
TEST_F(KeptFileTest, ANameThatIsTakenIsNeverOpened) {
    const fs::path earlier = root / "item_earlier.txt";
    std::ofstream(earlier) << "earlier drawing.";
    // Opening this name for writing would change the earlier drawing itself, as both names stand
    // for one file.
    fs::create_hard_link(earlier, root / ".item_same-id.txt.part");
    fs::create_symlink(earlier, root / ".item_symlink.txt.part");
    fs::create_symlink(root / "nowhere", root / ".item_dangling.txt.part");
    // The first three names are taken by a hard link, a symbolic link and a dangling link, so the
    // save must get as far as "free". Asking for a fifth name would make at() throw.
    std::vector<std::string> names = {"same-id", "symlink", "dangling", "free"};
    kf::testing::setPartNameSource([&names, i = 0]() mutable { return names.at(i++); });
    std::time_t when = 0;
    // Number 1 gives a final name that already exists, so the save has to go on to 2. The time is
    // noted to show that a real one is passed.
    naming.finalName = [&when](std::time_t t, int n) {
        when = t;
        return n == 1 ? std::string("item_earlier.txt") : "item_" + std::to_string(n) + ".txt";
    };

    const auto bytes = bytesOf("new drawing.");
    const auto kept = kf::keepNewFile(root, naming, spanOf(bytes));
    ASSERT_TRUE(kept.path) << kept.error;
    EXPECT_EQ(kept.path->filename(), "item_2.txt") << "the final name that is taken is passed over";
    EXPECT_EQ(testkit::readFile(*kept.path), "new drawing.");
    EXPECT_EQ(testkit::readFile(earlier), "earlier drawing.");
    EXPECT_FALSE(fs::exists(root / ".item_free.txt.part"));
    EXPECT_EQ(filesIn(root, true).size(), 3u) << "the links found stay as they were";
    EXPECT_NE(when, 0);
}

TEST_F(KeptFileTest, TwoWritersAtOnceKeepEveryFileWholeUnderOneNameEach) {
    constexpr int kWriters = 4;
    constexpr int kEach = 25;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        // Real processes are used so that the writers share nothing but the folder, as two running
        // copies of the program would.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Every writer picks the same final names, from the same second.
            naming.finalName = [](std::time_t, int n) { return "item_" + std::to_string(n) + ".txt"; };
            int failures = 0;
            for (int i = 0; i < kEach; ++i) {
                // Letter and length together make each text unique: writer 0's save 3 is 2003
                // times 'a' and a dot. The 4 x 25 saves thus give 100 different texts.
                const auto bytes = bytesOf(std::string(2000 + i, static_cast<char>('a' + w)) + ".");
                failures += !kf::keepNewFile(root, naming, spanOf(bytes)).path;
            }
            // _exit ends the child at once, without running the rest of the test or TearDown,
            // which would delete the folder under the other writers. The number of failed saves
            // becomes the exit status.
            _exit(failures);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto kept = filesIn(root, false);
    EXPECT_EQ(kept.size(), static_cast<size_t>(kWriters * kEach));
    std::set<std::string> contents;
    for (const fs::path& file : kept) {
        const std::string text = testkit::readFile(file);
        EXPECT_EQ(linksOf(file), 1u) << file;
        ASSERT_GE(text.size(), 2001u) << file;
        // The first character that differs from the opening letter must be the closing dot. Bytes
        // from another writer would be found earlier.
        EXPECT_EQ(text.find_first_not_of(text[0]), text.size() - 1) << "one writer's bytes only: " << file;
        contents.insert(text);
    }
    EXPECT_EQ(contents.size(), kept.size()) << "every save has a name of its own";
    EXPECT_TRUE(filesIn(root, true).empty());
}

// The program killed after the link: its part file is a second name of the kept file. A second save
// (drawing the same part name, as a reused id would) must leave the first file as it was, and the next
// start removes the second name without keeping the file twice.
TEST_F(KeptFileTest, AKillBetweenLinkAndUnlinkHarmsNoLaterSave) {
    kf::testing::setPartNameSource([] { return std::string("reused"); });
    const auto first = bytesOf("first drawing.");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set after the fork, so the hook exists only in the child, which kills itself with both
        // names in place.
        kf::testing::setAfterLink([] { ::raise(SIGKILL); });
        kf::keepNewFile(root, naming, spanOf(first));
        // Reached only if the kill did not happen; the parent then sees a normal exit and the
        // WIFSIGNALED check fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto kept = filesIn(root, false);
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_EQ(filesIn(root, true).size(), 1u) << "the kill left the part file";
    EXPECT_EQ(linksOf(kept[0]), 2u);

    std::vector<std::string> names = {"reused", "another"};
    // The first name offered is the one still on disk, and later requests get "another". Writing
    // through "reused" would overwrite the first drawing under its kept name.
    kf::testing::setPartNameSource([&names, i = 0]() mutable { return names.at(std::min(i++, 1)); });
    const auto second = kf::keepNewFile(root, naming, spanOf(bytesOf("second drawing.")));
    ASSERT_TRUE(second.path) << second.error;
    EXPECT_EQ(testkit::readFile(kept[0]), "first drawing.");
    EXPECT_EQ(testkit::readFile(*second.path), "second drawing.");

    // The time belongs to the file and not to the name, so ageing the part ages the kept file too.
    age(filesIn(root, true).at(0));
    const auto found = kf::recoverLeftovers(root, naming, complete);
    // A part that is already a second name of a kept file is counted apart: its name is removed,
    // but nothing is recovered or lost.
    EXPECT_EQ(found.alreadyKept, 1);
    EXPECT_EQ(found.recovered + found.removed, 0);
    EXPECT_EQ(filesIn(root, false).size(), 2u) << "the first drawing is not kept twice";
    EXPECT_TRUE(filesIn(root, true).empty());
    EXPECT_EQ(linksOf(kept[0]), 1u);
}

TEST_F(KeptFileTest, AtStartOldCompletePartsAreKeptAndBrokenOnesRemoved) {
    const auto write = [this](const std::string& name, const std::string& text, bool old) {
        std::ofstream(root / name) << text;
        if (old) age(root / name);
    };
    write(".item_complete.txt.part", "a finished drawing.", true);
    write(".item_9000.txt.part", "an old-style finished one.", true); // named after a process id
    write(".item_broken.txt.part", "cut sho", true);
    write(".item_empty.txt.part", "", true);
    write(".item_fresh.txt.part", "being written just now", false);
    write(".other_old.txt.part", "not ours.", true);
    write("item_kept.txt", "kept before.", true);
    fs::create_directory(root / ".item_folder.txt.part");
    // The folder is made old as well, so that its age cannot be the reason it is left alone.
    age(root / ".item_folder.txt.part");
    fs::create_symlink(root / "item_kept.txt", root / ".item_link.txt.part");

    const auto found = kf::recoverLeftovers(root, naming, complete);
    // The two recovered are "complete" and "9000"; the two removed are "broken" and "empty".
    EXPECT_EQ(found.recovered, 2);
    EXPECT_EQ(found.removed, 2);
    std::set<std::string> kept;
    for (const fs::path& file : filesIn(root, false))
        kept.insert(testkit::readFile(file));
    // Contents are compared and not names, because recovered files get new final names.
    EXPECT_EQ(kept,
              (std::set<std::string>{"a finished drawing.", "an old-style finished one.", "kept before."}));
    const std::set<std::string> expectedParts = {".item_fresh.txt.part", ".other_old.txt.part",
                                                 ".item_folder.txt.part", ".item_link.txt.part"};
    std::set<std::string> parts;
    for (const fs::path& file : filesIn(root, true))
        parts.insert(file.filename().string());
    EXPECT_EQ(parts, expectedParts) << "another copy's part, and what is not a file of ours, stay";
    EXPECT_EQ(testkit::readFile(root / "item_kept.txt"), "kept before.");
}

TEST_F(KeptFileTest, AFolderThatCannotBeUsedIsNamedPlainly) {
    // The link's target is never made, as when a drive is not plugged in. The error must name both
    // the link and where it points.
    fs::create_symlink(root / "unplugged", root / "dangling");
    std::ofstream(root / "a-file") << "x";
    const auto bytes = bytesOf("drawing.");
    const auto dangling = kf::keepNewFile(root / "dangling", naming, spanOf(bytes));
    EXPECT_FALSE(dangling.path);
    EXPECT_EQ(dangling.error, (root / "dangling").string() + " is a link to " +
                                  (root / "unplugged").string() + ", which does not exist");
    const auto file = kf::keepNewFile(root / "a-file", naming, spanOf(bytes));
    EXPECT_EQ(file.error, (root / "a-file").string() + " is not a folder");
    const auto inside = kf::keepNewFile(root / "a-file" / "below", naming, spanOf(bytes));
    EXPECT_FALSE(inside.path);
    // Only the path is looked for here, so the rest of the message may be worded freely.
    EXPECT_NE(inside.error.find((root / "a-file" / "below").string()), std::string::npos) << inside.error;
}

} // namespace
} // namespace vt
