// The program's command line as a grown-up or a packager meets it: played through the real program.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

// The status stays -1 when the program could not be run or was ended by a signal.
struct Outcome {
    std::string said; // stdout, then stderr
    int status = -1;
};

// The shell splits `arguments`, so '' in them passes an empty word. `streams` is a redirection: by
// default stderr is mixed in, and "2>/dev/null" leaves only what went to standard output.
Outcome runProgram(const std::string& arguments, const std::string& streams = "2>&1") {
    const std::string command = std::string(VT_BINARY_DIR "/vorlentide ") + arguments + " " + streams;
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    char buffer[4096];
    // The pipe is read to its end before pclose, as a program with much to say would otherwise be
    // cut off.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        outcome.said.append(buffer, n);
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(ProgramOptions, VersionAndHelpGoToStandardOutputAndSucceed) {
    const Outcome version = runProgram("--version", "2>/dev/null");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.said.rfind("vorlentide ", 0), 0u) << version.said;
    const Outcome help = runProgram("--help", "2>/dev/null");
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"--help", "--version", "--verbose", "--headless", "--script FILE", "--trace FILE", "--shots DIR",
          "--seed N", "--settings DIR", "--assets DIR", "--drawings DIR", "--demo"})
        EXPECT_NE(help.said.find(option), std::string::npos) << option << " missing from\n" << help.said;
}

TEST(ProgramOptions, TheManualPageDescribesEveryOptionTheHelpLists) {
    std::ifstream file(VT_SOURCE_DIR "/packaging/vorlentide.6");
    std::stringstream manual;
    manual << file.rdbuf();
    ASSERT_FALSE(manual.str().empty());
    const std::string help = runProgram("--help", "2>/dev/null").said;
    // Each help line that starts with blanks and an option gives its long name without the value:
    // "  --script FILE" gives "script".
    const std::regex option(R"(^ +(?:-h, )?--([a-z-]+))", std::regex::multiline);
    int options = 0;
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator();
         ++it) {
        ++options;
        // Manual pages write a dash as "\-", so "script" is looked for as "\-\-script".
        const std::string inManual = "\\-\\-" + (*it)[1].str();
        EXPECT_NE(manual.str().find(inManual), std::string::npos)
            << "vorlentide.6 does not describe --" << (*it)[1];
    }
    // A changed help layout could leave the pattern without matches, and the loop would then pass
    // without checking anything.
    EXPECT_GE(options, 12) << help;
}

TEST(ProgramOptions, AMissingOrEmptyValueIsNamedAndNothingStarts) {
    // The option stands last, so no word follows that could be taken for its value.
    const Outcome missing = runProgram("--headless --script");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.said.find("--script needs a value: FILE"), std::string::npos) << missing.said;
    // An empty value can come as a separate word or after "=", and both forms must be refused.
    for (const char* empty : {"--drawings ''", "--drawings=", "--assets ''"}) {
        const Outcome refused = runProgram(std::string("--headless --script /dev/null ") + empty);
        EXPECT_EQ(refused.status, 2) << empty;
        EXPECT_NE(refused.said.find("needs DIR, not an empty value"), std::string::npos) << refused.said;
    }
}

TEST(ProgramOptions, TheStartLineIsSaidOnlyWhenVerbose) {
    const std::string play =
        "--headless --script /dev/null --settings " + ::testing::TempDir() + "vt-options";
    const Outcome quiet = runProgram(play);
    EXPECT_EQ(quiet.status, 0) << quiet.said;
#ifdef NDEBUG
    // Checked only in builds with NDEBUG; in others the line may appear without --verbose.
    EXPECT_EQ(quiet.said.find("D/main"), std::string::npos) << quiet.said;
#endif
    const Outcome verbose = runProgram(play + " --verbose");
    EXPECT_EQ(verbose.status, 0) << verbose.said;
    EXPECT_NE(verbose.said.find("D/main: Vorlentide starting"), std::string::npos) << verbose.said;
}

} // namespace
