/*
 * Checks text drawing from outline fonts, from bitmap fonts and from the fallbacks used when a
 * font is missing or damaged. Most tests render a string with renderText and measure the pixels,
 * using the bounds found by inkIn where exact pixels depend on the font. A tiny handmade bitmap
 * font allows exact pixel checks, and the parser is also tested directly on text. Asset folder,
 * font cache and fallback folders are shared by the whole process, so tests that change the
 * folders put them back.
 */
#include "engine/assets/Font.h"

#include "engine/assets/BitmapFont.h"
#include "tests/assets/AssetTestSupport.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vt {
namespace {

using vt::testing::ScopedAssetFolder;
using vt::testing::TempFolder;

// The outline tests are skipped on machines without this file.
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Bounds of the visible pixels, with both ends included. The minimums start high and the maximums
// at -1, so the first pixel found replaces all four, and maxX stays -1 when there is none.
struct Ink {
    int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
    bool any() const { return maxX >= 0; }
};

// Scans rows from rowFrom up to but not including rowTo, and reports y in coordinates of the whole
// image. Alpha below 64 is ignored so that faint smoothed edges do not widen the bounds.
Ink inkIn(const Image& image, int rowFrom, int rowTo) {
    Ink ink;
    for (int y = rowFrom; y < rowTo; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y).a < 64) continue;
            ink = {std::min(ink.minX, x), std::min(ink.minY, y), std::max(ink.maxX, x),
                   std::max(ink.maxY, y)};
        }
    }
    return ink;
}

Ink inkIn(const Image& image) {
    return inkIn(image, 0, image.height());
}

// An outline font copied into a fresh asset folder under the name the game would use.
class OutlineFonts : public ::testing::Test {
  protected:
    // A skip in SetUp also keeps the test body from running. The folder member is built before
    // this, so the asset root already points at the place the font is copied to.
    void SetUp() override {
        if (!std::filesystem::exists(kSystemFont)) GTEST_SKIP() << "no " << kSystemFont;
        std::filesystem::copy_file(kSystemFont, folder_.file("Body.ttf"));
    }
    TextStyle style(TextAlign align = TextAlign::Center) const { return {"Body.ttf", 24, align, {}}; }

    ScopedAssetFolder folder_;
};

TEST_F(OutlineFonts, TextIsWhiteAndPremultiplied) {
    const Image text = renderText("Jar", style());
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(inkIn(text).any());
    for (int y = 0; y < text.height(); ++y) {
        for (int x = 0; x < text.width(); ++x) {
            const Color4B p = text.pixel(x, y);
            // White at coverage a is stored as (a, a, a, a) once colour is multiplied by alpha, so
            // unequal channels would mean a tint or unmultiplied colour.
            ASSERT_TRUE(p.r == p.a && p.g == p.a && p.b == p.a) << x << "," << y;
        }
    }
}

TEST_F(OutlineFonts, LinesStackAndAlignAsAsked) {
    // Six wide letters set the width of the picture, which leaves the narrow "i" on the second
    // line room to move with the alignment.
    const Image one = renderText("WWWWWW", style());
    const Image two = renderText("WWWWWW\ni", style());
    EXPECT_EQ(two.width(), one.width());
    EXPECT_GT(two.height(), one.height());
    EXPECT_NEAR(two.height(), 2 * one.height(), 1);
    struct Case {
        TextAlign align;
        float expectedCentre; // as a fraction of the width
    };
    for (const Case& c :
         {Case{TextAlign::Left, 0.0f}, Case{TextAlign::Center, 0.5f}, Case{TextAlign::Right, 1.0f}}) {
        const Image text = renderText("WWWWWW\ni", style(c.align));
        // The second line starts where a one-line picture would end, so this range leaves out the
        // first line's ink.
        const Ink secondLine = inkIn(text, one.height(), text.height());
        ASSERT_TRUE(secondLine.any());
        // maxX is the last inked column, hence the +1: ink in columns 10 to 13 has its centre at
        // 12. The tolerance of 6 leaves room for half the letter's width and its side spacing when
        // it sits against an edge.
        const float centre = (secondLine.minX + secondLine.maxX + 1) / 2.0f;
        EXPECT_NEAR(centre, c.expectedCentre * text.width(), 6) << static_cast<int>(c.align);
        const Ink firstLine = inkIn(text, 0, one.height());
        // The widest line fills the picture, so it must reach close to both edges whatever the
        // alignment.
        EXPECT_LE(firstLine.minX, 3);
        EXPECT_GE(firstLine.maxX, text.width() - 4);
    }
}

