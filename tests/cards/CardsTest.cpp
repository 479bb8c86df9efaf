// The make-it-for-real cards: each names every tool and item its craft shows by name, uses only
// packaged pictures once its craft has landed, and renders to one page per card and a booklet.

#include "tests/art/AssetScan.h"
#include "tests/support/CaseName.h"
#include "tests/support/Harness.h"
#include "tests/voice/SpokenTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Both roots are compile-time definitions, so the tests do not depend on the working directory.
// Cards are read from the source tree but pictures from the build tree, so the assets must be
// packaged before the picture test can pass.
const fs::path kCards = fs::path(VT_SOURCE_DIR) / "art" / "cards";
const fs::path kAssets = fs::path(VT_BINARY_DIR) / "assets";

// Returns text.size() when only whitespace is left, so a caller must check the bound before
// indexing. The cast keeps std::isspace defined for bytes above 127.
std::size_t skipSpace(const std::string& text, std::size_t i) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    return i;
}

// The JSON string that opens at `i` (escapes kept as written; the cards use none), and where it ends.
std::string stringAt(const std::string& text, std::size_t& i) {
    std::string value;
    for (++i; i < text.size() && text[i] != '"'; ++i) {
        // Copies the backslash and leaves the character after it to the next line, so an escaped
        // quote does not end the string.
        if (text[i] == '\\' && i + 1 < text.size()) value += text[i++];
        value += text[i];
    }
    // Steps past the closing quote. Without one, `i` ends beyond text.size(), which is why callers
    // test with `<` and not `!=`.
    ++i;
    return value;
}

// The strings of every `"key":` in the card: its string, or each string of its array.
std::vector<std::string> field(const std::string& card, const std::string& key) {
    std::vector<std::string> values;
    const std::string quoted = "\"" + key + "\"";
    // Resumes one character after the last hit, so a key that occurs in several nested objects
    // yields all its values in file order.
    for (std::size_t at = card.find(quoted); at != std::string::npos; at = card.find(quoted, at + 1)) {
        std::size_t i = skipSpace(card, at + quoted.size());
        // A quoted match with no colon after it is a value that happens to equal the key, not a
        // key.
        if (i >= card.size() || card[i] != ':') continue;
        i = skipSpace(card, i + 1);
        if (i < card.size() && card[i] == '"') {
            values.push_back(stringAt(card, i));
        } else if (i < card.size() && card[i] == '[') {
            // Stops at the first element that is not a string. In an array of objects nothing is
            // taken here, but the outer search still reaches the keys inside them.
            for (i = skipSpace(card, i + 1); i < card.size() && card[i] == '"'; i = skipSpace(card, i)) {
                values.push_back(stringAt(card, i));
                i = skipSpace(card, i);
                if (i < card.size() && card[i] == ',') ++i;
            }
        }
    }
    return values;
}

// The finished picture goes in front of the step pictures; the picture test relies on index 0
// being the finished one.
std::vector<std::string> pictures(const std::string& card) {
    std::vector<std::string> found = field(card, "finished");
    for (std::string& step : field(card, "picture"))
        found.push_back(std::move(step));
    return found;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// GoogleTest finds PrintTo by argument-dependent lookup and shows the card's name in its output
// instead of raw bytes.
struct CardCase {
    std::string name;
    friend void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }
};

