#pragma once
// The chunk structure of a PNG file, read without decoding it.

#include <cstdint>
#include <span>

namespace vt {

// True for a file that is a PNG from its signature to its end chunk: every chunk whole with a right
// checksum, IHDR first, IEND last and nothing after it (what a cut-short or mixed write is not).
bool isWholePng(std::span<const uint8_t> bytes);

// The CRC-32 a PNG chunk carries over its type and data.
uint32_t pngChunkCrc(std::span<const uint8_t> typeAndData);

} // namespace vt
