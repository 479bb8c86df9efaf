/*
 * Carries out the renderer's sampling, row and column blending, copying and pixel tests over whole
 * runs of pixels. The row and column blends first offer the run to the AVX2 kernels, which return
 * how many pixels they wrote; groups of four carry on from there and a one-pixel loop finishes.
 * Bilinear sampling splits its span in three: the middle run, whose 2x2 blocks lie inside the
 * window, is read directly, and both ends go through the clamping path. Each stage must start
 * exactly where the one before it stopped.
 */
#include "engine/render/PixelSpans.h"

#include "engine/render/BilinearSamples.h"

#include <algorithm>
#include <cstring>

namespace vt::pixel {
namespace {

using namespace bilinear;

#if defined(__SSE2__)
using simd::load4;
using simd::store4;

// Samples in groups of four; returns how many it took (the rest are fewer than four).
int sampleGroups(const InsideBlocks& blocks, int64_t u, int64_t v, int64_t du, int64_t dv, int count,
                 uint32_t* out) {
    int i = 0;
    for (; i + 4 <= count; i += 4, u += 4 * du, v += 4 * dv)
        store4(out + i, fourSamples(blocks, u, v, du, dv));
    // A multiple of four, 8 for a count of 10. The u and v moved here are copies, so the caller
    // must move its own by this many steps.
    return i;
}

// Two horizontal lerps of neighbouring columns as 16-bit lanes.
inline __m128i lerpPair(const uint32_t* columns, const int32_t* offsets, const uint8_t* fx) {
    __m128i left, right;
    // The low halves of the weights go with the left columns and the high halves with the right
    // ones; pixel 0 takes the lower four lanes of each.
    splitPairs(loadPair(columns + offsets[0]), loadPair(columns + offsets[1]), left, right);
    const __m128i w0 = weightsOf(fx[0]), w1 = weightsOf(fx[1]);
    return weighSum(left, _mm_unpacklo_epi64(w0, w1), right, _mm_unpackhi_epi64(w0, w1));
}
#endif

// Positions move linearly along a span, so the samples with whole blocks inside form one run
// [first, last); its ends are found by walking in from both sides (a pixel or two in practice). Steps
// too large for the positions to stay linear give an empty run.
void insideRun(const SourceWindow& w, int64_t u, int64_t v, int64_t du, int64_t dv, int count, int& first,
               int& last) {
    // With both ends at count, the leading clamped run of sampleBilinear covers the whole span and
    // its other two runs are empty.
    if (!insideSamples(w, u, v, du, dv, count, first, last)) first = last = count;
}

void sampleClamped(const SourceWindow& w, int64_t u, int64_t v, int64_t du, int64_t dv, int count,
                   uint32_t* out) {
    for (int i = 0; i < count; ++i, u += du, v += dv)
        out[i] = clampedSample(w, u, v);
}

// Every 2x2 block read here lies inside the window.
void sampleInside(const SourceWindow& w, int64_t u, int64_t v, int64_t du, int64_t dv, int count,
                  uint32_t* out) {
    const auto stride = static_cast<size_t>(w.stride);
    int i = 0;
#if defined(__SSE2__)
    const InsideBlocks blocks{w.pixels, stride};
    i = sampleGroups(blocks, u, v, du, dv, count, out);
    // Skips the positions of the pixels sampleGroups has already written.
    u += du * i;
    v += dv * i;
    if (const int rest = count - i; rest > 0) {
        // One more group of four, the missing samples repeating the last one (inside as well).
        SamplePoint p[4];
        for (int k = 0; k < 4; ++k) {
            // With rest = 2 the steps are 0, 1, 1, 1. Stepping further could reach a block outside
            // the window.
            const int64_t step = std::min(k, rest - 1);
            p[k] = bilinearPoint(u + du * step, v + dv * step);
        }
        alignas(16) uint32_t group[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(group), fourSamples(blocks, p));
        copyFew(out + i, group, rest);
        return;
    }
#endif
    for (; i < count; ++i, u += du, v += dv) {
        const SamplePoint p = bilinearPoint(u, v);
        // Positions count from the picture's origin, not the window's corner, so x0 and y0 are not
        // added. Being inside makes both coordinates non-negative, which the casts need.
        const uint32_t* block = w.pixels + static_cast<size_t>(p.y) * stride + static_cast<size_t>(p.x);
        out[i] = bilinear4(block[0], block[1], block[stride], block[stride + 1], p.fx, p.fy);
    }
}

} // namespace

bool insideSamples(const SourceWindow& w, int64_t u, int64_t v, int64_t du, int64_t dv, int count, int& first,
                   int& last) {
    const auto within = [](int64_t x, int bits) {
        return x > -(int64_t{1} << bits) && x < (int64_t{1} << bits);
    };
    // Keeps the products below in range: 2^20 steps of less than 2^40 stay under 2^60, and adding
    // a start under 2^60 stays under 2^61, well within int64_t.
    if (count > (1 << 20) || !within(u, 60) || !within(v, 60) || !within(du, 40) || !within(dv, 40))
        return false;
    const BlockInside blockInside(w);
    first = 0;
    last = count;
    // If no sample is inside, first reaches count and the second walk ends at once, leaving an
    // empty run.
    while (first < count && !blockInside(u + du * first, v + dv * first))
        ++first;
    while (last > first && !blockInside(u + du * (last - 1), v + dv * (last - 1)))
        --last;
    // True means the positions could be judged; the run may still be empty.
    return true;
}

bool edgesClear(const SourceWindow& w) {
    const auto clearRun = [](const uint32_t* p, int count, size_t step) {
        for (int i = 0; i < count; ++i, p += step)
            if (*p != 0) return false;
        return true;
    };
    const auto stride = static_cast<size_t>(w.stride);
    const uint32_t* topLeft = w.pixels + static_cast<size_t>(w.y0) * stride + static_cast<size_t>(w.x0);
    const int width = w.x1 - w.x0, height = w.y1 - w.y0;
    // Rows are walked with step 1 and columns with step stride. The window must be at least one
    // pixel wide and high, since its corner pixels are read unconditionally.
    return clearRun(topLeft, width, 1) &&
           clearRun(topLeft + static_cast<size_t>(height - 1) * stride, width, 1) &&
           clearRun(topLeft, height, stride) && clearRun(topLeft + (width - 1), height, stride);
}

void blendRows(const uint32_t* top, const uint32_t* bottom, uint32_t fy, int count, uint32_t* out) {
    if (count <= 0) return;
    // Weights 256 and 0 give back the top row exactly, so a copy is enough and the bottom row is
    // never read.
    if (fy == 0) {
        copyPixels(out, top, static_cast<size_t>(count));
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    // For 15 pixels with AVX2 on, this writes 8, the next loop 4 and the last loop 3. With AVX2
    // off it returns 0 and the next loop starts at the first pixel.
    i = avx2::blendRows(top, bottom, fy, count, out);
    const __m128i up = _mm_set1_epi16(static_cast<short>(256 - fy)),
                  down = _mm_set1_epi16(static_cast<short>(fy));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const __m128i t = load4(top + i), b = load4(bottom + i);
        // The weights add up to 256, so a lane's sum is at most 255 * 256 = 65280 and fits in 16
        // unsigned bits.
        const __m128i low = weighSum(_mm_unpacklo_epi8(t, zero), up, _mm_unpacklo_epi8(b, zero), down);
        const __m128i high = weighSum(_mm_unpackhi_epi8(t, zero), up, _mm_unpackhi_epi8(b, zero), down);
        store4(out + i, _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i)
        out[i] = lerpPixel(top[i], bottom[i], fy);
}

void lerpColumns(const uint32_t* columns, const int32_t* offsets, const uint8_t* fx, int count,
                 uint32_t* out) {
    int i = 0;
#if defined(__SSE2__)
    // The pixel after each offset is read even where fx is 0, so columns must extend one pixel
    // past the largest offset.
    i = avx2::lerpColumns(columns, offsets, fx, count, out);
    for (; i + 4 <= count; i += 4)
        store4(out + i, _mm_packus_epi16(lerpPair(columns, offsets + i, fx + i),
                                         lerpPair(columns, offsets + i + 2, fx + i + 2)));
#endif
    for (; i < count; ++i)
        out[i] = bilinear2(columns[offsets[i]], columns[offsets[i] + 1], fx[i]);
}

void sampleBilinear(const SourceWindow& window, int64_t u, int64_t v, int64_t du, int64_t dv, int count,
                    uint32_t* out) {
    // Writes through out may alias the int fields of the caller's window, but not those of this
    // local copy.
    const SourceWindow w = window;
    int first = 0, last = 0;
    insideRun(w, u, v, du, dv, count, first, last);
    // For count 100 with first = 2 and last = 97, the three calls write 2, 95 and 3 pixels.
    // Integer positions make the multiplied starts equal to those reached step by step.
    sampleClamped(w, u, v, du, dv, first, out);
    sampleInside(w, u + du * first, v + dv * first, du, dv, last - first, out + first);
    sampleClamped(w, u + du * last, v + dv * last, du, dv, count - last, out + last);
}

void copyPixels(uint32_t* dst, const uint32_t* src, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= count; i += 8) {
        const __m128i first = load4(src + i), second = load4(src + i + 4);
        store4(dst + i, first);
        store4(dst + i + 4, second);
    }
#endif
    for (; i < count; ++i)
        dst[i] = src[i];
}

bool allOpaque(const uint32_t* p, int count) {
    int i = 0;
#if defined(__SSE2__)
    // An alpha byte stays 255 only if it was 255 in every group, so one test after the loop is
    // enough. Starting from all ones lets runs shorter than four pass on to the last loop.
    __m128i alphas = _mm_set1_epi32(-1);
    for (; i + 4 <= count; i += 4)
        alphas = _mm_and_si128(alphas, load4(p + i));
    if (!simd::allOpaque(alphas)) return false;
#endif
    for (; i < count; ++i)
        if (p[i] >> 24 != 255) return false;
    return true;
}

bool allEqual(const uint32_t* p, int count) {
    // Pixel 0 is the reference and needs no test. For count 10, one group covers pixels 1 to 8 and
    // the last loop checks pixel 9.
    int i = 1;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi32(static_cast<int>(p[0]));
    for (; i + 8 <= count; i += 8) {
        const __m128i same =
            _mm_and_si128(_mm_cmpeq_epi32(load4(p + i), first), _mm_cmpeq_epi32(load4(p + i + 4), first));
        if (_mm_movemask_epi8(same) != 0xFFFF) return false;
    }
#endif
    for (; i < count; ++i)
        if (p[i] != p[0]) return false;
    return true;
}

void sampleNearest(const SourceWindow& w, int64_t u, int64_t v, int64_t du, int64_t dv, int count,
                   uint32_t* out) {
    // The shift rounds down: 2.75 gives 2 and -0.25 gives -1, which at() then clamps to the
    // window.
    for (int i = 0; i < count; ++i, u += du, v += dv)
        out[i] = w.at(static_cast<int>(u >> 32), static_cast<int>(v >> 32));
}

} // namespace vt::pixel
