/*
 * Decodes a PNG held in memory into a premultiplied picture. readChunks gathers the header,
 * palette, transparency and joined image data into Parts; readPng then checks the claimed size and
 * inflates the data into one buffer, where the passes lie one after another. Each pass is
 * unfiltered in place before its samples are read, and its pixels are spread over the picture by
 * the pass's offsets and steps. An ordinary picture is treated as a single pass with steps of one.
 * Any failure returns nothing and, if asked, a reason.
 */
#include "engine/render/PngReader.h"

#include "engine/render/Inflate.h"
#include "engine/render/Png.h"
#include "engine/render/PngChunks.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vt {
namespace {

constexpr std::array<uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint64_t kMostPixels = 8192ull * 8192ull;
constexpr uint32_t kMostSide = 16384;
// Deflate packs at most about 1032 bytes into one: a header claiming more than its file could hold is
// refused before anything is allocated.
constexpr double kMostDeflateRatio = 1032;

uint32_t bigEndian(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    int depth = 0;
    int colour = 0;
    bool interlaced = false;

    // Samples per pixel: grey 1, true colour 3, palette index 1, grey with alpha 2. The default
    // stands for type 6, RGBA, since validDepth refuses other types before this is used.
    int channels() const {
        switch (colour) {
        case 0:
            return 1;
        case 2:
            return 3;
        case 3:
            return 1;
        case 4:
            return 2;
        default:
            return 4;
        }
    }
    // Rounds up to whole bytes, as each row starts on a new one: 10 pixels of 1 bit give (10 + 7)
    // / 8 = 2. The filter byte before the row is not counted.
    size_t rowBytes(uint32_t w) const { return (static_cast<size_t>(w) * channels() * depth + 7) / 8; }
    // How far back the row filters look for the left neighbour. Filters work on bytes, so pixels
    // smaller than a byte still count as 1; 16-bit RGBA gives 8.
    size_t pixelBytes() const { return std::max<size_t>(1, static_cast<size_t>(channels()) * depth / 8); }
};

// Depths below 8 pass only for the single-channel types 0 and 3, so a packed sample in those rows
// is a whole pixel.
bool validDepth(int colour, int depth) {
    switch (colour) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

// What the decoder takes from the chunks: the header, the palette with its alphas, the transparent
// colour and the compressed image data.
struct Parts {
    Header header;
    std::vector<uint32_t> palette; // straight RGBA
    // Kept at the file's own depth, with a grey stored three times so that it compares directly
    // with the raw samples in straightPixel.
    std::optional<std::array<uint16_t, 3>> transparent;
    std::vector<uint8_t> data;
};

// One pass of the picture: every `stepX`th pixel from `x0` in every `stepY`th row from `y0`.
struct Pass {
    uint32_t x0, y0, stepX, stepY;
};
// The order is that of the data in the file and must not change; together the passes reach every
// pixel once.
constexpr std::array<Pass, 7> kAdam7{
    {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
constexpr Pass kWhole{0, 0, 1, 1};

// Divides rounding up: with start 4 and step 8, a width of 5 gives (5 - 4 + 7) / 8 = 1 and a width
// of 4 gives 0. The comparison comes first because the unsigned subtraction would wrap.
uint32_t passSize(uint32_t size, uint32_t start, uint32_t step) {
    return size > start ? (size - start + step - 1) / step : 0;
}

// Returns null on success, otherwise a fixed text naming the problem; parts may then be half
// filled.
const char* readChunks(std::span<const uint8_t> bytes, Parts& parts) {
    if (bytes.size() < kSignature.size() ||
        std::memcmp(bytes.data(), kSignature.data(), kSignature.size()) != 0)
        return "not a PNG file";
    size_t at = kSignature.size();
    bool headerSeen = false, ended = false;
    // Ends at IEND and ignores any bytes after it, which isWholePng does not allow.
    while (!ended) {
        if (bytes.size() - at < 12) return "the file ends early";
        const uint32_t length = bigEndian(&bytes[at]);
        if (length > bytes.size() - at - 12) return "the file ends early";
        const std::span<const uint8_t> typeAndData = bytes.subspan(at + 4, 4 + length);
        const std::span<const uint8_t> data = typeAndData.subspan(4);
        const std::string type(reinterpret_cast<const char*>(typeAndData.data()), 4);
        // The case of the first letter tells whether a chunk may be skipped: IDAT has a capital
        // and is critical, tRNS has not. A damaged tRNS therefore costs the transparency but not
        // the picture.
        const bool critical = (type[0] & 0x20) == 0;
        const bool intact = pngChunkCrc(typeAndData) == bigEndian(&bytes[at + 8 + length]);
        // Moves on before the checks, so that the continue below goes to the next chunk rather
        // than reading this one again.
        at += 12 + length;
        if (!intact) {
            if (critical) return "a damaged chunk (bad checksum)";
            continue; // a damaged note is left out, as other readers do
        }
        if (!headerSeen && type != "IHDR") return "no header chunk first";
        if (type == "IHDR") {
            // The exact length is what allows data[0] to data[12] to be read below.
            if (headerSeen || length != 13) return "a bad header chunk";
            Header& h = parts.header;
            h.width = bigEndian(&data[0]);
            h.height = bigEndian(&data[4]);
            h.depth = data[8];
            h.colour = data[9];
            if (!validDepth(h.colour, h.depth) || data[10] != 0 || data[11] != 0 || data[12] > 1)
                return "an unknown kind of PNG";
            h.interlaced = data[12] == 1;
            headerSeen = true;
        } else if (type == "PLTE") {
            // Red goes in the lowest byte and alpha starts at 255: the entry 10, 20, 30 becomes
            // 0xFF1E140A. A later tRNS may lower the alpha.
            if (length % 3 != 0 || length / 3 > 256 || length == 0) return "a bad palette";
            parts.palette.clear();
            for (size_t i = 0; i < length; i += 3)
                parts.palette.push_back(data[i] | data[i + 1] << 8 | data[i + 2] << 16 | 0xFFu << 24);
        } else if (type == "tRNS") {
            const int colour = parts.header.colour;
            if (colour == 3) {
                // The list may be shorter than the palette, in which case the remaining entries
                // stay opaque; surplus alphas are ignored.
                for (size_t i = 0; i < length && i < parts.palette.size(); ++i)
                    parts.palette[i] = (parts.palette[i] & 0xFFFFFF) | static_cast<uint32_t>(data[i]) << 24;
            } else if (colour == 0 && length == 2) {
                const auto grey = static_cast<uint16_t>(data[0] << 8 | data[1]);
                parts.transparent = std::array<uint16_t, 3>{grey, grey, grey};
            } else if (colour == 2 && length == 6) {
                parts.transparent = std::array<uint16_t, 3>{static_cast<uint16_t>(data[0] << 8 | data[1]),
                                                            static_cast<uint16_t>(data[2] << 8 | data[3]),
                                                            static_cast<uint16_t>(data[4] << 8 | data[5])};
            }
        } else if (type == "IDAT") {
            // The chunks are slices of one zlib stream, cut at arbitrary places, so they are
            // joined in file order before inflating.
            parts.data.insert(parts.data.end(), data.begin(), data.end());
        } else if (type == "IEND") {
            ended = true;
        } else if (critical) {
            // Unknown ancillary chunks are passed over, but a critical one means the picture
            // cannot be read rightly without it.
            return "an unknown critical chunk";
        }
    }
    if (parts.header.colour == 3 && parts.palette.empty()) return "a palette picture without its palette";
    if (parts.data.empty()) return "no image data";
    return nullptr;
}

// Picks the neighbour nearest to left + up - corner. For 100, 120 and 110 the estimate is 110, so
// corner wins with distance 0. Ties go to left, then up, an order the format fixes and encoders
// rely on.
uint8_t paeth(int left, int up, int corner) {
    const int p = left + up - corner;
    const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - corner);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? left : pb <= pc ? up : corner);
}

// Undoes the filter of each row in place; `rows` points at the filter byte of the first one.
bool unfilter(uint8_t* rows, size_t rowBytes, uint32_t count, size_t pixelBytes) {
    // Stands in for the row above the first one, which the filters take as zeros. Each pass gets
    // its own, since passes are filtered as separate pictures.
    const std::vector<uint8_t> zeros(rowBytes, 0);
    const uint8_t* up = zeros.data();
    for (uint32_t y = 0; y < count; ++y, rows += rowBytes + 1) {
        uint8_t* row = rows + 1;
        const size_t p = std::min(pixelBytes, rowBytes);
        switch (rows[0]) {
        case 0:
            break;
        case 1:
            // The first p bytes have no left neighbour, which counts as 0, so they stay as they
            // are.
            for (size_t i = p; i < rowBytes; ++i)
                row[i] = static_cast<uint8_t>(row[i] + row[i - p]);
            break;
        case 2:
            for (size_t i = 0; i < rowBytes; ++i)
                row[i] = static_cast<uint8_t>(row[i] + up[i]);
            break;
        case 3:
            for (size_t i = 0; i < p; ++i)
                row[i] = static_cast<uint8_t>(row[i] + up[i] / 2);
            // The sum is an int before it is halved: 200 and 100 average to 150, where an
            // eight-bit sum would wrap to 44 and give 22.
            for (size_t i = p; i < rowBytes; ++i)
                row[i] = static_cast<uint8_t>(row[i] + (row[i - p] + up[i]) / 2);
            break;
        case 4:
            // With left and corner both 0 the Paeth choice always comes out as the byte above, so
            // a plain addition does.
            for (size_t i = 0; i < p; ++i)
                row[i] = static_cast<uint8_t>(row[i] + up[i]);
            for (size_t i = p; i < rowBytes; ++i)
                row[i] = static_cast<uint8_t>(row[i] + paeth(row[i - p], up[i], up[i - p]));
            break;
        default:
            return false;
        }
        // The next row's filter refers to restored bytes, not filtered ones, so rows must be
        // handled from top to bottom.
        up = row;
    }
    return true;
}

// Channel `index` of pixel `x` in a row, at the file's depth.
uint16_t sample(const uint8_t* row, uint32_t x, int index, const Header& h) {
    const size_t channel = static_cast<size_t>(x) * h.channels() + index;
    if (h.depth == 8) return row[channel];
    if (h.depth == 16) return static_cast<uint16_t>(row[channel * 2] << 8 | row[channel * 2 + 1]);
    // Packed samples fill a byte from its high end. At depth 2, pixel 5 starts at bit 10: byte 1,
    // shift 8 - 2 - 2 = 4, mask 3.
    const size_t bit = channel * h.depth;
    const int shift = 8 - h.depth - static_cast<int>(bit % 8);
    return static_cast<uint16_t>((row[bit / 8] >> shift) & ((1 << h.depth) - 1));
}

// Stretches the range so that the largest value becomes 255: 3 * 85 and 15 * 17 both do. The
// 16-bit case is a rounded division by 257 without dividing: 128 gives 0 and 129 gives 1.
uint8_t toEightBits(uint16_t value, int depth) {
    switch (depth) {
    case 1:
        return value ? 255 : 0;
    case 2:
        return static_cast<uint8_t>(value * 85);
    case 4:
        return static_cast<uint8_t>(value * 17);
    case 16:
        return static_cast<uint8_t>((value * 255u + 32895u) >> 16);
    default:
        return static_cast<uint8_t>(value);
    }
}

uint32_t straightPixel(const uint8_t* row, uint32_t x, const Parts& parts) {
    const Header& h = parts.header;
    if (h.colour == 3) {
        const uint16_t index = sample(row, x, 0, h);
        // An index past the end of the palette reads as opaque black instead of failing the
        // picture.
        return index < parts.palette.size() ? parts.palette[index] : 0xFF000000u;
    }
    // Samples stay at full depth until the transparent colour has been compared. At 16 bits 0x1234
    // and 0x1235 both reduce to 18, yet only an exact match may become transparent.
    std::array<uint16_t, 3> raw{};
    uint16_t alpha = 0;
    const bool grey = h.colour == 0 || h.colour == 4;
    raw[0] = sample(row, x, 0, h);
    raw[1] = grey ? raw[0] : sample(row, x, 1, h);
    raw[2] = grey ? raw[0] : sample(row, x, 2, h);
    uint8_t a = 255;
    if (h.colour == 4 || h.colour == 6) {
        alpha = sample(row, x, grey ? 1 : 3, h);
        a = toEightBits(alpha, h.depth);
    } else if (parts.transparent && raw == *parts.transparent) {
        a = 0;
    }
    return toEightBits(raw[0], h.depth) | toEightBits(raw[1], h.depth) << 8 |
           toEightBits(raw[2], h.depth) << 16 | static_cast<uint32_t>(a) << 24;
}

// An empty pass has no bytes at all, not even filter bytes; a picture 1 pixel wide and high has
// only the first of the seven.
size_t passBytes(const Header& h, const Pass& pass) {
    const uint32_t w = passSize(h.width, pass.x0, pass.stepX), rows = passSize(h.height, pass.y0, pass.stepY);
    return w == 0 || rows == 0 ? 0 : (h.rowBytes(w) + 1) * rows;
}

} // namespace

std::optional<Image> readPng(std::span<const uint8_t> bytes, std::string* error) {
    const auto fail = [error](const std::string& why) -> std::optional<Image> {
        if (error) *error = why;
        return std::nullopt;
    };
    Parts parts;
    if (const char* problem = readChunks(bytes, parts)) return fail(problem);
    const Header& h = parts.header;
    const uint64_t pixels = static_cast<uint64_t>(h.width) * h.height;
    const double leastRowBytes = static_cast<double>(pixels) / 8 + h.height;
    // Tested before the row buffer and the picture are sized from these numbers. A claim of 8192 x
    // 8192 needs at least 8,396,800 bytes of rows, so a file under 8,133 bytes is refused.
    if (h.width == 0 || h.height == 0 || h.width > kMostSide || h.height > kMostSide ||
        pixels > kMostPixels || leastRowBytes > static_cast<double>(bytes.size()) * kMostDeflateRatio + 4096)
        return fail("unsupported picture size");

    const std::span<const Pass> passes = h.interlaced ? std::span<const Pass>(kAdam7) : std::span(&kWhole, 1);
    size_t total = 0;
    for (const Pass& pass : passes)
        total += passBytes(h, pass);
    std::vector<uint8_t> raw(total);
    std::string why;
    if (!inflateZlib(parts.data, raw, &why)) return fail("broken image data: " + why);

    Image image(static_cast<int>(h.width), static_cast<int>(h.height));
    // Runs through all passes without being reset: unfilter works on its own copy of the pointer,
    // and the row loop leaves this one at the start of the next pass.
    uint8_t* at = raw.data();
    for (const Pass& pass : passes) {
        const uint32_t w = passSize(h.width, pass.x0, pass.stepX),
                       rows = passSize(h.height, pass.y0, pass.stepY);
        // Must skip the same passes that passBytes counts as 0, or the pointer would fall out of
        // step with the data.
        if (w == 0 || rows == 0) continue;
        const size_t rowBytes = h.rowBytes(w);
        if (!unfilter(at, rowBytes, rows, h.pixelBytes()))
            return fail("broken image data: an unknown row filter");
        for (uint32_t r = 0; r < rows; ++r, at += rowBytes + 1) {
            // The offset is applied once here and the step per pixel below: in the pass that
            // starts at column 4 with step 8, pixel 1 lands in column 12.
            uint32_t* out = image.row(static_cast<int>(pass.y0 + r * pass.stepY)) + pass.x0;
            const uint8_t* in = at + 1;
            // The two common 8-bit layouts are read directly; everything else, including true
            // colour with a transparent colour, goes through straightPixel.
            if (h.depth == 8 && h.colour == 6) {
                for (uint32_t x = 0; x < w; ++x, in += 4)
                    out[x * pass.stepX] =
                        premultiply(in[0] | in[1] << 8 | in[2] << 16 | static_cast<uint32_t>(in[3]) << 24);
            } else if (h.depth == 8 && h.colour == 2 && !parts.transparent) {
                // With alpha 255 the straight and premultiplied forms are the same, so no
                // conversion is needed.
                for (uint32_t x = 0; x < w; ++x, in += 3)
                    out[x * pass.stepX] = in[0] | in[1] << 8 | in[2] << 16 | 0xFF000000u;
            } else {
                for (uint32_t x = 0; x < w; ++x)
                    out[x * pass.stepX] = premultiply(straightPixel(in, x, parts));
            }
        }
    }
    return image;
}

} // namespace vt
