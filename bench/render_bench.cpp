// Milliseconds per frame for the renderer's typical loads, on one core.

#include "engine/render/Renderer.h"
#include "engine/render/ScaledRows.h"

#include "bench/BenchReport.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using vt::Affine;
using vt::BlitParams;
using vt::Image;

constexpr int kWidth = 1024, kHeight = 768;

// Builds colours already multiplied by alpha, since shade scales each channel by a. When opaque is
// false, alpha falls from 255 in the left column to 0 in the right one. With w = 100 and x = 50 it
// is 255 - 12750 / 99 = 127, and red becomes 50 * 127 / 255 = 24. The max keeps a one-pixel-wide
// image from dividing by zero.
Image gradient(int w, int h, bool opaque) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto a = static_cast<uint8_t>(opaque ? 255 : 255 - (x * 255 / std::max(1, w - 1)));
            const auto shade = [a](int v) { return static_cast<uint8_t>(v % 256 * a / 255); };
            image.setPixel(x, y, {shade(x), shade(y), shade(x + y), a});
        }
    }
    return image;
}

// Like a piece of art: an opaque rounded body with a soft edge, transparent corners.
Image roundedSprite(int size) {
    Image image = gradient(size, size, true);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measures how far the pixel's centre lies inside the circle, clamped to one pixel of
            // falloff. For size 100, pixel (0, 50) is about 49.5 from the middle, so edge is about
            // 0.5 and its alpha becomes 127. The corner (0, 0) is about 70 away and clamps to 0.
            const float edge = std::clamp(r - std::hypot(x + 0.5f - r, y + 0.5f - r), 0.0f, 1.0f);
            const vt::Color4B c = image.pixel(x, y);
            const auto scale = [edge](uint8_t v) { return static_cast<uint8_t>(std::lround(v * edge)); };
            // Colour and alpha shrink by the same factor, so the pixel stays multiplied by its
            // alpha.
            image.setPixel(x, y, {scale(c.r), scale(c.g), scale(c.b), scale(c.a)});
        }
    }
    return image;
}

// A soft round dot, like a particle picture.
Image dot(int size) {
    Image image(size, size);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            // Alpha falls in a straight line from the middle to the rim. The max is needed for the
            // corners, where d exceeds 1 and the cast would get a negative number.
            const auto a = static_cast<uint8_t>(std::lround(std::max(0.0f, 1 - d) * 255));
            // The same value in all four channels is white already multiplied by its alpha, which
            // lets modulate give the particle its colour.
            image.setPixel(x, y, {a, a, a, a});
        }
    }
    return image;
}

// Places a w by h picture with its middle on (x, y). The product reads from right to left: the
// middle moves to the origin, the picture turns and scales there, then it travels to its place.
// Without the first shift it would swing around its corner.
Affine spriteAt(float x, float y, float degrees, float scale, float w, float h) {
    const float rad = degrees * 3.14159265f / 180;
    const float c = std::cos(rad) * scale, s = std::sin(rad) * scale;
    return Affine::translation(x, y) * Affine{c, s, -s, c, 0, 0} * Affine::translation(-w / 2, -h / 2);
}

} // namespace

