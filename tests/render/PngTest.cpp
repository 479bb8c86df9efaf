/*
 * Pictures go through saving, loading, encoding and decoding here, and must come back with the
 * same premultiplied pixels, while cut, foreign or lying files must give an error text. Most tests
 * work on a real file in a temporary folder, read its bytes back and alter them before trying
 * again. The checksum and big-endian helpers exist to forge a header that is consistent in itself,
 * so that its size is what gets it refused. The last test covers the cheaper check that tells a
 * whole file from a damaged one.
 */
#include "engine/render/Png.h"
#include "engine/render/PngChunks.h"

#include "tests/assets/AssetTestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace vt {
namespace {

using vt::testing::TempFolder;

// Alpha is stored as it is and must match exactly; colours may move by the tolerance.
void expectWithin(Color4B got, Color4B want, int tolerance) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
    EXPECT_EQ(got.a, want.a);
}

TEST(Png, RoundTripKeepsPremultipliedPixels) {
    const Color4B pixels[] = {{255, 0, 0, 255}, {12, 200, 99, 255}, {100, 50, 25, 128},
                              {10, 20, 30, 40}, {1, 1, 1, 3},       {0, 0, 0, 0}};
    Image image(3, 2);
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, pixels[i]);
    TempFolder folder;
    std::string error;
    ASSERT_TRUE(savePng(folder.file("shot.png"), image, &error)) << error;
    const auto loaded = loadPng(folder.file("shot.png"), &error);
    ASSERT_TRUE(loaded) << error;
    ASSERT_EQ(loaded->width(), 3);
    ASSERT_EQ(loaded->height(), 2);
    // PNG stores colours not multiplied by alpha, so a translucent pixel is divided on saving and
    // multiplied on loading: 100 at alpha 128 becomes about 199 and then 100 again, with rounding
    // on both ways. The first two pixels are opaque and must be exact. The last has alpha 0, where
    // there is nothing to divide by.
    for (int i = 0; i < 6; ++i)
        expectWithin(loaded->pixel(i % 3, i / 3), pixels[i], i < 2 ? 0 : 1);
}

TEST(Png, GreyAndAlphaFilesBecomePremultipliedRgba) {
    // Grey 200 at alpha 128, and opaque grey 50: written by libpng itself in its grey + alpha format.
    const uint8_t greyAlpha[] = {200, 128, 50, 255};
    png_image png;
    // libpng's simplified interface expects a zeroed structure with the version filled in before
    // use.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = 2;
    png.height = 1;
    png.format = PNG_FORMAT_GA;
    TempFolder folder;
    ASSERT_TRUE(png_image_write_to_file(&png, folder.file("grey.png").c_str(), 0, greyAlpha, 0, nullptr));
    const auto loaded = loadPng(folder.file("grey.png"));
    ASSERT_TRUE(loaded);
    // 200 * 128 / 255 is 100.4, so 100 with one level allowed for rounding.
    expectWithin(loaded->pixel(0, 0), {100, 100, 100, 128}, 1);
    EXPECT_EQ(loaded->pixel(1, 0), (Color4B{50, 50, 50, 255}));
}

