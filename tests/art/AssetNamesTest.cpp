/*
 * Tests the asset scanner on small made-up sources and files, then uses it on the repository
 * itself. The AssetScan tests need nothing but the temporary folder. The AssetNames tests need the
 * built asset folder; they collect the names from the sources and the manifests and pass each
 * through packagingProblem, which adds one line to a report for each bad file.
 */
#include "AssetScan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace assetscan;

namespace {

const fs::path kRepo = VT_SOURCE_DIR;
const fs::path kAssets = fs::path(VT_BINARY_DIR) / "assets";

// Returns "NAME (why)" for a packaged file that is missing or does not decode, else an empty text.
std::string packagingProblem(const std::string& name, const std::string& usedAs) {
    const std::string problem = decodeProblem(kAssets / name);
    if (problem.empty()) return {};
    // The text ends its own line and is empty for a good file, so callers can simply append the
    // results and test the sum for emptiness.
    return "  \"" + name + "\"" + usedAs + ": " + problem + "\n";
}

std::string temporaryFileWith(const std::string& name, const std::string& bytes) {
    const fs::path file = fs::temp_directory_path() / ("vt_asset_scan_" + name);
    // The stream is a temporary that closes at the end of this statement, so the bytes are on file
    // before the path is returned. Removing the file is left to the caller.
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
}

// Builds the 33 bytes that the PNG check asks for: 16 up to the chunk name, 8 for the two sizes
// and 9 for the rest. The explicit lengths are needed because the literals contain zero bytes,
// which would otherwise cut them short.
std::string pngHeader(unsigned width, unsigned height) {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Writes each size with its highest byte first, so 90 becomes 0, 0, 0, 90.
    for (unsigned value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>((value >> shift) & 0xFF);
    return bytes + std::string("\x08\x06\0\0\0\0\0\0\0", 9);
}

std::string mp3Bytes(bool withId3) {
    std::string bytes;
    // The tag header gives a length of 5 and five bytes follow, so the first frame starts at byte
    // 15.
    if (withId3) bytes = std::string("ID3\x04\0\0\0\0\0\x05", 10) + std::string(5, '\0');
    // The 2000 filler bytes lift the file over the scanner's minimum size and contain no frame
    // start.
    return bytes + "\xFF\xFB\x90\x64" + std::string(2000, '\x55');
}

} // namespace

TEST(AssetScan, FindsLiteralsOutsideCommentsAndCharacters) {
    // The quote in the character literal must not open a string, and the mark in 1'000 must not
    // open a character; either mistake would shift all the literals after it.
    const std::string source = R"src(
        // "commented.png" must not count
        /* "block.png" neither */
        auto a = "MS_BG.png"; char q = '"'; int n = 1'000;
        auto b = "pop up.mp3"; auto c = "say \"hi\"";
        auto d = R"x(raw.plist)x";
    )src";
    EXPECT_EQ(stringLiterals(source),
              (std::vector<std::string>{"MS_BG.png", "pop up.mp3", "say \"hi\"", "raw.plist"}));
}

TEST(AssetScan, TellsAssetNamesFromOtherTexts) {
    struct Case {
        const char* literal;
        bool asset;
    };
    // The refused names each break one rule: no stem, a conversion other than %d, no extension, a
    // folder in the name, or a wrong last extension.
    const Case cases[] = {
        {"MS_BG.png", true},
        {"LS_Rounded_Bottle .png", true},
        {"LS_BG_%d.png", true},
        {"brimble_bg.mp3", true},
        {"white_star.plist", true},
        {"font.fnt", true},
        {"LemonMilk.otf", true},
        {"BradBunR.ttf", true},
        {".png", false},
        {"%s.png", false},
        {"Photograph", false},
        {"dir/x.png", false},
        {"Ex1_Jar.png.bak", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isAssetName(c.literal), c.asset) << c.literal;
    EXPECT_EQ(familyMember("Exp_8_Star_Inside_jar_%d.png", 1), "Exp_8_Star_Inside_jar_1.png");
    EXPECT_EQ(familyMember("Exp_4_Pencil_%d.png", 12), "Exp_4_Pencil_12.png");
}

TEST(AssetScan, DecodeChecksRejectBrokenFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        bool good;
    };
    // The bad files fail at different checks. The cut PNG is too short, while the text posing as a
    // PNG has 40 bytes and so fails on its signature; the tiny MP3 is under the minimum size,
    // while the noise is long enough but holds no frame.
    const Case cases[] = {
        {"ok.png", pngHeader(90, 40), true},
        {"zero.png", pngHeader(0, 40), false},
        {"text.png", "hello, this is no picture at all, really", false},
        {"cut.png", pngHeader(90, 40).substr(0, 20), false},
        {"plain.mp3", mp3Bytes(false), true},
        {"tagged.mp3", mp3Bytes(true), true},
        {"tiny.mp3", "\xFF\xFB\x90\x64", false},
        {"noise.mp3", std::string(3000, 'a'), false},
        {"p.plist", "<plist/>", true},
        {"blank.plist", "  \n", false},
        {"f.ttf", std::string("\0\1\0\0rest", 8), true},
        {"f.otf", "OTTOrest", true},
        {"bad.ttf", "<html>", false},
        {"empty.fnt", "", false},
    };
    for (const Case& c : cases) {
        const std::string problem = decodeProblem(temporaryFileWith(c.name, c.bytes));
        EXPECT_EQ(problem.empty(), c.good) << c.name << ": " << problem;
        fs::remove(fs::temp_directory_path() / ("vt_asset_scan_" + std::string(c.name)));
    }
    EXPECT_EQ(decodeProblem(fs::temp_directory_path() / "vt_asset_scan_absent.png"), "missing");
}

TEST(AssetNames, EveryNameTheGameUsesIsPackagedAndDecodes) {
    // Stops here when the folder is absent, or the report would list each name as missing.
    ASSERT_TRUE(fs::is_directory(kAssets)) << "no asset folder " << kAssets << " (build the target assets)";
    std::string problems;
    for (const std::string& name : sourceAssetNames(kRepo)) {
        // A family name does not tell how many members there are, so only member 1 is checked.
        if (isFamily(name))
            problems += packagingProblem(familyMember(name, 1), " (first of \"" + name + "\")");
        else
            problems += packagingProblem(name, "");
    }
    EXPECT_TRUE(problems.empty()) << "assets used by the game but not packaged or broken:\n" << problems;
}

TEST(AssetNames, EveryManifestEntryIsPackagedAndDecodes) {
    ASSERT_TRUE(fs::is_directory(kAssets)) << "no asset folder " << kAssets << " (build the target assets)";
    std::string problems;
    for (const ManifestName& entry : manifestNames(kRepo / "art" / "manifest"))
        problems += packagingProblem(entry.name, " (" + entry.where + ")");
    EXPECT_TRUE(problems.empty()) << "manifest entries missing from the asset folder or broken:\n"
                                  << problems;
}
