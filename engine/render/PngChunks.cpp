/*
 * Walks a PNG chunk by chunk from its signature, testing lengths, checksums and order without
 * inflating the image data.
 */
#include "engine/render/PngChunks.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vt {
namespace {

uint32_t bigEndian(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

} // namespace

uint32_t pngChunkCrc(std::span<const uint8_t> typeAndData) {
    // Built once, on first use: each entry holds eight bit-steps of the reflected CRC-32, so the
    // loop below takes a whole byte at a time.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = ~0u;
    for (const uint8_t byte : typeAndData)
        crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

bool isWholePng(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < sizeof kSignature ||
        !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
        return false;
    size_t at = sizeof kSignature;
    bool first = true;
    // An empty chunk takes 12 bytes: length, type and checksum. The length test keeps at within
    // the file, so this subtraction cannot wrap.
    while (bytes.size() - at >= 12) {
        const uint32_t length = bigEndian(&bytes[at]);
        if (length > bytes.size() - at - 12) return false;
        const auto typeAndData = bytes.subspan(at + 4, 4 + size_t{length});
        if (pngChunkCrc(typeAndData) != bigEndian(&bytes[at + 8 + length])) return false;
        const bool header = std::memcmp(typeAndData.data(), "IHDR", 4) == 0;
        // One comparison refuses both a first chunk other than IHDR and a second IHDR later.
        if (first != header) return false;
        first = false;
        at += 12 + size_t{length};
        if (std::memcmp(typeAndData.data(), "IEND", 4) == 0) return at == bytes.size();
    }
    return false;
}

} // namespace vt
