#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vt {
namespace {

constexpr uint32_t kPairMask = 0x00FF00FFu;
constexpr double kFixedOne = 4294967296.0; // sampling positions are 32.32 fixed point
constexpr int64_t kFixedHalf = int64_t{1} << 31;

// --- packed pixel arithmetic: two 8-bit channels per 32-bit word, one in each 16-bit half ---

// Rounded x * f / 255 on both lanes, f in 0..255 (exact for all inputs).
inline uint32_t scalePairs(uint32_t pairs, uint32_t f) {
    const uint32_t t = pairs * f + 0x00800080u;
    return ((t + ((t >> 8) & kPairMask)) >> 8) & kPairMask;
}

#if defined(__SSE2__)
inline __m128i widen(uint32_t p) {
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), _mm_setzero_si128());
}
inline uint32_t narrow(__m128i lanes) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
}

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

// p0 + (p1 - p0) * w / 256, w in 0..255.
inline uint32_t lerpPixel(uint32_t p0, uint32_t p1, uint32_t w) {
    const uint32_t iw = 256 - w;
    const uint32_t rb = (((p0 & kPairMask) * iw + (p1 & kPairMask) * w) >> 8) & kPairMask;
    const uint32_t ag = ((((p0 >> 8) & kPairMask) * iw + ((p1 >> 8) & kPairMask) * w) >> 8) & kPairMask;
    return rb | ag << 8;
}

inline uint32_t alphaOf(uint32_t p) {
    return p >> 24;
}

inline uint32_t div255(uint32_t x) {
    const uint32_t t = x + 128;
    return (t + (t >> 8)) >> 8;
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

template <class Fn> void withBlender(BlendFunc blend, Fn&& fn) {
    if (blend == BlendFunc::normal())
        fn(NormalBlend{});
    else if (blend == BlendFunc::copy())
        fn(CopyBlend{});
    else if (blend == BlendFunc::maskByDestination())
        fn(MaskByDestinationBlend{});
    else if (blend == BlendFunc::additive())
        fn(AdditiveBlend{});
    else
        fn(GenericBlend{blend.src, blend.dst});
}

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

uint32_t unitToByte(float v) {
    if (!(v > 0)) return 0;
    return static_cast<uint32_t>(std::lround(std::min(v, 1.0f) * 255.0f));
}

template <class Fn> void withModulator(const Color4F& c, Fn&& fn) {
    const float opacity = std::clamp(c.a, 0.0f, 1.0f);
    const uint32_t a = unitToByte(opacity);
    const uint32_t r = unitToByte(c.r * opacity), g = unitToByte(c.g * opacity),
                   b = unitToByte(c.b * opacity);
    if (r == 255 && g == 255 && b == 255 && a == 255)
        fn(NoModulation{});
    else if (r == a && g == a && b == a)
        fn(OpacityModulation{a});
    else
        fn(TintModulation{r, g, b, a});
}

// --- source sampling ---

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

struct NearestSampler {
    uint32_t operator()(const SourceWindow& w, int64_t u, int64_t v) const {
        return w.at(static_cast<int>(u >> 32), static_cast<int>(v >> 32));
    }
};

// Columns x and x + 1 are first blended vertically, then the two columns horizontally; the SSE2 and the
// plain version compute the same bits.
struct BilinearSampler {
    uint32_t operator()(const SourceWindow& w, int64_t u, int64_t v) const {
        const int64_t su = u - kFixedHalf, sv = v - kFixedHalf;
        const int x = static_cast<int>(su >> 32), y = static_cast<int>(sv >> 32);
        const auto fx = static_cast<uint32_t>(su >> 24) & 0xFFu;
        const auto fy = static_cast<uint32_t>(sv >> 24) & 0xFFu;
        const size_t stride = static_cast<size_t>(w.stride);
#if defined(__SSE2__)
        if (x >= w.x0 && x + 1 < w.x1 && y >= w.y0 && y + 1 < w.y1) {
            const uint32_t* pair = w.pixels + static_cast<size_t>(y) * stride + x;
            return blend4(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair)),
                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair + stride)), fx, fy);
        }
#endif
        const uint32_t* top = w.pixels + static_cast<size_t>(std::clamp(y, w.y0, w.y1 - 1)) * stride;
        const uint32_t* bottom = w.pixels + static_cast<size_t>(std::clamp(y + 1, w.y0, w.y1 - 1)) * stride;
        const auto left = static_cast<size_t>(std::clamp(x, w.x0, w.x1 - 1));
        const auto right = static_cast<size_t>(std::clamp(x + 1, w.x0, w.x1 - 1));
        return blend4(top[left], top[right], bottom[left], bottom[right], fx, fy);
    }

