/*
 * Owns an off-screen surface with a software renderer and repeats recorded calls on it against the
 * clock. drawMs first gives each picture a texture, then times the drawing, which finds those
 * textures again in a cache. Calls without an image become filled rectangles, and the others
 * become scaled, turned copies. Creation can fail, so callers check ok() before drawing. The cache
 * grows with each new picture until forget empties it.
 */
#pragma once
// Replays recorded drawing calls with SDL2's own software renderer, to compare it with ours on the
// very same loads. Colours are taken as they are; only the work is compared, not the pixels.

#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace bench {

class SdlReplay {
  public:
    SdlReplay(int width, int height) {
        target_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        // The renderer is made only when the surface exists, so ok() can test the renderer alone
        // and still cover both.
        if (target_) renderer_ = SDL_CreateSoftwareRenderer(target_);
    }
    ~SdlReplay() {
        // Order matters: textures belong to the renderer, and the renderer draws into the surface,
        // so each goes before what it depends on.
        forget();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (target_) SDL_FreeSurface(target_);
    }
    SdlReplay(const SdlReplay&) = delete;
    SdlReplay& operator=(const SdlReplay&) = delete;
    bool ok() const { return renderer_ != nullptr; }

    // Milliseconds SDL takes for `calls`; their pictures are uploaded first, untimed.
    double drawMs(const std::vector<vt::DrawCall>& calls) {
        // After this pass, textureFor inside the timed loop is just a map lookup.
        for (const auto& call : calls)
            if (call.image) textureFor(call);
        const auto start = std::chrono::steady_clock::now();
        for (const auto& call : calls)
            draw(call);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    // Drops the uploaded pictures (between scenes, so memory stays bounded).
    void forget() {
        for (auto& [key, texture] : textures_)
            SDL_DestroyTexture(texture);
        textures_.clear();
    }

  private:
    using Key = std::pair<uint64_t, uint64_t>;

    SDL_Texture* textureFor(const vt::DrawCall& call) {
        // With the version in the key, a changed picture under the same id gets a fresh texture
        // instead of the stale one. The older texture stays until forget.
        const Key key{call.source.id, call.source.version};
        if (auto found = textures_.find(key); found != textures_.end()) return found->second;
        const vt::Image& image = *call.image;
        SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                                 image.width(), image.height());
        if (texture) SDL_UpdateTexture(texture, nullptr, image.data(), image.width() * 4);
        // A failed creation is stored as null too, so it is not tried again and draw skips the
        // picture.
        textures_[key] = texture;
        return texture;
    }

    static SDL_BlendMode blendMode(const vt::BlendFunc& blend) {
        if (blend == vt::BlendFunc::additive()) return SDL_BLENDMODE_ADD;
        if (blend == vt::BlendFunc::copy()) return SDL_BLENDMODE_NONE;
        if (blend == vt::BlendFunc::maskByDestination()) return SDL_BLENDMODE_MOD;
        // Blends without a match above are replayed as ordinary alpha blending.
        return SDL_BLENDMODE_BLEND;
    }

    // Clamping comes first so that values outside 0 to 1 cannot wrap around in the cast; 0.5
    // becomes 127.5 and rounds to 128.
    static Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

    void draw(const vt::DrawCall& call) {
        const vt::BlitParams& p = call.params;
        if (!call.image) {
            SDL_SetRenderDrawBlendMode(renderer_, blendMode(p.blend));
            SDL_SetRenderDrawColor(renderer_, call.fill.r, call.fill.g, call.fill.b, call.fill.a);
            // The box is given by its edges and SDL wants sizes: x0 = 10 and x1 = 30 make a width
            // of 20.
            const SDL_Rect r{call.box.x0, call.box.y0, call.box.x1 - call.box.x0, call.box.y1 - call.box.y0};
            SDL_RenderFillRect(renderer_, &r);
            return;
        }
        SDL_Texture* texture = textureFor(call);
        if (!texture) return;
        const vt::Image& image = *call.image;
        const vt::Rect src = p.sourceRect.isEmpty() ? vt::Rect(0, 0, static_cast<float>(image.width()),
                                                               static_cast<float>(image.height()))
                                                    : p.sourceRect;
        // Source pixels to target: scale along each axis, a turn, and a mirror when the map flips.
        const vt::Affine& m = p.sourceToTarget;
        // The lengths of the map's two axis vectors are the scales: a = 0, b = 2 gives sx = 2, and
        // the angle below is 90 degrees.
        const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
        const bool mirrored = m.determinant() < 0;
        const double degrees = std::atan2(m.b, m.a) * 180.0 / 3.14159265358979;
        // SDL turns the copy about the middle of dst when given no centre, so dst is built around
        // the point where the middle of the source lands.
        const vt::Vec2 centre = m.apply({src.midX(), src.midY()});
        const float w = sx * src.size.width, h = sy * src.size.height;
        const SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
        const SDL_Rect from{static_cast<int>(src.minX()), static_cast<int>(src.minY()),
                            static_cast<int>(src.size.width), static_cast<int>(src.size.height)};
        SDL_SetTextureBlendMode(texture, blendMode(p.blend));
        SDL_SetTextureColorMod(texture, byte(p.modulate.r), byte(p.modulate.g), byte(p.modulate.b));
        SDL_SetTextureAlphaMod(texture, byte(p.modulate.a));
        // The angle is taken from the x axis alone, so a mirrored map has to be made up for by
        // flipping the other axis, hence the vertical flip.
        SDL_RenderCopyExF(renderer_, texture, &from, &dst, degrees, nullptr,
                          mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    }

    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::map<Key, SDL_Texture*> textures_;
};

} // namespace bench
