#pragma once
// PNG files to and from premultiplied pictures.

#include "engine/render/Image.h"

#include <optional>
#include <string>
#include <vector>

namespace vt {

// Reads any PNG colour type and depth; on failure returns nothing and, if `error` is given, says why.
std::optional<Image> loadPng(const std::string& path, std::string* error = nullptr);
// Same, from a PNG file held in memory.
std::optional<Image> decodePng(const void* bytes, size_t size, std::string* error = nullptr);
// Writes straight (un-premultiplied) RGBA, 8 bits per channel.
bool savePng(const std::string& path, const Image& image, std::string* error = nullptr);
// The same file's bytes, in memory.
std::optional<std::vector<uint8_t>> encodePng(const Image& image, std::string* error = nullptr);

// Conversions between straight and premultiplied packed pixels.
uint32_t premultiply(uint32_t straight);
uint32_t unpremultiply(uint32_t premultiplied);

} // namespace vt
