#include "engine/director/StillPart.h"

#include "engine/render/PixelSpans.h"

#include <algorithm>

namespace vt {

void StillPart::forget() {
    calls_ = 0;
    gaps_.clear();
    drawnRows_ = 0;
    candidate_ = {};
    steadyFrames_ = 0;
}

// The leading calls as in the last frame but for a few small ones that changed, up to the last call
// that stayed the same; with no such calls allowed when they would reach too much of the frame.
StillPart::Layout StillPart::layoutOf(const std::vector<DrawCall>& calls, const std::vector<DrawCall>& last,
                                      const Image& target) {
    Layout layout;
    std::vector<size_t> changed;
    int64_t reach = 0;
    const size_t common = std::min(calls.size(), last.size());
    for (size_t i = 0; i < common; ++i) {
        if (sameDrawCall(calls[i], last[i])) {
            layout.calls = i + 1;
            continue;
        }
        reach += calls[i].box.area();
        if (changed.size() == kMostGaps || reach > target.bounds().area() / kGapsShare) break;
        changed.push_back(i);
    }
    for (const size_t i : changed)
        if (i < layout.calls) layout.gaps.push_back(i);
    return layout;
}

// True while every call the picture holds is as it was when drawn (followed frame by frame).
bool StillPart::stillHolds(const std::vector<DrawCall>& calls, const std::vector<DrawCall>& last) const {
    if (calls.size() < calls_ || last.size() < calls_) return false;
    auto gap = gaps_.begin();
    for (size_t i = 0; i < calls_; ++i) {
        if (gap != gaps_.end() && *gap == i) {
            ++gap;
            continue;
        }
        if (!sameDrawCall(calls[i], last[i])) return false;
    }
    return true;
}

size_t StillPart::follow(const std::vector<DrawCall>& calls, const std::vector<DrawCall>& last,
                         const Image& target, int redrawn) {
    if (calls_ > 0 && (picture_.width() != target.width() || picture_.height() != target.height() ||
                       !stillHolds(calls, last))) {
        calls_ = 0; // something in it changed
        gaps_.clear();
        drawnRows_ = 0;
    }
    if (calls_ > 0 && drawnRows_ >= picture_.height()) return calls_;
    const Layout layout = layoutOf(calls, last, target);
    steadyFrames_ = layout == candidate_ ? steadyFrames_ + 1 : 1;
    candidate_ = layout;
    // Worth it when what changes lies above a still part and a good share of the frame is redrawn.
    const bool worth = candidate_.calls > candidate_.gaps.size() && candidate_.calls < calls.size() &&
                       steadyFrames_ >= kSteadyFrames && redrawn >= target.bounds().area() / 16;
    if (calls_ == 0 && !worth) return 0;
    if (!memory_.step(picture_, target.width(), target.height())) return 0;
    if (calls_ == 0) {
        calls_ = candidate_.calls;
        gaps_ = candidate_.gaps;
    }
    drawBand(calls);
    return drawnRows_ >= picture_.height() ? calls_ : 0;
}

// A band of rows a frame, as an unclipped drawing of the calls, gaps left out, would leave them.
void StillPart::drawBand(const std::vector<DrawCall>& calls) {
    const int band = (picture_.height() + kBands - 1) / kBands;
    const PixelRect rows{0, drawnRows_, picture_.width(), std::min(picture_.height(), drawnRows_ + band)};
    picture_.setClip({rows});
    size_t from = 0;
    for (const size_t gap : gaps_) {
        drawCalls(picture_, calls, from, gap);
        from = gap + 1;
    }
    drawCalls(picture_, calls, from, calls_);
    picture_.clearClip();
    drawnRows_ = rows.y1;
}

void StillPart::copyInto(Image& target) const {
    const auto width = static_cast<size_t>(target.width());
    for (const PixelRect& r : target.clip()) {
        uint32_t* pixels = target.beginWrite(r);
        for (int y = r.y0; y < r.y1; ++y)
            pixel::copyPixels(pixels + static_cast<size_t>(y) * width + static_cast<size_t>(r.x0),
                              picture_.row(y) + r.x0, static_cast<size_t>(r.x1 - r.x0));
    }
}

} // namespace vt
