/*
 * Renders text and looks at the pixels to check how scripts, fallback fonts and room limits are
 * handled. The fixture sets the script fonts and the language for the whole process; tests then
 * draw through renderText, which picks the fonts, or load an outline font directly. Pictures are
 * compared with each other by size, by alpha or by columns with ink, so no stored reference
 * pictures are needed. The last test compares two ways of reading which letters a font has.
 */
#include "engine/assets/Font.h"

#include "engine/assets/Assets.h"
#include "engine/assets/FontCoverage.h"
#include "engine/assets/OutlineFont.h"
#include "tests/support/CaseName.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <string>

namespace vt {
namespace {

// The build's own asset folder: the game's fonts, Devanagari among them.
class ShapedText : public ::testing::Test {
  protected:
    void SetUp() override {
        testkit::resetEngine();
        setScriptFonts({"LemonMilk.otf", "Devanagari.ttf"});
        setTextLanguage("hi");
        // A skip here leaves out the test body, yet gtest still runs TearDown, so the settings
        // made above are taken back.
        if (!Assets::instance().exists("Devanagari.ttf")) GTEST_SKIP() << "no Devanagari.ttf in the assets";
    }
    void TearDown() override {
        setScriptFonts({});
        setTextLanguage("");
        clearFontCache();
    }
    static std::u32string utf32(const char32_t* text) { return text; }
};

// A column counts once, at its first pixel with alpha 64 or more, about a quarter of full; fainter
// edge pixels do not count.
int inkColumns(const Image& image) {
    int columns = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y).a >= 64) {
                ++columns;
                break;
            }
    return columns;
}

// Only alpha is compared, so two pictures that differ in colour alone are the same here.
bool samePixels(const Image& a, const Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y).a != b.pixel(x, y).a) return false;
    return true;
}

TEST_F(ShapedText, DevanagariIsShapedNotSetLetterByLetter) {
    auto font = OutlineFont::load(Assets::instance().pathFor("Devanagari.ttf"), nullptr);
    ASSERT_TRUE(font);
    font->setPixelSize(48);
    // क + virama + य join into one conjunct: shaped runs are narrower than their letters side by side.
    for (const std::u32string& run : {utf32(U"क्या"), utf32(U"प्यारा")}) {
        float letters = 0;
        for (char32_t c : run)
            letters += font->advance(c);
        // The margin of one keeps a mere rounding difference from passing as shaping.
        EXPECT_LT(font->runWidth(run), letters - 1) << "a run of " << run.size() << " letters";
    }
    // The vowel sign ि is written after its consonant and drawn before it.
    const std::u32string ki = U"कि";
    Image shaped(80, 80), lettered(80, 80);
    font->drawRun(shaped, ki, 10, 60);
    // Naming the base class calls its own drawRun instead of the outline font's. Canvas size and
    // pen position are the same for both, so a difference comes from how the run is set.
    font->GlyphFont::drawRun(lettered, ki, 10, 60);
    EXPECT_FALSE(samePixels(shaped, lettered));
}

TEST_F(ShapedText, ALatinBitmapLabelShowsDevanagariInTheScriptFont) {
    const TextStyle label{"font.fnt", 30, TextAlign::Center, {}};
    const Image shown = renderText("कैंची", label);
    const Image direct = renderText("कैंची", {"Devanagari.ttf", 30, TextAlign::Center, {}});
    EXPECT_EQ(shown.width(), direct.width()) << "the bitmap font has no Devanagari: the script font draws it";
    // Equal widths would also hold for two blank pictures, so some ink is demanded.
    EXPECT_GT(inkColumns(shown), 40);
}

TEST_F(ShapedText, LettersTheBitmapFontLacksComeFromTheScriptFontsAlone) {
    const TextStyle label{"font.fnt", 30, TextAlign::Center, {}};
    // Latin letters stay in the bitmap font; the accented one and the Cyrillic word take the outline.
    const Image standIn = renderText("Glu?", label);
    const Image withAccent = renderText("Glué", label);
    EXPECT_FALSE(samePixels(withAccent, standIn)) << "é is drawn, not the bitmap font's stand-in";
    EXPECT_GT(inkColumns(renderText("Клей", label)), 30);
}

TEST_F(ShapedText, EnglishTextKeepsItsPixels) {
    for (const char* name : {"font.fnt", "LemonMilk.otf"}) {
        const TextStyle style{name, 40, TextAlign::Center, {}};
        TextStyle roomy = style;
        // Far more room than the text needs, so setting a fit must not change the result.
        roomy.fit = {2000, 400};
        const Image before = renderText("Make a cute photo frame\nfrom a jar cap", style);
        EXPECT_TRUE(samePixels(before, renderText("Make a cute photo frame\nfrom a jar cap", roomy))) << name;
    }
}

struct FitCase {
    const char* name;
    const char* text;
    // With a height of 0 the test checks the width only.
    Size fit;
    friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

class FitTest : public ShapedText, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitTest, TextLargerThanItsRoomShrinksOrWrapsIntoIt) {
    TextStyle style{"LemonMilk.otf", 50, TextAlign::Center, {}};
    const Image full = renderText(GetParam().text, style);
    style.fit = GetParam().fit;
    const Image fitted = renderText(GetParam().text, style);
    EXPECT_LE(fitted.width(), GetParam().fit.width);
    if (GetParam().fit.height > 0) {
        EXPECT_LE(fitted.height(), GetParam().fit.height);
    }
    // Makes sure the case tests something: without a limit the text has to be wider.
    EXPECT_LT(fitted.width(), full.width());
    EXPECT_GT(inkColumns(fitted), fitted.width() / 2) << "the text is still drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, FitTest,
    ::testing::Values(FitCase{"shrinks", "Сделай настольную лампу", {500, 0}},
                      FitCase{
                          "wraps", "Fais des tampons de peinture avec des bouchons de bouteille", {500, 300}},
                      FitCase{"devanagari", "बाटल्यांच्या जुन्या झाकणांपासून रंगाचे ठसे बनवा", {420, 260}}),
    testkit::CaseName());

} // namespace
} // namespace vt

namespace vt {
namespace {

// The browser edition reads which letters a font has from its character map; FreeType answers the same.
TEST_F(ShapedText, TheCharacterMapAgreesWithFreeType) {
    for (const char* name : {"LemonMilk.otf", "BradBunR.ttf", "Devanagari.ttf"}) {
        const std::string bytes = testkit::readFile(Assets::instance().pathFor(name));
        const auto coverage = FontCoverage::read(bytes);
        ASSERT_TRUE(coverage) << name;
        auto font = OutlineFont::load(Assets::instance().pathFor(name), nullptr);
        ASSERT_TRUE(font) << name;
        int agreed = 0;
        for (char32_t c = 0x20; c < 0x3000; ++c) {
            EXPECT_EQ(coverage->has(c), font->hasGlyph(c))
                << name << " U+" << std::hex << static_cast<int>(c);
            // Counts the letters the font has, not the matches; without a minimum, two readers
            // that answer no to everything would agree as well.
            agreed += coverage->has(c);
        }
        EXPECT_GT(agreed, 60) << name;
    }
    EXPECT_FALSE(FontCoverage::read("not a font"));
    // The first 200 bytes of a real font: a cut file has to be refused, not read in part.
    EXPECT_FALSE(
        FontCoverage::read(testkit::readFile(Assets::instance().pathFor("Devanagari.ttf")).substr(0, 200)));
}

} // namespace
} // namespace vt
