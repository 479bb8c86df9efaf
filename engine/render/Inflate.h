#pragma once
// Unpacks a zlib stream (deflate with its two-byte header and checksum) into a buffer of known size.
// The browser edition reads the PNG files no worker decoded ahead with it, on the spot.

#include <cstdint>
#include <span>
#include <string>

namespace vt {

// Fills `out` from `stream`. False, with the reason in `error`, when the stream is broken, holds
// less than `out` needs or refers back before its start. Data past the end of `out` is ignored.
bool inflateZlib(std::span<const uint8_t> stream, std::span<uint8_t> out, std::string* error);

} // namespace vt
