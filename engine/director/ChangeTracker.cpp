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

// How many leading calls of `after` are those of `before`.
size_t unchangedLead(const std::vector<DrawCall>& before, const std::vector<DrawCall>& after) {
    size_t n = 0;
    while (n < before.size() && n < after.size() && sameDrawCall(before[n], after[n]))
        ++n;
    return n;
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
    if (keepStill_)
        still =
            still_.follow(calls, continues ? unchangedLead(lastCalls_, calls) : 0, target, areaOf(changed_));
    stillTaken_ = changed_.empty() ? 0 : still;
    if (!changed_.empty()) {
        target.setClip(changed_);
        if (still > 0) still_.copyInto(target);
        drawCalls(target, calls, still, calls.size());
        target.clearClip();
    }
    lastCalls_ = std::move(calls);
    lastTarget_ = target.stamp();
    lastHeight_ = bounds.y1;
    valid_ = true;
    return changed_;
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
