/*
 * Checks the software renderer pixel by pixel: pictures, blending, transformed blits, rectangle
 * fills, clipping and the dropping of hidden draw calls. Most tests fill a target with a marker
 * colour, draw into it and compare every pixel, so drawing too much is caught as well as drawing
 * too little. Simple placements have expected pixels worked out by hand. Harder ones are compared
 * with a second route to the same result: mapping pixel centres back into the source, sampling a
 * single position, drawing without a clip, or drawing the calls one after another.
 */
#include "engine/render/Renderer.h"

#include "engine/render/PixelSpans.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>

#include <cmath>
#include <limits>
#include <string>

namespace vt {
namespace {

constexpr Color4B kMarker{1, 2, 3, 4}; // what untouched target pixels hold

// The longest text, "(255,255,255,255)", takes 17 characters and the terminator, so 32 bytes are
// enough.
std::string describe(Color4B c) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
    return text;
}

// Every pixel different: red counts columns, green counts rows.
Image asymmetric(int w, int h) {
    // The colours stay distinct only for small pictures: red reaches 250 in column 6 and green 220
    // in row 5, and one step further wraps around in the byte.
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           {static_cast<uint8_t>(10 + 40 * x), static_cast<uint8_t>(20 + 40 * y), 90, 255});
    return image;
}

Image solid(int w, int h, Color4B c) {
    Image image(w, h);
    image.fill(c);
    return image;
}

// An `Affine{a, b, c, d, tx, ty}` takes (x, y) to (a * x + c * y + tx, b * x + d * y + ty).
// Everything else in the parameters keeps its default, and tests change it afterwards where they
// need to.
BlitParams placed(const Affine& m, Filter filter = Filter::Nearest) {
    BlitParams p;
    p.sourceToTarget = m;
    p.filter = filter;
    return p;
}

// Calls `check` with the parameters of each transform drawn with either filter, opaque and faded, and
// a description of them for messages.
template <class Check> void forEachPlacing(std::initializer_list<Affine> transforms, Check check) {
    // Each transform gives four calls. The parameters are built anew for each, so a check that
    // takes them by value may alter them freely.
    for (const Affine& m : transforms)
        for (const Filter filter : {Filter::Nearest, Filter::Bilinear})
            for (const float opacity : {1.0f, 0.71f}) {
                BlitParams params = placed(m, filter);
                params.modulate.a = opacity;
                const std::string about = "transform " + std::to_string(m.a) + " " + std::to_string(m.b) +
                                          " " + std::to_string(m.c) + " " + std::to_string(m.d) +
                                          ", filter " + std::to_string(static_cast<int>(filter)) +
                                          ", opacity " + std::to_string(opacity);
                check(params, about);
            }
}

// Pixels of `target` inside [x0, x1) x [y0, y1) must equal `expected(x, y)`, all others the marker.
template <class Expected>
void expectPixels(const Image& target, int x0, int y0, int x1, int y1, Expected expected) {
    // The rectangle is half-open, so an empty one such as 0, 0, 0, 0 demands that the whole target
    // is untouched. `expected` is called only for pixels inside, which lets it index a source
    // picture without checking bounds.
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            const Color4B want = inside ? expected(x, y) : kMarker;
            EXPECT_EQ(target.pixel(x, y), want)
                << "at " << x << "," << y << ": " << describe(target.pixel(x, y)) << " vs " << describe(want);
        }
    }
}

// For results that depend on rounding; unlike `expectPixels` it allows the tolerance on alpha too.
void expectNear(Color4B got, Color4B want, int tolerance) {
    EXPECT_NEAR(got.r, want.r, tolerance) << describe(got) << " vs " << describe(want);
    EXPECT_NEAR(got.g, want.g, tolerance) << describe(got) << " vs " << describe(want);
    EXPECT_NEAR(got.b, want.b, tolerance) << describe(got) << " vs " << describe(want);
    EXPECT_NEAR(got.a, want.a, tolerance) << describe(got) << " vs " << describe(want);
}

TEST(Image, PixelAccessAndFlip) {
    Image image = asymmetric(2, 3);
    // Reading outside the picture gives transparent black, on the low side as well as the high
    // one.
    EXPECT_EQ(image.pixel(-1, 0), Color4B{});
    EXPECT_EQ(image.pixel(2, 0), Color4B{});
    image.setPixel(5, 5, {9, 9, 9, 9}); // ignored
    // With three rows, rows 0 and 2 trade places and row 1 stays, so an odd height is covered too.
    const Image flipped = image.flippedVertically();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(flipped.pixel(x, y), image.pixel(x, 2 - y));
    EXPECT_TRUE(Image(0, 5).empty());
    EXPECT_TRUE(Image(-3, 2).empty());
}

// One source pixel drawn over one destination pixel. Colours are premultiplied, and each channel
// should come out as source times the first factor plus destination times the second, held at 255.
struct BlendCase {
    const char* name;
    BlendFunc blend;
    Color4B src, dst, expected;
    // gtest finds this when it prints a parameter, so failures show the case's name and not its
    // raw bytes.
    friend void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }
};

