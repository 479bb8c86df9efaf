#pragma once
// Bilinear sampling at 32.32 fixed-point source positions, shared by the span kernels (PixelSpans.cpp)
// and the rows of rotated sprites drawn without a samples buffer (InsideRows).

#include "engine/render/PixelSpans.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vt::pixel::bilinear {

constexpr int64_t kFixedHalf = int64_t{1} << 31;

struct SamplePoint {
    int x, y;
    uint32_t fx, fy;
};

// The pixel whose centre is at or left of / above (u, v), and the weights of its right / lower neighbours.
inline SamplePoint bilinearPoint(int64_t u, int64_t v) {
    const int64_t su = u - kFixedHalf, sv = v - kFixedHalf;
    return {static_cast<int>(su >> 32), static_cast<int>(sv >> 32), static_cast<uint32_t>(su >> 24) & 0xFFu,
            static_cast<uint32_t>(sv >> 24) & 0xFFu};
}

#if defined(__SSE2__)
// Row f: 256 - f on the first four 16-bit lanes, f on the last four.
struct alignas(16) LerpWeights {
    uint16_t lanes[8];
};
constexpr std::array<LerpWeights, 256> makeLerpWeights() {
    std::array<LerpWeights, 256> table{};
    for (int f = 0; f < 256; ++f)
        for (int i = 0; i < 4; ++i) {
            table[f].lanes[i] = static_cast<uint16_t>(256 - f);
            table[f].lanes[i + 4] = static_cast<uint16_t>(f);
        }
    return table;
}
inline constexpr std::array<LerpWeights, 256> kLerpWeights = makeLerpWeights();

inline __m128i weightsOf(uint32_t f) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(kLerpWeights[f].lanes));
}

inline __m128i loadPair(const uint32_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

// (a * wa + b * wb) >> 8 on 16-bit lanes; wa + wb = 256 keeps every sum below 2^16.
inline __m128i weighSum(__m128i a, __m128i wa, __m128i b, __m128i wb) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wa), _mm_mullo_epi16(b, wb)), 8);
}

