/*
 * Copies the visible pixels of a sprite's picture into a second picture of the same size and blits
 * that with the timer's own colour and opacity. On each draw visiblePart compares a key of the
 * picture's stamp and the shape settings with the last one, and runs buildBar or buildRadial only
 * when they differ. Setters just change fields, so the rebuild waits for the next draw.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vt {

std::shared_ptr<ProgressTimer> ProgressTimer::create(std::shared_ptr<Sprite> sprite) {
    auto timer = std::make_shared<ProgressTimer>();
    timer->sprite_ = std::move(sprite);
    timer->anchor_ = {0.5f, 0.5f};
    if (timer->sprite_) timer->contentSize_ = timer->sprite_->contentSize();
    return timer;
}

void ProgressTimer::setPercentage(float p) {
    percent_ = std::clamp(p, 0.0f, 100.0f);
}

void ProgressTimer::buildBar(const Image& full, Image& part) const {
    const float w = static_cast<float>(full.width());
    const float h = static_cast<float>(full.height());
    const float t = percent_ / 100.0f;
    // Visible rectangle in texture pixels (y down), growing from the midpoint along the rate.
    const float visW = w * (1 - rate_.x * (1 - t));
    const float visH = h * (1 - rate_.y * (1 - t));
    // The hidden remainder is split by the midpoint. Width 200, rate 1 and 25 percent give visW
    // 50; midpoint 0.5 then puts x0 at 75, so columns 75 to 124 are copied. A rate of 0 shows the
    // axis in full at any percentage.
    const float x0 = (w - visW) * midpoint_.x;
    const float yUp0 = (h - visH) * midpoint_.y;
    for (int y = 0; y < full.height(); ++y) {
        // The midpoint counts upwards but rows run down, so the pixel's centre is measured from
        // the bottom: row 0 of 10 lies at 9.5.
        const float yUp = h - (static_cast<float>(y) + 0.5f);
        if (yUp < yUp0 || yUp > yUp0 + visH) continue;
        uint32_t* out = part.row(y);
        const uint32_t* in = full.row(y);
        for (int x = 0; x < full.width(); ++x) {
            const float xc = static_cast<float>(x) + 0.5f;
            if (xc >= x0 && xc <= x0 + visW) out[x] = in[x];
        }
    }
}

void ProgressTimer::buildRadial(const Image& full, Image& part) const {
    // Clockwise sweep from twelve o'clock around the midpoint.
    const float w = static_cast<float>(full.width());
    const float h = static_cast<float>(full.height());
    const float cx = midpoint_.x * w, cyUp = midpoint_.y * h;
    const float limit = percent_ / 100.0f * 2 * std::numbers::pi_v<float>;
    for (int y = 0; y < full.height(); ++y) {
        uint32_t* out = part.row(y);
        const uint32_t* in = full.row(y);
        for (int x = 0; x < full.width(); ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = h - (static_cast<float>(y) + 0.5f) - cyUp;
            // With dx first, the angle is 0 straight up and grows clockwise: right is pi/2, left
            // is -pi/2, which the next line turns into 3pi/2. At 25 percent the limit is pi/2, the
            // upper right quarter.
            float angle = std::atan2(dx, dy);
            if (angle < 0) angle += 2 * std::numbers::pi_v<float>;
            if (angle <= limit) out[x] = in[x];
        }
    }
}

const Image& ProgressTimer::visiblePart() {
    const Image& full = sprite_->texture()->image;
    const PartKey key{full.stamp(), type_, midpoint_, rate_, percent_};
    if (hasPart_ && key == partKey_) return part_;
    // A new image each time, because the builders write only visible pixels and would leave old
    // ones standing when the percentage falls.
    Image part(full.width(), full.height());
    if (type_ == Type::Bar)
        buildBar(full, part);
    else
        buildRadial(full, part);
    part_ = std::move(part);
    partKey_ = key;
    hasPart_ = true;
    return part_;
}

void ProgressTimer::draw(Image& target, const Affine& nodeToTarget) {
    // visiblePart uses the sprite and texture unchecked, so they are tested here. Zero percent
    // must stop here too: the radial test is inclusive and would still copy pixels exactly above
    // the midpoint.
    if (!sprite_ || !sprite_->texture() || percent_ <= 0) return;
    const Image& part = visiblePart();
    BlitParams params;
    params.sourceToTarget = nodeToTarget * Affine{1, 0, 0, -1, 0, static_cast<float>(part.height())};
    params.modulate = {color_.r / 255.0f, color_.g / 255.0f, color_.b / 255.0f, opacity_ / 255.0f};
    params.filter = sprite_->texture()->filter;
    blit(target, part, params);
}

} // namespace vt
