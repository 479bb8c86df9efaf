#pragma once
// Design-frame helpers: every position and full-screen scale goes through these.

#include "app/GameState.h"
#include "engine/core/Geometry.h"
#include "engine/director/Director.h"
#include "engine/render/TextOutline.h"
#include "engine/scene/Node.h"

namespace game {

inline float designScaleX() {
    const vt::Size s = vt::Director::instance().winSize();
    return s.height > s.width ? s.width / 768.0f : s.width / 1024.0f;
}
inline float designScaleY() {
    const vt::Size s = vt::Director::instance().winSize();
    return s.width > s.height ? s.height / 768.0f : s.height / 1024.0f;
}
inline vt::Vec2 designPoint(float x, float y) {
    return {x * designScaleX(), y * designScaleY()};
}
inline constexpr vt::Vec2 parkingPoint{1e8f, 1e8f};

// The activities' wide layout: the layer moves right by a shift in design units and is squeezed across;
// full-screen pictures are widened again so that they still fill the window.
inline constexpr float kWideShift = 113;
inline constexpr float kWideSqueeze = 0.78f;
inline constexpr float kWideFill = 1.35f;

template <class Nodes> void applyWideLayout(vt::Node& layer, float shift, const Nodes& fullScreen) {
    layer.setPositionX(layer.positionX() + shift * designScaleX());
    layer.setScaleX(layer.scaleX() * kWideSqueeze);
    for (vt::Node* node : fullScreen)
        node->setScaleX(node->scaleX() * kWideFill);
}

// Light text on screen wears this halo of the art's outline colour, thick enough to stay a band
// around every letter also where the activities' wide layout squeezes it across.
inline constexpr vt::TextOutline kLabelOutline{4.0f, {91, 58, 41, 255}};

// Buttons and icons of the menus: Scale_XY across, design scale upright.
inline float buttonScaleX() {
    return designScaleX() * Scale_XY;
}
inline float buttonScaleY() {
    return designScaleY();
}

} // namespace game
