// The automation runner: scripts in, trace, dumps and screenshots out.

#include "engine/platform/Runner.h"
#include "engine/automation/Script.h"
#include "engine/demo/DemoApp.h"
#include "engine/render/Png.h"
#include "tests/support/Harness.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace vt;
namespace fs = std::filesystem;

namespace {

// Runs the whole demo application inside the test process. Scripts, traces, shots and settings
// stay in a folder belonging to the current test.
class RunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testkit::resetEngine();
        // The test's name keeps the folders of different tests apart. A folder of the same name
        // left by an earlier run is removed first, so an old trace can't be taken for a new one.
        dir_ = fs::temp_directory_path() /
               ("vt-runner-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        testkit::resetEngine();
    }

    // Returns the application's exit code. The extra arguments follow the usual ones, so an option
    // given again, such as --assets, comes last on the command line.
    int run(const std::string& script, std::vector<std::string> extra = {}) {
        write("script.txt", script);
        std::vector<std::string> args = {"vorlentide", "--headless",
                                         "--script",   path("script.txt"),
                                         "--trace",    path("trace.jsonl"),
                                         "--shots",    path("shots"),
                                         "--settings", path("settings"),
                                         "--assets",   VT_BINARY_DIR "/assets",
                                         "--seed",     "7"};
        args.insert(args.end(), extra.begin(), extra.end());
        // These pointers borrow the strings in args, so they are taken only after the extras are
        // in; growing args later would leave them dangling.
        std::vector<const char*> argv;
        for (const auto& a : args)
            argv.push_back(a.c_str());
        DemoApp app;
        return runApplication(app, static_cast<int>(argv.size()), argv.data());
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything reads it.
    void write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
    // A trace that can't be opened gives an empty list, which is why the tests check the size
    // before they index.
    std::vector<std::string> traceLines() const {
        std::ifstream in(dir_ / "trace.jsonl");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }

    fs::path dir_;
};

} // namespace

TEST_F(RunnerTest, TappingTheDemoButtonIsTracedWithItsTimeAndDumped) {
    // The trace times fit steps of 1/60 s: the tap's sound comes at 61/60 = 1.017, one frame after
    // the first wait, and the dump 30 frames later at 91/60 = 1.517.
    ASSERT_EQ(run("wait 1\ntap 512 330   # the green button\nwait 0.5\ndump\nshot after\n"), 0);
    const auto lines = traceLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], R"({"t":0.000,"event":"music","op":"play","file":"brimble_bg.mp3","loop":true})");
    EXPECT_EQ(lines[1], R"({"t":0.000,"event":"scene","op":"run","scene":"DemoLayer","fade":0})");
    EXPECT_EQ(lines[2], R"({"t":1.017,"event":"effect","op":"play","file":"tap_button.mp3","loop":false})");
    const std::string& dump = lines[3];
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The members and nodes are then looked for anywhere in the line.
    EXPECT_EQ(dump.rfind(R"({"t":1.517,"event":"dump","scene":"DemoLayer","input":true,)", 0), 0u) << dump;
    EXPECT_NE(dump.find(R"("members":{"presses":1})"), std::string::npos);
    EXPECT_NE(dump.find(R"("name":"caption")"), std::string::npos);
    EXPECT_NE(dump.find(R"("text":"Pressed 1 time")"), std::string::npos);
    EXPECT_NE(dump.find(R"("name":"button","parent":"menu")"), std::string::npos);

    const auto shot = loadPng(path("shots/after.png"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 1024);
    EXPECT_EQ(shot->height(), 768);
}

TEST_F(RunnerTest, DragAndPathMoveOneStepAFrameAndTakeTheirTime) {
    // The drag takes 0.5 s and the path 1 s, its first number, over three points. The dump at
    // 1.500 shows that neither adds a frame of its own.
    ASSERT_EQ(run("drag 100 100 300 100 0.5\npath 1 0 0 100 0 100 100\ndump\n"), 0);
    const auto lines = traceLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind(R"({"t":1.500,"event":"dump")", 0), 0u);
}

