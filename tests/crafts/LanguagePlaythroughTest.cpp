// Every craft's playthrough in every language: each text a label shows is the language's own (none
// left in English), and each shown label lies inside the screen, the title inside its board.

#include "engine/assets/MessageCatalog.h"
#include "tests/crafts/PlaythroughSupport.h"

#include <regex>
#include <set>

namespace {

using playthrough::Played;

// Each code is used three ways: as the name of the .mo file, as the language handed to the
// playthrough and as the start of the test's name.
constexpr const char* kLanguages[] = {"hi", "mr", "ru", "es", "fr", "it"};
constexpr const char* kScripts[] = {"playthrough_exp1.txt", "playthrough_exp2_1.txt", "playthrough_exp2_2.txt",
                                    "playthrough_exp3.txt", "playthrough_exp4.txt",   "playthrough_exp5.txt",
                                    "playthrough_exp6.txt", "playthrough_exp7.txt",   "playthrough_exp8.txt",
                                    "playthrough_exp9.txt"};

struct ShownLabel {
    std::string name, text;
    bool visible = false;
    vt::Rect box;
};

// Undoes backslash escapes for both the trace's JSON and the template's quoted strings, so that
// the two compare equal. Only n and t get a special meaning; after a backslash any other character
// stands for itself, and a lone backslash at the end is kept.
std::string unescaped(const std::string& json) {
    std::string out;
    for (size_t i = 0; i < json.size(); ++i) {
        if (json[i] != '\\' || i + 1 == json.size()) {
            out += json[i];
            continue;
        }
        const char next = json[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

// The labels of a dump line, and the intro card's board where the card is up.
std::vector<ShownLabel> labelsIn(const std::string& dump, std::optional<vt::Rect>& board) {
    // Groups: 1 name, 2 visible, 3 to 6 the box, 7 the text. The brace-free gaps keep a match
    // inside one node's object. The text is captured only as the object's last field; without it
    // group 7 is empty.
    static const std::regex node(
        R"re(\{"name":"(\w+)"[^{}]*?"visible":(true|false)[^{}]*?"box":\[([-0-9.e]+),([-0-9.e]+),([-0-9.e]+),([-0-9.e]+)\][^{}]*?(?:"text":"((?:[^"\\]|\\.)*)")?\})re");
    std::vector<ShownLabel> labels;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), node); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const vt::Rect box(std::stof(m[3]), std::stof(m[4]), std::stof(m[5]), std::stof(m[6]));
        // The caller checks labels only after the whole line is parsed, so the board may come
        // before or after its title in the dump.
        if (m[1] == "introBoard") board = box;
        if (m[1] == "nameLabel" || m[1] == "titleLabel" || m[1] == "exitQuestion")
            labels.push_back({m[1], unescaped(m[7]), m[2] == "true", box});
    }
    return labels;
}

// An unreadable catalog gives an empty set, which the test's size check turns into a failure.
// Sources without a translation are skipped, so their English text does not count as translated.
std::set<std::string> translationsOf(const std::string& language) {
    const std::string bytes =
        testkit::readFile(std::filesystem::path(VT_BINARY_DIR) / "assets" / "locale" / (language + ".mo"));
    std::set<std::string> texts;
    const auto catalog = vt::MessageCatalog::parse(bytes);
    if (!catalog) return texts;
    // Every source text of the game is in the template: look each one up.
    const std::string pot = testkit::readFile(std::filesystem::path(VT_SOURCE_DIR) / "po" / "vorlentide.pot");
    // A msgid may be split over several quoted pieces: "Cut " followed by "here" on the next line
    // is looked up as "Cut here".
    static const std::regex entry(R"re(msgid ((?:"(?:[^"\\]|\\.)*"\s*)+))re");
    static const std::regex piece(R"re("((?:[^"\\]|\\.)*)")re");
    for (auto it = std::sregex_iterator(pot.begin(), pot.end(), entry); it != std::sregex_iterator(); ++it) {
        std::string source;
        // A named copy, because the inner iterator points into this string for the whole loop.
        const std::string quoted = (*it)[1];
        for (auto p = std::sregex_iterator(quoted.begin(), quoted.end(), piece); p != std::sregex_iterator(); ++p)
            source += unescaped((*p)[1]);
        if (const std::string* text = catalog->find(source)) texts.insert(*text);
    }
    return texts;
}

struct LanguageRun {
    std::string language, script;
};

class LanguagePlaythrough : public ::testing::TestWithParam<LanguageRun> {
  protected:
    // Runs also after a failed ASSERT, so the next run does not inherit this one's game state.
    void TearDown() override { game::resetGameState(); }
};

TEST_P(LanguagePlaythrough, EveryLabelIsTranslatedAndInsideTheScreen) {
    const std::set<std::string> translations = translationsOf(GetParam().language);
    ASSERT_GT(translations.size(), 40u);
    const Played run = playthrough::play(GetParam().script, GetParam().language, false);
    ASSERT_EQ(run.exitCode, 0);
    const vt::Rect screen(0, 0, 1024, 768);
    int shown = 0;
    for (const std::string& line : run.lines) {
        if (line.find("\"event\":\"dump\"") == std::string::npos) continue;
        std::optional<vt::Rect> board;
        for (const ShownLabel& label : labelsIn(line, board)) {
            // Hidden labels must be translated too; only the box checks below are limited to
            // visible ones.
            EXPECT_TRUE(translations.count(label.text)) << label.name << " shows \"" << label.text << "\"";
            if (!label.visible || label.box.minX() > 1e7) continue;
            ++shown;
            const vt::Rect room = label.name == "titleLabel" && board ? *board : screen;
            EXPECT_GE(label.box.minX(), room.minX()) << label.name << " \"" << label.text << "\"";
            EXPECT_LE(label.box.maxX(), room.maxX()) << label.name << " \"" << label.text << "\"";
            EXPECT_GE(label.box.minY(), room.minY()) << label.name << " \"" << label.text << "\"";
            EXPECT_LE(label.box.maxY(), room.maxY()) << label.name << " \"" << label.text << "\"";
        }
    }
    // Without this, dumps with no visible label would pass unchecked.
    EXPECT_GT(shown, 0) << "the script's dumps show labels";
}

// Six languages times ten scripts make 60 runs.
std::vector<LanguageRun> everyRun() {
    std::vector<LanguageRun> runs;
    for (const char* language : kLanguages)
        for (const char* script : kScripts)
            runs.push_back({language, script});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguagePlaythrough, ::testing::ValuesIn(everyRun()), [](const auto& info) {
    // Drops the 12 characters of "playthrough_" and then the extension, since test names may hold
    // only letters, digits and underscores: "hi" with "playthrough_exp2_1.txt" becomes
    // "hi_exp2_1".
    std::string name = info.param.language + "_" + info.param.script.substr(12);
    return name.substr(0, name.find('.'));
});

} // namespace