#if defined(__SSE2__)
    static __m128i pairOf(uint32_t left, uint32_t right) {
        return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(left)),
                                  _mm_cvtsi32_si128(static_cast<int>(right)));
    }
    static uint32_t blend4(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy) {
        return blend4(pairOf(p00, p10), pairOf(p01, p11), fx, fy);
    }
    // `upperPair` and `lowerPair` hold two neighbouring pixels each in their low 64 bits.
    static uint32_t blend4(__m128i upperPair, __m128i lowerPair, uint32_t fx, uint32_t fy) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i upper = _mm_unpacklo_epi8(upperPair, zero);
        const __m128i lower = _mm_unpacklo_epi8(lowerPair, zero);
        const __m128i columns =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(upper, _mm_set1_epi16(static_cast<short>(256 - fy))),
                                         _mm_mullo_epi16(lower, _mm_set1_epi16(static_cast<short>(fy)))),
                           8);
        const __m128i weights = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - fx)),
                                                   _mm_set1_epi16(static_cast<short>(fx)));
        const __m128i weighted = _mm_mullo_epi16(columns, weights);
        const __m128i sum = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
    }
    static uint32_t blend2(uint32_t p0, uint32_t p1, uint32_t fx) {
        const __m128i pair = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(p0)),
                                                                  _mm_cvtsi32_si128(static_cast<int>(p1))),
                                               _mm_setzero_si128());
        const __m128i weights = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - fx)),
                                                   _mm_set1_epi16(static_cast<short>(fx)));
        const __m128i weighted = _mm_mullo_epi16(pair, weights);
        const __m128i sum = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
    }
#else
    static uint32_t blend2(uint32_t p0, uint32_t p1, uint32_t fx) {
        return lerpPixel(p0, p1, fx);
    }
    static uint32_t blend4(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy) {
        return lerpPixel(lerpPixel(p00, p01, fy), lerpPixel(p10, p11, fy), fx);
    }
#endif
};

// Bilinear fetch along one row pair: the rows and the vertical weight are fixed for a whole target row.
struct RowPairSampler {
    const uint32_t* top;
    const uint32_t* bottom;
    uint32_t fy;
    int x0, xLast;

    RowPairSampler(const SourceWindow& w, int64_t v) {
        const int64_t sv = v - kFixedHalf;
        const int y = static_cast<int>(sv >> 32);
        fy = static_cast<uint32_t>(sv >> 24) & 0xFFu;
        const size_t stride = static_cast<size_t>(w.stride);
        top = w.pixels + static_cast<size_t>(std::clamp(y, w.y0, w.y1 - 1)) * stride;
        bottom = w.pixels + static_cast<size_t>(std::clamp(y + 1, w.y0, w.y1 - 1)) * stride;
        x0 = w.x0;
        xLast = w.x1 - 1;
    }

    uint32_t operator()(int64_t u) const {
        const int64_t su = u - kFixedHalf;
        const int x = static_cast<int>(su >> 32);
        const auto fx = static_cast<uint32_t>(su >> 24) & 0xFFu;
        const auto left = static_cast<size_t>(std::clamp(x, x0, xLast));
        const auto right = static_cast<size_t>(std::clamp(x + 1, x0, xLast));
        if (fy == 0) return BilinearSampler::blend2(top[left], top[right], fx);
        return BilinearSampler::blend4(top[left], top[right], bottom[left], bottom[right], fx, fy);
    }
};

struct RowNearestSampler {
    const uint32_t* row;
    int x0, xLast;

    RowNearestSampler(const SourceWindow& w, int64_t v)
        : row(w.pixels + static_cast<size_t>(std::clamp(static_cast<int>(v >> 32), w.y0, w.y1 - 1)) *
                             static_cast<size_t>(w.stride)),
          x0(w.x0), xLast(w.x1 - 1) {}

    uint32_t operator()(int64_t u) const {
        return row[static_cast<size_t>(std::clamp(static_cast<int>(u >> 32), x0, xLast))];
    }
};

// --- geometry ---

struct InverseMap {
    double a, b, c, d, tx, ty; // target pixel space to source pixel space
};