TEST_F(RunnerTest, BrokenScriptsStopWithTheirLineNumber) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1\njump 3 4\n", "script.txt:2: unknown command 'jump'"},
        {"# fine\n\ntap 10 ten\n", "script.txt:3: bad number 'ten'"},
        {"drag 1 2 3\n", "script.txt:1: drag needs X1 Y1 X2 Y2"},
        {"shot ../escape\n", "script.txt:1: shot needs one NAME"},
        {"wait -1\n", "script.txt:1: wait needs one time"},
        {"wait 4e7\n", "script.txt:1: bad number '4e7'"},
        {"wait 90000\n", "script.txt:1: wait needs one time in seconds, 0 to 86400"},
        {"tap 1e39 5\n", "script.txt:1: bad number '1e39'"},
        {"move 3 -2e6\n", "script.txt:1: bad number '-2e6'"},
        {"drag 1 2 3 4 1e5\n", "script.txt:1: drag time must be 0 to 86400 seconds"},
        {"\x01\x02\xffz\n", "script.txt:1: unknown command '?\x3f?z'"},
        {"tap 1 2\nxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n",
         "script.txt:2: unknown command 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseScript(c.script, "script.txt", &error)) << c.script;
        // Only the start of the message is compared, so a case may leave out the rest of a long
        // one.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    ::testing::internal::CaptureStderr();
    // The same kind of error through the whole application: a failing exit code and the message on
    // stderr. There the script is named by its full path, so the text is searched for rather than
    // compared from the start.
    EXPECT_NE(run("wait 1\nbogus\n"), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("script.txt:2: unknown command 'bogus'"),
              std::string::npos);
}

TEST_F(RunnerTest, AMissingOrEmptyAssetFolderIsSaidOnceUpFront) {
    fs::create_directories(dir_ / "empty");
    // One folder exists but is empty, the other was never created. Both runs must still end with
    // exit code 0 and name the folder on stderr.
    for (const std::string& folder : {path("empty"), path("nowhere")}) {
        // Compared with the count after the run, so warnings from earlier tests don't matter.
        const int warningsBefore = log::warningCount();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(run("wait 0.1\n", {"--assets", folder}), 0);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(folder), std::string::npos) << said;
        EXPECT_GE(log::warningCount(), warningsBefore + 1);
    }
}

// A stop signal at any moment ends the game cleanly: exit code 0 and a trace whose lines are whole.
TEST_F(RunnerTest, SigtermAndSigintEndTheGameCleanly) {
    // The longest wait a script may ask for, to keep the game occupied until the signal comes.
    write("long.txt", "wait 86400\n");
    // The game runs as a process of its own here: the signal must not reach the test program, and
    // the exit status has to be seen from outside.
    for (const int signal : {SIGTERM, SIGINT}) {
        // Named strings, because argv below only borrows their characters until the child is
        // spawned.
        const std::string trace = path("signal.jsonl");
        const std::string script = path("long.txt");
        const std::string settings = path("settings");
        const char* argv[] = {VT_BINARY_DIR "/vorlentide",
                              "--headless",
                              "--script",
                              script.c_str(),
                              "--trace",
                              trace.c_str(),
                              "--settings",
                              settings.c_str(),
                              nullptr};
        pid_t child = 0;
        // posix_spawn returns an error number rather than -1, and does not search PATH, so argv[0]
        // is the full path of the program. The cast only fits its older signature; the strings are
        // not changed.
        ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        // Time for the child to start up before it is told to stop.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        ASSERT_EQ(kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // False when the signal's default action killed the child. The exit code on the next line
        // means something only after a normal exit.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, not by the game";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        std::ifstream in(trace);
        std::string last;
        // Keeps just the last line, the one that would lack its closing brace if writing had
        // stopped halfway.
        for (std::string line; std::getline(in, line);)
            last = line;
        EXPECT_EQ(last.back(), '}') << last;
    }
}

TEST_F(RunnerTest, BadCommandLinesAndMissingScriptsFailClearly) {
    std::string error;
    // The count passed along includes the program's name, as in main, so the option without its
    // value is the second of two.
    const char* missingValue[] = {"vorlentide", "--seed"};
    EXPECT_FALSE(parseLaunchOptions(2, missingValue, &error));
    EXPECT_EQ(error, "--seed needs a value: N");
    const char* badSeed[] = {"vorlentide", "--seed", "x1"};
    EXPECT_FALSE(parseLaunchOptions(3, badSeed, &error));
    const char* headlessAlone[] = {"vorlentide", "--headless"};
    EXPECT_FALSE(parseLaunchOptions(2, headlessAlone, &error));
    EXPECT_EQ(error, "--headless needs --script FILE");

    EXPECT_FALSE(loadScript(path("nope.txt"), &error));
    EXPECT_NE(error.find("cannot read the script file"), std::string::npos);
    // On Linux a folder can be opened like a file and then yields no text, which would look like a
    // script with nothing in it. It has to be told apart and refused with a message of its own.
    EXPECT_FALSE(loadScript(::testing::TempDir(), &error)) << "a folder is not an empty script";
    EXPECT_NE(error.find("is a folder, not a script file"), std::string::npos);
}
