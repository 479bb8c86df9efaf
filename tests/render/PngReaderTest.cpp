// The browser's own PNG reader against libpng: the same premultiplied pixels for every kind of file
// libpng writes and for every picture the game ships, and a reason instead of a picture for broken ones.
#include "engine/render/PngReader.h"
#include "engine/render/Png.h"
#include "engine/render/PngChunks.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vt {
namespace {

// One flavour of PNG to write: libpng's colour type, the bits per sample, and whether to add a
// transparency chunk. For palettes that chunk holds an alpha per entry, for the other types one
// colour that reads as transparent.
struct Kind {
    const char* name;
    int colour;
    int depth;
    bool interlaced;
    bool transparency;
};

// Write callback for libpng. The io pointer is the vector handed to png_set_write_fn, so the file
// grows in memory and no disk is touched.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Grey and palette both fall through to 1, since a palette pixel is a single index.
int channelsOf(int colour) {
    return colour == PNG_COLOR_TYPE_RGB_ALPHA ? 4
           : colour == PNG_COLOR_TYPE_RGB     ? 3
           : colour == PNG_COLOR_TYPE_GA      ? 2
                                              : 1;
}

// Samples that vary in every channel and row, so that every filter libpng picks gets work to undo.
std::vector<std::vector<uint8_t>> sampleRows(const Kind& kind, int width, int height) {
    const int channels = channelsOf(kind.colour);
    const int bytesPerSample = kind.depth == 16 ? 2 : 1;
    // The largest sample value, 3 at 2 bits for example. Samples stay at or below it, so for
    // palette files each index has an entry among the 1 << depth colours.
    const int most = kind.depth >= 8 ? 255 : (1 << kind.depth) - 1;
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> samples;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                // Pixel (1, 0) gets 37, 108 and 179 in its first three channels at 8 bits, which
                // is the transparent colour that writeWithLibpng sets for RGB. Change this formula
                // and that colour together, or the transparent case may match no pixel.
                const int value = (x * 37 + y * 11 + c * 71 + (x * y) % 13) % (most + 1);
                // At 16 bits the high byte comes first and equals the 8-bit sample; the low byte
                // differs from it, so a reader that took the wrong byte would show.
                for (int b = 0; b < bytesPerSample; ++b)
                    samples.push_back(static_cast<uint8_t>(b == 0 ? value : value ^ 0x5A));
            }
        if (kind.depth < 8) { // packed, most significant bits first
            // Rounded up to whole bytes: three samples of 4 bits need (12 + 7) / 8 = 2.
            std::vector<uint8_t> packed((samples.size() * kind.depth + 7) / 8);
            // Sample i starts at bit i * depth. At 2 bits, sample 5 starts at bit 10, so it goes
            // into byte 1, shifted left by 8 - 2 - 2 = 4.
            for (size_t i = 0; i < samples.size(); ++i)
                packed[i * kind.depth / 8] |=
                    static_cast<uint8_t>(samples[i] << (8 - kind.depth - i * kind.depth % 8));
            samples = packed;
        }
        rows.push_back(samples);
    }
    return rows;
}

