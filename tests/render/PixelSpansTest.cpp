// The span kernels against the one-pixel arithmetic they speed up, on random pixels, with and without
// the AVX2 kernels.

#include "engine/render/PixelSpans.h"

#include "engine/render/BilinearSamples.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace vt::pixel {
namespace {

// Runs of transparent, opaque, premultiplied and arbitrary pixels, so every shortcut gets both outcomes.
std::vector<uint32_t> randomPixels(std::mt19937& rng, int count) {
    std::vector<uint32_t> pixels(static_cast<size_t>(count));
    // The kind carries over from pixel to pixel and is redrawn one time in six, possibly to the
    // same value, so runs average about eight pixels: long enough to fill whole vectors with one
    // kind, while others hold a mixture.
    int kind = 0;
    for (int i = 0; i < count; ++i) {
        if (rng() % 6 == 0) kind = static_cast<int>(rng() % 4);
        const uint32_t a = rng() % 256;
        const auto upTo = [&](uint32_t limit) { return rng() % (limit + 1); };
        switch (kind) {
        case 0:
            pixels[i] = 0;
            break;
        case 1:
            pixels[i] = rng() | 0xFF000000u;
            break;
        case 2:
            // No colour channel exceeds alpha, as premultiplied pixels require. The + 1 in upTo
            // makes the limit itself reachable and keeps the remainder defined for alpha 0, where
            // it gives 0.
            pixels[i] = upTo(a) | upTo(a) << 8 | upTo(a) << 16 | a << 24;
            break;
        default:
            // Colour may exceed alpha here, so the kernels have to agree with the one-pixel
            // arithmetic on such pixels too.
            pixels[i] = rng();
        }
    }
    return pixels;
}

// Runs each TEST_P twice, the parameter saying whether the AVX2 kernels are switched on. The
// switch outlives a single test, so it is set before each one and turned back on after it.
class PixelSpans : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        if (GetParam() && !avx2::enabled()) GTEST_SKIP() << "no AVX2 on this processor";
        avx2::setEnabled(GetParam());
    }
    // SetUp takes a switched-off state for a missing processor feature, so leaving it off after a
    // false run would make the true runs skip.
    void TearDown() override { avx2::setEnabled(true); }

    // A new fixture is made for each test, so each starts from the same seed and a failure comes
    // back on the next run.
    std::mt19937 rng{7};
};

// Blends the same random pixels through the span functions and one by one, then compares the whole
// rows. Lengths 0 to 37 take in the empty span, spans shorter than a vector and leftovers: with
// eight pixels to a 256-bit vector, 37 is four vectors and five over.
template <class Modulator, class Blender>
void expectBlendsLikeOnePixel(std::mt19937& rng, Modulator modulate, Blender blend, const char* name) {
    for (int count = 0; count <= 37; ++count) {
        const std::vector<uint32_t> src = randomPixels(rng, count), dst = randomPixels(rng, count);
        // Blending writes over its destination, so each of the four results needs its own copy of
        // the same starting row.
        std::vector<uint32_t> spans = dst, solid = dst, expected = dst, expectedSolid = dst;
        blendSpan(spans.data(), src.data(), count, modulate, blend);
        // At count 0 there is no first pixel to read, and the colour goes unused.
        const uint32_t colour = src.empty() ? 0 : src[0];
        blendSolid(solid.data(), colour, count, modulate, blend);
        for (int i = 0; i < count; ++i) {
            expected[i] = blend(modulate(src[i]), expected[i]);
            expectedSolid[i] = blend(modulate(colour), expectedSolid[i]);
        }
        ASSERT_EQ(spans, expected) << name << ", " << count << " pixels";
        ASSERT_EQ(solid, expectedSolid) << name << ", solid " << std::hex << colour;
    }
}

// Tries one blend under each kind of modulation with fresh random values each round, since a
// kernel may treat modulation and blend as one combined step.
template <class Blender> void expectEveryModulation(std::mt19937& rng, Blender blend, const char* name) {
    for (int round = 0; round < 20; ++round) {
        const auto byte = [&rng] { return static_cast<uint32_t>(rng() % 256); };
        expectBlendsLikeOnePixel(rng, NoModulation{}, blend, name);
        expectBlendsLikeOnePixel(rng, OpacityModulation{byte()}, blend, name);
        expectBlendsLikeOnePixel(rng, TintModulation{byte(), byte(), byte(), byte()}, blend, name);
    }
}

TEST_P(PixelSpans, BlendSpansMatchOnePixelBlends) {
    expectEveryModulation(rng, NormalBlend{}, "normal");
    expectEveryModulation(rng, CopyBlend{}, "copy");
    expectEveryModulation(rng, MaskByDestinationBlend{}, "mask by destination");
    expectEveryModulation(rng, AdditiveBlend{}, "additive");
    // These factors read the alpha of both pixels, so mixing up source and destination would show.
    expectEveryModulation(rng, GenericBlend{BlendFactor::OneMinusDstAlpha, BlendFactor::SrcAlpha}, "general");
}