TEST_F(OutlineFonts, BoxSetsTheSizeAndWrapsWords) {
    TextStyle boxed = style(TextAlign::Left);
    boxed.box = {120, 200};
    const Image text = renderText("cut along the dotted line", boxed);
    EXPECT_EQ(text.width(), 120);
    EXPECT_EQ(text.height(), 200);
    const Image single = renderText("cut", style());
    EXPECT_GT(inkIn(text).maxY, 2 * single.height()) << "wrapped onto three lines or more";
    // A height of 0 leaves the height to the text, while the width of 120 still forces wrapping.
    // The 1 pixel of slack below allows for rounding of line heights.
    boxed.box = {120, 0};
    EXPECT_GE(renderText("cut along the dotted line", boxed).height(), 3 * single.height() - 1);
}

TEST_F(OutlineFonts, SizeScalesTheText) {
    TextStyle big = style();
    big.fontSize = 48;
    const Image small = renderText("Glue", style());
    const Image large = renderText("Glue", big);
    // The font size goes from 24 to 48, so both sides should double, give or take rounding to
    // whole pixels.
    EXPECT_NEAR(large.height(), 2 * small.height(), 2);
    EXPECT_NEAR(large.width(), 2 * small.width(), 3);
}

TEST(Fonts, MissingFontFallsBackToVisibleText) {
    ScopedAssetFolder folder;
    const int warningsBefore = log::warningCount();
    // Five names but four different ones: the repeated LemonMilk.otf must not warn again. The
    // others cover a missing bitmap font, a path that leaves the folder and a file type that is
    // not a font.
    for (const char* name :
         {"LemonMilk.otf", "LemonMilk.otf", "font.fnt", "../etc/font.ttf", "picture.png"}) {
        const Image text = renderText("Play", {name, 30, TextAlign::Center, {}});
        ASSERT_FALSE(text.empty()) << name;
        EXPECT_TRUE(inkIn(text).any()) << name;
    }
    EXPECT_EQ(log::warningCount(), warningsBefore + 4) << "one line per missing name";
    // Empty text gives an empty image even when the font is missing, so callers must be ready for
    // a picture without pixels.
    EXPECT_TRUE(renderText("", {"LemonMilk.otf", 30, TextAlign::Center, {}}).empty());
}

// Reads a file from the assets folder of the build directory, not from the temporary asset folder.
std::string packagedBytes(const std::string& name) {
    return testkit::readFile(std::string(VT_BINARY_DIR) + "/assets/" + name);
}

