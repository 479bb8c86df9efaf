#include "engine/director/StillPart.h"

#include "engine/render/PixelSpans.h"

#include <algorithm>

namespace vt {

void StillPart::forget() {
    calls_ = 0;
    drawnRows_ = 0;
    candidate_ = 0;
    steadyFrames_ = 0;
}

size_t StillPart::follow(const std::vector<DrawCall>& calls, size_t unchanged, const Image& target,
                         int redrawn) {
    if (calls_ > unchanged || picture_.width() != target.width() || picture_.height() != target.height())
        calls_ = drawnRows_ = 0; // something in it changed
    if (calls_ > 0 && drawnRows_ >= picture_.height()) return calls_;
    steadyFrames_ = unchanged == candidate_ ? steadyFrames_ + 1 : 1;
    candidate_ = unchanged;
    // Worth it when what changes lies above a still part and a good share of the frame is redrawn.
    const bool worth = candidate_ > 0 && candidate_ < calls.size() && steadyFrames_ >= kSteadyFrames &&
                       redrawn >= target.bounds().area() / 16;
    if (calls_ == 0 && !worth) return 0;
    if (!memory_.step(picture_, target.width(), target.height())) return 0;
    if (calls_ == 0) calls_ = candidate_;
    // A band of rows a frame, as an unclipped drawing of those calls would leave them.
    const int band = (picture_.height() + kBands - 1) / kBands;
    const PixelRect rows{0, drawnRows_, picture_.width(), std::min(picture_.height(), drawnRows_ + band)};
    picture_.setClip({rows});
    drawCalls(picture_, calls, 0, calls_);
    picture_.clearClip();
    drawnRows_ = rows.y1;
    return drawnRows_ >= picture_.height() ? calls_ : 0;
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