bool invert(const Affine& m, InverseMap& out) {
    const double det = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
    if (det == 0 || !std::isfinite(det)) return false;
    const double inv = 1.0 / det;
    out = {m.d * inv,
           -m.b * inv,
           -m.c * inv,
           m.a * inv,
           (static_cast<double>(m.c) * m.ty - static_cast<double>(m.d) * m.tx) * inv,
           (static_cast<double>(m.b) * m.tx - static_cast<double>(m.a) * m.ty) * inv};
    return std::isfinite(out.tx) && std::isfinite(out.ty);
}

int clampedInt(double v) {
    return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}

// First pixel index whose centre (i + 0.5) is at or beyond `edge`.
int firstCentreAtOrAfter(double edge) {
    return clampedInt(std::ceil(edge - 0.5));
}

// Narrows [lo, hi) to the pixels x with lowBound <= start + step * x < highBound.
void narrowSpan(double start, double step, double lowBound, double highBound, int& lo, int& hi) {
    if (step == 0) {
        if (start < lowBound || start >= highBound) hi = lo;
        return;
    }
    const double atLow = (lowBound - start) / step;
    const double atHigh = (highBound - start) / step;
    if (step > 0) {
        lo = std::max(lo, clampedInt(std::ceil(atLow)));
        hi = std::min(hi, clampedInt(std::ceil(atHigh)));
    } else {
        lo = std::max(lo, clampedInt(std::floor(atHigh)) + 1);
        hi = std::min(hi, clampedInt(std::floor(atLow)) + 1);
    }
}

