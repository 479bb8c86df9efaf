// Every text a child sees has its recording in the built asset folder, and the game names each
// recording as the voice build does.

#include "app/Voice.h"
#include "tests/art/AssetScan.h"
#include "tests/support/CaseName.h"
#include "tests/voice/SpokenTexts.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The ASSERT checks leave this helper at the first text without a recording, while a file that
// fails to decode is noted and the loop goes on. The empty name must be ruled out first: joined to
// the assets folder it would give the folder itself, which passes the exists check.
void expectRecorded(const std::vector<std::string>& texts) {
    const fs::path assets = fs::path(VT_BINARY_DIR) / "assets";
    for (const std::string& text : texts) {
        const std::string file = game::voiceFileFor(text);
        ASSERT_FALSE(file.empty()) << "\"" << text << "\" has nothing to say";
        const fs::path path = assets / file;
        ASSERT_TRUE(fs::exists(path)) << "no recording " << file << " for \"" << text << "\"";
        EXPECT_EQ(assetscan::decodeProblem(path), "") << file;
    }
}

TEST(VoiceCoverage, EveryIntroTitleHasARecording) {
    expectRecorded(voicetest::introTitles());
}

TEST(VoiceCoverage, EveryNameLabelHasARecording) {
    const std::vector<std::string> labels = voicetest::allNameLabelTexts(VT_SOURCE_DIR);
    // An empty list would let the loop pass without checking anything, so a scan that stops
    // finding labels has to fail here.
    ASSERT_GE(labels.size(), 10u) << "the craft sources show names";
    expectRecorded(labels);
}

struct FileCase {
    const char* name;
    const char* text;
    const char* file;
    const char* language = "en";
    // CaseName builds the test's name from this output, so names should stay distinct once reduced
    // to letters, digits and underscores.
    friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

class VoiceFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(VoiceFileTest, NamesTheRecordingFromTheText) {
    EXPECT_EQ(game::voiceFileFor(GetParam().text, GetParam().language), GetParam().file);
}

// The expected names show the rule: letters are lowered, and a run of other characters becomes one
// underscore, with none left at the ends. The two bytes of the accented letter thus give a single
// one, as in cr_me. A language other than English stands before the extension, with its region's
// capitals kept. A text with nothing to say gives an empty name in whatever language.
INSTANTIATE_TEST_SUITE_P(
    Texts, VoiceFileTest,
    ::testing::Values(FileCase{"breaksAndApostrophe",
                               "Make a cute photo\n frames from used bottle \njar's cap",
                               "voice_make_a_cute_photo_frames_from_used_bottle_jar_s_cap.mp3"},
                      FileCase{"capitals", "LED Lights", "voice_led_lights.mp3"},
                      FileCase{"edgesAndDigits", "  -- 3 Caps! ", "voice_3_caps.mp3"},
                      FileCase{"nonAscii", "Cr\xC3\xA8me jar", "voice_cr_me_jar.mp3"},
                      FileCase{"nothingToSay", " \n-!", ""},
                      FileCase{"otherLanguage", "Glue Gun", "voice_glue_gun.hi.mp3", "hi"},
                      FileCase{"regionalLanguage", "Glue Gun", "voice_glue_gun.pt_BR.mp3", "pt_BR"},
                      FileCase{"nothingToSayInAnyLanguage", "!", "", "fr"}),
    testkit::CaseName());

} // namespace
