// The command line in the usual forms, read from a table of options.

#include "engine/platform/CommandLine.h"
#include "engine/platform/Runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vt;

namespace {

// Feeds word lists to parseCommandLine and checks the values stored and the exact error texts. The
// options made by table write straight into a Given through references, so that Given must outlive
// the table, and each case starts with a new one to keep values from leaking between cases. The
// help text and the platform's own option table are checked the same way.
struct Given {
    bool quiet = false;
    std::string script;
    std::string folder;
};

std::vector<CommandOption> table(Given& given) {
    return {switchOption("help", "show this help", given.quiet),
            switchOption("quiet", "say nothing", given.quiet),
            valueOption("script", "FILE", "play FILE", given.script),
            valueOption("shots", "DIR", "shots into DIR", given.folder),
            {"odd", "N", "an odd number", [](const std::string& v) {
                 return (v.back() - '0') % 2 ? std::string() : "--odd needs an odd number, not '" + v + "'";
             }}};
}

bool parse(std::vector<const char*> words, Given& given, std::string& error) {
    // The parser expects the program's name as the first word, as main receives it, so it is put
    // in front of the words under test.
    words.insert(words.begin(), "vorlentide");
    return parseCommandLine(static_cast<int>(words.size()), words.data(), table(given), &error);
}

TEST(CommandLine, ValuesComeAsTheirOwnWordOrAfterAnEqualsSign) {
    const std::vector<std::vector<const char*>> forms = {
        {"--script", "a b.txt", "--shots", "out"},
        {"--script=a b.txt", "--shots=out"},
        {"--shots", "out", "--scr=a b.txt"}, // a name may be shortened while it is unambiguous
    };
    for (const auto& words : forms) {
        Given given;
        std::string error;
        ASSERT_TRUE(parse(words, given, error)) << error;
        EXPECT_EQ(given.script, "a b.txt");
        EXPECT_EQ(given.folder, "out");
    }
    Given given;
    std::string error;
    ASSERT_TRUE(parse({"-h", "--quiet"}, given, error)) << error;
    EXPECT_TRUE(given.quiet);
}

TEST(CommandLine, EveryWrongFormIsRefusedWithWhatIsWrong) {
    struct Case {
        std::vector<const char*> words;
        std::string error;
    };
    // The texts are compared whole, so a change of wording needs a change here. "--s" begins both
    // --script and --shots and is refused, while "--scr" above fits only --script.
    const std::vector<Case> cases = {
        {{"--script"}, "--script needs a value: FILE"},
        {{"--quiet", "--shots"}, "--shots needs a value: DIR"},
        {{"--shots="}, "--shots needs DIR, not an empty value"},
        {{"--shots", ""}, "--shots needs DIR, not an empty value"},
        {{"--quiet=yes"}, "--quiet takes no value"},
        {{"--loud"}, "unknown option '--loud'"},
        {{"--loud=3"}, "unknown option '--loud'"},
        {{"-q"}, "unknown option '-q'"},
        {{"--s", "x"}, "'--s' could be any of --script, --shots"},
        {{"--odd", "4"}, "--odd needs an odd number, not '4'"},
        {{"--quiet", "stray"}, "unexpected argument 'stray' (options begin with --)"},
    };
    for (const auto& c : cases) {
        Given given;
        std::string error;
        EXPECT_FALSE(parse(c.words, given, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(CommandLine, TheHelpListsEveryOptionWithItsValueAndText) {
    Given given;
    const std::string help = commandLineHelp("vorlentide", "Plays.", table(given));
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // help begins.
    EXPECT_EQ(help.rfind("usage: vorlentide [OPTION]...\nPlays.\n\n", 0), 0u) << help;
    // The descriptions share one column, set by the longest entry: "--script FILE" is 13
    // characters and two spaces follow, so "--odd N", with 7, is padded by 8.
    for (const std::string line :
         {"  -h, --help         show this help\n", "      --quiet        say nothing\n",
          "      --script FILE  play FILE\n", "      --odd N        an odd number\n"})
        EXPECT_NE(help.find(line), std::string::npos) << line << " in\n" << help;
}

TEST(CommandLine, ThePlatformsOptionsKeepTheirRules) {
    LaunchOptions launch;
    const auto options = launchOptionTable(launch);
    const char* words[] = {"vorlentide", "--headless", "--script=s.txt", "--seed", "42", "--assets", "a"};
    std::string error;
    ASSERT_TRUE(parseCommandLine(7, words, options, &error)) << error;
    // Parsing judges the words one by one; this second call judges the finished set of options
    // together.
    EXPECT_TRUE(checkLaunchOptions(launch, &error));
    EXPECT_EQ(launch.scriptFile, "s.txt");
    EXPECT_EQ(launch.seed, 42u);
    EXPECT_EQ(launch.assetsDir, "a");
}

} // namespace
