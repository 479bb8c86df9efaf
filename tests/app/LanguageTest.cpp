/*
 * Checks the way from a compiled gettext catalogue to the words on the screen: reading the file,
 * choosing a language, and fitting translated texts inside their boards. The choice draws on a
 * command line request, a stored setting and the locale variables, which a test must set before it
 * calls startLanguage. The current language, the request, the settings and the environment outlive
 * a single test, so the fixtures and ScopedLocale put back what they change. Tables of cases drive
 * the parameterised tests, and each case carries the name shown for it.
 */
#include "app/Language.h"

#include "activity/IntroOnlyActivity.h"
#include "engine/assets/Assets.h"
#include "engine/assets/MessageCatalog.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "screens/ExitCard.h"
#include "screens/Main_Screen.h"
#include "screens/StartScreen.h"
#include "tests/screens/GameFixture.h"
#include "tests/support/CaseName.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

namespace {

// --- the compiled catalogue ---

std::string compiledCatalogue(const std::string& code) {
    // The catalogue comes from the build folder, so the build must have compiled it: "hi" reads
    // assets/locale/hi.mo there.
    return testkit::readFile(std::filesystem::path(VT_BINARY_DIR) / "assets" / "locale" / (code + ".mo"));
}

TEST(MessageCatalogTest, ReadsWhatMsgfmtWrote) {
    const std::string bytes = compiledCatalogue("hi");
    ASSERT_FALSE(bytes.empty());
    std::string error;
    const auto catalog = vt::MessageCatalog::parse(bytes, &error);
    ASSERT_TRUE(catalog) << error;
    // find gives a pointer, null for an unknown text, so this has to be an ASSERT before the next
    // line dereferences it.
    ASSERT_NE(catalog->find("Scissors"), nullptr);
    EXPECT_EQ(*catalog->find("Scissors"), "कैंची");
    EXPECT_EQ(catalog->find("No such text"), nullptr);
    EXPECT_EQ(catalog->header("Language"), "hi");
    // The key is the whole source text with its line break, so a changed break in the source text
    // would no longer be found.
    EXPECT_NE(catalog->find("Make a cute photo frame\nfrom a jar cap"), nullptr) << "texts over two lines";
}

TEST(MessageCatalogTest, RefusesWhatIsNotACatalogueOrIsCutShort) {
    const std::string bytes = compiledCatalogue("ru");
    ASSERT_GT(bytes.size(), 100u);
    // The cuts fall in different places: inside the 28-byte header of a .mo file (12), just behind
    // it (40), in the middle, and one byte before the end. The size check above keeps them apart,
    // as half of more than 100 bytes lies beyond 40.
    for (const std::string& broken :
         {std::string(), std::string("not a catalogue at all"), bytes.substr(0, 12), bytes.substr(0, 40),
          bytes.substr(0, bytes.size() / 2), bytes.substr(0, bytes.size() - 1)}) {
        std::string error;
        EXPECT_FALSE(vt::MessageCatalog::parse(broken, &error)) << broken.size() << " bytes";
        EXPECT_FALSE(error.empty());
    }
}

// --- which language ---

struct MatchCase {
    const char* name;
    std::vector<std::string> wanted;
    const char* chosen;
    // GoogleTest finds this by the type of its argument and prints the name in a failure instead
    // of the raw bytes.
    friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }
};

class MatchLanguageTest : public gametest::GameFixture, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MatchLanguageTest, TakesTheFirstLanguageTheGameHas) {
    EXPECT_EQ(game::matchLanguage(GetParam().wanted), GetParam().chosen);
}

// Region, character set and modifier are dropped and capitals ignored. In {"de_DE", "pt", "it_IT"}
// the first two are not offered, so "it" is taken. English counts as a match, so "en_GB" wins over
// the later "es", and C and POSIX mean English. No match gives an empty string, which leaves the
// fallback to the caller.
INSTANTIATE_TEST_SUITE_P(
    Tags, MatchLanguageTest,
    ::testing::Values(MatchCase{"locale", {"hi_IN.UTF-8"}, "hi"}, MatchCase{"bcp47", {"mr-IN"}, "mr"},
                      MatchCase{"modifier", {"fr_FR@euro"}, "fr"}, MatchCase{"capitals", {"RU_ru"}, "ru"},
                      MatchCase{"firstKnown", {"de_DE", "pt", "it_IT"}, "it"},
                      MatchCase{"cLocale", {"C"}, "en"}, MatchCase{"posix", {"POSIX"}, "en"},
                      MatchCase{"english", {"en_GB.UTF-8", "es"}, "en"},
                      MatchCase{"unknown", {"de", "ja"}, ""}, MatchCase{"nothing", {}, ""}),
    testkit::CaseName());