int main() {
    // Every load draws into this one image and nothing wipes it in between, so a blit blends over
    // what earlier loads left. Clip rectangles persist too, so a load that sets them has to be
    // followed by clearClip.
    Image target(kWidth, kHeight);
    const Image background = gradient(kWidth, kHeight, true);
    const Image sprite = roundedSprite(100);
    const Image translucent = gradient(100, 100, false);
    const Image particle = dot(32);

    bench::report("", "full-screen opaque blit 1024x768", [&] {
        BlitParams p;
        vt::blit(target, background, p);
    });

    // The activities' loads: a widened backdrop and a squeezed popup, the first time they are drawn
    // (sampled) and again (the renderer's kept rows).
    const Image popup = roundedSprite(500);
    // 1024 columns become about 1078, hanging over the target by about 27 on each side, so the
    // full width stays covered.
    const auto widened = Affine::translation(-26.78f, 0) * Affine::scaling(1.053f, 1);
    // The factor is about 1.52, which turns the 500 columns into the 760 named in the label while
    // the height stays 500.
    const auto squeezed = Affine::translation(133.12f, 135) * Affine::scaling(0.624f * 1218 / 500, 1);
    // Memory for kept pictures is made ready as the game's quiet frames make it.
    const auto warmKept = [&] {
        // Each call passes 262,144, so the 200 calls pass 52,428,800 between them.
        for (int piece = 0; piece < 200; ++piece)
            vt::warmKeptPictures(target, size_t{256} << 10);
    };
    // The pass without kept rows comes first. Its clear sits inside the measured body, so each
    // drawing starts with an empty cache and the cost of clearing counts in the figure.
    for (const bool kept : {false, true}) {
        if (kept) warmKept();
        bench::report("", kept ? "  drawn again" : "backdrop 1.053x wide, first drawing", [&] {
            if (!kept) vt::pixel::scaledRowCache().clear();
            BlitParams p;
            p.sourceToTarget = widened;
            vt::blit(target, background, p);
        });
        bench::report("", kept ? "  drawn again" : "popup 500x500 to 760x500, first drawing", [&] {
            if (!kept) vt::pixel::scaledRowCache().clear();
            BlitParams p;
            p.sourceToTarget = squeezed;
            vt::blit(target, popup, p);
        });
    }

    // The finale's frames redraw half the frame in some seventy rectangles.
    std::vector<vt::PixelRect> scattered;
    for (int i = 0; i < 72; ++i) {
        // Nine columns 112 apart and eight rows 96 apart, with x nudged by 0, 8 or 16. For i = 10
        // this gives x = 112 + 8 = 120 and y = 96. A width of 96 plus the largest nudge is exactly
        // 112, so neighbours never overlap, and the last column ends by 1008, inside the target.
        // Together they cover 56% of the frame.
        const int x = i % 9 * 112 + (i * 7 % 3) * 8, y = i / 9 * 96;
        scattered.push_back({x, y, x + 96, y + 64});
    }
    // The clip stays on for the next two loads, which differ only in opacity.
    target.setClip(scattered);
    bench::report("", "backdrop drawn again into 72 rectangles", [&] {
        BlitParams p;
        p.sourceToTarget = widened;
        vt::blit(target, background, p);
    });
    bench::report("", "  the same at opacity 220", [&] {
        BlitParams p;
        p.sourceToTarget = widened;
        p.modulate.a = 220 / 255.0f;
        vt::blit(target, background, p);
    });
    target.clearClip();

    bench::report("", "full-screen opaque, bilinear 1.35x wide", [&] {
        BlitParams p;
        // The picture grows to about 1382 columns and hangs over by about 180 left and 178 right,
        // so only about 758 source columns are seen.
        p.sourceToTarget = Affine::translation(-180, 0) * Affine::scaling(1.35f, 1);
        vt::blit(target, background, p);
    });

    bench::report("", "  the same at opacity 180 (a dimmed backdrop)", [&] {
        BlitParams p;
        p.sourceToTarget = Affine::translation(-180, 0) * Affine::scaling(1.35f, 1);
        p.modulate.a = 180 / 255.0f;
        vt::blit(target, background, p);
    });

    bench::report("", "cross-fade: full-screen blit at half opacity", [&] {
        BlitParams p;
        p.modulate.a = 0.5f;
        p.filter = vt::Filter::Nearest;
        vt::blit(target, background, p);
    });

    // Spreads 100 pictures over a ten by ten grid with fixed arithmetic, so each run draws the
    // same scene. For i = 23 the middle is (345, 200), the angle 851 % 360 = 131 degrees and the
    // scale 1.1.
    const auto sprites = [&](const Image& picture) {
        for (int i = 0; i < 100; ++i) {
            BlitParams p;
            p.sourceToTarget =
                spriteAt(static_cast<float>(60 + (i % 10) * 95), static_cast<float>(60 + (i / 10) * 70),
                         static_cast<float>(i * 37 % 360), 0.8f + (i % 5) * 0.1f, 100, 100);
            vt::blit(target, picture, p);
        }
    };
    bench::report("", "100 sprites 100x100 rotated and scaled", [&] { sprites(sprite); });
    bench::report("", "  the same, every pixel half-transparent", [&] { sprites(translucent); });

    // The finale's burst: small stars turned every way, shrunk and fading, over a few dozen changed
    // rectangles.
    const Image star = roundedSprite(40);
    const auto stars = [&](bool tinted) {
        for (int i = 0; i < 200; ++i) {
            BlitParams p;
            p.sourceToTarget =
                spriteAt(static_cast<float>(40 + i * 67 % 940), static_cast<float>(40 + i * 41 % 690),
                         static_cast<float>(i * 23 % 360), 0.5f + (i % 5) * 0.1f, 40, 40);
            p.modulate.a = 0.3f + (i % 7) * 0.1f;
            // The right-hand side is built before the assignment, so the opacity set one line
            // above survives the new tint.
            if (tinted) p.modulate = {0.3f + (i % 3) * 0.3f, 1.0f - (i % 4) * 0.2f, 0.5f, p.modulate.a};
            vt::blit(target, star, p);
        }
    };
    bench::report("", "200 stars 40x40 rotated, shrunk, faded", [&] { stars(false); });
    target.setClip(scattered);
    bench::report("", "  the same tinted, into 72 rectangles", [&] { stars(true); });
    target.clearClip();

    bench::report("", "300 additive particles 32x32, tinted", [&] {
        for (int i = 0; i < 300; ++i) {
            BlitParams p;
            // Middles may fall on the border, so part of this load is cut off at the edge. The
            // first one sits at (0, 0) and shows only a quarter of itself.
            p.sourceToTarget =
                spriteAt(static_cast<float>(i * 53 % kWidth), static_cast<float>(i * 29 % kHeight),
                         static_cast<float>(i * 11 % 360), 0.5f + (i % 4) * 0.25f, 32, 32);
            p.blend = vt::BlendFunc::additive();
            p.modulate = {1.0f, 0.8f, 0.3f, 0.7f};
            vt::blit(target, particle, p);
        }
    });

    bench::report("", "fillRect full screen, half-transparent black", [&] {
        vt::fillRect(target, {0, 0, kWidth, kHeight}, {0, 0, 0, 128}, vt::BlendFunc::normal());
    });
    return 0;
}
