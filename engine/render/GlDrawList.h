#pragma once
// Recorded drawing calls as a GPU draws them: textured quads in clip space, in batches that share a
// texture, a blend and a filter. Portable, so that the desktop's tests check what the browser draws.

#include "engine/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace vt {

// Where a batch draws: the frame itself, or the layer a cross-fade shows over it.
enum class GlTarget { Frame = 0, Layer = 1 };

// The texture a batch samples: a picture by its stamp's id, the white texel fills use, or the layer.
struct GlTexture {
    static constexpr double kWhite = 0;
    static constexpr double kLayer = -1;
};

// Doubles, so that the page reads them straight from the game's memory.
struct GlBatch {
    double texture = GlTexture::kWhite;
    double firstVertex = 0;
    double vertexCount = 0;
    double blendSource = 0; // GL blend factor constants
    double blendDestination = 0;
    double filter = 0; // GL_NEAREST or GL_LINEAR
    double target = 0; // GlTarget
};

class GlDrawList {
  public:
    // A vertex: clip-space x, y; texture u, v; the rectangle u, v are held in (u0, v0, u1, v1); the
    // premultiplied colour multiplied in (r, g, b, a).
    static constexpr int kFloatsPerVertex = 12;
    static constexpr int kVerticesPerQuad = 6;

    void clear();
    // Calls drawn into a `width` x `height` target.
    void add(const std::vector<DrawCall>& calls, int width, int height, GlTarget target);
    // The layer drawn over the frame at `opacity`, as the software fade draws its picture (nearest).
    void addLayer(int width, int height, float opacity);

    const std::vector<float>& vertices() const { return vertices_; }
    const std::vector<GlBatch>& batches() const { return batches_; }
    bool usesLayer() const { return usesLayer_; }

  private:
    struct Corner {
        float x, y, u, v;
    };
    void addQuad(const GlBatch& state, const Corner (&corners)[4], const float (&clamp)[4],
                 const float (&colour)[4]);
    void addBlit(const DrawCall& call, int width, int height, GlTarget target);
    void addFill(const DrawCall& call, int width, int height, GlTarget target);

    std::vector<float> vertices_;
    std::vector<GlBatch> batches_;
    bool usesLayer_ = false;
};

// True when `after` draws what `before` drew: the same calls, a picture among them perhaps written
// into since but none of its pixels changed (`after`'s pictures are alive).
bool drawsTheSame(const std::vector<DrawCall>& before, const std::vector<DrawCall>& after);

// The GL constant of a blend factor.
int glBlendFactor(BlendFactor factor);

} // namespace vt
