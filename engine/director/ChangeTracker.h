#pragma once
// Keeps one picture of a scene up to date by redrawing only the rectangles whose drawing calls changed.

#include "engine/render/Renderer.h"

#include <vector>

namespace vt {

class Node;

// The drawing calls of `scene` over `background` as they would go into `target`, which is left as it
// was; pictures drawn into on the way (render textures) are drawn for real.
std::vector<DrawCall> recordScene(Node& scene, const Affine& toTarget, Image& target, Color4B background);

class ChangeTracker {
  public:
    // Draws `scene` over `background` into `target` where it changed since the last call (all of it
    // when `target` was drawn into elsewhere); returns the rectangles redrawn.
    const std::vector<PixelRect>& update(Node& scene, const Affine& toTarget, Image& target,
                                         Color4B background);
    void forget() { valid_ = false; }
    // Takes over what `other` drew into `drawn`, copying those pixels into `target`, so that the next
    // update there redraws only what changed since (nothing is taken when `drawn` was drawn elsewhere).
    void takeOver(ChangeTracker& other, const Image& drawn, Image& target);

  private:
    std::vector<DrawCall> lastCalls_;
    ImageStamp lastTarget_;
    bool valid_ = false;
    std::vector<PixelRect> changed_;
};

} // namespace vt
