#pragma once
#include <cstdint>

namespace vt {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Color4B&) const = default;
};

// Straight (not premultiplied) colour with float channels in 0..1.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
};

} // namespace vt
