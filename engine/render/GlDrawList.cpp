/*
 * Turns recorded drawing calls into one vertex array and a list of batches for the page's WebGL
 * code. Each call becomes a quad in clip space that carries its own colour and clamping window,
 * and addQuad joins neighbouring quads that share texture, blend, filter and target. The order of
 * add and addLayer calls is the order of drawing, so a layer has to be filled before it is added.
 * Rounding follows the software renderer, to keep the two pictures close.
 */
#include "engine/render/GlDrawList.h"

#include <algorithm>
#include <cmath>

namespace vt {
namespace {

// The values of GL_NEAREST and GL_LINEAR, which reach texParameteri unchanged through the batch.
constexpr int kGlNearest = 0x2600;
constexpr int kGlLinear = 0x2601;

// As the software renderer rounds a modulating colour to bytes, so that both multiply by the same.
float unitByte(float v) {
    // Written as a negation so that NaN gives 0 as well.
    if (!(v > 0)) return 0;
    // 0.5 becomes 127.5, rounds to 128 and returns as 128/255, about 0.502.
    return static_cast<float>(std::lround(std::min(v, 1.0f) * 255.0f)) / 255.0f;
}

// Half-open: x1 and y1 lie one past the last pixel read.
struct Window {
    int x0, y0, x1, y1;
};

// The source pixels a blit reads, as the software renderer picks them; false when there are none.
bool windowOf(const Image& source, const Rect& requested, Window& out) {
    // An empty request means the whole picture.
    out = {0, 0, source.width(), source.height()};
    if (!requested.isEmpty()) {
        const auto rounded = [](float v) {
            // The clamp comes before the cast because converting a float beyond int's range is
            // undefined.
            return static_cast<int>(std::clamp(std::round(v), -1.0e9f, 1.0e9f));
        };
        // The request is cut to the picture: on a source 64 wide, -3.4 to 70.6 rounds to -3 and 71
        // and becomes 0 to 64. A request wholly outside leaves x0 >= x1 or y0 >= y1, which the
        // return reports as nothing to read.
        out.x0 = std::max(0, rounded(requested.minX()));
        out.y0 = std::max(0, rounded(requested.minY()));
        out.x1 = std::min(source.width(), rounded(requested.maxX()));
        out.y1 = std::min(source.height(), rounded(requested.maxY()));
    }
    return out.x0 < out.x1 && out.y0 < out.y1;
}

} // namespace

// The numbers are WebGL's own blend constants, since blendFunc receives them as they are.
int glBlendFactor(BlendFactor factor) {
    switch (factor) {
    case BlendFactor::Zero:
        return 0;
    case BlendFactor::One:
        return 1;
    case BlendFactor::SrcAlpha:
        return 0x0302;
    case BlendFactor::OneMinusSrcAlpha:
        return 0x0303;
    case BlendFactor::DstAlpha:
        return 0x0304;
    case BlendFactor::OneMinusDstAlpha:
        return 0x0305;
    }
    return 1;
}

// Compares call by call in order, so the same calls in another order count as different. A
// picture's version may differ as long as no pixel has changed since the earlier one.
bool drawsTheSame(const std::vector<DrawCall>& before, const std::vector<DrawCall>& after) {
    if (before.size() != after.size()) return false;
    for (size_t i = 0; i < after.size(); ++i) {
        const DrawCall &was = before[i], &is = after[i];
        if (sameDrawCall(was, is)) continue;
        if (!is.image || was.source.id != is.source.id) return false;
        // A copy with the old source stamp lets sameDrawCall judge everything but the version; the
        // picture itself then tells whether its pixels changed.
        DrawCall unchanged = is;
        unchanged.source = was.source;
        if (!sameDrawCall(was, unchanged) || !is.image->changedSince(was.source.version).empty())
            return false;
    }
    return true;
}

void GlDrawList::clear() {
    vertices_.clear();
    batches_.clear();
    usesLayer_ = false;
}

// An empty target is refused here because the corner formulas divide by width and height.
void GlDrawList::add(const std::vector<DrawCall>& calls, int width, int height, GlTarget target) {
    if (width <= 0 || height <= 0) return;
    for (const DrawCall& call : calls) {
        if (call.box.empty()) continue;
        if (call.image)
            addBlit(call, width, height, target);
        else
            addFill(call, width, height, target);
    }
}

// Joins a quad to the last batch and looks no further back, since moving it past other batches
// would change what covers what. Window and colour travel with the vertices, so differences in
// them do not split a batch.
void GlDrawList::addQuad(const GlBatch& state, const Corner (&corners)[4], const float (&clamp)[4],
                         const float (&colour)[4]) {
    // The index of the next vertex, taken before any is added: after three quads of 6 vertices
    // with 12 floats each, 216 floats give 18.
    const auto vertex = static_cast<double>(vertices_.size() / kFloatsPerVertex);
    GlBatch* last = batches_.empty() ? nullptr : &batches_.back();
    if (last && last->texture == state.texture && last->blendSource == state.blendSource &&
        last->blendDestination == state.blendDestination && last->filter == state.filter &&
        last->target == state.target) {
        last->vertexCount += kVerticesPerQuad;
    } else {
        GlBatch batch = state;
        batch.firstVertex = vertex;
        batch.vertexCount = kVerticesPerQuad;
        batches_.push_back(batch);
    }
    // Two triangles: 0 1 2 and 0 2 3.
    for (const int i : {0, 1, 2, 0, 2, 3}) {
        const Corner& c = corners[i];
        vertices_.insert(vertices_.end(), {c.x, c.y, c.u, c.v, clamp[0], clamp[1], clamp[2], clamp[3],
                                           colour[0], colour[1], colour[2], colour[3]});
    }
}

void GlDrawList::addBlit(const DrawCall& call, int width, int height, GlTarget target) {
    const Image& source = *call.image;
    Window w{};
    if (source.empty() || !windowOf(source, call.params.sourceRect, w)) return;
    const BlitParams& p = call.params;
    const float sw = static_cast<float>(source.width()), sh = static_cast<float>(source.height());
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    Corner corners[4];
    // Clockwise from the top left in source pixels, the order that addQuad's two triangles expect.
    const int xs[4] = {w.x0, w.x1, w.x1, w.x0}, ys[4] = {w.y0, w.y0, w.y1, w.y1};
    for (int i = 0; i < 4; ++i) {
        const Vec2 at = p.sourceToTarget.apply({static_cast<float>(xs[i]), static_cast<float>(ys[i])});
        // Target pixels become clip space from -1 to 1 with y turned upwards: in 800 x 600, the
        // point (200, 150) becomes (-0.5, 0.5).
        corners[i] = {2 * at.x / fw - 1, 1 - 2 * at.y / fh, static_cast<float>(xs[i]) / sw,
                      static_cast<float>(ys[i]) / sh};
    }
    // Samples past the window's edge take its edge pixels, as in the software renderer.
    const float clamp[4] = {(static_cast<float>(w.x0) + 0.5f) / sw, (static_cast<float>(w.y0) + 0.5f) / sh,
                            (static_cast<float>(w.x1) - 0.5f) / sw, (static_cast<float>(w.y1) - 0.5f) / sh};
    // Texels are premultiplied, so opacity scales the colour channels as well as alpha: white at
    // 0.5 gives 128/255 in all four.
    const float opacity = std::clamp(p.modulate.a, 0.0f, 1.0f);
    const float colour[4] = {unitByte(p.modulate.r * opacity), unitByte(p.modulate.g * opacity),
                             unitByte(p.modulate.b * opacity), unitByte(opacity)};
    GlBatch state;
    state.texture = static_cast<double>(call.source.id);
    state.blendSource = glBlendFactor(p.blend.src);
    state.blendDestination = glBlendFactor(p.blend.dst);
    state.filter = p.filter == Filter::Nearest ? kGlNearest : kGlLinear;
    state.target = static_cast<double>(target);
    addQuad(state, corners, clamp, colour);
}

void GlDrawList::addFill(const DrawCall& call, int width, int height, GlTarget target) {
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    const PixelRect& b = call.box;
    // A fill's box is already in target pixels, so no transform applies. Its corners all sample
    // the middle of the white pixel.
    const float left = 2 * static_cast<float>(b.x0) / fw - 1, right = 2 * static_cast<float>(b.x1) / fw - 1;
    const float top = 1 - 2 * static_cast<float>(b.y0) / fh, bottom = 1 - 2 * static_cast<float>(b.y1) / fh;
    const Corner corners[4] = {{left, top, 0.5f, 0.5f},
                               {right, top, 0.5f, 0.5f},
                               {right, bottom, 0.5f, 0.5f},
                               {left, bottom, 0.5f, 0.5f}};
    const float clamp[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    const auto unit = [](uint8_t v) { return static_cast<float>(v) / 255.0f; };
    const float colour[4] = {unit(call.fill.r), unit(call.fill.g), unit(call.fill.b), unit(call.fill.a)};
    GlBatch state;
    state.texture = GlTexture::kWhite;
    state.blendSource = glBlendFactor(call.params.blend.src);
    state.blendDestination = glBlendFactor(call.params.blend.dst);
    state.filter = kGlNearest;
    state.target = static_cast<double>(target);
    addQuad(state, corners, clamp, colour);
}

void GlDrawList::addLayer(int width, int height, float opacity) {
    if (width <= 0 || height <= 0) return;
    // Makes vt_gl_draw provide the layer's framebuffer; without one it skips the batches aimed at
    // the layer.
    usesLayer_ = true;
    // The layer's texture holds the frame bottom row first, as the frame is drawn into it.
    const Corner corners[4] = {{-1, 1, 0, 1}, {1, 1, 1, 1}, {1, -1, 1, 0}, {-1, -1, 0, 0}};
    const float clamp[4] = {0, 0, 1, 1};
    const float a = unitByte(std::clamp(opacity, 0.0f, 1.0f));
    // The layer is premultiplied, so one factor fades all channels: opacity 0.25 rounds to 64/255,
    // and an opaque layer pixel then leaves 191/255 of the frame beneath.
    const float colour[4] = {a, a, a, a};
    GlBatch state;
    state.texture = GlTexture::kLayer;
    state.blendSource = glBlendFactor(BlendFactor::One);
    state.blendDestination = glBlendFactor(BlendFactor::OneMinusSrcAlpha);
    state.filter = kGlNearest;
    state.target = static_cast<double>(GlTarget::Frame);
    addQuad(state, corners, clamp, colour);
}

} // namespace vt
