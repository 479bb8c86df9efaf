// The child's drawing as the real program keeps it: on disk before the completion screen shows (the
// system calls seen by strace), and whole when the terminal is closed in the middle of the save.

#include "engine/render/Png.h"
#include "engine/render/PngChunks.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Everything a run writes lives under one temporary `root`: the drawings, settings, trace and
// stderr. spawnGame reads `drawings` when it is called, so a derived test can point it elsewhere
// first, as PowerCut does.
class DrawingSave : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the six X's in place, so it needs a writable string,
        // and `root` is taken from it only after it has succeeded.
        std::string pattern = (fs::temp_directory_path() / "vt-drawing-save-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        drawings = root / "drawings";
        fs::create_directories(drawings);
    }
    void TearDown() override { fs::remove_all(root); }

    // The crayons playthrough, its drawing kept in `drawings`, behind `prefix` (a tracer) when given.
    pid_t spawnGame(const std::vector<std::string>& prefix = {}) const {
        // The prefix goes first, so a tracer becomes argv[0] and the game its argument. With no
        // prefix the game itself is argv[0].
        std::vector<std::string> words = prefix;
        for (const std::string& word :
             {std::string(VT_BINARY_DIR "/vorlentide"), std::string("--headless"), std::string("--script"),
              std::string(VT_SOURCE_DIR "/scripts/playthrough_exp4.txt"), std::string("--drawings"),
              drawings.string(), std::string("--settings"), (root / "settings").string(),
              std::string("--trace"), (root / "trace.jsonl").string()})
            words.push_back(word);
        // These pointers lead into the strings of `words`, so they are taken only after the last
        // push_back. A later one could move the strings and leave the pointers dangling.
        // `variables` and `env` below keep the same order.
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The file is opened in the child, in place of its stderr, and emptied on each spawn.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (root / "stderr.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The environment is copied without its ASAN_OPTIONS, because a changed one is added below
        // and two entries of the same name would leave it open which one counts.
        std::vector<std::string> variables;
        for (char** variable = environ; *variable; ++variable)
            if (!std::string_view(*variable).starts_with("ASAN_OPTIONS=")) variables.emplace_back(*variable);
        // LeakSanitizer cannot run under ptrace: a traced sanitizer build would fail at its exit.
        const char* asan = std::getenv("ASAN_OPTIONS");
        // An inherited value is kept and extended: "abort_on_error=1" becomes
        // "abort_on_error=1:detect_leaks=0" behind a tracer and stays as it was without one.
        variables.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                            (prefix.empty() ? "" : ":detect_leaks=0"));
        std::vector<char*> env;
        for (std::string& variable : variables)
            env.push_back(variable.data());
        env.push_back(nullptr);
        // posix_spawnp looks through PATH only for a name without a slash, so "strace" is searched
        // for while the game's full path is used as it is. It returns an error number, with 0 for
        // success. Callers get -1 on failure and check for a value above 0.
        const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0 ? child : -1;
    }
    // Only the part from the last dot counts, so ".crayons_1.png.part" is a ".part" and never a
    // ".png". The folder is read in no fixed order, so callers first check that there is exactly
    // one entry before they use the first.
    std::vector<fs::path> entries(const std::string& extension) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(drawings))
            if (entry.path().extension() == extension) found.push_back(entry.path());
        return found;
    }

    fs::path root, drawings;
};

// The game is sent SIGHUP the moment its part file appears, while it writes and syncs the drawing.
TEST_F(DrawingSave, ClosingTheTerminalDuringASaveKeepsTheDrawingAndExitsCleanly) {
    // The watch is in place before the game starts, so the part file cannot appear unseen.
    // IN_CLOEXEC keeps the descriptor out of the game.
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, drawings.c_str(), IN_CREATE), 0);
    const pid_t game = spawnGame();
    ASSERT_GT(game, 0);
    bool hungUp = false;
    int status = 0;
    // WNOHANG gives 0 as long as the game runs, so the loop ends with `status` filled in. The poll
    // waits 20 ms at most, so a game that ends without saving is noticed too and fails on `hungUp`
    // below.
    while (waitpid(game, &status, WNOHANG) == 0) {
        pollfd ready{watch, POLLIN, 0};
        if (!hungUp && poll(&ready, 1, 20) > 0) {
            ::kill(game, SIGHUP);
            // The event is never read, so the watch stays readable. Without this flag the game
            // would get a SIGHUP on every round.
            hungUp = true;
        }
    }
    ::close(watch);
    ASSERT_TRUE(hungUp) << "the save was not seen starting";
    // An unhandled SIGHUP ends a process by signal. A normal exit therefore shows that the game
    // caught it and left by its own path.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto kept = entries(".png");
    ASSERT_EQ(kept.size(), 1u);
    const auto picture = vt::loadPng(kept[0].string());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 390);
    EXPECT_TRUE(entries(".part").empty());
}

