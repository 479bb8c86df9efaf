// Only the kernels below are compiled for AVX2, and this file includes nothing with inline functions
// besides the intrinsics: no shared inline code gets built with instructions older processors lack.

#include "engine/render/PixelSpansAvx2.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define VT_HAVE_AVX2_KERNELS 1
#endif

namespace vt::pixel::avx2 {
namespace {
// Stands before the AVX2 target region, so it can run on a processor without AVX2.
bool supported() {
#if defined(VT_HAVE_AVX2_KERNELS)
    // Must precede __builtin_cpu_supports when the first use comes from a static initialiser,
    // before the runtime has done it; repeating it is harmless.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// The processor is asked on first use, and the same flag then serves enabled() and setEnabled().
// It is a plain bool, so change it only while no other thread is running a kernel.
bool& turnedOn() {
    static bool on = supported();
    return on;
}
} // namespace

bool enabled() {
    return turnedOn();
}

void setEnabled(bool on) {
    // Asking for AVX2 on a processor without it leaves the flag false, so the kernels keep
    // returning 0 instead of running unsupported instructions.
    turnedOn() = on && supported();
}

} // namespace vt::pixel::avx2

#if defined(VT_HAVE_AVX2_KERNELS)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include <immintrin.h>

namespace vt::pixel::avx2 {
namespace {

using V = __m256i;

V load8(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const V*>(p));
}
void store8(uint32_t* p, V v) {
    _mm256_storeu_si256(reinterpret_cast<V*>(p), v);
}
__m128i loadPair(const uint32_t* p) {
    // Reads exactly two neighbouring pixels, 8 bytes, and zeroes the upper half of the register.
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

// Rounded lanes * f / 255 on 16-bit lanes (see the SSE2 kernels).
V scaleLanes(V lanes, V f) {
    // The largest sum, 255 * 255 + 128 = 65153, still fits in 16 unsigned bits. For 200 * 128 /
    // 255, t is 25728 and t * 257 >> 16 gives 100.
    const V t = _mm256_add_epi16(_mm256_mullo_epi16(lanes, f), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// Unpacking works within each 128-bit half: `low` holds the factors of pixels 0, 1, 4, 5 and `high` of
// pixels 2, 3, 6, 7; packing puts them back in order.
V scale8(V p, V low, V high) {
    const V zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(scaleLanes(_mm256_unpacklo_epi8(p, zero), low),
                               scaleLanes(_mm256_unpackhi_epi8(p, zero), high));
}

void alphaLanes(V p, V& low, V& high) {
    V a = _mm256_srli_epi32(p, 24);
    // An alpha of 0x80 becomes 0x00800080, and unpacking the vector with itself doubles that to
    // four lanes. The resulting pixel order is the one scale8 expects for its low and high
    // factors.
    a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    low = _mm256_unpacklo_epi32(a, a);
    high = _mm256_unpackhi_epi32(a, a);
}

bool allZero(V p) {
    return _mm256_testz_si256(p, p) != 0;
}

bool allOpaque(V p) {
    const auto bytes =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(p, _mm256_set1_epi32(-1))));
    // The mask has one bit per byte, and 0x8 in each group of four picks the pixel's top byte, its
    // alpha.
    return (bytes & 0x88888888u) == 0x88888888u;
}

template <Modulation M> V modulate(V p, V factors) {
    if constexpr (M == Modulation::None)
        return p;
    else
        return scale8(p, factors, factors);
}

template <Blend B> void blend8(uint32_t* dst, V s) {
    if constexpr (B == Blend::Copy) {
        store8(dst, s);
    } else if constexpr (B == Blend::MaskByDestination) {
        // The factors come from the destination's alpha, so dst is read although its colours are
        // replaced.
        V low, high;
        alphaLanes(load8(dst), low, high);
        store8(dst, scale8(s, low, high));
    } else if constexpr (B == Blend::Additive) {
        if (allZero(s)) return;
        store8(dst, _mm256_adds_epu8(s, load8(dst)));
    } else {
        // Both exits give what the full formula would: a zero source keeps 255/255 of the
        // destination, and an opaque one keeps none of it. They only save work, and apply only
        // when all eight pixels agree.
        if (allZero(s)) return;
        if (allOpaque(s)) {
            store8(dst, s);
            return;
        }
        V low, high;
        alphaLanes(s, low, high);
        const V full = _mm256_set1_epi16(255);
        // In premultiplied pixels no channel exceeds its alpha, so this sum stays within 255;
        // saturation matters only for pixels that break that rule.
        store8(dst, _mm256_adds_epu8(
                        s, scale8(load8(dst), _mm256_sub_epi16(full, low), _mm256_sub_epi16(full, high))));
    }
}

template <Modulation M, Blend B> int span(uint32_t* dst, const uint32_t* src, int count, V factors) {
    int i = 0;
    // Modulation and blend are template parameters, so they are chosen once per span and not per
    // group. Up to seven pixels are left to the caller, who continues at the returned index.
    for (; i + 8 <= count; i += 8)
        blend8<B>(dst + i, modulate<M>(load8(src + i), factors));
    return i;
}

template <Modulation M> int spanFor(Blend b, uint32_t* dst, const uint32_t* src, int count, V factors) {
    switch (b) {
    case Blend::Normal:
        return span<M, Blend::Normal>(dst, src, count, factors);
    case Blend::Copy:
        return span<M, Blend::Copy>(dst, src, count, factors);
    case Blend::MaskByDestination:
        return span<M, Blend::MaskByDestination>(dst, src, count, factors);
    case Blend::Additive:
        return span<M, Blend::Additive>(dst, src, count, factors);
    }
    // Reached only by a value outside the enum; 0 leaves the whole span to the caller.
    return 0;
}

// (a * wa + b * wb) >> 8 on 16-bit lanes, wa + wb = 256.
V weighSum(V a, V wa, V b, V wb) {
    // Sums reach at most 255 * 256 = 65280, so the lanes do not wrap. The shift truncates without
    // rounding, as lerpPixel does.
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, wa), _mm256_mullo_epi16(b, wb)), 8);
}