// Runs while GoogleTest registers the suite, before any test body. Directory order is unspecified,
// so the sort keeps the order of the cases stable between machines.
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
    // GetParam() already works in member initialisers, so each test starts with its own card's
    // text loaded.
    std::string card = testkit::readFile(kCards / (GetParam().name + ".json"));
    // A card without a "craft" gives an empty path. That path does not exist, so the tests treat
    // the card like one whose craft has not landed.
    fs::path craftSource() const {
        const std::vector<std::string> craft = field(card, "craft");
        return craft.empty() ? fs::path() : fs::path(VT_SOURCE_DIR) / "crafts" / (craft[0] + ".cpp");
    }
    // The craft's own source and its parts ("Exp_3Steps.cpp" beside "Exp_3.cpp").
    std::vector<std::string> craftLabels() const {
        const std::string stem = craftSource().stem().string();
        std::vector<std::string> labels;
        // Needs the craft source to exist: iterating the parent of an empty path would throw. The
        // caller checks this first.
        for (const auto& entry : fs::directory_iterator(craftSource().parent_path())) {
            const std::string name = entry.path().stem().string();
            // The character after the stem must be a capital. For stem "Exp_1", "Exp_1Steps" is a
            // part while "Exp_10" is another craft. The prefix itself is checked separately below.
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
    // Also guarantees that needs[0] exists for the lowering further down.
    ASSERT_GE(needs.size(), 2u) << "a card lists the waste item and its tools";
    if (!fs::exists(craftSource())) return; // the craft has not landed yet
    // The waste text was added before the loop that lowers the rest, so it is lowered here to
    // match the lowered labels.
    needs[0] = lower(needs[0]);
    for (const std::string& label : craftLabels()) {
        const bool named = std::any_of(needs.begin(), needs.end(), [&](const std::string& item) {
            // The card's wording may be longer than the label but not shorter: "plastic glass"
            // covers a label "Glass", while "glass" does not cover "Plastic glass".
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
        // ASSERT ends the test at the first missing file, so decodeProblem is called just on files
        // that exist.
        ASSERT_TRUE(fs::exists(file)) << used[i] << " is not packaged";
        EXPECT_EQ(assetscan::decodeProblem(file), "") << used[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, CardTest, ::testing::ValuesIn(cardCases()), testkit::CaseName());

// Reads the page tree as plain text: the first "/Count " after "/Type /Pages", whose 7 characters
// are skipped so that "/Count 11" gives 11. Returns -1 when either marker is absent, which no
// expected count equals.
int pageCount(const fs::path& pdf) {
    const std::string text = testkit::readFile(pdf);
    const std::size_t tree = text.find("/Type /Pages");
    const std::size_t count = tree == std::string::npos ? tree : text.find("/Count ", tree);
    return count == std::string::npos ? -1 : std::atoi(text.c_str() + count + 7);
}

// Renders every card into a fresh folder `name` of the build tree; an empty path when the tool failed.
fs::path renderCards(const std::string& name) {
    const fs::path out = fs::path(VT_BINARY_DIR) / name;
    // Pages left by an earlier run would otherwise satisfy the checks even if the tool no longer
    // wrote them.
    fs::remove_all(out);
    const std::string command =
        std::string(VT_CARDS_PYTHON) + " " VT_SOURCE_DIR "/tools/make_cards.py --repo " + VT_SOURCE_DIR +
        " --assets " + kAssets.string() + " --out " + out.string() + " 2>/dev/null >/dev/null";
    // The tool's output is discarded, so its exit status is the one sign of failure.
    return std::system(command.c_str()) == 0 ? out : fs::path();
}

TEST(CardsRender, EveryCardIsOnePageOfItsPaperAndTheBookletHoldsThemAll) {
    const fs::path out = renderCards("cards-test");
    ASSERT_FALSE(out.empty()) << "make_cards.py failed";
    const std::size_t cards = cardCases().size();
    EXPECT_EQ(cards, 10u) << "a card for every project";
    // The boxes are in points, 72 to the inch: Letter is 8.5 x 11 inches, so 612 x 792. The text
    // is matched exactly, so a change in the PDF writer's spacing or rounding fails here too.
    for (auto [paper, box] :
         {std::pair{"A4", "/MediaBox [ 0 0 595.28 841.89 ]"}, {"Letter", "/MediaBox [ 0 0 612 792 ]"}}) {
        for (const CardCase& c : cardCases()) {
            const fs::path pdf = out / paper / (c.name + ".pdf");
            EXPECT_EQ(pageCount(pdf), 1) << pdf;
            EXPECT_NE(testkit::readFile(pdf).find(box), std::string::npos) << pdf;
        }
        EXPECT_EQ(pageCount(out / paper / "booklet.pdf"), static_cast<int>(cards) + 1)
            << "a cover and every card";
    }
}

struct PrintedImage {
    std::string pdf;
    int objectId = 0;
    double ppi = 0; // the smaller of its horizontal and vertical resolution on the page
};

// Every picture placed on the pages of `pdf`, as poppler's pdfimages measures it.
std::vector<PrintedImage> printedImages(const fs::path& pdf) {
    std::vector<PrintedImage> images;
    const std::string command = "pdfimages -list '" + pdf.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    // popen succeeds even when the shell cannot find the program; the list is then simply empty,
    // so callers need a lower bound on its size.
    if (!pipe) return images;
    char buffer[512];
    for (int line = 0; std::fgets(buffer, sizeof buffer, pipe); ++line) {
        if (line < 2) continue; // the heading and its rule
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
        std::istringstream fields(buffer);
        std::string skip, object;
        double xPpi = 0, yPpi = 0;
        // Skips the ten columns from page to interp; the object number, its ID and the two
        // resolutions follow.
        for (int i = 0; i < 10; ++i)
            fields >> skip;
        fields >> object >> skip >> xPpi >> yPpi;
        // A row with too few or non-numeric columns leaves the stream failed and is dropped. A
        // picture at 300 by 240 ppi is recorded as 240.
        if (fields)
            images.push_back({pdf.filename().string(), std::atoi(object.c_str()), std::min(xPpi, yPpi)});
    }
    pclose(pipe);
    return images;
}

TEST(CardsRender, EveryPicturePrintsSharpAt300Dpi) {
    ASSERT_EQ(std::system("pdfimages -v >/dev/null 2>&1"), 0)
        << "needs pdfimages (Debian package poppler-utils)";
    const fs::path out = renderCards("cards-ppi-test");
    ASSERT_FALSE(out.empty()) << "make_cards.py failed";
    constexpr double kSharpPpi = 250;
    for (const char* paper : {"A4", "Letter"}) {
        std::vector<PrintedImage> images;
        for (const auto& entry : fs::directory_iterator(out / paper))
            for (PrintedImage& image : printedImages(entry.path()))
                images.push_back(std::move(image));
        // The folder holds the booklet beside the single cards, so each picture is counted twice:
        // 2 x 10 cards x 5 pictures is at least 100 per paper.
        EXPECT_GE(images.size(), 2u * 10 * 5) << paper << ": the finished crafts and their steps";
        for (const PrintedImage& image : images)
            EXPECT_GE(image.ppi, kSharpPpi)
                << paper << "/" << image.pdf << ": picture object " << image.objectId;
    }
}

} // namespace
