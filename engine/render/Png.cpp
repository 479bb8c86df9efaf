/*
 * Reads and writes PNG through libpng's simplified interface, while pictures in memory stay
 * premultiplied. Both readers start a png_image from a path or from a buffer and hand it to
 * finishRead, which checks the claimed size, decodes to RGBA and premultiplies in place. Both
 * writers turn a copy of the pixels back to straight alpha and describe it with a new header. A
 * failure gives an empty result or false, with the reason in the caller's string if there is one.
 */
#include "engine/render/Png.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace vt {
namespace {

void setError(std::string* error, const std::string& message) {
    if (error) *error = message;
}

// Deflate packs at most about 1032 bytes into one; a picture whose rows (a bit a pixel at the least)
// could not fit in its file is lying about its size and is refused before anything is allocated.
constexpr double kMostDeflateRatio = 1032;
// Two limits work together: a side may reach 16384, but only while the area stays within this
// count, so 16384 x 4096 just passes.
constexpr uint64_t kMostPixels = 8192ull * 8192ull;

// The least row data is one bit a pixel plus a filter byte a row. For 8000 x 8000 that is
// 8,000,000 + 8,000 bytes, so a file under 7,756 bytes is refused. The product is taken in 64 bits
// because two 32-bit sides can overflow 32.
bool plausibleSize(const png_image& png, uint64_t encodedBytes) {
    const uint64_t pixels = static_cast<uint64_t>(png.width) * png.height;
    const double leastRowBytes = static_cast<double>(pixels) / 8 + png.height;
    return pixels <= kMostPixels &&
           leastRowBytes <= static_cast<double>(encodedBytes) * kMostDeflateRatio + 4096;
}

// Takes the outcome of the begin call so that both readers share one error path. The message is
// copied before png_image_free on each failure; after success libpng has already released its own
// state.
std::optional<Image> finishRead(png_image& png, bool begun, uint64_t encodedBytes, const std::string& what,
                                std::string* error) {
    if (!begun) {
        setError(error, what + ": " + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    // Set after the begin call, which fills in the file's own format; libpng then converts
    // palettes, greys and 16-bit channels to this one.
    png.format = PNG_FORMAT_RGBA;
    if (png.width == 0 || png.height == 0 || png.width > 16384 || png.height > 16384 ||
        !plausibleSize(png, encodedBytes)) {
        setError(error, what + ": unsupported picture size");
        png_image_free(&png);
        return std::nullopt;
    }
    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    // No background is needed because the output keeps its alpha, and a stride of 0 means rows
    // packed without gaps.
    if (!png_image_finish_read(&png, nullptr, image.data(), 0, nullptr)) {
        setError(error, what + ": " + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    uint32_t* p = image.data();
    for (size_t i = 0, n = static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()); i < n;
         ++i)
        p[i] = premultiply(p[i]);
    return image;
}

} // namespace

std::optional<Image> loadPng(const std::string& path, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    const bool begun = png_image_begin_read_from_file(&png, path.c_str()) != 0;
    std::error_code code;
    const uintmax_t bytes = std::filesystem::file_size(path, code);
    // An unknown file size counts as 0, which leaves only the 4096-byte allowance: 100 x 100 still
    // passes with 1,250 + 100 bytes.
    return finishRead(png, begun, code ? 0 : bytes, path, error);
}

std::optional<Image> decodePng(const void* bytes, size_t size, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    const bool begun = png_image_begin_read_from_memory(&png, bytes, size) != 0;
    return finishRead(png, begun, size, "PNG data", error);
}

namespace {

// Works on a copy, as the image is const and its pixels must stay premultiplied.
std::vector<uint32_t> straightPixels(const Image& image) {
    std::vector<uint32_t> straight(image.data(),
                                   image.data() + static_cast<size_t>(image.width()) * image.height());
    for (uint32_t& p : straight)
        p = unpremultiply(p);
    return straight;
}

png_image pngHeader(const Image& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width());
    png.height = static_cast<png_uint_32>(image.height());
    png.format = PNG_FORMAT_RGBA;
    return png;
}

} // namespace

bool savePng(const std::string& path, const Image& image, std::string* error) {
    if (image.empty()) {
        setError(error, path + ": empty picture");
        return false;
    }
    const std::vector<uint32_t> straight = straightPixels(image);
    png_image png = pngHeader(image);
    if (!png_image_write_to_file(&png, path.c_str(), 0, straight.data(), 0, nullptr)) {
        setError(error, path + ": " + png.message);
        png_image_free(&png);
        return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> encodePng(const Image& image, std::string* error) {
    if (image.empty()) {
        setError(error, "empty picture");
        return std::nullopt;
    }
    const std::vector<uint32_t> straight = straightPixels(image);
    png_image png = pngHeader(image);
    png_alloc_size_t size = 0;
    std::vector<uint8_t> bytes;
    // The first call only measures; the second writes into a buffer of that size, starting from a
    // new header. If either fails, control drops to the shared error exit below.
    if (png_image_write_get_memory_size(png, size, 0, straight.data(), 0, nullptr)) {
        bytes.resize(size);
        png = pngHeader(image);
        if (png_image_write_to_memory(&png, bytes.data(), &size, 0, straight.data(), 0, nullptr)) {
            // The write stores the length it really used in size, so the buffer is cut to it.
            bytes.resize(size);
            return bytes;
        }
    }
    setError(error, png.message);
    png_image_free(&png);
    return std::nullopt;
}

} // namespace vt