// The game's own fonts cut short, as a broken download or a full disk leaves them: each falls back to
// visible text with one line.
TEST(Fonts, CutShortFontFilesFallBackToVisibleTextWithOneLine) {
    ScopedAssetFolder folder;
    // The page image is written whole, so only the font files themselves are damaged.
    folder.write("font_0.png", packagedBytes("font_0.png"));
    for (const char* name : {"font.fnt", "BradBunR.ttf", "LemonMilk.otf"}) {
        const std::string whole = packagedBytes(name);
        ASSERT_FALSE(whole.empty()) << name;
        folder.write(std::string("whole") + name, whole);
        // Reference drawing from the undamaged file, for comparison with any cut that loads
        // without a warning.
        const Image drawnWhole =
            renderText("Broken Jar", {std::string("whole") + name, 30, TextAlign::Center, {}});
        for (const double kept : {0.1, 0.5, 0.9}) {
            // A name of its own each time: a font's warning is given once per name.
            const std::string cut = "cut" + std::to_string(static_cast<int>(kept * 100)) + name;
            // Keeps the leading part of the file: at 0.5 a file of 1001 bytes is cut to 500, since
            // the conversion drops the fraction.
            folder.write(cut, whole.substr(0, static_cast<size_t>(static_cast<double>(whole.size()) * kept)));
            const int warningsBefore = log::warningCount();
            const Image text = renderText("Broken Jar", {cut, 30, TextAlign::Center, {}});
            EXPECT_TRUE(inkIn(text).any()) << name << " cut to " << kept;
            // Silence only where the cut lost nothing the text needs.
            if (log::warningCount() == warningsBefore) {
                EXPECT_EQ(text.width(), drawnWhole.width()) << name << " cut to " << kept;
                EXPECT_TRUE(
                    std::equal(text.data(), text.data() + text.width() * text.height(), drawnWhole.data()))
                    << name << " cut to " << kept;
            } else {
                EXPECT_EQ(log::warningCount(), warningsBefore + 1) << name << " cut to " << kept;
            }
        }
    }
    // The fonts loaded above came from a folder that is deleted when the test ends.
    clearFontCache();
}

TEST(Fonts, WithoutAnyFontFileBoxGlyphsAreDrawn) {
    ScopedAssetFolder folder;
    TempFolder noFonts;
    // An empty folder as the only fallback leaves no font file to find, neither the named one nor
    // a substitute.
    setFallbackFontFolders({noFonts.path().string()});
    const Image text = renderText("Go\nHome", {"BradBunR.ttf", 20, TextAlign::Left, {}});
    // Restored before the first ASSERT, because a failed ASSERT returns at once and would leave
    // later tests without fallback fonts.
    setFallbackFontFolders(defaultFallbackFontFolders());
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(inkIn(text).any());
    EXPECT_GT(text.height(), 40);
}

// A 2-glyph font: "A" is a solid 3x4 block, "B" a 2x4 block at half alpha; kerning pulls B under A.
class TinyBitmapFont : public ::testing::Test {
  protected:
    // Columns 0 to 2 of the page hold A, column 3 is an empty gap, and columns 4 and 5 hold B. The
    // page lies next to the .fnt file in fonts/, and the file names it without a folder, so the
    // page has to be looked up relative to the font.
    void SetUp() override {
        Image page(8, 4);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 3; ++x)
                page.setPixel(x, y, {255, 255, 255, 255});
            for (int x = 4; x < 6; ++x)
                page.setPixel(x, y, {128, 0, 0, 128}); // colour is ignored, alpha kept
        }
        folder_.writePng("fonts/tiny.png", page);
        folder_.write("fonts/tiny.fnt", kFnt);
    }

    static constexpr const char* kFnt =
        "info face=\"Tiny Sans\" size=4 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\n"
        "common lineHeight=6 base=5 scaleW=8 scaleH=4 pages=1 packed=0\n"
        "page id=0 file=\"tiny.png\"\n"
        "chars count=3\n"
        "char id=65 x=0 y=0 width=3 height=4 xoffset=0 yoffset=1 xadvance=4 page=0 chnl=15\n"
        "char id=66 x=4 y=0 width=2 height=4 xoffset=1 yoffset=1 xadvance=3 page=0 chnl=15\n"
        "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=2 page=0 chnl=15\n"
        "kernings count=1\n"
        "kerning first=65 second=66 amount=-1\n";

    ScopedAssetFolder folder_;
};

TEST_F(TinyBitmapFont, ParsesTheFile) {
    std::string error;
    // The text is parsed directly, so no file is read here; the second argument is only a name for
    // the parser to use.
    const auto data = parseBitmapFont(kFnt, "tiny.fnt", &error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->size, 4);
    EXPECT_EQ(data->lineHeight, 6);
    EXPECT_EQ(data->base, 5);
    ASSERT_EQ(data->pages.size(), 1u);
    EXPECT_EQ(data->pages[0], "tiny.png");
    ASSERT_EQ(data->glyphs.size(), 3u);
    const BitmapGlyph& b = data->glyphs.at(U'B');
    EXPECT_EQ(b.x, 4);
    EXPECT_EQ(b.width, 2);
    EXPECT_EQ(b.height, 4);
    EXPECT_EQ(b.xoffset, 1);
    EXPECT_EQ(b.yoffset, 1);
    EXPECT_EQ(b.xadvance, 3);
    EXPECT_EQ(data->kerning.at(BitmapFontData::kerningKey(U'A', U'B')), -1);
}