// Sets the locale variables for one case and puts them back after it.
class ScopedLocale {
  public:
    explicit ScopedLocale(const std::map<std::string, std::string>& values) {
        // All four variables are set or removed, so nothing of the machine's own locale reaches a
        // case that names only one.
        for (const char* name : kNames) {
            const char* old = std::getenv(name);
            // The old value is copied, because the pointer from getenv may not survive the setenv
            // below.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            const auto found = values.find(name);
            if (found == values.end())
                unsetenv(name);
            else
                setenv(name, found->second.c_str(), 1);
        }
    }
    ~ScopedLocale() {
        // An empty optional means the variable did not exist. It is removed again, since an empty
        // variable is not the same as none.
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
    // A copy would restore the variables a second time, when it is destroyed.
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

  private:
    // Only these names are applied and restored. A case that uses another variable would have no
    // effect until its name is added here.
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<std::string, std::optional<std::string>> saved_;
};

struct SystemCase {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* shown;
    friend void PrintTo(const SystemCase& c, std::ostream* os) { *os << c.name; }
};

class SystemLanguageTest : public gametest::GameFixture, public ::testing::WithParamInterface<SystemCase> {
  protected:
    void SetUp() override {
        gametest::GameFixture::SetUp();
        // The settings are opened in the test's own folder, so a choice stored on this machine is
        // neither read nor overwritten.
        vt::Settings::instance().open(folder_.string());
    }
    void TearDown() override {
        // The request would otherwise outlive the test and win over the environment in the next
        // one.
        game::requestLanguage("");
        gametest::GameFixture::TearDown();
        std::filesystem::remove_all(folder_);
    }
    // The process id keeps test programs that run at the same time out of each other's folder.
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("vorlentide_language_" + std::to_string(getpid()));
};

TEST_P(SystemLanguageTest, StartsInTheSystemsLanguage) {
    const ScopedLocale locale(GetParam().environment);
    game::startLanguage();
    EXPECT_EQ(game::currentLanguage(), GetParam().shown);
}

// The cases fix the order LC_ALL, LC_MESSAGES, LANG. LANGUAGE is a list that goes before them:
// "de:mr:hi" gives "mr", as German is not offered. It is ignored when the locale is C, so that
// case stays English.
INSTANTIATE_TEST_SUITE_P(
    Environments, SystemLanguageTest,
    ::testing::Values(
        SystemCase{"nothingSet", {}, "en"}, SystemCase{"lang", {{"LANG", "ru_RU.UTF-8"}}, "ru"},
        SystemCase{"messagesOverLang", {{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}, "es"},
        SystemCase{"allOverMessages", {{"LC_MESSAGES", "es_ES.UTF-8"}, {"LC_ALL", "it_IT.UTF-8"}}, "it"},
        SystemCase{"languageList", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "de:mr:hi"}}, "mr"},
        SystemCase{"languageOffInC", {{"LANG", "C"}, {"LANGUAGE", "hi"}}, "en"},
        SystemCase{"unknownFallsBack", {{"LANG", "ja_JP.UTF-8"}}, "en"}),
    testkit::CaseName());

TEST_F(SystemLanguageTest, TheCommandLineComesFirstThenTheGrownUpsChoiceThenTheSystem) {
    // All three sources name a different language, and the strongest is taken away in turn: "mr"
    // from the request, "it" from the setting, then "fr" from the environment.
    const ScopedLocale locale(std::map<std::string, std::string>{{"LANG", "fr_FR.UTF-8"}});
    vt::Settings::instance().setString(game::kLanguageSettingKey, "it");
    game::requestLanguage("mr");
    game::startLanguage();
    EXPECT_EQ(game::currentLanguage(), "mr");
    game::requestLanguage("");
    game::startLanguage();
    EXPECT_EQ(game::currentLanguage(), "it");
    vt::Settings::instance().setString(game::kLanguageSettingKey, "");
    game::startLanguage();
    EXPECT_EQ(game::currentLanguage(), "fr");
}

TEST_F(SystemLanguageTest, AnUnknownLanguageShowsEnglishWithOneLogLine) {
    vt::log::setQuiet(true);
    // The counter runs on through the whole program, so only the difference counts. Two starts
    // with the same unknown language must add one warning, not two.
    const int before = vt::log::warningCount();
    game::requestLanguage("xx");
    game::startLanguage();
    game::startLanguage();
    vt::log::setQuiet(false);
    EXPECT_EQ(game::currentLanguage(), "en");
    EXPECT_EQ(game::tr("Scissors"), "Scissors");
    EXPECT_EQ(vt::log::warningCount(), before + 1);
}

