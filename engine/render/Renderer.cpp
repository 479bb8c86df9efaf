#include "engine/render/Renderer.h"

#include "engine/render/BilinearSamples.h"
#include "engine/render/PixelSpans.h"
#include "engine/render/ScaledRows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace vt {
namespace {

using namespace pixel;

constexpr double kFixedOne = 4294967296.0; // sampling positions are 32.32 fixed point
constexpr int64_t kFixedHalf = int64_t{1} << 31;
// Samples are taken into a buffer this many pixels at a time, then blended as a span.
constexpr int kChunk = 256;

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
    if (std::isnan(v)) return 0;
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

// Widens [lo, hi) no more than a pixel past the pixels x with lowBound <= start + step * x < highBound,
// multiplying by the step's reciprocal (0 for no step worth the name).
void narrowSpanRoughly(double start, double step, double reciprocal, double lowBound, double highBound,
                       int& lo, int& hi) {
    if (reciprocal == 0) {
        if (start < lowBound || start >= highBound) hi = lo;
        return;
    }
    const double atLow = (lowBound - start) * reciprocal, atHigh = (highBound - start) * reciprocal;
    const auto index = [](double x) { return static_cast<int>(std::clamp(x, -1.0e9, 1.0e9)); }; // truncates
    lo = std::max(lo, index(step > 0 ? atLow : atHigh));
    hi = std::min(hi, index(step > 0 ? atHigh : atLow) + 1);
}

using PixelBox = PixelRect;

// Rows of a target whose write was announced once for the whole call (see Image::beginWrite).
uint32_t* rowOf(Image& target, int y) {
    return const_cast<uint32_t*>(std::as_const(target).row(y));
}

thread_local DrawRecorder* activeRecorder = nullptr;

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

// Source steps per target pixel beyond this sample one texel in a whole window and would overflow the
// 32.32 fixed-point walk; such a blit is skipped.
constexpr double kLargestStep = 65536;

bool steppable(const InverseMap& m) {
    for (const double v : {m.a, m.b, m.c, m.d})
        if (!(std::abs(v) <= kLargestStep)) return false;
    return std::abs(m.tx) < 0x1p40 && std::abs(m.ty) < 0x1p40;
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

// std::llround(v * 2^32), without the library call for the values a blit meets.
int64_t toFixed(double v) {
    const double x = v * kFixedOne;
    if (!(std::abs(x) < 0x1p62)) return std::llround(x);
    const auto whole = static_cast<int64_t>(x); // towards zero; x - whole is exact
    const double rest = x - static_cast<double>(whole);
    return whole + (rest >= 0.5) - (rest <= -0.5);
}

// True when the window is all of the picture (what the picture knows of itself holds for it).
bool wholeOf(const Image& source, const SourceWindow& w) {
    return w.x0 == 0 && w.y0 == 0 && w.x1 == source.width() && w.y1 == source.height();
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

// Unscaled, unrotated blit by whole pixels: rows of source straight onto rows of target.
template <class Modulator, class Blender>
void drawTranslated(Image& target, const SourceWindow& w, const InverseMap& inv, const PixelBox& clip,
                    Modulator modulate, Blender blend) {
    const int dx = static_cast<int>(std::lround(inv.tx)), dy = static_cast<int>(std::lround(inv.ty));
    const int x0 = std::max(clip.x0, w.x0 - dx), x1 = std::min(clip.x1, w.x1 - dx);
    const int y0 = std::max(clip.y0, w.y0 - dy), y1 = std::min(clip.y1, w.y1 - dy);
    if (x0 >= x1) return;
    for (int y = y0; y < y1; ++y) {
        const uint32_t* src =
            w.pixels + static_cast<size_t>(y + dy) * static_cast<size_t>(w.stride) + (x0 + dx);
        blendSpan(rowOf(target, y) + x0, src, x1 - x0, modulate, blend);
    }
}

// True when a transparent black sample leaves the target as it was.
template <class Blender> constexpr bool zeroKeepsTarget() {
    return std::is_same_v<Blender, NormalBlend> || std::is_same_v<Blender, AdditiveBlend>;
}

// The source position of the centre of target pixel 0 of row y.
std::pair<double, double> rowOrigin(const InverseMap& inv, int y) {
    const double centreY = y + 0.5;
    return {inv.a * 0.5 + inv.c * centreY + inv.tx, inv.b * 0.5 + inv.d * centreY + inv.ty};
}

// A turned nearest-neighbour blit.
template <class Modulator, class Blender>
void drawTurnedNearest(Image& target, const SourceWindow& w, const InverseMap& inv, const PixelBox& box,
                       const PixelBox& clip, Modulator modulate, Blender blend) {
    const int64_t du = toFixed(inv.a), dv = toFixed(inv.b);
    uint32_t samples[kChunk];
    for (int y = clip.y0; y < clip.y1; ++y) {
        const auto [u0, v0] = rowOrigin(inv, y);
        int lo = box.x0, hi = box.x1;
        narrowSpan(u0, inv.a, w.x0, w.x1, lo, hi);
        narrowSpan(v0, inv.b, w.y0, w.y1, lo, hi);
        if (lo >= hi) continue;
        // The walk starts where an unclipped draw starts, so a pixel never depends on the clip.
        int64_t u = toFixed(u0 + inv.a * lo), v = toFixed(v0 + inv.b * lo);
        if (lo < clip.x0) {
            u += du * (clip.x0 - lo);
            v += dv * (clip.x0 - lo);
            lo = clip.x0;
        }
        hi = std::min(hi, clip.x1);
        uint32_t* dst = rowOf(target, y);
        for (int x = lo; x < hi; x += kChunk) {
            const int n = std::min(kChunk, hi - x);
            sampleNearest(w, u, v, du, dv, n, samples);
            blendSpan(dst + x, samples, n, modulate, blend);
            u += du * n;
            v += dv * n;
        }
    }
}

// A turned bilinear blit. Each row's samples whose 2x2 blocks lie inside the picture are taken and
// blended in groups; the few at its ends reaching past the edge are clamped to it. A sprite with a clear
// edge (most art) skips those under a blend that a transparent sample leaves as it was (`clearEdge`).
template <class Modulator, class Blender>
void drawTurnedBilinear(Image& target, const SourceWindow& w, const InverseMap& inv, const PixelBox& box,
                        const PixelBox& clip, bool clearEdge, Modulator modulate, Blender blend) {
    const int64_t du = toFixed(inv.a), dv = toFixed(inv.b);
    const bilinear::InsideRows<Modulator, Blender> rows(w, du, dv, modulate, blend);
    const bilinear::BlockInside blockInside(w);
    const auto reciprocal = [](double step) { return std::abs(step) > 1e-300 ? 1 / step : 0.0; };
    const double perA = reciprocal(inv.a), perB = reciprocal(inv.b);
    uint32_t samples[kChunk];
    for (int y = clip.y0; y < clip.y1; ++y) {
        const auto [u0, v0] = rowOrigin(inv, y);
        int lo = box.x0, hi = box.x1;
        if (clearEdge) {
            // Roughly the inside run, and a pixel more on each side: the fixed-point walk decides.
            narrowSpanRoughly(u0, inv.a, perA, w.x0 + 0.5, w.x1 - 0.5, lo, hi);
            narrowSpanRoughly(v0, inv.b, perB, w.y0 + 0.5, w.y1 - 0.5, lo, hi);
            lo = std::max(box.x0, lo - 1);
            hi = std::min(box.x1, hi + 1);
        } else { // every pixel whose centre lies inside
            narrowSpan(u0, inv.a, w.x0, w.x1, lo, hi);
            narrowSpan(v0, inv.b, w.y0, w.y1, lo, hi);
        }
        if (lo >= hi) continue;
        // The walk starts at the unclipped span, so a pixel never depends on the clip.
        const int anchor = lo;
        const int64_t u = toFixed(u0 + inv.a * anchor), v = toFixed(v0 + inv.b * anchor);
        const auto inside = [&](int x) { return blockInside(u + du * (x - anchor), v + dv * (x - anchor)); };
        int first = lo, last = hi;
        while (first < last && !inside(first))
            ++first;
        while (last > first && !inside(last - 1))
            --last;
        uint32_t* dst = rowOf(target, y);
        const auto clamped = [&](int from, int to) {
            from = std::max(from, clip.x0);
            to = std::min(to, clip.x1);
            if (to - from <= 4) { // a pixel or two as a rule: no span calls
                for (int x = from; x < to; ++x)
                    dst[x] = blend(
                        modulate(bilinear::clampedSample(w, u + du * (x - anchor), v + dv * (x - anchor))),
                        dst[x]);
                return;
            }
            for (int x = from; x < to; x += kChunk) {
                const int n = std::min(kChunk, to - x);
                sampleBilinear(w, u + du * (x - anchor), v + dv * (x - anchor), du, dv, n, samples);
                blendSpan(dst + x, samples, n, modulate, blend);
            }
        };
        if (!clearEdge) {
            clamped(lo, first);
            clamped(last, hi);
        }
        const int from = std::max(first, clip.x0), to = std::min(last, clip.x1);
        if (from < to) rows.draw(dst + from, u + du * (from - anchor), v + dv * (from - anchor), to - from);
    }
}

// Target columns [lo, hi) of a scaled or mirrored but unrotated blit; each target row reads fixed source
// rows.
struct AxisSpan {
    int lo = 0, hi = 0;
    int64_t u = 0, du = 0; // source position at lo, and its step per target pixel

    AxisSpan(const SourceWindow& w, const InverseMap& inv, const PixelBox& box) : lo(box.x0), hi(box.x1) {
        const double u0 = inv.a * 0.5 + inv.tx;
        narrowSpan(u0, inv.a, w.x0, w.x1, lo, hi);
        du = toFixed(inv.a);
        if (lo < hi) u = toFixed(u0 + inv.a * lo);
    }
    int count() const { return hi - lo; }
    // The span's pixel indices inside the clip.
    int clippedBegin(const PixelBox& clip) const { return std::clamp(clip.x0 - lo, 0, count()); }
    int clippedEnd(const PixelBox& clip) const { return std::clamp(clip.x1 - lo, 0, count()); }
};

// Source row positions of target row y, or false when its centre misses the window.
bool sourceRowOf(const SourceWindow& w, const InverseMap& inv, int y, int64_t& v) {
    const double centre = inv.d * (y + 0.5) + inv.ty;
    if (centre < w.y0 || centre >= w.y1) return false;
    v = toFixed(centre);
    return true;
}

const uint32_t* sourceRow(const SourceWindow& w, int y) {
    return w.pixels + static_cast<size_t>(std::clamp(y, w.y0, w.y1 - 1)) * static_cast<size_t>(w.stride);
}

// Horizontal steps of a scaled bilinear blit, the same for every target row. Target pixel i reads
// source columns x0 + column[i] and the one right of it with weight fx[i]; both lie in the window for
// the pixels [inner, innerEnd). The few pixels outside that run read a column clamped to the edge.
struct ColumnSteps {
    std::vector<int32_t> column;
    std::vector<int32_t> innerOffset; // column[i] - firstColumn, for the inner run
    std::vector<uint8_t> fx;
    int inner = 0, innerEnd = 0;
    int firstColumn = 0, lastColumn = -1; // source columns read by the inner run, relative to x0
    int lowest = 0, highest = 0;          // all source columns read, relative to x0
    int width = 0;                        // of the window

    void assign(const SourceWindow& w, const AxisSpan& span) {
        const int count = span.count();
        width = w.x1 - w.x0;
        column.resize(static_cast<size_t>(count));
        fx.resize(static_cast<size_t>(count));
        innerOffset.resize(static_cast<size_t>(count));
        int64_t u = span.u;
        for (int i = 0; i < count; ++i, u += span.du) {
            const int64_t su = u - kFixedHalf;
            column[i] = std::clamp(static_cast<int>(su >> 32), w.x0 - 1, w.x1 - 1) - w.x0;
            fx[i] = static_cast<uint8_t>(su >> 24);
        }
        const auto isInner = [&](int i) { return column[i] >= 0 && column[i] + 1 < width; };
        inner = 0;
        while (inner < count && !isInner(inner))
            ++inner;
        innerEnd = inner;
        while (innerEnd < count && isInner(innerEnd))
            ++innerEnd;
        firstColumn = width;
        lastColumn = -1;
        lowest = width;
        highest = 0;
        for (int i = 0; i < count; ++i) {
            if (i >= inner && i < innerEnd) {
                firstColumn = std::min(firstColumn, column[i]);
                lastColumn = std::max(lastColumn, column[i] + 1);
            } else if (isInner(i)) {
                inner = innerEnd = 0; // not one run: every pixel takes the clamped path
            }
            lowest = std::min(lowest, std::max(column[i], 0));
            highest = std::max(highest, std::min(column[i] + 1, width - 1));
        }
        for (int i = inner; i < innerEnd; ++i)
            innerOffset[i] = column[i] - firstColumn;
    }

    // The source columns (relative to x0, inside the window) that target pixels [begin, end) read.
    std::pair<int, int> readRange(int begin, int end) const {
        if (begin == 0 && end == static_cast<int>(column.size())) return {lowest, highest};
        int low = width, high = 0;
        for (const int i : {begin, end - 1}) { // columns run monotonically across the span
            low = std::min(low, std::max(column[i], 0));
            high = std::max(high, std::min(column[i] + 1, width - 1));
        }
        return {std::min(low, high), high};
    }
};

enum class RowKind { Missed, Solid, Samples, OpaqueSamples };

// Rows of an unrotated nearest-neighbour blit: each target pixel reads a fixed source column.
class NearestRows {
  public:
    NearestRows(const SourceWindow& w, const InverseMap& inv, const AxisSpan& span) : w_(w), inv_(inv) {
        static thread_local std::vector<int32_t> columns;
        columns.resize(static_cast<size_t>(span.count()));
        int64_t u = span.u;
        for (int i = 0; i < span.count(); ++i, u += span.du) {
            columns[i] = std::clamp(static_cast<int>(u >> 32), w.x0, w.x1 - 1);
            contiguous_ = contiguous_ && columns[i] == columns[0] + i;
        }
        columns_ = columns.data();
    }

    // Target row y's samples of span pixels [begin, end): `colour` when the row reads one colour only,
    // else from[begin, end), which is `out` or the picture's own row.
    RowKind sample(int y, int begin, int end, uint32_t* out, uint32_t& colour, const uint32_t*& from) {
        int64_t v = 0;
        if (!sourceRowOf(w_, inv_, y, v)) return RowKind::Missed;
        const uint32_t* row = sourceRow(w_, static_cast<int>(v >> 32));
        if (begin != begin_ || end != end_) {
            const auto [low, high] = std::minmax_element(columns_ + begin, columns_ + end);
            low_ = *low;
            high_ = *high;
            begin_ = begin;
            end_ = end;
        }
        if (allEqual(row + low_, high_ - low_ + 1)) {
            colour = row[low_];
            return RowKind::Solid;
        }
        if (contiguous_) {
            from = row + columns_[0];
            return RowKind::Samples;
        }
        for (int i = begin; i < end; ++i)
            out[i] = row[columns_[i]];
        from = out;
        return RowKind::Samples;
    }

  private:
    const SourceWindow& w_;
    const InverseMap& inv_;
    const int32_t* columns_ = nullptr;
    bool contiguous_ = true;
    int begin_ = -1, end_ = -1, low_ = 0, high_ = 0;
};

// Rows of an unrotated bilinear blit in two passes per target row: the two source rows are blended
// into one row of columns, then neighbouring columns are blended per target pixel.
class BilinearRows {
  public:
    BilinearRows(const SourceWindow& w, const InverseMap& inv, const AxisSpan& span) : w_(w), inv_(inv) {
        static thread_local ColumnSteps steps;
        static thread_local std::vector<uint32_t> columns;
        steps.assign(w, span);
        columns.resize(static_cast<size_t>(std::max(steps.lastColumn - steps.firstColumn + 1, 0)));
        steps_ = &steps;
        columns_ = columns.data();
    }

    RowKind sample(int y, int begin, int end, uint32_t* out, uint32_t& colour, const uint32_t*& from) {
        int64_t v = 0;
        if (!sourceRowOf(w_, inv_, y, v)) return RowKind::Missed;
        const ColumnSteps& steps = *steps_;
        from = out;
        if (begin != begin_ || end != end_) setPart(begin, end);
        const int64_t sv = v - kFixedHalf;
        const int sy = static_cast<int>(sv >> 32);
        const auto fy = static_cast<uint32_t>(sv >> 24) & 0xFFu;
        const uint32_t* top = sourceRow(w_, sy) + w_.x0;
        const uint32_t* bottom = sourceRow(w_, sy + 1) + w_.x0;
        const int readCount = readLast_ - readFirst_ + 1;
        if (top[readFirst_] == bottom[readFirst_] && allEqual(top + readFirst_, readCount) &&
            allEqual(bottom + readFirst_, readCount)) {
            // A bilinear sample of one colour is that colour, whatever the weights.
            colour = top[readFirst_];
            return RowKind::Solid;
        }
        if (innerBegin_ < innerEnd_) {
            const uint32_t* blended = top + steps.firstColumn;
            if (fy != 0) {
                blendRows(top + steps.firstColumn + firstNeeded_, bottom + steps.firstColumn + firstNeeded_,
                          fy, lastNeeded_ - firstNeeded_ + 1, columns_ + firstNeeded_);
                blended = columns_;
            }
            lerpColumns(blended, steps.innerOffset.data() + innerBegin_, steps.fx.data() + innerBegin_,
                        innerEnd_ - innerBegin_, out + innerBegin_);
        }
        const int last = w_.x1 - w_.x0 - 1;
        const auto columnAt = [&](int c) {
            const int x = std::clamp(c, 0, last);
            return lerpPixel(top[x], bottom[x], fy);
        };
        const auto edge = [&](int i) {
            out[i] = bilinear2(columnAt(steps.column[i]), columnAt(steps.column[i] + 1), steps.fx[i]);
        };
        for (int i = begin; i < std::min(steps.inner, end); ++i)
            edge(i);
        for (int i = std::max({steps.innerEnd, steps.inner, begin}); i < end; ++i)
            edge(i);
        return RowKind::Samples;
    }

  private:
    // Only the source columns that span pixels [begin, end) read are blended and looked at.
    void setPart(int begin, int end) {
        const ColumnSteps& steps = *steps_;
        begin_ = begin;
        end_ = end;
        innerBegin_ = std::max(steps.inner, begin);
        innerEnd_ = std::min(steps.innerEnd, end);
        firstNeeded_ = 0;
        lastNeeded_ = -1;
        if (innerBegin_ < innerEnd_) {
            firstNeeded_ =
                std::min(steps.column[innerBegin_], steps.column[innerEnd_ - 1]) - steps.firstColumn;
            lastNeeded_ =
                std::max(steps.column[innerBegin_], steps.column[innerEnd_ - 1]) + 1 - steps.firstColumn;
        }
        std::tie(readFirst_, readLast_) = steps.readRange(begin, end);
    }

    const SourceWindow& w_;
    const InverseMap& inv_;
    const ColumnSteps* steps_ = nullptr;
    uint32_t* columns_ = nullptr;
    int begin_ = -1, end_ = -1, innerBegin_ = 0, innerEnd_ = 0, firstNeeded_ = 0, lastNeeded_ = -1;
    int readFirst_ = 0, readLast_ = 0;
};

template <class Modulator, class Blender>
void blendRow(uint32_t* dst, RowKind kind, uint32_t colour, const uint32_t* samples, int count,
              Modulator modulate, Blender blend) {
    constexpr bool replaces = std::is_same_v<Modulator, NoModulation> &&
                              (std::is_same_v<Blender, NormalBlend> || std::is_same_v<Blender, CopyBlend>);
    if (kind == RowKind::Solid)
        blendSolid(dst, colour, count, modulate, blend);
    else if (kind == RowKind::OpaqueSamples && replaces)
        copyPixels(dst, samples, static_cast<size_t>(count));
    else if (kind != RowKind::Missed)
        blendSpan(dst, samples, count, modulate, blend);
}

template <class Rows, class Modulator, class Blender>
void drawRows(Image& target, Rows& rows, const AxisSpan& span, const std::vector<PixelBox>& clips,
              Modulator modulate, Blender blend) {
    static thread_local std::vector<uint32_t> samples;
    samples.resize(static_cast<size_t>(span.count()));
    for (const PixelBox& clip : clips) {
        const int begin = span.clippedBegin(clip), end = span.clippedEnd(clip);
        if (begin >= end) continue;
        for (int y = clip.y0; y < clip.y1; ++y) {
            uint32_t colour = 0;
            const uint32_t* from = nullptr;
            const RowKind kind = rows.sample(y, begin, end, samples.data(), colour, from);
            if (kind == RowKind::Missed) continue;
            blendRow(rowOf(target, y) + span.lo + begin, kind, colour, from + begin, end - begin, modulate,
                     blend);
        }
    }
}

// The same drawing from rows kept from an earlier one, making the rows it has not drawn before.
template <class Rows, class Modulator, class Blender>
void drawKeptRows(Image& target, ScaledRows& kept, const ScaledKey& key, const SourceWindow& w,
                  const InverseMap& inv, const AxisSpan& span, const std::vector<PixelBox>& clips,
                  Modulator modulate, Blender blend) {
    std::optional<Rows> rows;
    for (const PixelBox& clip : clips) {
        const int begin = span.clippedBegin(clip), end = span.clippedEnd(clip);
        if (begin >= end) continue;
        for (int y = clip.y0; y < clip.y1; ++y) {
            const int r = y - key.top;
            if (kept.kind(r) == ScaledRows::Row::Unmade) {
                if (!rows) rows.emplace(w, inv, span);
                uint32_t colour = 0;
                const uint32_t* from = nullptr;
                const RowKind kind = rows->sample(y, 0, span.count(), kept.samples(r), colour, from);
                if (kind == RowKind::Samples && from != kept.samples(r))
                    copyPixels(kept.samples(r), from, static_cast<size_t>(span.count()));
                // An opaque row is drawn again as a copy where nothing modulates it.
                kept.made(r,
                          kind == RowKind::Missed                    ? ScaledRows::Row::Missed
                          : kind == RowKind::Solid                   ? ScaledRows::Row::Solid
                          : allOpaque(kept.samples(r), span.count()) ? ScaledRows::Row::OpaqueSamples
                                                                     : ScaledRows::Row::Samples,
                          colour);
            }
            const ScaledRows::Row made = kept.kind(r);
            const RowKind kind = made == ScaledRows::Row::Missed          ? RowKind::Missed
                                 : made == ScaledRows::Row::Solid         ? RowKind::Solid
                                 : made == ScaledRows::Row::OpaqueSamples ? RowKind::OpaqueSamples
                                                                          : RowKind::Samples;
            blendRow(rowOf(target, y) + span.lo + begin, kind, kept.colour(r), kept.samples(r) + begin,
                     end - begin, modulate, blend);
        }
    }
}

// A picture of one colour (a dimmer) samples that colour wherever a row's centre hits it, whatever the
// filter: each such row is the colour, as the sampled rows would find it.
template <class Modulator, class Blender>
void drawOneColour(Image& target, const SourceWindow& w, const InverseMap& inv, const AxisSpan& span,
                   const std::vector<PixelBox>& clips, uint32_t colour, Modulator modulate, Blender blend) {
    for (const PixelBox& clip : clips) {
        const int begin = span.clippedBegin(clip), end = span.clippedEnd(clip);
        if (begin >= end) continue;
        for (int y = clip.y0; y < clip.y1; ++y) {
            int64_t v = 0;
            if (sourceRowOf(w, inv, y, v))
                blendSolid(rowOf(target, y) + span.lo + begin, colour, end - begin, modulate, blend);
        }
    }
}

// Below this many pixels a blit is cheaper drawn than looked up.
constexpr int kSmallestKept = 128 * 128;

ScaledKey keyOf(const Image& source, const SourceWindow& w, const InverseMap& inv, const AxisSpan& span,
                const PixelBox& box, bool nearest) {
    ScaledKey key{source.stamp(), w.x0,    w.y0,   w.x1,    w.y1,   nearest,
                  span.lo,        span.hi, span.u, span.du, box.y0, {}};
    key.rows.resize(static_cast<size_t>(box.y1 - box.y0));
    for (int y = box.y0; y < box.y1; ++y) {
        int64_t v = 0;
        key.rows[static_cast<size_t>(y - box.y0)] = sourceRowOf(w, inv, y, v) ? v : ScaledKey::kMissedRow;
    }
    return key;
}

// A scaled or mirrored but unrotated blit.
template <class Modulator, class Blender>
void drawScaled(Image& target, const Image& source, const SourceWindow& w, const InverseMap& inv,
                const PixelBox& box, const std::vector<PixelBox>& clips, bool nearest, Modulator modulate,
                Blender blend) {
    const AxisSpan span(w, inv, box);
    if (span.count() <= 0) return;
    uint32_t colour = 0;
    if (wholeOf(source, w) && source.oneColour(colour))
        return drawOneColour(target, w, inv, span, clips, colour, modulate, blend);
    if (span.count() * (box.y1 - box.y0) >= kSmallestKept) {
        const ScaledKey key = keyOf(source, w, inv, span, box, nearest);
        if (ScaledRows* kept = scaledRowCache().find(key)) {
            if (nearest)
                drawKeptRows<NearestRows>(target, *kept, key, w, inv, span, clips, modulate, blend);
            else
                drawKeptRows<BilinearRows>(target, *kept, key, w, inv, span, clips, modulate, blend);
            return;
        }
    }
    if (nearest) {
        NearestRows rows(w, inv, span);
        drawRows(target, rows, span, clips, modulate, blend);
    } else {
        BilinearRows rows(w, inv, span);
        drawRows(target, rows, span, clips, modulate, blend);
    }
}

} // namespace

DrawRecorder* recorderFor(const Image& target) {
    for (DrawRecorder* r = activeRecorder; r; r = r->outer_)
        if (r->target_ == &target) return r;
    return nullptr;
}

DrawRecorder::DrawRecorder(const Image& target) : target_(&target), outer_(activeRecorder) {
    activeRecorder = this;
}

DrawRecorder::~DrawRecorder() {
    activeRecorder = outer_;
}

namespace {

// The parts of `box` inside the target's clip; the box whole when the clip covers it (the clip's
// rectangles are disjoint, so their parts then add up to it), which draws it in one go.
const std::vector<PixelBox>& clippedParts(const Image& target, const PixelBox& box) {
    static thread_local std::vector<PixelBox> parts;
    parts.clear();
    if (target.clip().empty()) parts.push_back(box);
    int64_t covered = 0;
    for (const PixelRect& rect : target.clip()) {
        if (!box.intersects(rect)) continue;
        const PixelBox part = box.intersection(rect);
        parts.push_back(part);
        covered += part.area();
    }
    if (parts.size() > 1 && covered == box.area()) parts.assign(1, box);
    return parts;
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
    const Rect covered = params.sourceToTarget.applyRect(sourceBox);
    if (!std::isfinite(covered.minX()) || !std::isfinite(covered.maxX()) || !std::isfinite(covered.minY()) ||
        !std::isfinite(covered.maxY()))
        return;
    const PixelBox box = coveredPixels(covered, target);
    if (box.empty() || !steppable(inv)) return;
    if (DrawRecorder* recorder = recorderFor(target)) {
        recorder->calls.push_back({source.stamp(), &source, params, {}, box});
        return;
    }
    target.beginWrite(box);
    const bool translated = isIntegerTranslation(inv);
    const bool axisAligned = inv.b == 0 && inv.c == 0;
    const bool nearest = params.filter == Filter::Nearest;
    const std::vector<PixelBox>& parts = clippedParts(target, box);
    if (parts.empty()) return;
    withBlender(params.blend, [&](auto blend) {
        const bool clearEdge = zeroKeepsTarget<decltype(blend)>() && !axisAligned && !nearest &&
                               (wholeOf(source, window) ? source.edgesClear() : edgesClear(window));
        withModulator(params.modulate, [&](auto modulate) {
            if (axisAligned && !translated)
                return drawScaled(target, source, window, inv, box, parts, nearest, modulate, blend);
            for (const PixelBox& clip : parts) {
                if (translated)
                    drawTranslated(target, window, inv, clip, modulate, blend);
                else if (nearest)
                    drawTurnedNearest(target, window, inv, box, clip, modulate, blend);
                else
                    drawTurnedBilinear(target, window, inv, box, clip, clearEdge, modulate, blend);
            }
        });
    });
}

void beginKeptPicturesFrame() {
    scaledRowCache().newFrame();
}

void forgetKeptPicturesNotInLastFrame() {
    scaledRowCache().forgetNotDrawnThisFrame();
}

void warmKeptPictures(const Image& frame, size_t bytes) {
    scaledRowCache().warmUp(static_cast<size_t>(frame.width()) * static_cast<size_t>(frame.height()), bytes);
}

void fillRect(Image& target, const Rect& targetPixels, Color4B premultiplied, BlendFunc blend) {
    if (target.empty() || !std::isfinite(targetPixels.minX()) || !std::isfinite(targetPixels.maxX()) ||
        !std::isfinite(targetPixels.minY()) || !std::isfinite(targetPixels.maxY()))
        return;
    const PixelBox box = coveredPixels(targetPixels, target);
    if (box.empty()) return;
    if (DrawRecorder* recorder = recorderFor(target)) {
        BlitParams params;
        params.blend = blend;
        recorder->calls.push_back({{}, nullptr, params, premultiplied, box});
        return;
    }
    target.beginWrite(box);
    const uint32_t colour = Image::pack(premultiplied);
    withBlender(blend, [&](auto blender) {
        for (const PixelBox& clip : clippedParts(target, box))
            for (int y = clip.y0; y < clip.y1; ++y)
                blendSolid(rowOf(target, y) + clip.x0, colour, clip.x1 - clip.x0, NoModulation{}, blender);
    });
}

namespace {

// Pixels the clip lets a call draw into, as one box.
PixelBox clipBounds(const Image& target) {
    if (target.clip().empty()) return target.bounds();
    PixelBox all = target.clip().front();
    for (const PixelRect& r : target.clip())
        all = {std::min(all.x0, r.x0), std::min(all.y0, r.y0), std::max(all.x1, r.x1),
               std::max(all.y1, r.y1)};
    return all;
}

// True when the call sets every pixel of `area` to a value that does not depend on what was there.
bool paintsOver(const DrawCall& call, const PixelBox& area) {
    const BlendFunc blend = call.params.blend;
    const bool replaces = blend == BlendFunc::copy();
    if (!replaces && blend != BlendFunc::normal()) return false;
    if (!call.image) {
        const PixelBox box = call.box;
        return (replaces || call.fill.a == 255) && box.x0 <= area.x0 && box.y0 <= area.y0 &&
               box.x1 >= area.x1 && box.y1 >= area.y1;
    }
    const PixelBox& box = call.box; // the renderer never draws outside it
    if (box.x0 > area.x0 || box.y0 > area.y0 || box.x1 < area.x1 || box.y1 < area.y1) return false;
    // Looked at last: working out whether a picture is opaque reads it (once per version).
    if (!replaces && !(call.params.modulate.a >= 1.0f && call.image->opaque())) return false;
    SourceWindow window{};
    InverseMap inv{};
    if (!sourceWindowFor(*call.image, call.params.sourceRect, window) ||
        !invert(call.params.sourceToTarget, inv))
        return false;
    // Every pixel centre of the area lands inside the window (with room for rounding): as the area is
    // convex, its four corner centres tell.
    constexpr double room = 1e-3;
    for (const double x : {area.x0 + 0.5, area.x1 - 0.5})
        for (const double y : {area.y0 + 0.5, area.y1 - 0.5}) {
            const double u = inv.a * x + inv.c * y + inv.tx, v = inv.b * x + inv.d * y + inv.ty;
            if (!(u >= window.x0 + room && u <= window.x1 - room && v >= window.y0 + room &&
                  v <= window.y1 - room))
                return false;
        }
    return true;
}

void drawCall(Image& target, const DrawCall& call) {
    if (call.image) {
        blit(target, *call.image, call.params);
        return;
    }
    const PixelBox& b = call.box;
    fillRect(target,
             {static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1 - b.x0),
              static_cast<float>(b.y1 - b.y0)},
             call.fill, call.params.blend);
}

} // namespace

namespace {
// The last of calls [first, last) that paints over `area`, or `first`.
size_t firstOver(const std::vector<DrawCall>& calls, const PixelBox& area, size_t first, size_t last) {
    for (size_t i = last; i-- > first;)
        if (paintsOver(calls[i], area)) return i;
    return first;
}
} // namespace

size_t firstVisibleCall(const std::vector<DrawCall>& calls, const Image& target) {
    return firstOver(calls, target.bounds(), 0, calls.size());
}

void drawCalls(Image& target, const std::vector<DrawCall>& calls) {
    drawCalls(target, calls, 0, calls.size());
}

void drawCalls(Image& target, const std::vector<DrawCall>& calls, size_t first, size_t last) {
    last = std::min(last, calls.size());
    const PixelBox area = clipBounds(target).intersection(target.bounds());
    for (size_t i = firstOver(calls, area, first, last); i < last; ++i)
        drawCall(target, calls[i]);
}

namespace {
bool sameAffine(const Affine& x, const Affine& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}
bool sameColour(const Color4F& x, const Color4F& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
template <class T> void mix(size_t& h, const T& v) {
    h ^= std::hash<T>{}(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}
} // namespace

bool sameDrawCall(const DrawCall& x, const DrawCall& y) {
    const BlitParams &p = x.params, &q = y.params;
    return x.source == y.source && x.box == y.box && x.fill == y.fill &&
           sameAffine(p.sourceToTarget, q.sourceToTarget) && p.sourceRect == q.sourceRect &&
           sameColour(p.modulate, q.modulate) && p.blend == q.blend && p.filter == q.filter;
}

size_t hashDrawCall(const DrawCall& call) {
    size_t h = 0;
    mix(h, call.source.id);
    mix(h, call.source.version);
    for (const int v : {call.box.x0, call.box.y0, call.box.x1, call.box.y1})
        mix(h, v);
    const Affine& m = call.params.sourceToTarget;
    for (const float v : {m.a, m.b, m.c, m.d, m.tx, m.ty, call.params.modulate.a})
        mix(h, v);
    return h;
}

} // namespace vt