class BlendFunctions : public ::testing::TestWithParam<BlendCase> {};

// The blend is written once through a blit and once through a fill, and both must agree with the
// table to the last level.
TEST_P(BlendFunctions, BlitAndFillGiveTheSameResult) {
    const BlendCase& c = GetParam();
    Image viaBlit = solid(1, 1, c.dst);
    BlitParams params;
    params.blend = c.blend;
    blit(viaBlit, solid(1, 1, c.src), params);
    EXPECT_EQ(viaBlit.pixel(0, 0), c.expected) << describe(viaBlit.pixel(0, 0));

    Image viaFill = solid(1, 1, c.dst);
    fillRect(viaFill, {0, 0, 1, 1}, c.src, c.blend);
    EXPECT_EQ(viaFill.pixel(0, 0), c.expected) << describe(viaFill.pixel(0, 0));
}

// In the first case the destination keeps 1 - 128 / 255 = 0.498 of itself: blue is 200 * 0.498 =
// 99.6, so 100, and alpha is 128 + 63.7 = 191.7, so 192. In the last, destination alpha 153 leaves
// 0.4 for the source: red is 100 * 0.4 = 40, blue 40 + 60 = 100, and alpha 102 + 153 = 255.
INSTANTIATE_TEST_SUITE_P(
    Renderer, BlendFunctions,
    ::testing::Values(
        BlendCase{"normalOverHalfTransparent",
                  BlendFunc::normal(),
                  {100, 50, 0, 128},
                  {0, 0, 200, 128},
                  {100, 50, 100, 192}},
        BlendCase{"normalOpaqueReplaces",
                  BlendFunc::normal(),
                  {10, 20, 30, 255},
                  {200, 0, 0, 255},
                  {10, 20, 30, 255}},
        BlendCase{"normalTransparentKeeps", BlendFunc::normal(), {0, 0, 0, 0}, {7, 8, 9, 10}, {7, 8, 9, 10}},
        BlendCase{
            "copyReplaces", BlendFunc::copy(), {10, 20, 30, 40}, {200, 200, 200, 255}, {10, 20, 30, 40}},
        BlendCase{"maskByDestinationAlpha",
                  BlendFunc::maskByDestination(),
                  {200, 100, 50, 255},
                  {9, 9, 9, 128},
                  {100, 50, 25, 128}},
        BlendCase{"maskByTransparentDestination",
                  BlendFunc::maskByDestination(),
                  {200, 100, 50, 255},
                  {0, 0, 0, 0},
                  {0, 0, 0, 0}},
        BlendCase{"additiveSaturates",
                  BlendFunc::additive(),
                  {200, 100, 0, 200},
                  {100, 100, 100, 100},
                  {255, 200, 100, 255}},
        BlendCase{"straightAlphaPair",
                  {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha},
                  {255, 255, 255, 128},
                  {0, 0, 0, 255},
                  {128, 128, 128, 191}},
        BlendCase{"eraser",
                  {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha},
                  {0, 0, 0, 255},
                  {50, 60, 70, 255},
                  {0, 0, 0, 0}},
        BlendCase{"underDestination",
                  {BlendFactor::OneMinusDstAlpha, BlendFactor::One},
                  {100, 100, 100, 255},
                  {0, 0, 60, 153},
                  {40, 40, 100, 255}}),
    [](const auto& param) { return std::string(param.param.name); });

// A shift by whole pixels puts every target centre on a source centre, where bilinear sampling
// gives its neighbours no weight; both filters must therefore copy exactly. The 3 x 2 picture
// moved by (2, 1) fills columns 2 to 4 and rows 1 and 2.
TEST(Blit, AxisAlignedLandsOnExactPixels) {
    const Image source = asymmetric(3, 2);
    for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
        Image target = solid(6, 5, kMarker);
        blit(target, source, placed(Affine::translation(2, 1), filter));
        expectPixels(target, 2, 1, 5, 3, [&](int x, int y) { return source.pixel(x - 2, y - 1); });
    }
}

TEST(Blit, QuarterTurnLandsPixelExact) {
    // x' = 2 - y, y' = x: a quarter turn in pixel space, so source (sx, sy) lands on (1 - sy, sx).
    const Image source = asymmetric(3, 2);
    for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
        Image target = solid(2, 3, kMarker);
        blit(target, source, placed({0, 1, -1, 0, 2, 0}, filter));
        // The expectation runs the turn backwards: target pixel (0, 2) shows source pixel (2, 1),
        // which the forward rule sends to (1 - 1, 2).
        expectPixels(target, 0, 0, 2, 3, [&](int x, int y) { return source.pixel(y, 1 - x); });
    }
}