TEST_P(PixelSpans, RowAndColumnBlendsMatchOnePixelLerps) {
    for (int round = 0; round < 200; ++round) {
        const int count = static_cast<int>(rng() % 40);
        // One pixel more than count, because lerpColumns also reads the right neighbour: the
        // largest offset, count - 1, reaches index count.
        const std::vector<uint32_t> top = randomPixels(rng, count + 1), bottom = randomPixels(rng, count + 1);
        // The first ten rounds use weights 0 to 9 in turn, so weight 0, where the top row counts
        // alone, is certain to be tried.
        const auto fy = static_cast<uint32_t>(round < 10 ? round : rng() % 256);
        std::vector<uint32_t> rows(static_cast<size_t>(count));
        blendRows(top.data(), bottom.data(), fy, count, rows.data());
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(rows[i], lerpPixel(top[i], bottom[i], fy)) << "fy " << fy << " at " << i;

        std::vector<int32_t> offsets(static_cast<size_t>(count));
        std::vector<uint8_t> fx(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            // Offsets come in no order and may repeat. A count of 0 never gets to this remainder,
            // as the loop does not run.
            offsets[i] = static_cast<int32_t>(rng() % static_cast<uint32_t>(count));
            fx[i] = static_cast<uint8_t>(rng());
        }
        std::vector<uint32_t> lerped(static_cast<size_t>(count));
        lerpColumns(top.data(), offsets.data(), fx.data(), count, lerped.data());
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(lerped[i], bilinear2(top[offsets[i]], top[offsets[i] + 1], fx[i])) << "at " << i;
    }
}

TEST_P(PixelSpans, BilinearSamplesMatchClampedOnePixelSamples) {
    // Positions run across the window edges, so clamped and whole 2x2 blocks both occur.
    const std::vector<uint32_t> picture = randomPixels(rng, 13 * 11);
    // Columns 2 to 11 and rows 1 to 9 of a picture 13 wide and 11 high. The pixels around the
    // window are random as well, so reading them instead of clamping gives a wrong sample.
    const SourceWindow window{picture.data(), 13, 2, 1, 12, 10};
    // Positions are fixed point with 32 fraction bits: 1.5 becomes 3 << 31.
    const auto fixed = [](double v) { return static_cast<int64_t>(v * 4294967296.0); };
    for (int round = 0; round < 500; ++round) {
        const auto uniform = [this](double lo, double hi) {
            return std::uniform_real_distribution<double>(lo, hi)(rng);
        };
        const int64_t u = fixed(uniform(0, 14)), v = fixed(uniform(0, 12));
        // Every third round has dv 0, so the samples stay in one row of the picture, as for an
        // unrotated sprite.
        const int64_t du = fixed(uniform(-1.5, 1.5)), dv = fixed(uniform(-1, 1) * (round % 3 == 0 ? 0 : 1));
        const int count = static_cast<int>(rng() % 30);
        std::vector<uint32_t> samples(static_cast<size_t>(count));
        sampleBilinear(window, u, v, du, dv, count, samples.data());
        for (int i = 0; i < count; ++i) {
            // Pixel centres lie at halves, so half a pixel comes off first. At u = 3.25 this
            // leaves 2.75: columns 2 and 3 are mixed, with weight 0.75 * 256 = 192 towards column
            // 3.
            const int64_t su = u + du * i - (int64_t{1} << 31), sv = v + dv * i - (int64_t{1} << 31);
            // The shift rounds down, also below zero: -0.25 gives column -1 with weight 192, where
            // a division would give column 0.
            const int x = static_cast<int>(su >> 32), y = static_cast<int>(sv >> 32);
            const auto wx = static_cast<uint32_t>(su >> 24) & 0xFF,
                       wy = static_cast<uint32_t>(sv >> 24) & 0xFF;
            const uint32_t want = bilinear4(window.at(x, y), window.at(x + 1, y), window.at(x, y + 1),
                                            window.at(x + 1, y + 1), wx, wy);
            ASSERT_EQ(samples[i], want) << "sample " << i << " of round " << round;
        }
    }
}

