// The make-it-for-real cards: each names every tool and item its craft shows by name, uses only
// packaged pictures once its craft has landed, and renders to one page per card and a booklet.

#include "tests/art/AssetScan.h"
#include "tests/support/CaseName.h"
#include "tests/voice/SpokenTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path kCards = fs::path(VT_SOURCE_DIR) / "art" / "cards";
const fs::path kAssets = fs::path(VT_BINARY_DIR) / "assets";

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> strings(const std::string& text) {
    static const std::regex literal(R"x("((?:[^"\\]|\\.)*)")x");
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
        found.push_back((*it)[1].str());
    return found;
}

// The string values of `key` in the card: one string, or every string of its array.
std::vector<std::string> field(const std::string& card, const std::string& key) {
    const std::regex single("\"" + key + R"x("\s*:\s*"((?:[^"\\]|\\.)*)")x");
    const std::regex array("\"" + key + R"x("\s*:\s*\[([^\]]*)\])x");
    std::smatch match;
    if (std::regex_search(card, match, single)) return {match[1].str()};
    if (std::regex_search(card, match, array)) return strings(match[1].str());
    return {};
}

std::vector<std::string> pictures(const std::string& card) {
    static const std::regex picture(R"x("picture"\s*:\s*"([^"]*)")x");
    std::vector<std::string> found = field(card, "finished");
    for (std::sregex_iterator it(card.begin(), card.end(), picture), end; it != end; ++it)
        found.push_back((*it)[1].str());
    return found;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

struct CardCase {
    std::string name;
    friend void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<CardCase> cardCases() {
    std::vector<CardCase> cases;
    for (const auto& entry : fs::directory_iterator(kCards))
        if (entry.path().extension() == ".json") cases.push_back({entry.path().stem().string()});
    std::sort(cases.begin(), cases.end(),
              [](const CardCase& a, const CardCase& b) { return a.name < b.name; });
    return cases;
}

class CardTest : public ::testing::TestWithParam<CardCase> {
  protected:
    std::string card = readFile(kCards / (GetParam().name + ".json"));
    fs::path craftSource() const {
        const std::vector<std::string> craft = field(card, "craft");
        return craft.empty() ? fs::path() : fs::path(VT_SOURCE_DIR) / "crafts" / (craft[0] + ".cpp");
    }
    // The craft's own source and its parts ("Exp_3Steps.cpp" beside "Exp_3.cpp").
    std::vector<std::string> craftLabels() const {
        const std::string stem = craftSource().stem().string();
        std::vector<std::string> labels;
        for (const auto& entry : fs::directory_iterator(craftSource().parent_path())) {
            const std::string name = entry.path().stem().string();
            const bool part =
                name.size() > stem.size() && std::isupper(static_cast<unsigned char>(name[stem.size()]));
            if (entry.path().extension() != ".cpp" || name.rfind(stem, 0) != 0 || (name != stem && !part))
                continue;
            for (std::string& label : voicetest::nameLabelTexts(entry.path()))
                labels.push_back(std::move(label));
        }
        return labels;
    }
};

TEST_P(CardTest, NamesEveryToolAndItemOfItsCraft) {
    std::vector<std::string> needs = field(card, "waste");
    for (const char* key : {"tools", "materials"})
        for (const std::string& item : field(card, key))
            needs.push_back(lower(item));
    ASSERT_GE(needs.size(), 2u) << "a card lists the waste item and its tools";
    if (!fs::exists(craftSource())) return; // the craft has not landed yet
    needs[0] = lower(needs[0]);
    for (const std::string& label : craftLabels()) {
        const bool named = std::any_of(needs.begin(), needs.end(), [&](const std::string& item) {
            return item.find(lower(label)) != std::string::npos;
        });
        EXPECT_TRUE(named) << GetParam().name << " does not name \"" << label << "\"";
    }
}

TEST_P(CardTest, UsesOnlyPackagedPicturesOnceItsCraftHasLanded) {
    const std::vector<std::string> used = pictures(card);
    ASSERT_GE(used.size(), 4u) << "the finished craft and its steps";
    const bool landed = fs::exists(craftSource());
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (i > 0 && !landed) break; // the finished picture is common art; the steps come with the craft
        const fs::path file = kAssets / used[i];
        ASSERT_TRUE(fs::exists(file)) << used[i] << " is not packaged";
        EXPECT_EQ(assetscan::decodeProblem(file), "") << used[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, CardTest, ::testing::ValuesIn(cardCases()), testkit::CaseName());

int pageCount(const fs::path& pdf) {
    static const std::regex count(R"(/Type\s*/Pages[^>]*/Count\s+(\d+))");
    const std::string text = readFile(pdf);
    std::smatch match;
    return std::regex_search(text, match, count) ? std::stoi(match[1].str()) : -1;
}

TEST(CardsRender, EveryCardIsOnePageOfItsPaperAndTheBookletHoldsThemAll) {
    const fs::path out = fs::path(VT_BINARY_DIR) / "cards-test";
    fs::remove_all(out);
    const std::string command =
        std::string(VT_CARDS_PYTHON) + " " VT_SOURCE_DIR "/tools/make_cards.py --repo " + VT_SOURCE_DIR +
        " --assets " + kAssets.string() + " --out " + out.string() + " 2>/dev/null >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::size_t cards = cardCases().size();
    EXPECT_EQ(cards, 10u) << "a card for every project";
    for (auto [paper, box] :
         {std::pair{"A4", "/MediaBox [ 0 0 595.28 841.89 ]"}, {"Letter", "/MediaBox [ 0 0 612 792 ]"}}) {
        for (const CardCase& c : cardCases()) {
            const fs::path pdf = out / paper / (c.name + ".pdf");
            EXPECT_EQ(pageCount(pdf), 1) << pdf;
            EXPECT_NE(readFile(pdf).find(box), std::string::npos) << pdf;
        }
        EXPECT_EQ(pageCount(out / paper / "booklet.pdf"), static_cast<int>(cards) + 1)
            << "a cover and every card";
    }
}

} // namespace
