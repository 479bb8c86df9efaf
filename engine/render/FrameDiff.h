#pragma once
// Which pixels of a frame can differ between two lists of drawing calls made over the same background.

#include "engine/render/Renderer.h"

#include <vector>

namespace vt {

// Disjoint rectangles, on a grid of `tile` pixels, holding every pixel that `before` and `after` may
// draw differently: the boxes of the calls that are not common to both in the same order.
std::vector<PixelRect> changedRects(const std::vector<DrawCall>& before, const std::vector<DrawCall>& after,
                                    const PixelRect& frame, int tile = 32);

// The pixels `rects` cover, counting overlaps again (changed rectangles never overlap).
int areaOf(const std::vector<PixelRect>& rects);

// The tiles under `boxes`, merged into few disjoint rectangles inside `frame`.
std::vector<PixelRect> tileCover(const std::vector<PixelRect>& boxes, const PixelRect& frame, int tile);

} // namespace vt
