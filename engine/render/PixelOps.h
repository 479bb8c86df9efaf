#pragma once
// One-pixel arithmetic of the renderer on packed premultiplied RGBA8 (see Image). These define the exact
// results; the span kernels in PixelSpans.h compute the same bits several pixels at a time.

#include "engine/render/Renderer.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vt::pixel {

constexpr uint32_t kPairMask = 0x00FF00FFu;

inline uint32_t alphaOf(uint32_t p) {
    return p >> 24;
}

// Rounded x / 255 for x in 0..255 * 255 (exact for all inputs).
inline uint32_t div255(uint32_t x) {
    const uint32_t t = x + 128;
    return (t + (t >> 8)) >> 8;
}

// p0 + (p1 - p0) * w / 256 on every channel, w in 0..255.
inline uint32_t lerpPixel(uint32_t p0, uint32_t p1, uint32_t w) {
    const uint32_t iw = 256 - w;
    const uint32_t rb = (((p0 & kPairMask) * iw + (p1 & kPairMask) * w) >> 8) & kPairMask;
    const uint32_t ag = ((((p0 >> 8) & kPairMask) * iw + ((p1 >> 8) & kPairMask) * w) >> 8) & kPairMask;
    return rb | ag << 8;
}

#if defined(__SSE2__)
inline __m128i widen(uint32_t p) {
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), _mm_setzero_si128());
}
inline uint32_t narrow(__m128i lanes) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
}

// Rounded channel * f / 255 on every channel, f in 0..255.
inline uint32_t scalePixel(uint32_t p, uint32_t f) {
    const __m128i t =
        _mm_add_epi16(_mm_mullo_epi16(widen(p), _mm_set1_epi16(static_cast<short>(f))), _mm_set1_epi16(128));
    return narrow(_mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8));
}

inline uint32_t addSaturated(uint32_t p, uint32_t q) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(
        _mm_adds_epu8(_mm_cvtsi32_si128(static_cast<int>(p)), _mm_cvtsi32_si128(static_cast<int>(q)))));
}
#else
inline uint32_t scalePairs(uint32_t pairs, uint32_t f) {
    const uint32_t t = pairs * f + 0x00800080u;
    return ((t + ((t >> 8) & kPairMask)) >> 8) & kPairMask;
}

inline uint32_t scalePixel(uint32_t p, uint32_t f) {
    return scalePairs(p & kPairMask, f) | scalePairs((p >> 8) & kPairMask, f) << 8;
}

inline uint32_t addPairsSaturated(uint32_t x, uint32_t y) {
    const uint32_t sum = x + y;
    const uint32_t overflow = (sum >> 8) & 0x00010001u;
    return (sum | overflow * 0xFFu) & kPairMask;
}

inline uint32_t addSaturated(uint32_t p, uint32_t q) {
    return addPairsSaturated(p & kPairMask, q & kPairMask) |
           addPairsSaturated((p >> 8) & kPairMask, (q >> 8) & kPairMask) << 8;
}
#endif

// Bilinear weighting of two or four neighbours: columns are blended vertically first, then the two
// columns horizontally.
inline uint32_t bilinear2(uint32_t p0, uint32_t p1, uint32_t fx) {
    return lerpPixel(p0, p1, fx);
}
inline uint32_t bilinear4(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy) {
    return lerpPixel(lerpPixel(p00, p01, fy), lerpPixel(p10, p11, fy), fx);
}

// --- blend functions ---

struct NormalBlend {
    uint32_t operator()(uint32_t s, uint32_t d) const {
        const uint32_t sa = alphaOf(s);
        if (sa == 255) return s;
        if (s == 0) return d;
        return addSaturated(s, scalePixel(d, 255 - sa));
    }
};

struct CopyBlend {
    uint32_t operator()(uint32_t s, uint32_t) const { return s; }
};

struct MaskByDestinationBlend {
    uint32_t operator()(uint32_t s, uint32_t d) const { return scalePixel(s, alphaOf(d)); }
};

struct AdditiveBlend {
    uint32_t operator()(uint32_t s, uint32_t d) const { return s == 0 ? d : addSaturated(s, d); }
};

struct GenericBlend {
    BlendFactor srcFactor;
    BlendFactor dstFactor;

    static uint32_t weight(BlendFactor f, uint32_t s, uint32_t d) {
        switch (f) {
        case BlendFactor::Zero:
            return 0;
        case BlendFactor::One:
            return 255;
        case BlendFactor::SrcAlpha:
            return alphaOf(s);
        case BlendFactor::OneMinusSrcAlpha:
            return 255 - alphaOf(s);
        case BlendFactor::DstAlpha:
            return alphaOf(d);
        case BlendFactor::OneMinusDstAlpha:
            return 255 - alphaOf(d);
        }
        return 0;
    }
    uint32_t operator()(uint32_t s, uint32_t d) const {
        return addSaturated(scalePixel(s, weight(srcFactor, s, d)), scalePixel(d, weight(dstFactor, s, d)));
    }
};

// --- colour modulation (tint and opacity) of premultiplied source pixels ---

struct NoModulation {
    uint32_t operator()(uint32_t p) const { return p; }
};

struct OpacityModulation {
    uint32_t opacity; // 0..255
    uint32_t operator()(uint32_t p) const { return scalePixel(p, opacity); }
};

struct TintModulation {
    uint32_t r, g, b, a; // 0..255, tint already multiplied by opacity
    uint32_t operator()(uint32_t p) const {
        return div255((p & 0xFF) * r) | div255(((p >> 8) & 0xFF) * g) << 8 |
               div255(((p >> 16) & 0xFF) * b) << 16 | div255((p >> 24) * a) << 24;
    }
};

} // namespace vt::pixel