TEST(Blit, DoubleScaleNearestRepeatsEachPixel) {
    const Image source = asymmetric(3, 2);
    Image target = solid(8, 5, kMarker);
    blit(target, source, placed(Affine::scaling(2, 2)));
    // Integer halving matches the mapping of centres: target column 3 has its centre at 3.5, which
    // maps to 1.75 and so to source column 1, the same as 3 / 2.
    expectPixels(target, 0, 0, 6, 4, [&](int x, int y) { return source.pixel(x / 2, y / 2); });
}

// A picture of one colour (a dimmer) is drawn as its colour over exactly the pixels a blit covers,
// scaled, mirrored or flipped, with either filter and any opacity.
TEST(Blit, APictureOfOneColourDrawsItsColour) {
    // Alpha is below 255, so the marker shows through and a pixel that was blended twice or with
    // the wrong opacity would differ.
    const Color4B colour{30, 40, 50, 200};
    const Image dimmer = solid(64, 48, colour);
    forEachPlacing({Affine{1.053f, 0, 0, 1, -3.4f, 2}, Affine{0.78f, 0, 0, 1.3f, 10.3f, 4.5f},
                    Affine{-1.3f, 0, 0, 1.2f, 90, -1}, Affine{1.35f, 0, 0, -1, 2, 60.2f}},
                   [&](BlitParams params, const std::string& about) {
                       Image drawn = solid(96, 72, kMarker);
                       blit(drawn, dimmer, params);
                       // The same drawing by the sampling path: a picture one pixel larger on every side,
                       // of a different colour only there, with the window on the inner part.
                       Image framed = solid(66, 50, {200, 0, 0, 255});
                       for (int y = 1; y <= 48; ++y)
                           for (int x = 1; x <= 64; ++x)
                               framed.setPixel(x, y, colour);
                       // The window starts at (1, 1), and the shift by (-1, -1), which is applied
                       // first, puts its corner where the corner of `dimmer` lies. Both drawings
                       // therefore cover the same pixels, while the red border must not leak into
                       // the bilinear samples.
                       params.sourceRect = {1, 1, 64, 48};
                       params.sourceToTarget = params.sourceToTarget * Affine::translation(-1, -1);
                       Image sampled = solid(96, 72, kMarker);
                       blit(sampled, framed, params);
                       for (int y = 0; y < 72; ++y)
                           for (int x = 0; x < 96; ++x)
                               ASSERT_EQ(drawn.pixel(x, y), sampled.pixel(x, y))
                                   << "at " << x << "," << y << " with " << about;
                   });
}

TEST(Blit, MirroredBlitReversesColumns) {
    const Image source = asymmetric(3, 2);
    Image target = solid(3, 2, kMarker);
    // x' = 3 - x takes source column 0, from 0 to 1, onto 2 to 3, so it lands in target column 2.
    blit(target, source, placed({-1, 0, 0, 1, 3, 0}));
    expectPixels(target, 0, 0, 3, 2, [&](int x, int y) { return source.pixel(2 - x, y); });
}

TEST(Blit, SourceRectPicksAFrameWithoutBleeding) {
    const Image strip = asymmetric(3, 1);
    // The transform works in coordinates of the whole picture, not of the window: the frame sits
    // at column 1 and needs a shift by -1 to land in target column 0.
    BlitParams params = placed(Affine::translation(-1, 0));
    params.sourceRect = {1, 0, 1, 1};
    Image target = solid(3, 1, kMarker);
    blit(target, strip, params);
    expectPixels(target, 0, 0, 1, 1, [&](int, int) { return strip.pixel(1, 0); });

    // Bilinear magnification samples only inside the frame: its neighbours never leak in.
    params = placed(Affine::scaling(4, 4) * Affine::translation(-1, 0), Filter::Bilinear);
    // Target column 0 has its centre at 0.5, which maps to source x = 1.125. That is left of the
    // frame's own centre at 1.5, so without clamping to the window 0.375 of the neighbour in
    // column 0 would be mixed in.
    params.sourceRect = {1, 0, 1, 1};
    target = solid(4, 4, kMarker);
    blit(target, strip, params);
    expectPixels(target, 0, 0, 4, 4, [&](int, int) { return strip.pixel(1, 0); });
}

TEST(Blit, BilinearHalfPixelShiftAveragesNeighbours) {
    Image source(2, 1);
    source.setPixel(0, 0, {0, 0, 0, 255});
    source.setPixel(1, 0, {200, 100, 0, 255});
    Image target = solid(3, 1, kMarker);
    blit(target, source, placed(Affine::translation(0.5f, 0), Filter::Bilinear));
    // Centres 0.5 and 1.5 map to source x = 0 (clamped to the first pixel) and x = 1 (halfway).
    EXPECT_EQ(target.pixel(0, 0), (Color4B{0, 0, 0, 255}));
    // Halfway between the two source centres each pixel counts for half: (0 + 200) / 2 = 100 in
    // red and (0 + 100) / 2 = 50 in green.
    EXPECT_EQ(target.pixel(1, 0), (Color4B{100, 50, 0, 255}));
    // Centre 2.5 maps to x = 2, exactly the right edge, and is not drawn, though centre 0.5 on the
    // left edge at x = 0 is. The outline is half-open, so pictures that meet edge to edge do not
    // draw a pixel twice.
    EXPECT_EQ(target.pixel(2, 0), kMarker);
}