// What strace saw, by call: each line's number, call name, arguments and result.
struct Call {
    // The place in the list readStrace returns, not the line in the log, since lines that are no
    // finished call get no number. A search can therefore go on from the index of an earlier find.
    size_t index;
    std::string name, args;
    long result;
};

// One finished call, "name(args) = result ...", or nothing.
std::optional<Call> callOf(const std::string& text, size_t index) {
    const auto open = text.find('(');
    // The last " = " is the one before the result. An earlier one may stand inside a quoted
    // argument, as in write(5, "a = b", 5) = 5.
    const auto equals = text.rfind(" = ");
    if (open == std::string::npos || open == 0 || equals == std::string::npos || equals < open)
        return std::nullopt;
    // Strace pads short calls with blanks to line the results up. The search steps back over that
    // padding, which must end at the closing parenthesis.
    const auto close = text.find_last_not_of(' ', equals);
    if (text[close] != ')') return std::nullopt;
    const std::string name = text.substr(0, open);
    if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
        return std::nullopt;
    // A result of "?" belongs to a call that never returned, and std::stol would throw on it. For
    // "-1 ENOENT (No such file or directory)" std::stol stops after the number and gives -1.
    const std::string result = text.substr(equals + 3);
    if (result.empty() || (result[0] != '-' && !std::isdigit(static_cast<unsigned char>(result[0]))))
        return std::nullopt;
    // For "close(7) = 0" the parentheses are at 5 and 7, so one character from 6 is taken: "7".
    return Call{index, name, text.substr(open + 1, close - open - 1), std::stol(result)};
}

// A call that another thread's interrupted ("<unfinished ...>" ... "<... name resumed>") is put together.
std::vector<Call> readStrace(const fs::path& file) {
    std::map<std::string, std::string> pending; // by thread id
    std::vector<Call> calls;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        const auto space = text.find(' ');
        if (space == std::string::npos) continue;
        // With -f and -o strace starts each line with the thread's id. The blanks after it can be
        // several, so the rest starts at the next character that is not a blank.
        const std::string thread = text.substr(0, space);
        std::string rest = text.substr(text.find_first_not_of(' ', space));
        constexpr std::string_view kUnfinished = " <unfinished ...>";
        if (rest.ends_with(kUnfinished)) {
            // A thread waits in one system call at a time, so one pending text for each is enough.
            pending[thread] = rest.substr(0, rest.size() - kUnfinished.size());
            continue;
        }
        if (rest.starts_with("<... ")) {
            const auto resumed = rest.find(" resumed>");
            if (resumed == std::string::npos) continue;
            // The 9 is the length of " resumed>". "fsync(7 <unfinished ...>" and "<... fsync
            // resumed>) = 0" become "fsync(7) = 0".
            rest = pending[thread] + rest.substr(resumed + 9);
        }
        // A joined call gets its number where it resumed, so the list is in the order the calls
        // returned, not the order they began.
        if (auto call = callOf(rest, calls.size())) calls.push_back(std::move(*call));
    }
    return calls;
}

// The search includes `from` itself. The result points into `calls`, so it holds only while that
// vector is unchanged; null means no match.
const Call* findCall(const std::vector<Call>& calls, size_t from,
                     const std::function<bool(const Call&)>& wanted) {
    for (size_t i = from; i < calls.size(); ++i)
        if (wanted(calls[i])) return &calls[i];
    return nullptr;
}

// Tracing a trivial program finds out both that strace is installed and that tracing is permitted,
// which containers often refuse.
bool strace_works() {
    return std::system("strace -qq -o /dev/null true > /dev/null 2>&1") == 0;
}