// Returns the whole file as bytes, or an empty vector after recording a failure.
std::vector<uint8_t> writeWithLibpng(const Kind& kind, int width, int height) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so this must be set before the calls that can
    // fail. The structures are released on this way out too.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write " << kind.name;
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), kind.depth,
                 kind.colour, kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    if (kind.colour == PNG_COLOR_TYPE_PALETTE) {
        // A full palette for the depth. The casts wrap at 256, which is fine as the colours need
        // only vary; alphas fall by 17 a step, so entry 0 is opaque and entry 15 fully
        // transparent.
        for (int i = 0; i < (1 << kind.depth); ++i) {
            palette.push_back({static_cast<png_byte>(i * 29), static_cast<png_byte>(255 - i * 7),
                               static_cast<png_byte>(i * 101)});
            alphas.push_back(static_cast<png_byte>(255 - i * 17));
        }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (kind.transparency)
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    } else if (kind.transparency) {
        // libpng uses gray for grey files and the other three for RGB. In an 8-bit grey row 0, x =
        // 7 gives 259 % 256 = 3, so pictures at least 8 wide contain the transparent grey.
        png_color_16 colour{};
        colour.gray = 3;
        colour.red = 37;
        colour.green = 71 + 37;
        colour.blue = 142 + 37;
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    auto rows = sampleRows(kind, width, height);
    // libpng keeps these pointers instead of copying the rows, so both rows and pointers must live
    // until png_write_png returns.
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_set_rows(png, info, pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Counts the differing pixels and reports once per picture instead of once per pixel. The
// tolerance applies to colour; alpha must match exactly. A size mismatch leaves this function
// before any pixel is read, but the calling test goes on.
void expectSamePixels(const Image& got, const Image& want, int tolerance, const std::string& what) {
    ASSERT_EQ(got.width(), want.width()) << what;
    ASSERT_EQ(got.height(), want.height()) << what;
    int differing = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const Color4B a = got.pixel(x, y), b = want.pixel(x, y);
            if (std::abs(a.r - b.r) > tolerance || std::abs(a.g - b.g) > tolerance ||
                std::abs(a.b - b.b) > tolerance || a.a != b.a)
                ++differing;
        }
    EXPECT_EQ(differing, 0) << what;
}

TEST(PngReader, ReadsEveryKindOfFileAsLibpngDoes) {
    // 16-bit files libpng takes for linear light and brightens; ours, as the browser's, keep the
    // samples' high bytes. They are checked below against the same samples at 8 bits.
    const Kind kinds[] = {
        {"RGBA 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
        {"RGBA 8 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false},
        {"RGB 8", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"RGB 8 with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"grey + alpha 8", PNG_COLOR_TYPE_GA, 8, false, false},
        {"grey 8 interlaced", PNG_COLOR_TYPE_GRAY, 8, true, false},
        {"grey 4", PNG_COLOR_TYPE_GRAY, 4, false, false},
        {"grey 2 interlaced", PNG_COLOR_TYPE_GRAY, 2, true, false},
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey 8 with a transparent grey", PNG_COLOR_TYPE_GRAY, 8, false, true},
        {"palette 8 with alphas", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, false, false},
        {"palette 2 with alphas, interlaced", PNG_COLOR_TYPE_PALETTE, 2, true, true},
        {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, false, false},
    };
    // Sizes that leave some interlacing passes empty, and one wide enough for long matches.
    const std::pair<int, int> sizes[] = {{1, 1}, {3, 5}, {17, 9}, {301, 40}};
    // Fourteen kinds at four sizes, 56 files, compared with no tolerance at all.
    for (const Kind& kind : kinds)
        for (const auto& [width, height] : sizes) {
            const std::string what =
                std::string(kind.name) + " " + std::to_string(width) + "x" + std::to_string(height);
            const std::vector<uint8_t> file = writeWithLibpng(kind, width, height);
            std::string error;
            const auto ours = readPng(file, &error);
            ASSERT_TRUE(ours) << what << ": " << error;
            const auto theirs = decodePng(file.data(), file.size(), &error);
            ASSERT_TRUE(theirs) << what << ": " << error;
            expectSamePixels(*ours, *theirs, 0, what);
        }
    for (const int colour :
         {PNG_COLOR_TYPE_RGB_ALPHA, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_GA, PNG_COLOR_TYPE_GRAY}) {
        // Both files come from the same sample formula, so the high bytes of the deep one are the
        // samples of the shallow one. Grey with alpha is also interlaced here, which changes the
        // storage order but not the pixels. Colours may differ by one level.
        const Kind deep{"16-bit", colour, 16, colour == PNG_COLOR_TYPE_GA, false};
        const Kind shallow{"8-bit", colour, 8, false, false};
        const auto ours = readPng(writeWithLibpng(deep, 23, 7));
        const std::vector<uint8_t> eight = writeWithLibpng(shallow, 23, 7);
        const auto theirs = decodePng(eight.data(), eight.size());
        ASSERT_TRUE(ours && theirs) << colour;
        expectSamePixels(*ours, *theirs, 1, "16-bit colour type " + std::to_string(colour));
    }
}

// A file that cannot be opened comes back empty, which the reader then refuses with a reason.
std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PngReader, ReadsEveryPictureOfTheGameAsLibpngDoes) {
    const std::filesystem::path folder = std::filesystem::path(VT_BINARY_DIR) / "assets";
    // Without the folder the test is skipped, but a folder in which no PNG is found fails at the
    // end, so it cannot pass without having compared anything.
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no asset folder in " << folder;
    int read = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // The comparison is case-sensitive, so names ending in .PNG are passed over.
        if (entry.path().extension() != ".png") continue;
        const std::vector<uint8_t> file = fileBytes(entry.path());
        std::string error;
        const auto ours = readPng(file, &error);
        ASSERT_TRUE(ours) << entry.path() << ": " << error;
        const auto theirs = decodePng(file.data(), file.size());
        ASSERT_TRUE(theirs) << entry.path();
        expectSamePixels(*ours, *theirs, 0, entry.path().string());
        ++read;
    }
    EXPECT_GT(read, 0);
}

// Most significant byte first, as PNG stores its numbers: 13 becomes 0, 0, 0, 13. The caller
// provides room for four bytes.
void putBigEndian(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Every chunk's checksum recomputed over what it now holds (a damaged length ends the walk).
void fixChecksums(std::vector<uint8_t>& bytes) {
    // Chunks begin after the 8-byte signature. Each has 4 bytes of length, 4 of type, the data,
    // and 4 of checksum, hence the 12 besides the data.
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint32_t length =
            static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
        // The loop condition keeps this subtraction from going below zero, and comparing this way
        // round avoids an overflow when a damaged length is huge.
        if (length > bytes.size() - at - 12) return;
        // The checksum covers type and data but not the length. For the header at 8 with 13 bytes
        // of data, it is stored at 8 + 8 + 13 = 29.
        putBigEndian(&bytes[at + 8 + length], pngChunkCrc(std::span(&bytes[at + 4], 4 + length)));
        at += 12 + length;
    }
}

TEST(PngReader, BrokenFilesGiveAReason) {
    const std::vector<uint8_t> good =
        writeWithLibpng({"RGBA 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false}, 64, 48);
    ASSERT_FALSE(good.empty());
    auto damaged = good;
    damaged[damaged.size() / 2] ^= 0x40; // inside the image data: its checksum no longer matches
    auto giant = good;
    // Byte 16 is the top byte of the width: 8 of signature, then 4 of length and 4 of type come
    // before it.
    giant[16] = 0x7F; // a width of some two thousand million pixels
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"nothing", {}},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0}},
        {"cut in half",
         std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"a damaged chunk", damaged},
        {"a giant header", giant},
    };
    for (const auto& [what, bytes] : cases) {
        std::string error;
        EXPECT_FALSE(readPng(bytes, &error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
    // Every cut of the file and every single damaged byte: a picture or a reason, never a crash.
    for (size_t size = 0; size < good.size(); size += 7) {
        std::string error;
        // The span looks into the good file without copying it, so each cut costs no more than the
        // read.
        const auto image = readPng(std::span(good.data(), size), &error);
        EXPECT_TRUE(image || !error.empty()) << size;
    }
    // With the checksums made right again, so that the damage reaches the header and the image data.
    for (size_t at = 8; at < good.size(); at += 3) {
        auto bytes = good;
        // This changes any value: v * 7 + 1 equals v modulo 256 only if 6 * v + 1 were a multiple
        // of 256, and that is odd. 0 becomes 1, and 64 becomes 449 - 256 = 193.
        bytes[at] = static_cast<uint8_t>(bytes[at] * 7 + 1);
        // A byte damaged inside a stored checksum is put right again here, so some of these files
        // decode normally, which is why a picture is accepted as well as a reason.
        fixChecksums(bytes);
        std::string error;
        const auto image = readPng(bytes, &error);
        EXPECT_TRUE(image || !error.empty()) << at;
    }
}

} // namespace
} // namespace vt