TEST(Blit, ModulateTintsAndFades) {
    struct Case {
        Color4F modulate;
        Color4B expected;
    };
    // The alpha of the modulation scales colour as well, because pixels are premultiplied. In the
    // first case red is 200 * 1 * 0.5 = 100, green 100 * 0.5 * 0.5 = 25 and alpha 255 * 0.5 =
    // 127.5, which the tolerance of one level lets round either way.
    const Case cases[] = {
        {{1, 0.5f, 0, 0.5f}, {100, 25, 0, 128}},
        {{1, 1, 1, 0.5f}, {100, 50, 25, 128}},
        {{0.5f, 0.5f, 0.5f, 1}, {100, 50, 25, 255}},
        {{1, 1, 1, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Image target = solid(1, 1, {});
        BlitParams params;
        params.modulate = c.modulate;
        // Copying leaves the modulated source alone in the target, with nothing of the destination
        // mixed in.
        params.blend = BlendFunc::copy();
        blit(target, solid(1, 1, {200, 100, 50, 255}), params);
        expectNear(target.pixel(0, 0), c.expected, 1);
    }
}

TEST(Blit, ClipsAtTargetEdges) {
    struct Case {
        Vec2 offset;
        int x0, y0, x1, y1;
    };
    // Offset (-3, 2) puts the 4 x 4 picture over x from -3 to 1 and y from 2 to 6; inside the 5 x
    // 5 target that leaves column 0 and rows 2 to 4.
    const Case cases[] = {
        {{-2, -2}, 0, 0, 2, 2}, {{3, 3}, 3, 3, 5, 5}, {{-3, 2}, 0, 2, 1, 5}, {{1, -3}, 1, 0, 5, 1}};
    const Color4B red{255, 0, 0, 255};
    for (const Case& c : cases) {
        for (Filter filter : {Filter::Nearest, Filter::Bilinear}) {
            Image target = solid(5, 5, kMarker);
            // A tiny rotation takes the transformed path instead of the row copy.
            for (const Affine& m : {Affine::translation(c.offset.x, c.offset.y),
                                    Affine{1, 1e-3f, -1e-3f, 1, c.offset.x, c.offset.y}}) {
                // Both transforms share the target, so it is reset first. A slope of 0.001 moves a
                // 4-pixel side by at most 0.004, far less than the half pixel between an edge and
                // the nearest centre, so the same pixels are expected from both.
                target.fill(kMarker);
                blit(target, solid(4, 4, red), placed(m, filter));
                expectPixels(target, c.x0, c.y0, c.x1, c.y1, [&](int, int) { return red; });
            }
        }
    }
}

TEST(Blit, FullyOutsideOrDegenerateLeavesTargetUntouched) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The shifts by -4 and by 5 only touch the target: the picture ends exactly at x = 0 or begins
    // exactly at y = 5. The scalings by zero have no inverse, and the last two transforms hold
    // values that are not finite.
    const Affine transforms[] = {Affine::translation(100, 100),
                                 Affine::translation(-4, 0),
                                 Affine::translation(0, 5),
                                 Affine::translation(1e8f, 1e8f),
                                 Affine::scaling(0, 0),
                                 Affine::scaling(1, 0),
                                 Affine{0.7f, 0.7f, -0.7f, 0.7f, -40, -40},
                                 Affine{nan, 0, 0, 1, 0, 0},
                                 Affine::translation(inf, 0)};
    for (const Affine& m : transforms) {
        Image target = solid(5, 5, kMarker);
        blit(target, solid(4, 4, {255, 0, 0, 255}), placed(m, Filter::Bilinear));
        expectPixels(target, 0, 0, 0, 0, [](int, int) { return kMarker; });
    }
    Image covered = solid(5, 5, kMarker);
    // At this scale the first source pixel alone spans the whole target, so every target pixel
    // must be drawn.
    blit(covered, solid(4, 4, {255, 0, 0, 255}), placed(Affine::scaling(1e30f, 1e30f), Filter::Bilinear));
    expectPixels(covered, 0, 0, 5, 5, [](int, int) { return Color4B{255, 0, 0, 255}; });
    Image empty;
    // Nothing can be compared in an empty target; the call only has to return.
    blit(empty, solid(2, 2, {255, 0, 0, 255}), BlitParams{});
    Image target = solid(2, 2, kMarker);
    blit(target, Image{}, BlitParams{});
    expectPixels(target, 0, 0, 0, 0, [](int, int) { return kMarker; });
}

// Transforms that random play and broken files can give a node: skipped or drawn, never undefined (the
// sanitizer build runs this).
TEST(Blit, ExtremeTransformsNeverOverflow) {
    // Close to the largest float, about 3.4e38, so that a product of two such entries is already
    // infinite.
    const float big = 3e38f;
    const Affine transforms[] = {
        Affine::scaling(1e-30f, 1e-30f),           Affine{1e-30f, 0, 0, 1, 2, 2},
        Affine{big, big, -big, big, 0, 0},         Affine{big, 0, 0, big, -big, -big},
        Affine{1, 1e-38f, 1e-38f, 1, 0, 0},        Affine{0.7f, 0.7f, -0.7f, 0.7f, 1e9f, -1e9f},
        Affine{1e20f, 1e-20f, 1e-20f, 1e20f, 2, 2}};
    for (const Affine& m : transforms)
        for (const Filter filter : {Filter::Nearest, Filter::Bilinear}) {
            // No pixels are compared for these transforms, since drawing and skipping are both
            // accepted; the calls only have to finish without undefined behaviour.
            Image target = solid(5, 5, kMarker);
            blit(target, solid(4, 4, {255, 0, 0, 255}), placed(m, filter));
        }
    Image target = solid(5, 5, kMarker);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    fillRect(target, Rect(nan, 0, 3, 3), {255, 0, 0, 255}, BlendFunc::normal());
    // The last two values are width and height, so this rectangle ends at -big + big = 0 and
    // covers no pixel centre.
    fillRect(target, Rect(-big, -big, big, big), {255, 0, 0, 255}, BlendFunc::normal());
    expectPixels(target, 0, 0, 0, 0, [](int, int) { return kMarker; });
}

TEST(Blit, RotatedSpriteStaysInsideItsOutline) {
    // 45 degrees about the centre of a 20x20 target: corners of the target stay untouched.
    const float r = std::sqrt(0.5f);
    // Read from right to left: the source's centre moves to the origin, turns there, and then
    // moves to (10, 10).
    const Affine m = Affine::translation(10, 10) * Affine{r, r, -r, r, 0, 0} * Affine::translation(-5, -5);
    Image target = solid(20, 20, kMarker);
    blit(target, solid(10, 10, {0, 255, 0, 255}), placed(m, Filter::Bilinear));
    EXPECT_EQ(target.pixel(10, 10), (Color4B{0, 255, 0, 255}));
    // The turned square reaches 5 * sqrt(2) = 7.07 from the centre along each axis. This pixel's
    // centre, (10.5, 4.5), is 0.5 + 5.5 = 6 away counted along both axes, so it is inside.
    EXPECT_EQ(target.pixel(10, 4), (Color4B{0, 255, 0, 255}));
    // These pixels lie within the sprite's bounding box, which runs from 2.93 to 17.07, but
    // outside the diamond: their centres are 6.5 + 6.5 = 13 away by the same count. Filling the
    // bounding box would fail here.
    for (Vec2 corner : {Vec2{3, 3}, Vec2{16, 3}, Vec2{3, 16}, Vec2{16, 16}})
        EXPECT_EQ(target.pixel(static_cast<int>(corner.x), static_cast<int>(corner.y)), kMarker);
}

TEST(Blit, RotatedCoverageMatchesPixelCentres) {
    // Brute force: a target pixel is drawn exactly when its centre maps back inside the source.
    const double angle = 0.5236, scale = 1.7; // 30 degrees
    const float ca = static_cast<float>(std::cos(angle) * scale),
                sa = static_cast<float>(std::sin(angle) * scale);
    const Affine m = Affine::translation(20.3f, 9.1f) * Affine{ca, sa, -sa, ca, 0, 0};
    const Affine inverse = m.inverse();
    Image target = solid(48, 48, kMarker);
    blit(target, solid(13, 9, {0, 0, 255, 255}), placed(m, Filter::Bilinear));
    int drawn = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            const Vec2 p = inverse.apply({x + 0.5f, y + 0.5f});
            // The distance in source pixels to the nearest edge of the 13 x 9 picture, negative
            // when the centre maps outside.
            const double margin = std::min({p.x, 13 - p.x, p.y, 9 - p.y});
            if (std::abs(margin) < 1e-3) continue; // too close to the edge to call
            const bool inside = margin > 0;
            drawn += inside;
            EXPECT_EQ(target.pixel(x, y) != kMarker, inside) << x << "," << y;
        }
    }
    // The scaled picture has an area of 13 * 9 * 1.7 * 1.7, about 338 pixels. Asking for more than
    // 234 makes sure the loop did compare a drawn sprite and not just an untouched target.
    EXPECT_GT(drawn, 13 * 9 * 2);
}

