#include "engine/director/ChangeTracker.h"

#include "engine/render/FrameDiff.h"
#include "engine/render/PixelSpans.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace vt {

namespace {
// Past this share of the picture, one whole redraw costs less than many rectangles.
constexpr double kWholeShare = 0.6;

const std::vector<DrawCall> kNoCalls;

// The parts of `rects` outside `box`; the parts inside go to `inside`. All stay disjoint.
std::vector<PixelRect> cutOut(const std::vector<PixelRect>& rects, const PixelRect& box,
                              std::vector<PixelRect>& inside) {
    std::vector<PixelRect> outside;
    for (const PixelRect& r : rects) {
        if (!r.intersects(box)) {
            outside.push_back(r);
            continue;
        }
        const PixelRect middle = r.intersection(box);
        inside.push_back(middle);
        for (const PixelRect& piece :
             {PixelRect{r.x0, r.y0, r.x1, middle.y0}, PixelRect{r.x0, middle.y1, r.x1, r.y1},
              PixelRect{r.x0, middle.y0, middle.x0, middle.y1},
              PixelRect{middle.x1, middle.y0, r.x1, middle.y1}})
            if (!piece.empty()) outside.push_back(piece);
    }
    return outside;
}

// Draws calls [first, end) into `target` inside `rects` (nothing when there are none).
void drawInto(Image& target, std::vector<PixelRect> rects, const std::vector<DrawCall>& calls, size_t first) {
    if (rects.empty()) return;
    target.setClip(std::move(rects));
    drawCalls(target, calls, first, calls.size());
    target.clearClip();
}
} // namespace

std::vector<DrawCall> recordScene(Node& scene, const Affine& toTarget, Image& target, Color4B background) {
    DrawRecorder recorder(target);
    fillRect(target, {0, 0, static_cast<float>(target.width()), static_cast<float>(target.height())},
             background, BlendFunc::copy());
    scene.visit(target, toTarget);
    return std::move(recorder.calls);
}

const std::vector<PixelRect>& ChangeTracker::update(Node& scene, const Affine& toTarget, Image& target,
                                                    Color4B background, int rowsAtMost) {
    std::vector<DrawCall> calls = recordScene(scene, toTarget, target, background);
    // What an opaque cover hides is no change, and the background under it does not matter.
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(firstVisibleCall(calls, target)));
    changed_.clear();
    const PixelRect bounds = target.bounds();
    const bool continues = valid_ && target.stamp() == lastTarget_ && bounds.y1 == lastHeight_;
    if (!continues) drawnRows_ = 0;
    const PixelRect drawn{0, 0, bounds.x1, std::min(drawnRows_, bounds.y1)};
    if (!drawn.empty()) changed_ = changedRects(lastCalls_, calls, drawn);
    if (areaOf(changed_) > kWholeShare * drawn.area()) changed_.assign(1, drawn);
    if (drawn.y1 < bounds.y1) {
        const int next =
            static_cast<int>(std::min<int64_t>(bounds.y1, int64_t{drawn.y1} + std::max(rowsAtMost, 1)));
        if (!changed_.empty() && changed_.back() == drawn)
            changed_.back().y1 = next; // one rectangle rather than two touching
        else
            changed_.push_back({0, drawn.y1, bounds.x1, next});
        drawnRows_ = next;
    }
    size_t still = 0;
    if (keepStill_) still = still_.follow(calls, continues ? lastCalls_ : kNoCalls, target, areaOf(changed_));
    stillTaken_ = changed_.empty() ? 0 : still;
    if (still > 0) {
        // Where a call the still picture leaves out reaches, everything is drawn.
        std::vector<PixelRect> fromStill = changed_, whole;
        for (const size_t gap : still_.gaps())
            fromStill = cutOut(fromStill, calls[gap].box, whole);
        drawInto(target, std::move(whole), calls, 0);
        if (!fromStill.empty()) {
            target.setClip(std::move(fromStill));
            still_.copyInto(target);
            drawCalls(target, calls, still, calls.size());
            target.clearClip();
        }
    } else {
        drawInto(target, changed_, calls, 0);
    }
    if (keepStill_) sweep(calls, target, continues);
    lastCalls_ = std::move(calls);
    lastTarget_ = target.stamp();
    lastHeight_ = bounds.y1;
    valid_ = true;
    return changed_;
}

// In a quiet frame after a big change, a band of rows is drawn again as it was, unseen: what the change
// brought then has its kept rows made (from a picture's second drawing on) before a later change needs
// them all in one frame (a backdrop under a popup).
void ChangeTracker::sweep(const std::vector<DrawCall>& calls, Image& target, bool continues) {
    const int64_t area = target.bounds().area(), redrawn = areaOf(changed_);
    if (redrawn * 4 >= area) sweptRows_ = 0;
    if (!continues || !whole() || sweptRows_ >= target.height() || redrawn * 10 >= area) return;
    const PixelRect band{0, sweptRows_, target.width(), std::min(target.height(), sweptRows_ + kSweepRows)};
    std::vector<PixelRect> pieces{band}, drawnAlready;
    for (const PixelRect& r : changed_)
        pieces = cutOut(pieces, r, drawnAlready);
    drawInto(target, std::move(pieces), calls, 0);
    sweptRows_ = band.y1;
}

} // namespace vt

namespace vt {

void ChangeTracker::takeOver(ChangeTracker& other, const Image& drawn, Image& target) {
    valid_ = false;
    if (!other.whole() || drawn.stamp() != other.lastTarget_ || drawn.width() != target.width() ||
        drawn.height() != target.height())
        return;
    pixel::copyPixels(target.data(), drawn.data(),
                      static_cast<size_t>(drawn.width()) * static_cast<size_t>(drawn.height()));
    lastCalls_ = std::move(other.lastCalls_);
    still_.forget(); // of the calls it had
    lastTarget_ = target.stamp();
    drawnRows_ = lastHeight_ = target.height();
    valid_ = true;
    other.valid_ = false;
}

} // namespace vt
