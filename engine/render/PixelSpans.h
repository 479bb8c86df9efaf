#pragma once
// Span kernels of the renderer: the arithmetic of PixelOps.h on runs of pixels, four at a time with
// SSE2. Every kernel gives the same bits as its one-pixel counterpart.

#include "engine/render/PixelOps.h"
#include "engine/render/PixelSpansAvx2.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vt::pixel {

// Integer source rectangle [x0, x1) x [y0, y1) inside the picture; samples are clamped to it.
struct SourceWindow {
    const uint32_t* pixels;
    int stride;
    int x0, y0, x1, y1;

    uint32_t at(int x, int y) const {
        return pixels[static_cast<size_t>(std::clamp(y, y0, y1 - 1)) * static_cast<size_t>(stride) +
                      static_cast<size_t>(std::clamp(x, x0, x1 - 1))];
    }
};

// out[i] = lerpPixel(top[i], bottom[i], fy): one row of vertically blended columns.
void blendRows(const uint32_t* top, const uint32_t* bottom, uint32_t fy, int count, uint32_t* out);

// out[i] = bilinear2(columns[offsets[i]], columns[offsets[i] + 1], fx[i]).
void lerpColumns(const uint32_t* columns, const int32_t* offsets, const uint8_t* fx, int count,
                 uint32_t* out);

// Bilinear samples at 32.32 fixed-point source positions (u, v), (u + du, v + dv), ... where a
// position names the pixel centre it falls on; neighbours outside the window are clamped to its edge.
void sampleBilinear(const SourceWindow& w, int64_t u, int64_t v, int64_t du, int64_t dv, int count,
                    uint32_t* out);

// The samples [first, last) of such a span whose 2x2 blocks lie wholly inside the window (they form one
// run); false when the positions are too far out to tell.
bool insideSamples(const SourceWindow& w, int64_t u, int64_t v, int64_t du, int64_t dv, int count, int& first,
                   int& last);

// True when every pixel on the window's edge is transparent black (0). Then a bilinear sample whose
// block reaches past the edge reads edge pixels only, and is 0.
bool edgesClear(const SourceWindow& w);

// dst[i] = src[i] for i in [0, count), by vector moves: the library's copy takes a string move for
// runs this long, which some processors run several times slower between rows of pictures.
void copyPixels(uint32_t* dst, const uint32_t* src, size_t count);

// True when every pixel of [p, p + count) has alpha 255.
bool allOpaque(const uint32_t* p, int count);

// True when every pixel of [p, p + count) equals p[0] (count > 0).
bool allEqual(const uint32_t* p, int count);

// Nearest samples at the same positions as sampleBilinear.
void sampleNearest(const SourceWindow& w, int64_t u, int64_t v, int64_t du, int64_t dv, int count,
                   uint32_t* out);

