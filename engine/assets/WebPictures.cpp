#if defined(__EMSCRIPTEN__)

// The page's side of decoding ahead in the browser edition: web/page.js asks whether a picture is
// still wanted before it sends it to its worker, and hands each decoded one in here, where it waits for
// the scene that asked for it like a picture the desktop's prefetch thread decoded.

#include "engine/assets/Assets.h"

#include <emscripten.h>
#include <emscripten/heap.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>

// The premultiplied RGBA bytes the worker returned for the picture being handed in.
EM_JS(void, vt_web_decoded_pixels, (uint8_t * pixels, int count),
      { HEAPU8.set(Module.vtPage.decodedPixels().subarray(0, count), pixels); });

namespace {

constexpr int kMostSide = 16384;
constexpr int64_t kMostPixels = 8192ll * 8192ll;

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int vt_web_picture_wanted(const char* name) {
    return name && vt::Assets::instance().picturePrefetch().wanted(name) ? 1 : 0;
}

// `problem` is null for a picture the worker decoded (`width` x `height`), else why it could not.
EMSCRIPTEN_KEEPALIVE void vt_web_picture_decoded(const char* name, int width, int height,
                                                 const char* problem) {
    vt::PicturePrefetch& prefetch = vt::Assets::instance().picturePrefetch();
    if (!name || !prefetch.wanted(name)) return;
    vt::PicturePrefetch::Decoded decoded;
    if (problem) {
        decoded.error = std::string(vt::Assets::instance().pathFor(name)) + ": " + problem;
    } else if (width <= 0 || height <= 0 || width > kMostSide || height > kMostSide ||
               static_cast<int64_t>(width) * height > kMostPixels) {
        decoded.error = vt::Assets::instance().pathFor(name) + ": unsupported picture size";
    } else {
        vt::Image image(width, height);
        vt_web_decoded_pixels(reinterpret_cast<uint8_t*>(image.data()), width * height * 4);
        decoded.image = std::move(image);
    }
    prefetch.deliver(name, std::move(decoded));
}

// What the game's memory holds, for the browser test and anyone looking in the console: bytes of
// pictures cached and decoded ahead, the allocator's bytes in use and the memory's whole size.
EMSCRIPTEN_KEEPALIVE const char* vt_web_memory() {
    static char text[160];
    const vt::Assets& assets = vt::Assets::instance();
    const struct mallinfo heap = mallinfo();
    std::snprintf(text, sizeof text, R"({"cached":%zu,"ahead":%zu,"inUse":%zu,"heap":%zu})",
                  assets.cachedTextureBytes(), vt::Assets::instance().picturePrefetch().decodedBytes(),
                  static_cast<size_t>(heap.uordblks), static_cast<size_t>(emscripten_get_heap_size()));
    return text;
}

} // extern "C"

#endif