// Opaque art, every pixel different, inside a clear edge a pixel wide or reaching the edge.
Image art(int w, int h, bool clearEdge) {
    // At the 23 x 17 used here red goes up to 30 + 9 * 22 = 228 and green down to 200 - 11 * 16 =
    // 24. Neither wraps, so column and row can be told from the colour, and a sample from the
    // wrong place shows.
    Image image(w, h);
    const int inset = clearEdge ? 1 : 0;
    for (int y = inset; y + inset < h; ++y)
        for (int x = inset; x + inset < w; ++x)
            image.setPixel(x, y,
                           {static_cast<uint8_t>(30 + 9 * x), static_cast<uint8_t>(200 - 11 * y),
                            static_cast<uint8_t>(x * y % 256), 255});
    return image;
}

TEST(Blit, TurnedSpritesDrawEverySampleOfTheirPixels) {
    // Compared with every target pixel whose centre maps inside the sprite sampled on its own (positions
    // may differ in the last bits, so by a level at most). A sprite with a clear edge leaves out the
    // samples reaching past it under the normal blend, and must still draw every one that reaches in.
    struct Case {
        const char* name;
        bool clearEdge;
        BlendFunc blend;
    };
    for (const Case& c :
         {Case{"clear edge", true, BlendFunc::normal()}, Case{"art to the edge", false, BlendFunc::normal()},
          Case{"clear edge, copied", true, BlendFunc::copy()}}) {
        const Image sprite = art(23, 17, c.clearEdge);
        const pixel::SourceWindow window{sprite.data(),  sprite.width(), 0, 0,
                                         sprite.width(), sprite.height()};
        for (const double degrees : {0.4, 17.0, 45.0, 89.7, 90.0, 133.0, 201.5, 270.0, 333.3}) {
            for (const double scale : {0.45, 1.0, 2.3}) {
                const double rad = degrees * 3.14159265358979 / 180;
                const auto cs = static_cast<float>(std::cos(rad) * scale),
                           sn = static_cast<float>(std::sin(rad) * scale);
                // The sprite turns about its own centre, (11.5, 8.5), which lands at (31.3, 29.8).
                // The fractions keep target centres from lining up with source centres, so the
                // samples are real mixtures.
                const Affine m = Affine::translation(31.3f, 29.8f) * Affine{cs, sn, -sn, cs, 0, 0} *
                                 Affine::translation(-11.5f, -8.5f);
                Image target = solid(64, 64, kMarker);
                BlitParams params = placed(m, Filter::Bilinear);
                params.blend = c.blend;
                blit(target, sprite, params);
                // The inverse mapping is worked out here in double precision from the matrix
                // entries, independently of the renderer's own way of stepping through the source.
                const double det = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) {
                        const double tx = x + 0.5 - m.tx, ty = y + 0.5 - m.ty;
                        const double u = (m.d * tx - m.c * ty) / det, v = (m.a * ty - m.b * tx) / det;
                        const double margin = std::min({u, sprite.width() - u, v, sprite.height() - v});
                        if (std::abs(margin) < 1e-3) continue; // too close to the edge to call
                        uint32_t sample = 0;
                        // Positions are passed in fixed point with 32 fraction bits, hence the
                        // factor 2^32: u = 1.5 becomes 6442450944. Only a single sample is
                        // requested.
                        pixel::sampleBilinear(window, std::llround(u * 4294967296.0),
                                              std::llround(v * 4294967296.0), 0, 0, 1, &sample);
                        const uint32_t marker = Image::pack(kMarker);
                        // Under the normal blend a transparent sample leaves the marker as it was,
                        // so skipping it changes nothing. Under copy it replaces the marker, so
                        // samples in the clear edge have to be written as well.
                        const uint32_t drawn =
                            c.blend == BlendFunc::copy() ? sample : pixel::NormalBlend{}(sample, marker);
                        const Color4B want = Image::unpack(margin > 0 ? drawn : marker);
                        const Color4B got = target.pixel(x, y);
                        // The bytes are promoted to int before the subtraction, so 3 - 4 gives -1
                        // and does not wrap to 255.
                        const auto near = [](uint8_t p, uint8_t q) { return std::abs(p - q) <= 1; };
                        ASSERT_TRUE(near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b) &&
                                    near(got.a, want.a))
                            << c.name << ", at " << x << "," << y << " turned " << degrees << ", scaled "
                            << scale << ": " << describe(got) << " vs " << describe(want);
                    }
            }
        }
    }
}