struct PixelBox {
    int x0, y0, x1, y1; // [x0, x1) x [y0, y1)
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Target pixels whose centres lie in `r`, clipped to the picture.
PixelBox coveredPixels(const Rect& r, const Image& target) {
    return {std::max(0, firstCentreAtOrAfter(r.minX())), std::max(0, firstCentreAtOrAfter(r.minY())),
            std::min(target.width(), firstCentreAtOrAfter(r.maxX())),
            std::min(target.height(), firstCentreAtOrAfter(r.maxY()))};
}

bool finiteAffine(const Affine& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

bool sourceWindowFor(const Image& source, const Rect& requested, SourceWindow& out) {
    out = {source.data(), source.width(), 0, 0, source.width(), source.height()};
    if (!requested.isEmpty()) {
        out.x0 = std::max(0, clampedInt(std::round(requested.minX())));
        out.y0 = std::max(0, clampedInt(std::round(requested.minY())));
        out.x1 = std::min(source.width(), clampedInt(std::round(requested.maxX())));
        out.y1 = std::min(source.height(), clampedInt(std::round(requested.maxY())));
    }
    return out.x0 < out.x1 && out.y0 < out.y1;
}

int64_t toFixed(double v) {
    return std::llround(v * kFixedOne);
}

bool nearInteger(double v) {
    return std::abs(v - std::round(v)) < 1e-4;
}

bool isIntegerTranslation(const InverseMap& m) {
    constexpr double eps = 1e-6;
    return std::abs(m.a - 1) < eps && std::abs(m.d - 1) < eps && std::abs(m.b) < eps && std::abs(m.c) < eps &&
           nearInteger(m.tx) && nearInteger(m.ty);
}

// --- span drawing ---

template <class Modulator, class Blender>
void blendRow(uint32_t* dst, const uint32_t* src, int count, Modulator modulate, Blender blend) {
    if constexpr (std::is_same_v<Modulator, NoModulation> && std::is_same_v<Blender, CopyBlend>) {
        std::copy_n(src, count, dst);
    } else {
        for (int i = 0; i < count; ++i)
            dst[i] = blend(modulate(src[i]), dst[i]);
    }
}

// Unscaled, unrotated blit by whole pixels: rows of source straight onto rows of target.
template <class Modulator, class Blender>
void drawTranslated(Image& target, const SourceWindow& w, const InverseMap& inv, Modulator modulate,
                    Blender blend) {
    const int dx = static_cast<int>(std::lround(inv.tx)), dy = static_cast<int>(std::lround(inv.ty));
    const int x0 = std::max(0, w.x0 - dx), x1 = std::min(target.width(), w.x1 - dx);
    const int y0 = std::max(0, w.y0 - dy), y1 = std::min(target.height(), w.y1 - dy);
    if (x0 >= x1) return;
    for (int y = y0; y < y1; ++y) {
        const uint32_t* src =
            w.pixels + static_cast<size_t>(y + dy) * static_cast<size_t>(w.stride) + (x0 + dx);
        blendRow(target.row(y) + x0, src, x1 - x0, modulate, blend);
    }
}

template <class Sampler, class Modulator, class Blender>
void drawTransformed(Image& target, const SourceWindow& w, const InverseMap& inv, const PixelBox& box,
                     Modulator modulate, Blender blend) {
    const Sampler sample;
    const int64_t du = toFixed(inv.a), dv = toFixed(inv.b);
    for (int y = box.y0; y < box.y1; ++y) {
        const double centreY = y + 0.5;
        const double u0 = inv.a * 0.5 + inv.c * centreY + inv.tx;
        const double v0 = inv.b * 0.5 + inv.d * centreY + inv.ty;
        int lo = box.x0, hi = box.x1;
        narrowSpan(u0, inv.a, w.x0, w.x1, lo, hi);
        narrowSpan(v0, inv.b, w.y0, w.y1, lo, hi);
        if (lo >= hi) continue;
        int64_t u = toFixed(u0 + inv.a * lo), v = toFixed(v0 + inv.b * lo);
        uint32_t* dst = target.row(y);
        for (int x = lo; x < hi; ++x, u += du, v += dv)
            dst[x] = blend(modulate(sample(w, u, v)), dst[x]);
    }
}

// Scaled or mirrored but not rotated: each target row reads fixed source rows.
template <class RowSampler, class Modulator, class Blender>
void drawAxisAligned(Image& target, const SourceWindow& w, const InverseMap& inv, const PixelBox& box,
                     Modulator modulate, Blender blend) {
    const int64_t du = toFixed(inv.a);
    int lo = box.x0, hi = box.x1;
    const double u0 = inv.a * 0.5 + inv.tx;
    narrowSpan(u0, inv.a, w.x0, w.x1, lo, hi);
    if (lo >= hi) return;
    for (int y = box.y0; y < box.y1; ++y) {
        const double v = inv.d * (y + 0.5) + inv.ty;
        if (v < w.y0 || v >= w.y1) continue;
        const RowSampler sample(w, toFixed(v));
        int64_t u = toFixed(u0 + inv.a * lo);
        uint32_t* dst = target.row(y);
        for (int x = lo; x < hi; ++x, u += du)
            dst[x] = blend(modulate(sample(u)), dst[x]);
    }
}

} // namespace

void blit(Image& target, const Image& source, const BlitParams& params) {
    if (target.empty() || source.empty() || !finiteAffine(params.sourceToTarget)) return;
    SourceWindow window{};
    InverseMap inv{};
    if (!sourceWindowFor(source, params.sourceRect, window) || !invert(params.sourceToTarget, inv)) return;
    const Rect sourceBox(static_cast<float>(window.x0), static_cast<float>(window.y0),
                         static_cast<float>(window.x1 - window.x0),
                         static_cast<float>(window.y1 - window.y0));
    const PixelBox box = coveredPixels(params.sourceToTarget.applyRect(sourceBox), target);
    if (box.empty()) return;
    const bool translated = isIntegerTranslation(inv);
    const bool axisAligned = inv.b == 0 && inv.c == 0;
    const bool nearest = params.filter == Filter::Nearest;
    withBlender(params.blend, [&](auto blend) {
        withModulator(params.modulate, [&](auto modulate) {
            if (translated)
                drawTranslated(target, window, inv, modulate, blend);
            else if (axisAligned && nearest)
                drawAxisAligned<RowNearestSampler>(target, window, inv, box, modulate, blend);
            else if (axisAligned)
                drawAxisAligned<RowPairSampler>(target, window, inv, box, modulate, blend);
            else if (nearest)
                drawTransformed<NearestSampler>(target, window, inv, box, modulate, blend);
            else
                drawTransformed<BilinearSampler>(target, window, inv, box, modulate, blend);
        });
    });
}

void fillRect(Image& target, const Rect& targetPixels, Color4B premultiplied, BlendFunc blend) {
    if (target.empty()) return;
    const PixelBox box = coveredPixels(targetPixels, target);
    if (box.empty()) return;
    const uint32_t colour = Image::pack(premultiplied);
    withBlender(blend, [&](auto blender) {
        for (int y = box.y0; y < box.y1; ++y) {
            uint32_t* dst = target.row(y);
            for (int x = box.x0; x < box.x1; ++x)
                dst[x] = blender(colour, dst[x]);
        }
    });
}

} // namespace vt