#if defined(__SSE2__)
namespace simd {

inline __m128i load4(const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store4(uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Rounded lanes * f / 255 on 16-bit lanes holding 0..255.
// (t + (t >> 8)) >> 8 equals t * 257 >> 16 for every t = x * f + 128 here.
inline __m128i scaleLanes(__m128i lanes, __m128i f) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(lanes, f), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// Four pixels scaled channel by channel: `low` holds the factors of pixels 0 and 1, `high` of 2 and 3.
inline __m128i scale4(__m128i p, __m128i low, __m128i high) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(scaleLanes(_mm_unpacklo_epi8(p, zero), low),
                            scaleLanes(_mm_unpackhi_epi8(p, zero), high));
}

// Each pixel's alpha on the four 16-bit lanes of its channels.
inline void alphaLanes(__m128i p, __m128i& low, __m128i& high) {
    __m128i a = _mm_srli_epi32(p, 24);
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    low = _mm_unpacklo_epi32(a, a);
    high = _mm_unpackhi_epi32(a, a);
}

inline bool allZero(__m128i p) {
    return _mm_movemask_epi8(_mm_cmpeq_epi32(p, _mm_setzero_si128())) == 0xFFFF;
}

inline bool allOpaque(__m128i p) {
    return (_mm_movemask_epi8(_mm_cmpeq_epi8(p, _mm_set1_epi32(-1))) & 0x8888) == 0x8888;
}

template <class Modulator> struct Modulate4;

template <> struct Modulate4<NoModulation> {
    explicit Modulate4(NoModulation) {}
    __m128i operator()(__m128i p) const { return p; }
};

template <> struct Modulate4<OpacityModulation> {
    __m128i factor;
    explicit Modulate4(OpacityModulation m) : factor(_mm_set1_epi16(static_cast<short>(m.opacity))) {}
    __m128i operator()(__m128i p) const { return scale4(p, factor, factor); }
};

template <> struct Modulate4<TintModulation> {
    __m128i factors;
    explicit Modulate4(TintModulation m)
        : factors(_mm_setr_epi16(static_cast<short>(m.r), static_cast<short>(m.g), static_cast<short>(m.b),
                                 static_cast<short>(m.a), static_cast<short>(m.r), static_cast<short>(m.g),
                                 static_cast<short>(m.b), static_cast<short>(m.a))) {}
    __m128i operator()(__m128i p) const { return scale4(p, factors, factors); }
};

// Blends four modulated source pixels into dst[0..3]; the general blend stays one pixel at a time.
template <class Blender> struct Blend4 {
    Blender blend;
    void operator()(uint32_t* dst, __m128i s) const {
        alignas(16) uint32_t src[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(src), s);
        for (int i = 0; i < 4; ++i)
            dst[i] = blend(src[i], dst[i]);
    }
};

template <> struct Blend4<NormalBlend> {
    explicit Blend4(NormalBlend) {}
    void operator()(uint32_t* dst, __m128i s) const {
        if (allZero(s)) return;
        if (allOpaque(s)) {
            store4(dst, s);
            return;
        }
        __m128i low, high;
        alphaLanes(s, low, high);
        const __m128i full = _mm_set1_epi16(255);
        const __m128i kept = scale4(load4(dst), _mm_sub_epi16(full, low), _mm_sub_epi16(full, high));
        store4(dst, _mm_adds_epu8(s, kept));
    }
};

template <> struct Blend4<CopyBlend> {
    explicit Blend4(CopyBlend) {}
    void operator()(uint32_t* dst, __m128i s) const { store4(dst, s); }
};

template <> struct Blend4<MaskByDestinationBlend> {
    explicit Blend4(MaskByDestinationBlend) {}
    void operator()(uint32_t* dst, __m128i s) const {
        __m128i low, high;
        alphaLanes(load4(dst), low, high);
        store4(dst, scale4(s, low, high));
    }
};

template <> struct Blend4<AdditiveBlend> {
    explicit Blend4(AdditiveBlend) {}
    void operator()(uint32_t* dst, __m128i s) const {
        if (allZero(s)) return;
        store4(dst, _mm_adds_epu8(s, load4(dst)));
    }
};

} // namespace simd
#endif

// The blends and modulations the AVX2 kernels know.
template <class Blender>
constexpr bool hasWideBlend =
    std::is_same_v<Blender, NormalBlend> || std::is_same_v<Blender, CopyBlend> ||
    std::is_same_v<Blender, MaskByDestinationBlend> || std::is_same_v<Blender, AdditiveBlend>;

template <class Blender> constexpr avx2::Blend wideBlend() {
    if constexpr (std::is_same_v<Blender, CopyBlend>)
        return avx2::Blend::Copy;
    else if constexpr (std::is_same_v<Blender, MaskByDestinationBlend>)
        return avx2::Blend::MaskByDestination;
    else if constexpr (std::is_same_v<Blender, AdditiveBlend>)
        return avx2::Blend::Additive;
    else
        return avx2::Blend::Normal;
}

inline avx2::SpanMode wideMode(NoModulation, avx2::Blend blend) {
    return {avx2::Modulation::None, blend, {255, 255, 255, 255}};
}
inline avx2::SpanMode wideMode(OpacityModulation m, avx2::Blend blend) {
    const auto o = static_cast<uint16_t>(m.opacity);
    return {avx2::Modulation::Opacity, blend, {o, o, o, o}};
}
inline avx2::SpanMode wideMode(TintModulation m, avx2::Blend blend) {
    return {avx2::Modulation::Tint,
            blend,
            {static_cast<uint16_t>(m.r), static_cast<uint16_t>(m.g), static_cast<uint16_t>(m.b),
             static_cast<uint16_t>(m.a)}};
}

// Copies 0 to 3 pixels without a library call (one costs more than the copy).
inline void copyFew(uint32_t* to, const uint32_t* from, int count) {
    if (count > 0) to[0] = from[0];
    if (count > 1) to[1] = from[1];
    if (count > 2) to[2] = from[2];
}

// dst[i] = blend(modulate(src[i]), dst[i]) for i in [0, count).
template <class Modulator, class Blender>
void blendSpan(uint32_t* dst, const uint32_t* src, int count, Modulator modulate, Blender blend) {
    if constexpr (std::is_same_v<Modulator, NoModulation> && std::is_same_v<Blender, CopyBlend>) {
        copyPixels(dst, src, static_cast<size_t>(std::max(count, 0)));
        return;
    }
#if defined(__SSE2__)
    const simd::Modulate4<Modulator> modulate4(modulate);
    const simd::Blend4<Blender> blend4{blend};
    int i = 0;
    if constexpr (hasWideBlend<Blender>)
        if (count >= 8) i = avx2::blendSpan(dst, src, count, wideMode(modulate, wideBlend<Blender>()));
    for (; i + 4 <= count; i += 4)
        blend4(dst + i, modulate4(simd::load4(src + i)));
    if (i >= count) return;
    // The last one to three pixels go through a four-pixel scratch: lanes never mix.
    const int rest = count - i;
    uint32_t s[4] = {}, d[4] = {};
    copyFew(s, src + i, rest);
    copyFew(d, dst + i, rest);
    blend4(d, modulate4(simd::load4(s)));
    copyFew(dst + i, d, rest);
#else
    for (int i = 0; i < count; ++i)
        dst[i] = blend(modulate(src[i]), dst[i]);
#endif
}

// dst[i] = blend(modulate(colour), dst[i]) for i in [0, count).
template <class Modulator, class Blender>
void blendSolid(uint32_t* dst, uint32_t colour, int count, Modulator modulate, Blender blend) {
    const uint32_t s = modulate(colour);
    constexpr bool normal = std::is_same_v<Blender, NormalBlend>,
                   additive = std::is_same_v<Blender, AdditiveBlend>;
    if constexpr (std::is_same_v<Blender, CopyBlend>) {
        std::fill_n(dst, std::max(count, 0), s);
        return;
    } else if constexpr (normal || additive) {
        if (s == 0) return;
        if (normal && alphaOf(s) == 255) {
            std::fill_n(dst, std::max(count, 0), s);
            return;
        }
    }
    int i = 0;
#if defined(__SSE2__)
    if constexpr (normal || additive) {
        const __m128i source = _mm_set1_epi32(static_cast<int>(s));
        const __m128i keep = _mm_set1_epi16(static_cast<short>(255 - alphaOf(s)));
        if (count >= 8) i = avx2::blendSolid(dst, s, count, wideBlend<Blender>());
        for (; i + 4 <= count; i += 4) {
            const __m128i d = simd::load4(dst + i);
            simd::store4(dst + i, _mm_adds_epu8(source, normal ? simd::scale4(d, keep, keep) : d));
        }
    }
#endif
    for (; i < count; ++i)
        dst[i] = blend(s, dst[i]);
}

} // namespace vt::pixel
