#pragma once
// A PNG reader of our own, without libpng: every colour type, depth and interlacing, to premultiplied
// RGBA. The browser edition, which has no libpng, decodes with it the pictures that are needed before
// the page's worker has decoded them; the desktop reads its files with libpng.

#include "engine/render/Image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vt {

// The picture, or nothing and the reason in `error`. Colour profiles and gamma are not applied (as
// the browser's own decode, asked for no colour conversion, does not); 16-bit channels are rounded
// to 8 bits. Pictures past the same size limits as the desktop's are refused before decoding.
std::optional<Image> readPng(std::span<const uint8_t> bytes, std::string* error = nullptr);

} // namespace vt
