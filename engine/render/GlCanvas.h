#pragma once
// The browser edition's GPU renderer: recorded drawing calls drawn with the page's WebGL context
// (WebGL 2, or WebGL 1 where that is missing). Pictures become textures (see GlTextureBook); pictures
// the engine draws into in software (render textures) are uploaded again, their changed rows only,
// whenever their stamp changes.

#include "engine/render/GlDrawList.h"
#include "engine/render/GlTextureBook.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vt {

class GlCanvas {
  public:
    // The page's WebGL context ready to draw, or none when the page has none (the software
    // renderer then draws) or it is switched off.
    static std::unique_ptr<GlCanvas> open();

    // 2 or 1.
    int version() const { return version_; }
    // True when the canvas no longer shows the last frame drawn (the context was lost and is back).
    bool lostFrame() const;
    // Draws `under` into the `width` x `height` canvas and, at `overOpacity` > 0, `over` drawn on its
    // own over it, as a cross-fade. `now` in seconds tells how long a texture went unused. False when
    // nothing could be drawn (a lost context).
    bool draw(const std::vector<DrawCall>& under, const std::vector<DrawCall>& over, float overOpacity,
              int width, int height, double now);

    const GlTextureBook& textures() const { return book_; }
    // Uploads made so far, and their bytes.
    uint64_t uploads() const { return uploadsMade_; }
    uint64_t uploadedBytes() const { return uploadedBytes_; }

    // How the frame just drawn compares with `reference` of the same size (for the tests).
    struct Match {
        double psnr = 0; // dB over r, g and b; 1000 when equal
        int largestDifference = 0;
        int farPixels = 0; // pixels with a channel more than 16 off
        PixelRect far;     // around them
    };
    Match compareWith(const Image& reference) const;

  private:
    explicit GlCanvas(int version) : version_(version) {}
    void upload(const std::vector<DrawCall>& calls, double now);

    int version_;
    int generation_ = 0;
    GlTextureBook book_;
    GlDrawList list_;
    std::vector<GlTextureBook::Upload> uploads_;
    std::vector<uint64_t> gone_;
    uint64_t uploadsMade_ = 0, uploadedBytes_ = 0;
};

} // namespace vt
