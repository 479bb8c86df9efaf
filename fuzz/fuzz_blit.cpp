// The blitter and fillRect with arbitrary sizes, pixels, transforms (NaN and infinities included),
// source rectangles, tints and blend functions. Besides the sanitizers' checks: no target pixel whose
// centre lies outside the transformed picture (or the filled rectangle) may change.

#include "FuzzCheck.h"
#include "engine/render/Renderer.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Half the values are any bit pattern, the others small, so that both regimes are reached.
float anyFloat(FuzzedDataProvider& in) {
    // A random bool picks the regime, and input that has run out reads as false, so a spent input
    // yields values from the small range.
    if (in.ConsumeBool()) {
        const auto bits = in.ConsumeIntegral<uint32_t>();
        float v = 0;
        // Copying the bits rather than converting the number is what makes NaN, the infinities and
        // denormals reachable.
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    return in.ConsumeFloatingPointInRange<float>(-96, 96);
}

// Either side may be 0, which gives a picture without pixels. ConsumeBytes returns fewer bytes
// than asked once the input runs dry, and the pixels past them stay as the constructor made them.
vt::Image pictureFrom(FuzzedDataProvider& in, int maxSide) {
    const int w = in.ConsumeIntegralInRange(0, maxSide), h = in.ConsumeIntegralInRange(0, maxSide);
    vt::Image image(w, h);
    const std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        const uint8_t a = bytes[i + 3];
        // Premultiplies: dividing after the product keeps each channel at or below alpha. With c =
        // 200 and a = 128 it is 25600 / 255, cut to 100.
        const auto under = [a](uint8_t c) { return static_cast<uint8_t>(c * a / 255); };
        const auto n = static_cast<int>(i / 4);
        // w cannot be 0 here, since a width of 0 asks for no bytes and the loop never starts. With
        // w = 5, pixel 7 lands at x 2, y 1.
        image.setPixel(n % w, n / w, {under(bytes[i]), under(bytes[i + 1]), under(bytes[i + 2]), a});
    }
    return image;
}

// Both numbers are cast straight to the enum, so the range 0 to 5 must follow its enumerators.
vt::BlendFunc blendFrom(FuzzedDataProvider& in) {
    return {static_cast<vt::BlendFactor>(in.ConsumeIntegralInRange(0, 5)),
            static_cast<vt::BlendFactor>(in.ConsumeIntegralInRange(0, 5))};
}

struct Box {
    double x0, y0, x1, y1;
    // The renderer works in float: far from the origin its corners may stray by a few ulps.
    bool holdsCentreOf(int x, int y) const {
        // The allowance grows with the largest coordinate: 0.0011 pixels for a box reaching 96,
        // about 1 pixel at a million.
        const double slack = 1e-3 + 1e-6 * std::max({std::abs(x0), std::abs(y0), std::abs(x1), std::abs(y1)});
        const double cx = x + 0.5, cy = y + 0.5;
        return cx >= x0 - slack && cx <= x1 + slack && cy >= y0 - slack && cy <= y1 + slack;
    }
};

// The transformed whole picture, in double; any source rectangle lies inside it.
bool pictureBox(const vt::Affine& m, int w, int h, Box& out) {
    // Starts inside out, so that the first corner sets all four edges.
    out = {INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const auto& [x, y] :
         {std::pair{0.0, 0.0}, {double(w), 0.0}, {0.0, double(h)}, {double(w), double(h)}}) {
        // An affine map turns the rectangle into a parallelogram, so its extremes lie at the four
        // corners.
        const double tx = m.a * x + m.c * y + m.tx, ty = m.b * x + m.d * y + m.ty;
        // Checked before the min and max, whose comparisons could drop a NaN unnoticed.
        if (!std::isfinite(tx) || !std::isfinite(ty)) return false;
        out = {std::min(out.x0, tx), std::min(out.y0, ty), std::max(out.x1, tx), std::max(out.y1, ty)};
    }
    return true;
}

// Without a box no pixel at all may differ; that is what callers ask for when the geometry is not
// finite.
void requireUntouchedOutside(const vt::Image& before, const vt::Image& after, const Box* box,
                             const char* what) {
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (!box || !box->holdsCentreOf(x, y))
                vt::fuzz::require(before.pixel(x, y) == after.pixel(x, y), what);
}

void fuzzBlit(FuzzedDataProvider& in, vt::Image& target) {
    const vt::Image source = pictureFrom(in, 24);
    vt::BlitParams params;
    params.sourceToTarget = {anyFloat(in), anyFloat(in), anyFloat(in),
                             anyFloat(in), anyFloat(in), anyFloat(in)};
    if (in.ConsumeBool())
        params.sourceRect = vt::Rect(anyFloat(in), anyFloat(in), anyFloat(in), anyFloat(in));
    params.modulate = {anyFloat(in), anyFloat(in), anyFloat(in), anyFloat(in)};
    params.blend = blendFrom(in);
    params.filter = in.ConsumeBool() ? vt::Filter::Nearest : vt::Filter::Bilinear;
    // Copied right before the call, so that only this blit's changes are judged and not those of
    // earlier operations.
    const vt::Image before = target;
    vt::blit(target, source, params);
    Box box{};
    const bool finite = pictureBox(params.sourceToTarget, source.width(), source.height(), box);
    requireUntouchedOutside(before, target, finite ? &box : nullptr, "a blit stays inside its picture");
}

void fuzzFill(FuzzedDataProvider& in, vt::Image& target) {
    const vt::Rect rect(anyFloat(in), anyFloat(in), anyFloat(in), anyFloat(in));
    // Drawn before the colour channels, which are scaled by it.
    const auto a = in.ConsumeIntegral<uint8_t>();
    const auto under = [a](uint8_t c) { return static_cast<uint8_t>(c * a / 255); };
    const vt::Color4B colour{under(in.ConsumeIntegral<uint8_t>()), under(in.ConsumeIntegral<uint8_t>()),
                             under(in.ConsumeIntegral<uint8_t>()), a};
    const vt::Image before = target;
    vt::fillRect(target, rect, colour, blendFrom(in));
    const Box box{rect.minX(), rect.minY(), double(rect.minX()) + rect.size.width,
                  double(rect.minY()) + rect.size.height};
    const bool finite =
        std::isfinite(box.x0) && std::isfinite(box.y0) && std::isfinite(box.x1) && std::isfinite(box.y1);
    requireUntouchedOutside(before, target, finite ? &box : nullptr, "a fill stays inside its rectangle");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int w = in.ConsumeIntegralInRange(0, 40), h = in.ConsumeIntegralInRange(0, 40);
    vt::Image target(w, h);
    // The channels lie below the alpha of 128, so the ground is a valid premultiplied colour that
    // is neither clear nor opaque.
    target.fill({10, 20, 30, 128});
    // Up to three operations build on the same target; the loop ends early once the input is
    // spent.
    for (int op = 0; op < 3 && in.remaining_bytes() > 0; ++op) {
        if (in.ConsumeBool())
            fuzzBlit(in, target);
        else
            fuzzFill(in, target);
    }
    return 0;
}