struct WeightTable {
    // Each row is 16 bytes, so aligning the table aligns every row, which the aligned load in
    // weightsOf needs. Entries are 16 bits wide because row 0 holds 256.
    alignas(16) uint16_t lanes[256][8]; // row f: 256 - f four times, then f four times
};
constexpr WeightTable makeWeightTable() {
    WeightTable table{};
    for (int f = 0; f < 256; ++f)
        for (int i = 0; i < 4; ++i) {
            table.lanes[f][i] = static_cast<uint16_t>(256 - f);
            table.lanes[f][i + 4] = static_cast<uint16_t>(f);
        }
    return table;
}
// Built at compile time, so it is ready even for calls made during static initialisation.
constexpr WeightTable kWeights = makeWeightTable();

__m128i weightsOf(uint8_t f) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(kWeights.lanes[f]));
}

V halves(__m128i low, __m128i high) {
    // The cast leaves the upper half undefined; the insert then fills it.
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Target pixels a, b (low half) and c, d (high half) as 16-bit lanes.
V lerpQuad(const uint32_t* columns, const int32_t* offsets, const uint8_t* fx, int a, int b, int c, int d) {
    const V pairs =
        halves(_mm_unpacklo_epi64(loadPair(columns + offsets[a]), loadPair(columns + offsets[b])),
               _mm_unpacklo_epi64(loadPair(columns + offsets[c]), loadPair(columns + offsets[d])));
    // Each half holds left a, right a, left b, right b. The shuffle turns that into left a, left
    // b, right a, right b, so the low unpack below yields the left columns and the high unpack the
    // right ones.
    const V split = _mm256_shuffle_epi32(pairs, _MM_SHUFFLE(3, 1, 2, 0));
    const V zero = _mm256_setzero_si256();
    const V first = halves(weightsOf(fx[a]), weightsOf(fx[c]));
    const V second = halves(weightsOf(fx[b]), weightsOf(fx[d]));
    // Joining the low halves of the weight rows gives 256 - f for both pixels, matching the left
    // columns; the high halves give f for the right ones.
    return weighSum(_mm256_unpacklo_epi8(split, zero), _mm256_unpacklo_epi64(first, second),
                    _mm256_unpackhi_epi8(split, zero), _mm256_unpackhi_epi64(first, second));
}

} // namespace