TEST(FillRect, CoversPixelsWhoseCentresAreInside) {
    struct Case {
        Rect rect;
        int x0, y0, x1, y1;
    };
    // The first rectangle runs from 0.6 to 1.6: it misses the centre at 0.5 and holds the one at
    // 1.5, so only column 1 is filled. A strip 0.4 wide holds no centre at all, and a negative
    // width covers nothing.
    const Case cases[] = {{{0.6f, 0, 1, 1}, 1, 0, 2, 1},  {{-3, -3, 5, 5}, 0, 0, 2, 2},
                          {{2, 2, 100, 100}, 2, 2, 4, 4}, {{0, 0, 0.4f, 4}, 0, 0, 0, 0},
                          {{10, 10, 2, 2}, 0, 0, 0, 0},   {{1, 1, -2, 2}, 0, 0, 0, 0}};
    const Color4B black{0, 0, 0, 255};
    for (const Case& c : cases) {
        Image target = solid(4, 4, kMarker);
        fillRect(target, c.rect, black, BlendFunc::normal());
        expectPixels(target, c.x0, c.y0, c.x1, c.y1, [&](int, int) { return black; });
    }
}

TEST(Blit, MaskKeepsOnlyWhereTheFirstPictureHadAlpha) {
    // Shape: left half opaque, right half transparent, one half-transparent column between.
    Image shape(5, 2);
    for (int y = 0; y < 2; ++y) {
        shape.setPixel(0, y, {255, 255, 255, 255});
        shape.setPixel(1, y, {255, 255, 255, 255});
        shape.setPixel(2, y, {128, 128, 128, 128});
    }
    // A new picture starts transparent, and copying the shape leaves the shape's alpha in the
    // target for the second blit to read.
    Image target(5, 2);
    BlitParams copy;
    copy.blend = BlendFunc::copy();
    blit(target, shape, copy);
    BlitParams mask;
    mask.blend = BlendFunc::maskByDestination();
    // The order matters: the destination's alpha scales the incoming picture, and the shape's own
    // colour drops out. In column 2 blue becomes 200 * 128 / 255 = 100.4, so 100, with alpha 128,
    // and where the shape had no alpha nothing remains.
    blit(target, solid(5, 2, {0, 0, 200, 255}), mask);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(target.pixel(0, y), (Color4B{0, 0, 200, 255}));
        EXPECT_EQ(target.pixel(1, y), (Color4B{0, 0, 200, 255}));
        EXPECT_EQ(target.pixel(2, y), (Color4B{0, 0, 100, 128}));
        EXPECT_EQ(target.pixel(3, y), Color4B{});
        EXPECT_EQ(target.pixel(4, y), Color4B{});
    }
}

} // namespace
} // namespace vt

