// The voice in the running game: the intro card says its title, a pick says the item's name, once
// each; a new line stops the one before; the effects switch silences both; a text without a recording
// is silent and logged once.

#include "app/Voice.h"
#include "app/ActivityRegistry.h"
#include "app/ProjectTable.h"
#include "engine/core/Log.h"
#include "screens/Main_Screen.h"
#include "tests/activity/RowProbe.h"
#include "tests/crafts/PhotoFrameMoves.h"
#include "tests/support/CaseName.h"
#include "tests/voice/SpokenTexts.h"

#include <string>

namespace activitytest {
namespace {

constexpr vt::Vec2 kJar{90, 653};
const std::string kFrameTitle = game::voiceFileFor(game::projectNumbered(1)->title);
const std::string kJarName = game::voiceFileFor("Broken Glass Jar");

// The needle relies on the order of the fields in the trace line, and its closing quote makes the
// whole file name match, not just a beginning.
std::string played(const std::string& file) {
    return R"("event":"effect","op":"play","file":")" + file + "\"";
}

int plays(const std::string& file) {
    return static_cast<int>(testkit::traceLines(played(file)).size());
}

// Left open after the prefix, this needle counts voice lines of every name and language, so a test
// can show that nothing else was said.
int voiceLines() {
    return static_cast<int>(testkit::traceLines(R"("event":"effect","op":"play","file":"voice_)").size());
}

// Effect ids count up from 1 with every effect started since the reset.
int effectIdOf(const std::string& file) {
    // The id is worked out from the position among all effect starts, not just voice lines: a file
    // first played as the third effect has id 3. Zero means it was not played.
    const auto starts = testkit::traceLines(R"("event":"effect","op":"play")");
    for (std::size_t i = 0; i < starts.size(); ++i)
        if (starts[i].find(played(file)) != std::string::npos) return static_cast<int>(i) + 1;
    return 0;
}

// Gives the voice tests the photo frame activity plus a way to flip the effects switch on the real
// main screen.
class VoiceTest : public PhotoFrameTest {
  protected:
    // The effects switch of the main screen, tapped as a child taps it.
    void tapEffectsSwitch() {
        vt::Director::instance().runWithScene(Main_Screen::createScene());
        testkit::advance(6.0);
        const vt::Vec2 at = testkit::findNode("effectsSwitch")->position();
        testkit::tap(at.x, at.y);
        // The main screen is cleared away so the activity can start on an empty director. The
        // switch's setting has to outlive this reset, as the tests rely on it afterwards.
        vt::Director::instance().reset();
        vt::Director::instance().tick(0);
    }
};

TEST_F(VoiceTest, TheCardSaysTheTitleOnceThenThePickSaysTheNameAndStopsTheTitle) {
    start();
    EXPECT_EQ(plays(kFrameTitle), 1);
    closeIntroCard();
    down(kJar);
    EXPECT_EQ(plays(kJarName), 1);
    // The closing brace ends the number, so a search for id 1 does not find a stop of id 12.
    const int stop =
        testkit::traceIndex(R"("op":"stop","id":)" + std::to_string(effectIdOf(kFrameTitle)) + "}");
    ASSERT_GE(stop, 0) << "the title is stopped";
    // Trace lines are in the order written, so a smaller index shows the title stopped before the
    // name began.
    EXPECT_LT(stop, testkit::traceIndex(played(kJarName)));
    up(kJar);
    // Three more seconds give a repeated line the time to show up in the counts.
    testkit::advance(3.0);
    EXPECT_EQ(plays(kFrameTitle), 1);
    EXPECT_EQ(plays(kJarName), 1);
}

struct SwitchCase {
    const char* name;
    int taps;
    int lines; // the title and the jar's name
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class VoiceSwitchTest : public VoiceTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(VoiceSwitchTest, TheEffectsSwitchDecides) {
    for (int i = 0; i < GetParam().taps; ++i)
        tapEffectsSwitch();
    // Each tap flips the switch, so an even number of taps leaves it on: 0 and 2 give 1, 1 gives
    // 0.
    EXPECT_EQ(isVocal, GetParam().taps % 2 == 0 ? 1 : 0);
    startPastIntro();
    down(kJar);
    EXPECT_EQ(voiceLines(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Switch, VoiceSwitchTest,
                         ::testing::Values(SwitchCase{"on", 0, 2}, SwitchCase{"off", 1, 0},
                                           SwitchCase{"onAgain", 2, 2}),
                         testkit::CaseName());

TEST_F(VoiceTest, ANameWithoutARecordingIsSilentAndLoggedOnce) {
    vt::log::setQuiet(true);
    // The counter is compared as a difference, because warnings from earlier tests in the same
    // process may already be in it.
    const int warningsBefore = vt::log::warningCount();
    run<RowProbe>(RowProbe::createScene([](const RowProbe::Nodes& n) {
        return std::vector<StepRow>{{.phase = 0, .pick = n.box, .label = "Quokka Zither"}};
    }));
    closeIntroCard();
    testkit::advance(1.0);
    // Counted after the card has closed, so the intro's own line is not mistaken for the label's.
    const int linesBefore = voiceLines();
    // The second pick is what proves the logging happens once: two silent picks must still add one
    // warning.
    for (int i = 0; i < 2; ++i) {
        tap(kBoxHome);
        testkit::advance(0.5);
    }
    vt::log::setQuiet(false);
    EXPECT_EQ(voiceLines(), linesBefore);
    EXPECT_EQ(vt::log::warningCount() - warningsBefore, 1);
}

// The language the voice speaks for one test, English again after it.
class VoiceLanguageTest : public VoiceTest {
  protected:
    // The voice language is global state that would leak into later tests. Resetting it here also
    // covers a test that ends early on a failed assertion.
    void TearDown() override {
        game::setVoiceLanguage("en");
        VoiceTest::TearDown();
    }
};

TEST_F(VoiceLanguageTest, EachLanguageSaysItsOwnRecording) {
    const std::vector<std::string> languages = voicetest::spokenLanguages(VT_SOURCE_DIR);
    // The list holds English in any case, so a size of one means no other language is there to
    // compare.
    if (languages.size() == 1) GTEST_SKIP() << "no catalogue in po/ yet";
    const std::string title = game::projectNumbered(1)->title;
    for (const std::string& language : languages) {
        // The fixture is torn down and set up by hand for each language, so that the counts below
        // start from zero each time. The qualified call goes past this class's own TearDown, and
        // the language is then set afresh.
        VoiceTest::TearDown();
        SetUp();
        // Must come before start(), which is when the title is spoken.
        game::setVoiceLanguage(language);
        start();
        EXPECT_EQ(plays(game::voiceFileFor(title, language)), 1) << language;
        EXPECT_EQ(voiceLines(), 1) << language;
    }
}

struct FallbackCase {
    const char* name;
    const char* language;
    friend void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }
};

class VoiceFallbackTest : public VoiceLanguageTest, public ::testing::WithParamInterface<FallbackCase> {};

// Uses languages that have no recordings, so both the title and the jar's name have to fall back.
TEST_P(VoiceFallbackTest, ALineTheLanguageLacksIsSaidInEnglishAndLoggedOnce) {
    vt::log::setQuiet(true);
    const int warningsBefore = vt::log::warningCount();
    game::setVoiceLanguage(GetParam().language);
    startPastIntro();
    for (int i = 0; i < 2; ++i) {
        down(kJar);
        up(kJar);
        testkit::advance(0.5);
    }
    vt::log::setQuiet(false);
    EXPECT_EQ(plays(kFrameTitle), 1);
    // The jar is pressed twice and may be said more than once, so only a lower bound is checked.
    // The warnings are exact: two in all, however often the name is asked for.
    EXPECT_GE(plays(kJarName), 1);
    EXPECT_EQ(voiceLines(), plays(kFrameTitle) + plays(kJarName)) << "only English lines";
    EXPECT_EQ(vt::log::warningCount() - warningsBefore, 2) << "one line each for the title and the jar";
}

INSTANTIATE_TEST_SUITE_P(Languages, VoiceFallbackTest,
                         ::testing::Values(FallbackCase{"unknown", "zz"},
                                           FallbackCase{"unknownRegion", "zz_ZZ"}),
                         testkit::CaseName());

class IntroTitleTest : public ActivityTest, public ::testing::WithParamInterface<int> {};

TEST_P(IntroTitleTest, EveryProjectSaysItsOwnTitleOnce) {
    const int project = GetParam();
    run<vt::Layer>(game::createActivityScene(project, nullptr));
    // Together the two checks say that the project's title was spoken once and that no other line
    // was.
    EXPECT_EQ(plays(game::voiceFileFor(game::projectNumbered(project)->title)), 1);
    EXPECT_EQ(voiceLines(), 1);
}

// Range leaves out its end, so one is added to include the last project.
INSTANTIATE_TEST_SUITE_P(Projects, IntroTitleTest, ::testing::Range(1, game::kProjectCount + 1));

} // namespace
} // namespace activitytest
