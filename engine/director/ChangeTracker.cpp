#include "engine/director/ChangeTracker.h"

#include "engine/render/FrameDiff.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cstddef>

namespace vt {

namespace {
// Past this share of the picture, one whole redraw costs less than many rectangles.
constexpr double kWholeShare = 0.6;
} // namespace

std::vector<DrawCall> recordScene(Node& scene, const Affine& toTarget, Image& target, Color4B background) {
    DrawRecorder recorder(target);
    fillRect(target, {0, 0, static_cast<float>(target.width()), static_cast<float>(target.height())},
             background, BlendFunc::copy());
    scene.visit(target, toTarget);
    return std::move(recorder.calls);
}

const std::vector<PixelRect>& ChangeTracker::update(Node& scene, const Affine& toTarget, Image& target,
                                                    Color4B background) {
    std::vector<DrawCall> calls = recordScene(scene, toTarget, target, background);
    // What an opaque cover hides is no change, and the background under it does not matter.
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(firstVisibleCall(calls, target)));
    changed_.clear();
    if (valid_ && target.stamp() == lastTarget_)
        changed_ = changedRects(lastCalls_, calls, target.bounds());
    else
        changed_.push_back(target.bounds());
    int area = 0;
    for (const PixelRect& r : changed_)
        area += r.area();
    if (area > kWholeShare * target.bounds().area()) changed_.assign(1, target.bounds());
    if (!changed_.empty()) {
        target.setClip(changed_);
        drawCalls(target, calls);
        target.clearClip();
    }
    lastCalls_ = std::move(calls);
    lastTarget_ = target.stamp();
    valid_ = true;
    return changed_;
}

} // namespace vt

namespace vt {

void ChangeTracker::takeOver(ChangeTracker& other, const Image& drawn, Image& target) {
    valid_ = false;
    if (!other.valid_ || drawn.stamp() != other.lastTarget_ || drawn.width() != target.width() ||
        drawn.height() != target.height())
        return;
    std::copy_n(drawn.data(), static_cast<size_t>(drawn.width()) * static_cast<size_t>(drawn.height()),
                target.data());
    lastCalls_ = std::move(other.lastCalls_);
    lastTarget_ = target.stamp();
    valid_ = true;
    other.valid_ = false;
}

} // namespace vt
