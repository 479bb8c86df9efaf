#pragma once
// The software renderer: affine blits of premultiplied pictures into a target picture.

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

#include <cstddef>
#include <vector>

namespace vt {

enum class BlendFactor { Zero, One, SrcAlpha, OneMinusSrcAlpha, DstAlpha, OneMinusDstAlpha };

// result = src * srcFactor + dst * dstFactor, on premultiplied colours.
struct BlendFunc {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;

    static constexpr BlendFunc normal() { return {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}; }
    static constexpr BlendFunc copy() { return {BlendFactor::One, BlendFactor::Zero}; }
    static constexpr BlendFunc maskByDestination() { return {BlendFactor::DstAlpha, BlendFactor::Zero}; }
    static constexpr BlendFunc additive() { return {BlendFactor::One, BlendFactor::One}; }
    constexpr bool operator==(const BlendFunc&) const = default;
};

struct BlitParams {
    // Maps source pixel space (x right, y down, pixel centres at +0.5) to target pixel space
    // (x right, y down, pixel centres at +0.5).
    Affine sourceToTarget;
    // Source sub-rectangle in source pixels (x, y from the top-left); empty means the whole picture.
    Rect sourceRect;
    // Straight colour multiplied into every source pixel: tint in r, g, b and opacity in a (0..1).
    Color4F modulate;
    BlendFunc blend = BlendFunc::normal();
    Filter filter = Filter::Bilinear;
};

// Draws `source` into `target`, touching only the target pixels whose centres fall inside the
// transformed source rectangle (and inside the target's clip, when it has one). A pixel comes out the
// same whatever the clip.
void blit(Image& target, const Image& source, const BlitParams& params);

// Scaled pictures drawn more than once are kept as the renderer sampled them, within a memory budget.
// The director says when a frame begins, and when scenes are gone lets go of what the last frame did
// not draw.
void beginKeptPicturesFrame();
void forgetKeptPicturesNotInLastFrame();
// In a frame with little or nothing to draw, `bytes` of memory for keeping pictures of `frame`'s size
// are made ready.
void warmKeptPictures(const Image& frame, size_t bytes);

// Fills target pixels with a solid premultiplied colour using `blend` (a cross-fade's black, a clear).
void fillRect(Image& target, const Rect& targetPixels, Color4B premultiplied, BlendFunc blend);

// One drawing call as the renderer received it. Two equal calls over equal pixels give equal pixels.
struct DrawCall {
    ImageStamp source;            // id 0 for a fill
    const Image* image = nullptr; // the source, valid only until the scene changes
    BlitParams params;
    Color4B fill;
    PixelRect box; // the target pixels it may touch
};
bool sameDrawCall(const DrawCall& x, const DrawCall& y);

// Draws recorded calls into `target` as they were made, inside its clip; calls that a later one paints
// over wholly (an opaque full-frame background over the clear) are left out, which changes no pixel.
void drawCalls(Image& target, const std::vector<DrawCall>& calls);
// Only calls [first, last), drawn over what `target` holds.
void drawCalls(Image& target, const std::vector<DrawCall>& calls, size_t first, size_t last);
// The index of the first call drawCalls would draw into the whole of `target` (unclipped).
size_t firstVisibleCall(const std::vector<DrawCall>& calls, const Image& target);
size_t hashDrawCall(const DrawCall& call);

// While one lives on a thread, calls drawing into `target` are recorded into `calls`, not drawn.
class DrawRecorder {
  public:
    explicit DrawRecorder(const Image& target);
    ~DrawRecorder();
    DrawRecorder(const DrawRecorder&) = delete;
    DrawRecorder& operator=(const DrawRecorder&) = delete;

    std::vector<DrawCall> calls;

  private:
    friend DrawRecorder* recorderFor(const Image& target);
    const Image* target_;
    DrawRecorder* outer_;
};

} // namespace vt
