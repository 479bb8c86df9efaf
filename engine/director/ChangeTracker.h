#pragma once
// Keeps one picture of a scene up to date by redrawing only the rectangles whose drawing calls changed.

#include "engine/director/StillPart.h"
#include "engine/render/Renderer.h"

#include <climits>
#include <vector>

namespace vt {

class Node;

// The drawing calls of `scene` over `background` as they would go into `target`, which is left as it
// was; pictures drawn into on the way (render textures) are drawn for real.
std::vector<DrawCall> recordScene(Node& scene, const Affine& toTarget, Image& target, Color4B background);

class ChangeTracker {
  public:
    // With `keepStillPart`, a picture of the scene's still part is kept to redraw changed rectangles
    // from (a frame's worth of memory).
    explicit ChangeTracker(bool keepStillPart = false) : keepStill_(keepStillPart) {}
    // Draws `scene` over `background` into `target` where it changed since the last call (all of it
    // when `target` was drawn into elsewhere); returns the rectangles redrawn. A picture not drawn yet
    // is drawn `rowsAtMost` rows a call, from the top, its rows drawn already kept up to date meanwhile.
    const std::vector<PixelRect>& update(Node& scene, const Affine& toTarget, Image& target,
                                         Color4B background, int rowsAtMost = INT_MAX);
    // How many leading calls the last update took from the still part's picture (0: none).
    size_t stillCallsTaken() const { return stillTaken_; }
    // True when the last update left all of its target drawn.
    bool whole() const { return valid_ && drawnRows_ >= lastHeight_; }
    void forget() {
        valid_ = false;
        still_.forget();
    }
    // Takes over what `other` drew into `drawn`, copying those pixels into `target`, so that the next
    // update there redraws only what changed since (nothing is taken when `drawn` was drawn elsewhere).
    void takeOver(ChangeTracker& other, const Image& drawn, Image& target);

  private:
    static constexpr int kSweepRows = 32;
    void sweep(const std::vector<DrawCall>& calls, Image& target, bool continues);

    std::vector<DrawCall> lastCalls_;
    ImageStamp lastTarget_;
    bool valid_ = false;
    int drawnRows_ = 0, lastHeight_ = 0; // rows [0, drawnRows_) of the target are drawn
    std::vector<PixelRect> changed_;
    bool keepStill_ = false;
    size_t stillTaken_ = 0;
    int sweptRows_ = 0; // rows drawn again since the last big change
    StillPart still_;
};

} // namespace vt