// A power cut loses only what is not yet synced: the drawing's bytes are synced before they get their
// name, and the name (the folder) before the completion screen is pushed.
TEST_F(DrawingSave, TheDrawingIsSyncedAndNamedOnDiskBeforeTheCompletionScreen) {
    if (!strace_works())
        GTEST_SKIP() << "strace is not installed or cannot trace here: the sync order is not checked";
    const fs::path log = root / "strace.txt";
    // -s 512 lets strace print more of each buffer than its default of 32 bytes, as the push of
    // the completion screen is looked for inside a written trace line.
    const pid_t game =
        spawnGame({"strace", "-f", "-qq", "-s", "512", "-o", log.string(), "-e",
                   "trace=openat,write,fsync,fdatasync,link,linkat,rename,renameat,renameat2,close"});
    ASSERT_GT(game, 0);
    int status = 0;
    // Strace ends with the exit status of the program it traced, so this checks the game's own
    // status.
    ASSERT_EQ(waitpid(game, &status, 0), game);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(entries(".png").size(), 1u);
    const std::string finalName = entries(".png")[0].filename().string();

    const auto calls = readStrace(log);
    const auto fdOf = [](const Call& call) { return call.args.substr(0, call.args.find(',')); };
    // From here each search starts at the call found before it, so finding the whole chain proves
    // its order. It also keeps reused descriptor numbers apart: a use of the same number before
    // this open is not looked at.
    const Call* part = findCall(calls, 0, [](const Call& c) {
        return c.name == "openat" && c.args.find(".crayons_") != std::string::npos &&
               c.args.find(".png.part") != std::string::npos && c.args.find("O_EXCL") != std::string::npos &&
               c.result >= 0;
    });
    ASSERT_NE(part, nullptr) << "no part file created exclusively";
    const std::string partFd = std::to_string(part->result);
    const Call* wrote =
        findCall(calls, part->index, [&](const Call& c) { return c.name == "write" && fdOf(c) == partFd; });
    ASSERT_NE(wrote, nullptr);
    // The whole argument text is compared, so descriptor 7 does not match 17.
    const Call* synced = findCall(calls, wrote->index, [&](const Call& c) {
        return (c.name == "fsync" || c.name == "fdatasync") && c.args == partFd && c.result == 0;
    });
    ASSERT_NE(synced, nullptr) << "the drawing's bytes are never synced";
    // Renames are traced but not accepted here. A link fails when the name already exists, where a
    // plain rename would replace the older file.
    const Call* named = findCall(calls, synced->index, [&](const Call& c) {
        return (c.name == "link" || c.name == "linkat") && c.args.find(finalName) != std::string::npos &&
               c.result == 0;
    });
    ASSERT_NE(named, nullptr) << "the drawing is named before its bytes are synced, or never";
    // The added quote is the one strace prints after a path, so only the folder itself matches and
    // not a file inside it.
    const Call* folder = findCall(calls, named->index, [&](const Call& c) {
        return c.name == "openat" && c.args.find(drawings.string() + "\"") != std::string::npos &&
               c.args.find("O_DIRECTORY") != std::string::npos && c.result >= 0;
    });
    ASSERT_NE(folder, nullptr);
    const std::string folderFd = std::to_string(folder->result);
    const Call* folderSynced = findCall(calls, folder->index, [&](const Call& c) {
        return c.name == "fsync" && c.args == folderFd && c.result == 0;
    });
    ASSERT_NE(folderSynced, nullptr) << "the folder holding the new name is never synced";
    // This search starts at 0, not at the folder's sync, so a push that came too early is found
    // and fails the comparison below. The backslashes are in the pattern because strace escapes
    // quotes inside a buffer.
    const Call* completion = findCall(calls, 0, [](const Call& c) {
        return c.name == "write" &&
               c.args.find(R"(\"op\":\"push\",\"scene\":\"LevelCompletion\")") != std::string::npos;
    });
    ASSERT_NE(completion, nullptr) << "the completion screen's push is not in the trace";
    EXPECT_LT(folderSynced->index, completion->index) << "well done is said before the drawing is on disk";
}