// What lets a rotated sprite with a clear edge skip the samples reaching past it: they are all 0; the
// ones inside are blended without a buffer.
TEST_P(PixelSpans, SamplesReachingPastAClearEdgeAreTransparent) {
    std::vector<uint32_t> picture = randomPixels(rng, 13 * 11);
    // The window points into the vector's storage, so the edge can be changed through picture
    // afterwards, as long as the vector is never resized.
    const SourceWindow window{picture.data(), 13, 2, 1, 12, 10};
    for (int y = window.y0; y < window.y1; ++y)
        for (int x = window.x0; x < window.x1; ++x)
            if (x == window.x0 || y == window.y0 || x == window.x1 - 1 || y == window.y1 - 1)
                picture[static_cast<size_t>(y * 13 + x)] = 0;
    ASSERT_TRUE(edgesClear(window));
    const auto fixed = [](double v) { return static_cast<int64_t>(v * 4294967296.0); };
    for (int round = 0; round < 500; ++round) {
        const auto uniform = [this](double lo, double hi) {
            return std::uniform_real_distribution<double>(lo, hi)(rng);
        };
        const int64_t u = fixed(uniform(0, 14)), v = fixed(uniform(0, 12));
        // Zero steps are forced now and then, and both at once every 35th round, when all samples
        // sit on one point and are inside together or not at all.
        const int64_t du = round % 7 == 0 ? 0 : fixed(uniform(-1.5, 1.5));
        const int64_t dv = round % 5 == 0 ? 0 : fixed(uniform(-1, 1));
        const int count = 1 + static_cast<int>(rng() % 30);
        std::vector<uint32_t> samples(static_cast<size_t>(count));
        sampleBilinear(window, u, v, du, dv, count, samples.data());
        int first = 0, last = 0;
        // Positions move in a straight line and the inside is a rectangle, so the inside samples
        // form one unbroken run, first up to but not including last. It may be empty.
        ASSERT_TRUE(insideSamples(window, u, v, du, dv, count, first, last));
        for (int i = 0; i < count; ++i) {
            const int64_t su = u + du * i - (int64_t{1} << 31), sv = v + dv * i - (int64_t{1} << 31);
            const int x = static_cast<int>(su >> 32), y = static_cast<int>(sv >> 32);
            const bool blockInside =
                x >= window.x0 && x + 1 < window.x1 && y >= window.y0 && y + 1 < window.y1;
            ASSERT_EQ(i >= first && i < last, blockInside) << "sample " << i << " of round " << round;
            // Clamping moves an outside block onto the cleared ring in at least one axis: columns
            // 11 and 12 both read column 11, which is 0.
            if (!blockInside) {
                ASSERT_EQ(samples[i], 0u) << "sample " << i << " of round " << round;
            }
        }
        // The run blended straight from the picture, as its samples would be.
        const std::vector<uint32_t> dst = randomPixels(rng, last - first);
        const auto byte = [this] { return static_cast<uint32_t>(rng() % 256); };
        const TintModulation tint{byte(), byte(), byte(), byte()};
        const auto expectBlended = [&](auto blend, const char* name) {
            std::vector<uint32_t> fused = dst, expected = dst;
            // The start is moved on by first steps, so pixel 0 of the buffer belongs to sample
            // first; the expected row below is shifted the same way.
            bilinear::InsideRows(window, du, dv, tint, blend)
                .draw(fused.data(), u + du * first, v + dv * first, last - first);
            for (int i = first; i < last; ++i)
                expected[i - first] = blend(tint(samples[i]), expected[i - first]);
            ASSERT_EQ(fused, expected) << name << ", round " << round;
        };
        expectBlended(NormalBlend{}, "normal");
        expectBlended(AdditiveBlend{}, "additive");
        expectBlended(CopyBlend{}, "copied");
    }
    // One pixel on each side of the window: top row 1, bottom row 9, left column 2 and right
    // column 11.
    for (const size_t edgePixel :
         {size_t{1 * 13 + 5}, size_t{9 * 13 + 5}, size_t{4 * 13 + 2}, size_t{4 * 13 + 11}}) {
        // Alpha 1 without colour is nearly invisible but still not clear. It is set back to 0
        // afterwards, so each turn tests one side alone.
        picture[edgePixel] = 0x01000000u;
        EXPECT_FALSE(edgesClear(window)) << "edge pixel " << edgePixel;
        picture[edgePixel] = 0;
    }
}

TEST(PixelSpans, AllEqualFindsAnyDifferentPixel) {
    for (int count = 1; count <= 40; ++count) {
        std::vector<uint32_t> row(static_cast<size_t>(count), 0x80402010u);
        EXPECT_TRUE(allEqual(row.data(), count));
        for (int i = 0; i < count; ++i) {
            // Flips a single bit, a different one from pixel to pixel, so a difference in any
            // channel has to be noticed; the same flip below undoes it.
            row[i] ^= 1u << (i % 32);
            // A single pixel has nothing to differ from, so a row of one stays equal whatever its
            // value.
            EXPECT_EQ(allEqual(row.data(), count), count == 1) << count << " pixels, changed " << i;
            row[i] ^= 1u << (i % 32);
        }
    }
}

TEST(PixelSpans, AllOpaqueFindsAnyPixelShortOfFullAlpha) {
    for (int count = 1; count <= 40; ++count) {
        std::vector<uint32_t> row(static_cast<size_t>(count), 0xFF102030u);
        EXPECT_TRUE(allOpaque(row.data(), count));
        for (int i = 0; i < count; ++i) {
            // Alpha 254 is the smallest step below opaque, and the colour stays the same, so only
            // an exact test of alpha finds it.
            row[i] = 0xFE102030u;
            EXPECT_FALSE(allOpaque(row.data(), count)) << count << " pixels, pixel " << i;
            row[i] = 0xFF102030u;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, PixelSpans, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Avx2" : "Sse2"; });

} // namespace
} // namespace vt::pixel