namespace vt {
namespace {

// Rows that are one colour in part of the picture only, transparent rows, and detail elsewhere.
Image partlySolid(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For example, row 5 is transparent, row 3 is one colour from end to end, and row 4
            // turns to detail past the middle. The detail values wrap in the byte, which does no
            // harm, as they only have to vary.
            if (y % 5 == 0) continue; // transparent
            const bool detail = x > w / 2 && y % 3 != 0;
            image.setPixel(x, y,
                           detail ? Color4B{static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5), 60, 255}
                                  : Color4B{40, 80, 120, 200});
        }
    return image;
}

// Many small clip rectangles, as a burst of particles leaves them, tiling part of the target.
std::vector<PixelRect> scatteredTiles(const Image& target) {
    // Every second 8 x 8 square is taken, and odd rows of squares start 8 pixels further right. On
    // the 192 x 144 target this gives 18 rows of 12 tiles. The tiles never overlap, and the
    // intersection trims those at the edges of targets that are not a multiple of 8.
    std::vector<PixelRect> tiles;
    for (int y = 0; y < target.height(); y += 8)
        for (int x = (y / 8) % 2 * 8; x < target.width(); x += 16)
            tiles.push_back(PixelRect{x, y, x + 8, y + 8}.intersection(target.bounds()));
    return tiles;
}

// Large enough for the renderer to keep its scaled rows from the second drawing on.
TEST(Blit, PixelsDoNotDependOnTheClip) {
    const Image source = partlySolid(150, 117);
    forEachPlacing(
        {Affine{1.053f, 0, 0, 1, -3.4f, 2}, Affine{0.78f, 0, 0, 1, 10.3f, 4.5f},
         Affine{1.053f, 0, 0, -1, -2, 140.2f}, Affine{-1.3f, 0, 0, 1.2f, 190, -1}, Affine{1, 0, 0, 1, 5, 6},
         Affine{0.9f, 0.3f, -0.3f, 0.9f, 20, 3}},
        [&](const BlitParams& params, const std::string& about) {
            // Drawn without a clip, this is the reference for every pass below.
            Image whole = solid(192, 144, kMarker);
            blit(whole, source, params);
            // Drawn again, it must come out the same; the last pass's clip covers the picture
            // in four rectangles (drawn whole then), the others leave a checkerboard of holes.
            for (int pass = 0; pass < 4; ++pass) {
                Image clipped = solid(192, 144, kMarker);
                // The four rectangles of the last pass meet without overlapping. Parts of the
                // source have alpha 200, so a pixel drawn twice, or a seam left between
                // rectangles, would differ from `whole`.
                const std::vector<PixelRect> tiles =
                    pass < 3 ? scatteredTiles(clipped)
                             : std::vector<PixelRect>{
                                   {0, 0, 100, 70}, {100, 0, 192, 70}, {0, 70, 192, 100}, {0, 100, 192, 144}};
                clipped.setClip(tiles);
                blit(clipped, source, params);
                clipped.clearClip();
                for (int y = 0; y < clipped.height(); ++y)
                    for (int x = 0; x < clipped.width(); ++x) {
                        const bool inside = std::any_of(tiles.begin(), tiles.end(), [&](const PixelRect& t) {
                            return x >= t.x0 && x < t.x1 && y >= t.y0 && y < t.y1;
                        });
                        // Pixels in the holes must still hold the marker, so the clip has to bound
                        // the writing exactly and not merely suggest what to redraw.
                        ASSERT_EQ(clipped.pixel(x, y), inside ? whole.pixel(x, y) : kMarker)
                            << "at " << x << "," << y << " with " << about << ", pass " << pass;
                    }
            }
        });
}

} // namespace
} // namespace vt