// What saves cut short left, found by the next start: a finished drawing gets a name, a broken one goes,
// and one still being written by another copy of the game (not a minute old) stays.
TEST_F(DrawingSave, TheNextStartKeepsFinishedLeftoversAndRemovesBrokenOnes) {
    vt::Image picture(390, 293);
    picture.fill({68, 63, 254, 255});
    const auto png = vt::encodePng(picture);
    ASSERT_TRUE(png);
    // The stream is a temporary, closed at the end of its statement. The time is set back only
    // after that, or the late write would make the file new again.
    const auto put = [this](const std::string& name, const std::string& bytes, bool old) {
        std::ofstream(drawings / name, std::ios::binary) << bytes;
        if (old)
            fs::last_write_time(drawings / name, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    };
    const std::string whole(png->begin(), png->end());
    put(".crayons_4242.png.part", whole, true);
    put(".crayons_Ab12Cd34Ef56.png.part", whole.substr(0, whole.size() / 2), true);
    // This one is as whole as the first, so only its age can keep it from getting a name.
    put(".crayons_Zz99Yy88Xx77.png.part", whole, false);
    const std::string program = VT_BINARY_DIR "/vorlentide";
    // The script is empty, so nothing is drawn and the files can change only through what the
    // program does around a bare start.
    const std::string command = program + " --headless --script /dev/null --drawings " + drawings.string() +
                                " --settings " + (root / "settings").string() + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto kept = entries(".png");
    ASSERT_EQ(kept.size(), 1u);
    // The leftover keeps its bytes exactly; it is not encoded again.
    EXPECT_EQ(testkit::readFile(kept[0]), whole);
    EXPECT_TRUE(kept[0].filename().string().starts_with("crayons_"));
    const auto parts = entries(".part");
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].filename(), ".crayons_Zz99Yy88Xx77.png.part");
}

// The power cut itself: the drawings folder on an ext4 image mounted through a loop device; the image
// is copied the moment the game has ended, without a sync (what a pulled plug leaves on the disk),
// and the copy, its journal replayed, must hold the whole drawing.
class PowerCut : public DrawingSave {
  protected:
    // The image is unmounted before the folder is removed, because a mount point in use cannot be
    // deleted. -l detaches it even when something still has it open.
    void TearDown() override {
        if (mounted) std::system(("umount -l " + mountPoint.string() + " 2>/dev/null").c_str());
        DrawingSave::TearDown();
    }
    static bool run(const std::string& command) {
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }

    fs::path mountPoint;
    // Set only once the mount has succeeded, so a skipped test unmounts nothing.
    bool mounted = false;
};

TEST_F(PowerCut, TheDrawingIsOnTheDiskTheMomentTheGameHasEnded) {
    const fs::path image = root / "disk.img";
    mountPoint = root / "disk";
    fs::create_directories(mountPoint);
    // mkfs.ext4 needs -F because its target is a plain file and not a block device.
    if (!run("truncate -s 16M " + image.string()) || !run("mkfs.ext4 -q -F " + image.string()))
        GTEST_SKIP() << "no mkfs.ext4 here: the power cut is checked by the sync order under strace only";
    mounted = run("mount -o loop " + image.string() + " " + mountPoint.string());
    if (!mounted)
        GTEST_SKIP() << "loop devices cannot be mounted here (root and /dev/loop* are needed): the power cut "
                        "is checked by the sync order under strace only";
    // The new file system has no such folder yet, so the game has to create it, and the folder's
    // own entry must survive the cut as well.
    drawings = mountPoint / "drawings";
    const pid_t game = spawnGame();
    ASSERT_GT(game, 0);
    int status = 0;
    ASSERT_EQ(waitpid(game, &status, 0), game);
    const fs::path copy = root / "after-the-cut.img";
    // The copy reads the backing file, so anything the mounted file system still holds only in
    // memory is missing from it. That is why it comes even before the check of the exit status.
    fs::copy_file(image, copy); // before anything syncs the image
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto kept = entries(".png");
    ASSERT_EQ(kept.size(), 1u);

    // The result is not checked, because e2fsck also returns a non-zero status when it has
    // repaired something.
    run("e2fsck -fy " + copy.string()); // replays the journal, as the next boot would
    const fs::path rescued = root / "rescued.png";
    // debugfs reads the copy without mounting it. Its paths start at the root of the image, so the
    // mount point is not part of them.
    ASSERT_TRUE(run("debugfs -R 'dump /drawings/" + kept[0].filename().string() + " " + rescued.string() +
                    "' " + copy.string()));
    // With no rescued file the bytes are empty, and the comparison below fails with its own
    // message.
    const std::string bytes = fs::exists(rescued) ? testkit::readFile(rescued) : "";
    EXPECT_EQ(bytes, testkit::readFile(kept[0])) << "the drawing was lost or cut short by the power cut";
    EXPECT_TRUE(vt::isWholePng({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}));
}

} // namespace