int blendSpan(uint32_t* dst, const uint32_t* src, int count, const SpanMode& mode) {
    if (!enabled()) return 0;
    const auto f = [&mode](int i) { return static_cast<short>(mode.factors[i]); };
    // The four channel factors repeat for every pixel, red in the lowest lane as in the packed
    // pixel.
    const V factors = _mm256_setr_epi16(f(0), f(1), f(2), f(3), f(0), f(1), f(2), f(3), f(0), f(1), f(2),
                                        f(3), f(0), f(1), f(2), f(3));
    switch (mode.modulation) {
    case Modulation::None:
        return spanFor<Modulation::None>(mode.blend, dst, src, count, factors);
    case Modulation::Opacity:
    case Modulation::Tint:
        // Opacity is stored as four equal factors, so the tint kernel gives the right result for
        // it too.
        return spanFor<Modulation::Tint>(mode.blend, dst, src, count, factors);
    }
    return 0;
}

int blendSolid(uint32_t* dst, uint32_t modulated, int count, Blend blend) {
    // Other blends report no pixels written, so the caller's own code must handle them in full.
    if (!enabled() || (blend != Blend::Normal && blend != Blend::Additive)) return 0;
    const V source = _mm256_set1_epi32(static_cast<int>(modulated));
    // The source colour is constant, so one factor serves every channel of every destination
    // pixel.
    const V keep = _mm256_set1_epi16(static_cast<short>(255 - (modulated >> 24)));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const V d = load8(dst + i);
        store8(dst + i, _mm256_adds_epu8(source, blend == Blend::Normal ? scale8(d, keep, keep) : d));
    }
    return i;
}

int blendRows(const uint32_t* top, const uint32_t* bottom, uint32_t fy, int count, uint32_t* out) {
    if (!enabled()) return 0;
    const V up = _mm256_set1_epi16(static_cast<short>(256 - fy)),
            down = _mm256_set1_epi16(static_cast<short>(fy));
    const V zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const V t = load8(top + i), b = load8(bottom + i);
        const V low = weighSum(_mm256_unpacklo_epi8(t, zero), up, _mm256_unpacklo_epi8(b, zero), down);
        const V high = weighSum(_mm256_unpackhi_epi8(t, zero), up, _mm256_unpackhi_epi8(b, zero), down);
        // Unpacking and packing both work within 128-bit halves, so the pixels return to their
        // original order.
        store8(out + i, _mm256_packus_epi16(low, high));
    }
    return i;
}

int lerpColumns(const uint32_t* columns, const int32_t* offsets, const uint8_t* fx, int count,
                uint32_t* out) {
    if (!enabled()) return 0;
    int i = 0;
    // offsets and fx move with the loop because lerpQuad indexes them from 0 to 7. Packing joins
    // the halves separately: 0, 1 with 2, 3 and 4, 5 with 6, 7. That is why the calls take 0, 1,
    // 4, 5 and 2, 3, 6, 7.
    for (; i + 8 <= count; i += 8, offsets += 8, fx += 8)
        store8(out + i, _mm256_packus_epi16(lerpQuad(columns, offsets, fx, 0, 1, 4, 5),
                                            lerpQuad(columns, offsets, fx, 2, 3, 6, 7)));
    return i;
}

} // namespace vt::pixel::avx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

namespace vt::pixel::avx2 {
// Returning 0 means no pixel was written, so callers start their own loops at the first pixel. The
// three stubs below work the same way.
int blendSpan(uint32_t*, const uint32_t*, int, const SpanMode&) {
    return 0;
}
int blendSolid(uint32_t*, uint32_t, int, Blend) {
    return 0;
}
int blendRows(const uint32_t*, const uint32_t*, uint32_t, int, uint32_t*) {
    return 0;
}
int lerpColumns(const uint32_t*, const int32_t*, const uint8_t*, int, uint32_t*) {
    return 0;
}
} // namespace vt::pixel::avx2

#endif