TEST_F(SystemLanguageTest, TheGrownUpsChoiceIsKeptAndShownFromTheNextScreen) {
    std::vector<std::string> codes;
    for (const game::Language& language : game::availableLanguages())
        codes.push_back(language.code);
    EXPECT_EQ(codes, (std::vector<std::string>{"en", "hi", "mr", "ru", "es", "fr", "it"}));
    EXPECT_EQ(game::availableLanguages()[1].name, "हिन्दी");

    EXPECT_FALSE(game::chooseLanguage("xx"));
    ASSERT_TRUE(game::chooseLanguage("es_ES"));
    EXPECT_EQ(game::currentLanguage(), "en") << "the screen that is up keeps its texts";
    // The stored value is the matched code "es", not the "es_ES" that was passed in.
    EXPECT_EQ(vt::Settings::instance().getString(game::kLanguageSettingKey), "es");
    run(Main_Screen::createScene());
    EXPECT_EQ(game::currentLanguage(), "es");
    EXPECT_EQ(game::tr("Scissors"), "Tijeras");
}

// --- what a screen shows ---

struct ShownCase {
    const char* language;
    int project;
    const char* title;
    friend void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.language; }
};

class TranslatedCardTest : public gametest::GameFixture, public ::testing::WithParamInterface<ShownCase> {
  protected:
    void TearDown() override {
        // Back to English, as tests that follow compare English texts.
        game::useLanguage("en");
        gametest::GameFixture::TearDown();
    }
    std::shared_ptr<vt::Sprite> picture_;
};

TEST_P(TranslatedCardTest, TheIntroCardShowsTheTitleInTheLanguageInsideTheBoard) {
    game::useLanguage(GetParam().language);
    // The activity gets only a raw pointer, so the fixture holds the picture for as long as the
    // test runs.
    picture_ = vt::Sprite::create("Exp_4_Pnl_Blank-paper.png");
    run(IntroOnlyActivity::createScene(GetParam().project, picture_.get()));
    auto& title = static_cast<vt::Label&>(node("titleLabel"));
    EXPECT_EQ(title.string(), GetParam().title);
    const vt::Rect board = node("introBoard").worldBoundingBox();
    const vt::Rect shown = title.worldBoundingBox();
    // An empty title would lie inside the board as well, so a minimum width comes first.
    EXPECT_GT(shown.size.width, 100);
    EXPECT_GE(shown.minX(), board.minX());
    EXPECT_LE(shown.maxX(), board.maxX());
    EXPECT_GE(shown.minY(), board.minY());
    EXPECT_LE(shown.maxY(), board.maxY());
}

INSTANTIATE_TEST_SUITE_P(
    Languages, TranslatedCardTest,
    ::testing::Values(ShownCase{"hi", 1, "जार के ढक्कन से\nप्यारा फ़ोटो फ़्रेम बनाओ"},
                      ShownCase{"mr", 10, "बाटल्यांच्या जुन्या झाकणांपासून\nरंगाचे ठसे बनवा"},
                      ShownCase{"ru", 9, "Сделай банку спокойствия\nиз старой стеклянной банки"},
                      ShownCase{"es", 8, "Haz un lanzapelotas\ncon un vaso desechable"},
                      ShownCase{"fr", 10, "Fais des tampons de peinture\navec des bouchons de bouteille"},
                      ShownCase{"it", 9, "Fai un barattolo della calma\ncon un vecchio barattolo di vetro"},
                      ShownCase{"en", 9, "Make a calm-down jar\nfrom an old glass jar"}),
    testkit::CaseName());

// This is a plain TEST_F on a parameterised fixture. That works only as long as GetParam is not
// called in it.
TEST_F(TranslatedCardTest, TheExitQuestionIsAskedInTheLanguage) {
    game::useLanguage("fr");
    run(Main_Screen::createScene());
    screens::ExitCard::showOver(*vt::Director::instance().runningScene(), [] {});
    // French sets a space before the question mark; the non-breaking one keeps the mark from
    // wrapping onto a line of its own.
    EXPECT_EQ(static_cast<vt::Label&>(node("exitQuestion")).string(), "Tu veux quitter le jeu\u00a0?");
    const vt::Rect board = node("exitBoard").worldBoundingBox();
    const vt::Rect shown = node("exitQuestion").worldBoundingBox();
    EXPECT_GE(shown.minX(), board.minX());
    EXPECT_LE(shown.maxX(), board.maxX());
}

TEST_F(TranslatedCardTest, TestsStartInEnglishWhateverTheMachinesLanguage) {
    EXPECT_EQ(game::currentLanguage(), "en");
    EXPECT_EQ(game::tr("Scissors"), "Scissors");
}

} // namespace