// Two pixel pairs [l0 r0] and [l1 r1] in their low halves become 16-bit lanes [l0 l1] and [r0 r1].
inline void splitPairs(__m128i pair0, __m128i pair1, __m128i& left, __m128i& right) {
    const __m128i lefts = _mm_shuffle_epi32(_mm_unpacklo_epi64(pair0, pair1), _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i zero = _mm_setzero_si128();
    left = _mm_unpacklo_epi8(lefts, zero);
    right = _mm_unpackhi_epi8(lefts, zero);
}

// The four pixels a bilinear sample weighs: (x, y) and (x + 1, y) in `top`, the row below in `bottom`.
struct Block {
    __m128i top, bottom;
};

// Two bilinear samples as 16-bit lanes.
inline __m128i bilinearPair(const Block& a, const Block& b, const SamplePoint& pa, const SamplePoint& pb) {
    __m128i topLeft, topRight, bottomLeft, bottomRight;
    splitPairs(a.top, b.top, topLeft, topRight);
    splitPairs(a.bottom, b.bottom, bottomLeft, bottomRight);
    const __m128i wyA = weightsOf(pa.fy), wyB = weightsOf(pb.fy);
    const __m128i up = _mm_unpacklo_epi64(wyA, wyB), down = _mm_unpackhi_epi64(wyA, wyB);
    const __m128i left = weighSum(topLeft, up, bottomLeft, down);
    const __m128i right = weighSum(topRight, up, bottomRight, down);
    const __m128i wxA = weightsOf(pa.fx), wxB = weightsOf(pb.fx);
    return weighSum(left, _mm_unpacklo_epi64(wxA, wxB), right, _mm_unpackhi_epi64(wxA, wxB));
}

// Blocks lying wholly inside the window.
struct InsideBlocks {
    const uint32_t* pixels;
    size_t stride;
    Block operator()(const SamplePoint& p) const {
        const uint32_t* at = pixels + static_cast<size_t>(p.y) * stride + static_cast<size_t>(p.x);
        return {loadPair(at), loadPair(at + stride)};
    }
};

// The four bilinear samples at points p[0..3], packed.
inline __m128i fourSamples(const InsideBlocks& blocks, const SamplePoint (&p)[4]) {
    return _mm_packus_epi16(bilinearPair(blocks(p[0]), blocks(p[1]), p[0], p[1]),
                            bilinearPair(blocks(p[2]), blocks(p[3]), p[2], p[3]));
}

// The four bilinear samples at (u, v) and three steps on.
inline __m128i fourSamples(const InsideBlocks& blocks, int64_t u, int64_t v, int64_t du, int64_t dv) {
    const SamplePoint p0 = bilinearPoint(u, v), p1 = bilinearPoint(u + du, v + dv);
    const SamplePoint p2 = bilinearPoint(u + 2 * du, v + 2 * dv), p3 = bilinearPoint(u + 3 * du, v + 3 * dv);
    return _mm_packus_epi16(bilinearPair(blocks(p0), blocks(p1), p0, p1),
                            bilinearPair(blocks(p2), blocks(p3), p2, p3));
}
#endif

// The bilinear sample at (u, v), its neighbours outside the window clamped to its edge.
inline uint32_t clampedSample(const SourceWindow& w, int64_t u, int64_t v) {
    const SamplePoint p = bilinearPoint(u, v);
    return bilinear4(w.at(p.x, p.y), w.at(p.x + 1, p.y), w.at(p.x, p.y + 1), w.at(p.x + 1, p.y + 1), p.fx,
                     p.fy);
}

// Whether the whole 2x2 block read for a sample lies inside the window: its position is at least half a
// pixel inside the window's edge.
class BlockInside {
  public:
    explicit BlockInside(const SourceWindow& w)
        : uLow_(edge(w.x0)), uHigh_(edge(w.x1 - 1)), vLow_(edge(w.y0)), vHigh_(edge(w.y1 - 1)) {}
    bool operator()(int64_t u, int64_t v) const {
        return u >= uLow_ && u < uHigh_ && v >= vLow_ && v < vHigh_;
    }

  private:
    static int64_t edge(int pixel) { return int64_t{pixel} * (int64_t{1} << 32) + kFixedHalf; }
    int64_t uLow_, uHigh_, vLow_, vHigh_;
};

// The rows of a rotated or scaled blit whose samples' 2x2 blocks all lie inside the window: each sample is
// modulated and blended as it is taken, with no samples buffer between the steps. For the normal and
// additive blends, under which the samples outside (0 for a clear edge) change nothing.
template <class Modulator, class Blender> class InsideRows {
  public:
    InsideRows(const SourceWindow& w, int64_t du, int64_t dv, Modulator modulate, Blender blend)
        : w_(w), stride_(static_cast<size_t>(w.stride)), du_(du), dv_(dv), modulate_(modulate), blend_(blend)
#if defined(__SSE2__)
          ,
          modulate4_(modulate), blend4_{blend}
#endif
    {
    }

    // dst[i] = blend(modulate(sample at (u + du * i, v + dv * i)), dst[i]) for i in [0, count).
    void draw(uint32_t* dst, int64_t u, int64_t v, int count) const {
#if defined(__SSE2__)
        if (count >= 4) {
            // The last group overlaps the one before it when count is no multiple of four; it blends over
            // the pixels as they were, so the overlapped ones get the same values again.
            alignas(16) uint32_t last[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(last), simd::load4(dst + count - 4));
            int i = 0;
            for (; i + 4 <= count; i += 4)
                blendAlways(dst + i, group(u + du_ * i, v + dv_ * i));
            if (i < count) {
                blendAlways(last, group(u + du_ * (count - 4), v + dv_ * (count - 4)));
                simd::store4(dst + count - 4, _mm_load_si128(reinterpret_cast<const __m128i*>(last)));
            }
            return;
        }
#endif
        for (int i = 0; i < count; ++i, u += du_, v += dv_) {
            const SamplePoint p = bilinearPoint(u, v);
            const uint32_t* at = w_.pixels + static_cast<size_t>(p.y) * stride_ + static_cast<size_t>(p.x);
            dst[i] =
                blend_(modulate_(bilinear4(at[0], at[1], at[stride_], at[stride_ + 1], p.fx, p.fy)), dst[i]);
        }
    }

  private:
#if defined(__SSE2__)
    // The normal and additive blends without the shortcuts for clear and opaque groups: on art with
    // holes (a star) they mispredict more than they save.
    void blendAlways(uint32_t* to, __m128i s) const {
        if constexpr (std::is_same_v<Blender, AdditiveBlend>) {
            simd::store4(to, _mm_adds_epu8(s, simd::load4(to)));
        } else if constexpr (std::is_same_v<Blender, NormalBlend>) {
            __m128i low, high;
            simd::alphaLanes(s, low, high);
            const __m128i full = _mm_set1_epi16(255);
            simd::store4(to, _mm_adds_epu8(s, simd::scale4(simd::load4(to), _mm_sub_epi16(full, low),
                                                           _mm_sub_epi16(full, high))));
        } else {
            blend4_(to, s);
        }
    }
    __m128i group(int64_t u, int64_t v) const {
        return modulate4_(fourSamples(InsideBlocks{w_.pixels, stride_}, u, v, du_, dv_));
    }
#endif

    SourceWindow w_;
    size_t stride_;
    int64_t du_, dv_;
    Modulator modulate_;
    Blender blend_;
#if defined(__SSE2__)
    simd::Modulate4<Modulator> modulate4_;
    simd::Blend4<Blender> blend4_;
#endif
};

} // namespace vt::pixel::bilinear