TEST_F(TinyBitmapFont, DrawsGlyphsWhereTheFileSays) {
    // Size 4 equals the size in the file, so glyphs are drawn unscaled and each pixel can be
    // predicted.
    const Image text = renderText("AB", {"fonts/tiny.fnt", 4, TextAlign::Left, {}});
    // Width: A advances 4, kerning -1, B advances 3. Height: one line of 6.
    ASSERT_EQ(text.width(), 6);
    ASSERT_EQ(text.height(), 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            // The yoffset of 1 moves the 4-row glyphs to rows 1 to 4. Column 3 must stay empty,
            // and B must come out as white at alpha 128 although its page pixels are red.
            const bool inA = x < 3 && y >= 1 && y < 5;
            const bool inB = x >= 4 && x < 6 && y >= 1 && y < 5; // pen 3, xoffset 1
            const uint8_t want = inA ? 255 : inB ? 128 : 0;
            EXPECT_EQ(text.pixel(x, y), (Color4B{want, want, want, want})) << x << "," << y;
        }
    }
}

TEST_F(TinyBitmapFont, ScalesToTheRequestedSize) {
    // Size 8 doubles everything. The second A starts at (4 + 2) * 2 = 12 and covers columns 12 to
    // 17, so column 14 is inside it and column 8 lies in the gap. Rows 1 to 4 of the file become
    // rows 2 to 9.
    const Image text = renderText("A A", {"fonts/tiny.fnt", 8, TextAlign::Left, {}});
    EXPECT_EQ(text.width(), 2 * (4 + 2 + 4));
    EXPECT_EQ(text.height(), 12);
    const Ink ink = inkIn(text);
    EXPECT_EQ(ink.minY, 2);
    EXPECT_EQ(ink.maxY, 9);
    EXPECT_EQ(text.pixel(2, 5), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(text.pixel(14, 5), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(text.pixel(8, 5).a, 0) << "the space between";
}

// Each text has one defect, and the error must contain the given fragment. The cases cover absent
// common, page and char lines, a page number that was never declared, a value that is not a
// number, and a missing field. Where the fragment starts with a colon, it also pins the line
// number, counted from 1.
TEST(BitmapFontParser, RejectsBrokenFiles) {
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {"page id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n", "lineHeight"},
        {"common lineHeight=8 base=6\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n", "no page"},
        {"common lineHeight=8 base=6\npage id=0 file=\"a.png\"\n", "no char"},
        {"common lineHeight=8 base=6\npage id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=1 height=1 "
         "xadvance=1 "
         "page=3\n",
         "page"},
        {"common lineHeight=8 base=6\npage id=0 file=\"a.png\"\nchar id=65 x=zero y=0 width=1 height=1 "
         "xadvance=1\n",
         ":3: x=\"zero\""},
        {"common lineHeight=8\n", ":1: common without base"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseBitmapFont(c.text, "bad.fnt", &error)) << c.text;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}

TEST(BitmapFonts, MissingPageFallsBackToAnotherFont) {
    ScopedAssetFolder folder;
    // The font description itself is valid, so the failure only shows up when its page picture is
    // loaded.
    folder.write("nopage.fnt", "common lineHeight=8 base=6\npage id=0 file=\"gone.png\"\n"
                               "char id=65 x=0 y=0 width=1 height=1 xadvance=1\n");
    const Image text = renderText("AAA", {"nopage.fnt", 16, TextAlign::Center, {}});
    EXPECT_TRUE(inkIn(text).any());
}

} // namespace
} // namespace vt
