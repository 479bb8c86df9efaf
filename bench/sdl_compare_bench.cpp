// The same loads as render_bench, drawn by SDL2's own software renderer, for comparison.

#include "bench/BenchReport.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The caller owns the surface and has to free it. Colours are not multiplied by alpha: outside the
// circle only alpha drops to 0, which gives a hard rim.
SDL_Surface* makeSurface(int w, int h, bool round) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    const float r = static_cast<float>(w) / 2;
    for (int y = 0; y < h; ++y) {
        // The pitch counts bytes and may include padding, so the row is found in bytes before the
        // cast to pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            const bool inside = !round || std::hypot(x + 0.5f - r, y + 0.5f - r) < r;
            const Uint8 a = inside ? 255 : 0;
            row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(x % 256), static_cast<Uint8>(y % 256),
                                 static_cast<Uint8>((x + y) % 256), a);
        }
    }
    return s;
}

} // namespace

int main() {
    // SDL reads this hint when a texture is created, so it has to be set before the two textures
    // below.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    if (!renderer) {
        std::fprintf(stderr, "no SDL software renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* backgroundSurface = makeSurface(1024, 768, false);
    SDL_Surface* spriteSurface = makeSurface(100, 100, true);
    SDL_Texture* background = SDL_CreateTextureFromSurface(renderer, backgroundSurface);
    SDL_Texture* sprite = SDL_CreateTextureFromSurface(renderer, spriteSurface);
    SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);

    bench::report("SDL2 software: ", "full-screen opaque blit 1024x768",
                  [&] { SDL_RenderCopy(renderer, background, nullptr, nullptr); });
    bench::report("SDL2 software: ", "full-screen opaque, 1.35x wide", [&] {
        // 1382 is 1024 * 1.35 rounded down.
        const SDL_Rect wide{-180, 0, 1382, 768};
        SDL_RenderCopy(renderer, background, nullptr, &wide);
    });
    bench::report("SDL2 software: ", "100 sprites 100x100 rotated and scaled", [&] {
        for (int i = 0; i < 100; ++i) {
            // Sizes run from 80 to 120. The rectangle fixes the top left corner, so the middle
            // shifts with the size, and the null centre makes SDL turn the sprite around the
            // rectangle's middle.
            const int size = static_cast<int>(100 * (0.8f + (i % 5) * 0.1f));
            const SDL_Rect dst{10 + (i % 10) * 95, 10 + (i / 10) * 70, size, size};
            SDL_RenderCopyEx(renderer, sprite, nullptr, &dst, i * 37 % 360, nullptr, SDL_FLIP_NONE);
        }
    });
    // Textures go before their renderer, because destroying the renderer frees them as well. The
    // target goes last, since the renderer draws into it.
    SDL_DestroyTexture(sprite);
    SDL_DestroyTexture(background);
    SDL_FreeSurface(spriteSurface);
    SDL_FreeSurface(backgroundSurface);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    return 0;
}
