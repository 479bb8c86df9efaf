#pragma once
// Where the game's canvas sits in the browser's viewport and how a finger there becomes a design point.
// Screens near the design frame's 4:3 (tablets) are filled, each axis stretched on its own as the
// desktop window is; on screens much longer one way (phones) the frame keeps its shape, letterboxed.

#include "engine/core/Geometry.h"

namespace vt {

struct CanvasFit {
    // The canvas box in CSS pixels of the viewport.
    float left = 0, top = 0, width = 1024, height = 768;
    // The canvas's own pixels: the box at the screen's density, at most twice the design frame.
    int pixelWidth = 1024, pixelHeight = 768;
};

class WebCanvasFit {
  public:
    static constexpr float kDesignWidth = 1024;
    static constexpr float kDesignHeight = 768;
    // Up to this much stretch of one axis against the other the canvas fills the viewport.
    static constexpr float kMostStretch = 1.34f;
    static constexpr float kMostDensity = 2;

    static CanvasFit fit(float viewportWidth, float viewportHeight, float devicePixelRatio);
    // A viewport point (CSS pixels, y down) to the design frame (origin bottom-left, y up), held inside
    // the frame so that a finger on the letterbox band touches the nearest edge.
    static Vec2 designPoint(const CanvasFit& fit, float clientX, float clientY);
    // Whether a viewport point is on the canvas (a touch keeps reporting moves after it has left).
    static bool contains(const CanvasFit& fit, float clientX, float clientY);
};

} // namespace vt