namespace vt {
namespace {

constexpr int kCallsWidth = 36, kCallsHeight = 28;

// A blit as the renderer records it for a target of the test's size.
DrawCall callOf(const Image& image, const Affine& m, float opacity = 1,
                BlendFunc blend = BlendFunc::normal()) {
    BlitParams params = placed(m, Filter::Bilinear);
    params.modulate.a = opacity;
    params.blend = blend;
    Image target(kCallsWidth, kCallsHeight);
    // The recorder has to exist before the blit in order to catch it. If nothing was recorded,
    // `at(0)` throws, so a call that never happened cannot slip into a case.
    DrawRecorder recorder(target);
    blit(target, image, params);
    return recorder.calls.at(0);
}

// A call painted over wholly by a later one is left out; near misses of a cover are drawn. Either way
// the pixels are those of every call drawn in turn.
TEST(DrawCalls, LeaveOutOnlyWhatALaterCallPaintsOver) {
    const Image below = partlySolid(40, 30), opaque = solid(40, 30, {90, 120, 30, 255});
    Image holed = opaque;
    holed.setPixel(20, 15, {0, 0, 0, 0});
    // The 40 x 30 picture becomes 48 x 36 and runs from -3 to 45 and from -3 to 33, past every
    // side of the 36 x 28 target.
    const Affine over = Affine{1.2f, 0, 0, 1.2f, -3, -3};
    struct Case {
        const char* name;
        DrawCall cover;
        bool leavesOut;
    };
    // A cover must replace every pixel of the frame. Copying does so even when faded, as it
    // ignores what lies beneath. The cover shifted by -12.2 ends at 36 - 12.2 = 23.8 and leaves
    // rows 24 to 27 open. The one 27.4 high stops just above 27.5, the centre of the last row.
    const Case cases[] = {
        {"opaque, wider than the frame", callOf(opaque, over), true},
        {"opaque, rotated over the frame", callOf(opaque, Affine{1.4f, 0.2f, -0.2f, 1.4f, -4, -10}), true},
        {"copied, see-through", callOf(below, over, 0.5f, BlendFunc::copy()), true},
        {"opaque, edge to edge", callOf(opaque, Affine{36 / 40.0f, 0, 0, 28 / 30.0f, 0, 0}), true},
        {"opaque, one pixel short", callOf(opaque, Affine{1.2f, 0, 0, 1.2f, -3, -12.2f}), false},
        {"opaque, the last row's centre missed", callOf(opaque, Affine{36 / 40.0f, 0, 0, 27.4f / 30, 0, 0}),
         false},
        {"one transparent pixel", callOf(holed, over), false},
        {"faded", callOf(opaque, over, 0.99f), false},
        {"added", callOf(opaque, over, 1, BlendFunc::additive()), false},
    };
    for (const Case& c : cases) {
        // The calls are drawn in this order. The first is the one that may be dropped; the last is
        // small and faded, lies over the cover and must be drawn in every case.
        const std::vector<DrawCall> calls = {callOf(below, Affine{1.3f, 0, 0, 0.9f, 2, 1}), c.cover,
                                             callOf(below, Affine{0.5f, 0, 0, 0.5f, 3, 3}, 0.6f)};
        Image inTurn = solid(kCallsWidth, kCallsHeight, kMarker), together = inTurn;
        for (const DrawCall& call : calls)
            blit(inTurn, *call.image, call.params);
        {
            // Counts the calls that get through: two when the first is left out, otherwise all
            // three. The block ends the recorder's life before the next `drawCalls`, whose pixels
            // are the ones compared.
            DrawRecorder drawn(together);
            drawCalls(together, calls);
            EXPECT_EQ(drawn.calls.size(), c.leavesOut ? 2u : 3u) << c.name;
        }
        drawCalls(together, calls);
        for (int y = 0; y < inTurn.height(); ++y)
            for (int x = 0; x < inTurn.width(); ++x)
                ASSERT_EQ(together.pixel(x, y), inTurn.pixel(x, y)) << c.name << " at " << x << "," << y;
    }
}

} // namespace
} // namespace vt
