/*
 * Converts packed pixels, alpha in the top byte, between straight and premultiplied colour,
 * rounding to nearest.
 */
#include "engine/render/Png.h"

#include <algorithm>

namespace vt {

uint32_t premultiply(uint32_t straight) {
    const uint32_t a = straight >> 24;
    if (a == 255) return straight;
    if (a == 0) return 0;
    const auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    return scale(straight & 0xFF) | scale((straight >> 8) & 0xFF) << 8 |
           scale((straight >> 16) & 0xFF) << 16 | a << 24;
}

uint32_t unpremultiply(uint32_t premultiplied) {
    const uint32_t a = premultiplied >> 24;
    if (a == 255) return premultiplied;
    if (a == 0) return 0;
    // Rounding loses detail: 200 at alpha 128 premultiplies to 100 and returns as 199. The cap
    // stops a colour above its alpha spilling into the next channel.
    const auto scale = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return scale(premultiplied & 0xFF) | scale((premultiplied >> 8) & 0xFF) << 8 |
           scale((premultiplied >> 16) & 0xFF) << 16 | a << 24;
}

} // namespace vt