TEST(Png, BadFilesGiveAReasonNotAPicture) {
    TempFolder folder;
    Image image(8, 8);
    image.fill({255, 255, 255, 255});
    ASSERT_TRUE(savePng(folder.file("whole.png"), image));
    std::ifstream in(folder.file("whole.png"), std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string bytes = whole.str();
    folder.write("truncated.png", bytes.substr(0, bytes.size() / 2));
    folder.write("text.png", "not a picture at all");
    folder.write("empty.png", "");
    // The last name was not written, so it stands for a file that does not exist. Each message
    // must contain the file's name.
    for (const char* name : {"truncated.png", "text.png", "empty.png", "missing.png"}) {
        std::string error;
        EXPECT_FALSE(loadPng(folder.file(name), &error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    std::string error;
    // Decoding from memory has no name to report, so any text will do. The full bytes then decode,
    // which shows that the cut alone caused the refusal.
    EXPECT_FALSE(decodePng(bytes.data(), bytes.size() / 2, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(decodePng(bytes.data(), bytes.size()));
}

// The CRC-32 that PNG uses, worked out bit by bit, apart from the engine's own checksum code.
uint32_t crc32Of(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        // The cast matters where char is signed: a byte such as 0x89 would otherwise be
        // sign-extended and flip the upper 24 bits as well.
        crc ^= static_cast<uint8_t>(ch);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
}

// A tiny file whose header claims a huge picture is refused on its size, before a row is read.
TEST(Png, AHeaderThatClaimsMoreThanTheFileCanHoldIsRefused) {
    Image image(8, 8);
    image.fill({255, 255, 255, 255});
    TempFolder folder;
    ASSERT_TRUE(savePng(folder.file("small.png"), image));
    std::ifstream in(folder.file("small.png"), std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    for (const uint32_t side : {16384u, 4000u}) {
        // A fresh copy for each size. The checksum has to be computed after both sides are
        // written. Offset 12 is the chunk type, and 17 bytes are the type plus 13 bytes of data,
        // which puts the checksum at 12 + 17 = 29.
        std::string bytes = whole.str();
        putBigEndian(bytes, 16, side); // IHDR width and height, then its CRC over type and data
        putBigEndian(bytes, 20, side);
        putBigEndian(bytes, 29, crc32Of(bytes.substr(12, 17)));
        std::string error;
        EXPECT_FALSE(decodePng(bytes.data(), bytes.size(), &error)) << side;
        // The message is checked too, so a refusal for some other reason, such as a checksum,
        // would not pass.
        EXPECT_NE(error.find("unsupported picture size"), std::string::npos) << error;
        folder.write("liar.png", bytes);
        EXPECT_FALSE(loadPng(folder.file("liar.png"), &error)) << side;
        EXPECT_NE(error.find("unsupported picture size"), std::string::npos) << error;
    }
}

// Two ways to fail: a path whose folders do not exist, and an image made without a size.
TEST(Png, SaveReportsFailures) {
    TempFolder folder;
    Image image(2, 2);
    std::string error;
    EXPECT_FALSE(savePng(folder.file("no/such/folder/x.png"), image, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(savePng(folder.file("empty.png"), Image{}, &error));
}

// What a save cut short, or two saves into one file, leave is told from a whole file without decoding.
TEST(Png, AWholeFileIsToldFromCutAndMixedOnes) {
    Image image(7, 5);
    image.fill({30, 160, 90, 255});
    const auto bytes = encodePng(image);
    ASSERT_TRUE(bytes);
    const auto decoded = decodePng(bytes->data(), bytes->size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 7);
    // The untouched file must pass first, or the refusals below would prove nothing.
    EXPECT_TRUE(isWholePng(*bytes));

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Cutting one byte takes the end of the last chunk's checksum, so even the smallest loss must
    // be noticed.
    std::vector<Case> cases = {{"empty", {}},
                               {"signature only", {bytes->begin(), bytes->begin() + 8}},
                               {"cut by one byte", {bytes->begin(), bytes->end() - 1}},
                               {"cut in the middle", {bytes->begin(), bytes->begin() + bytes->size() / 2}}};
    Case twice{"bytes after the end", *bytes};
    // The source is another vector than the one that grows, so its iterators stay valid during the
    // insert.
    twice.bytes.insert(twice.bytes.end(), bytes->begin(), bytes->end());
    cases.push_back(twice);
    Case flipped{"a changed byte", *bytes};
    // The length is unchanged here, as it is for the zeros below, so size alone cannot give these
    // two away.
    flipped.bytes[bytes->size() / 2] ^= 0x10;
    cases.push_back(flipped);
    Case zeros{"zeros of a lost write", std::vector<uint8_t>(bytes->size(), 0)};
    cases.push_back(zeros);
    for (const Case& c : cases)
        EXPECT_FALSE(isWholePng(c.bytes)) << c.name;
}

} // namespace
} // namespace vt
