// decodePng on arbitrary bytes: a picture within the size limits, or nothing and a reason.

#include "FuzzCheck.h"
#include "engine/render/Png.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto image = vt::decodePng(data, size, &error);
    if (!image) {
        vt::fuzz::require(!error.empty(), "a refused PNG says why");
        return 0;
    }
    vt::fuzz::require(!image->empty() && image->width() <= 16384 && image->height() <= 16384,
                      "a decoded picture has a size within the limits");
    // Premultiplied: no channel above its alpha.
    const uint32_t* p = image->data();
    for (size_t i = 0, n = static_cast<size_t>(image->width()) * static_cast<size_t>(image->height()); i < n;
         ++i) {
        const vt::Color4B c = vt::Image::unpack(p[i]);
        vt::fuzz::require(c.r <= c.a && c.g <= c.a && c.b <= c.a, "decoded pixels are premultiplied");
    }
    return 0;
}
