#if defined(__EMSCRIPTEN__)

// The browser edition decodes the splash's pictures with the browser's own decoder, off the main
// thread, while the page loads (web/page.js, web/decoder.js), and the pictures a scene asks for ahead
// on the same worker (engine/assets/WebPictures.cpp). Whatever is needed before the worker has it is
// read here on the spot from the asset file, by the engine's own PNG reader. Saving writes plain
// stored-deflate PNG files.

#include "engine/render/Png.h"
#include "engine/render/PngChunks.h"
#include "engine/render/PngReader.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

// 1 with the size in `size` when the page decoded `path` while it loaded; 0 when it did not.
EM_JS(int, vt_image_size, (const char* path, int* size), {
    const bitmap = Module.vtImages && Module.vtImages.get(UTF8ToString(path));
    if (!bitmap) return 0;
    HEAP32[size >> 2] = bitmap.width;
    HEAP32[(size >> 2) + 1] = bitmap.height;
    return 1;
});
// Premultiplied RGBA bytes of the decoded picture into `pixels`; the page forgets its copy.
EM_JS(void, vt_image_pixels, (const char* path, uint8_t* pixels, int width, int height),
      { Module.vtPage.readImage(UTF8ToString(path), pixels, width, height); });
// Why the page could not decode `path`, or null when it never saw it.
EM_JS(char*, vt_image_problem, (const char* path), {
    const why = Module.vtImageProblems && Module.vtImageProblems.get(UTF8ToString(path));
    return why ? allocateUTF8(why) : 0;
});
// Tells the page a picture was read on the spot, not ahead, and how long that took.
EM_JS(void, vt_image_read_on_the_spot, (const char* path, double ms),
      { Module.vtPage.readOnTheSpot(UTF8ToString(path), ms); });

namespace vt {
namespace {

void setError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

std::string pageProblem(const std::string& path) {
    char* why = vt_image_problem(path.c_str());
    if (!why) return {};
    std::string out = why;
    std::free(why);
    return out;
}

std::optional<std::vector<uint8_t>> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// Most significant byte first, as PNG wants its numbers: 300 becomes 0, 0, 1, 44.
void putBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, pngChunkCrc({out.data() + typeAt, out.size() - typeAt}));
}

// A zlib stream of stored blocks: no compression, but any reader takes it.
std::vector<uint8_t> storedZlib(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> out = {0x78, 0x01};
    // A stored block keeps its length in 16 bits, so longer data is split: 70000 bytes become
    // blocks of 65535 and 4465. Only the last block carries the flag 1. The length goes low byte
    // first, followed by its complement, which readers check.
    constexpr size_t kMostBlock = 65535;
    size_t at = 0;
    do {
        const size_t size = std::min(kMostBlock, raw.size() - at);
        out.push_back(at + size == raw.size() ? 1 : 0);
        out.push_back(static_cast<uint8_t>(size));
        out.push_back(static_cast<uint8_t>(size >> 8));
        out.push_back(static_cast<uint8_t>(~size));
        out.push_back(static_cast<uint8_t>(~size >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes closes the stream, high byte first, unlike the block
    // lengths. A single byte 5 gives a = 6 and b = 6.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian(out, b << 16 | a);
    return out;
}

std::vector<uint8_t> pngBytes(const Image& image) {
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(image.height()) * (static_cast<size_t>(image.width()) * 4 + 1));
    for (int y = 0; y < image.height(); ++y) {
        raw.push_back(0); // no filter
        const uint32_t* row = image.row(y);
        for (int x = 0; x < image.width(); ++x) {
            const uint32_t p = unpremultiply(row[x]);
            for (int shift = 0; shift < 32; shift += 8)
                raw.push_back(static_cast<uint8_t>(p >> shift));
        }
    }
    std::vector<uint8_t> header;
    putBigEndian(header, static_cast<uint32_t>(image.width()));
    putBigEndian(header, static_cast<uint32_t>(image.height()));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", storedZlib(raw));
    putChunk(png, "IEND", {});
    return png;
}

} // namespace

std::optional<Image> loadPng(const std::string& path, std::string* error) {
    int size[2] = {0, 0};
    if (vt_image_size(path.c_str(), size)) {
        constexpr int64_t kMostPixels = 8192ll * 8192ll;
        if (size[0] <= 0 || size[1] <= 0 || size[0] > 16384 || size[1] > 16384 ||
            static_cast<int64_t>(size[0]) * size[1] > kMostPixels) {
            setError(error, path + ": unsupported picture size");
            return std::nullopt;
        }
        Image image(size[0], size[1]);
        vt_image_pixels(path.c_str(), reinterpret_cast<uint8_t*>(image.data()), size[0], size[1]);
        return image;
    }
    if (const std::string why = pageProblem(path); !why.empty()) {
        setError(error, path + ": " + why);
        return std::nullopt;
    }
    const auto bytes = fileBytes(path);
    if (!bytes) {
        setError(error, path + ": no such file");
        return std::nullopt;
    }
    const double start = emscripten_get_now();
    std::string why;
    auto image = readPng(*bytes, &why);
    if (!image) setError(error, path + ": " + why);
    vt_image_read_on_the_spot(path.c_str(), emscripten_get_now() - start);
    return image;
}

std::optional<Image> decodePng(const void* bytes, size_t size, std::string* error) {
    std::string why;
    auto image = readPng({static_cast<const uint8_t*>(bytes), size}, &why);
    if (!image) setError(error, "PNG data: " + why);
    return image;
}

bool savePng(const std::string& path, const Image& image, std::string* error) {
    if (image.empty()) {
        setError(error, path + ": empty picture");
        return false;
    }
    const std::vector<uint8_t> png = pngBytes(image);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) {
        setError(error, path + ": cannot be written");
        return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> encodePng(const Image& image, std::string* error) {
    if (image.empty()) {
        setError(error, "empty picture");
        return std::nullopt;
    }
    return pngBytes(image);
}

} // namespace vt

#endif
