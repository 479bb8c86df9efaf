/*
 * Sizes and centres the canvas in a viewport, then uses that same box to map viewport points to
 * design points.
 */
#include "engine/platform/WebCanvasFit.h"

#include <algorithm>
#include <cmath>

namespace vt {

CanvasFit WebCanvasFit::fit(float viewportWidth, float viewportHeight, float devicePixelRatio) {
    CanvasFit out;
    // The defaults returned here keep width and height nonzero for designPoint's divisions.
    if (!(viewportWidth >= 1) || !(viewportHeight >= 1)) return out; // also refuses NaN
    const float designAspect = kDesignWidth / kDesignHeight;
    const float aspect = viewportWidth / viewportHeight;
    // At least 1 whichever way the viewport is longer: 1920 x 1080 gives 1.333 and is filled,
    // while 844 x 390 gives 1.62 and becomes a 520 x 390 box with left at 162.
    const float stretch = std::max(aspect / designAspect, designAspect / aspect);
    out.width = viewportWidth;
    out.height = viewportHeight;
    if (stretch > kMostStretch) {
        const float scale = std::min(viewportWidth / kDesignWidth, viewportHeight / kDesignHeight);
        out.width = kDesignWidth * scale;
        out.height = kDesignHeight * scale;
        out.left = (viewportWidth - out.width) / 2;
        out.top = (viewportHeight - out.height) / 2;
    }
    // One density for both axes keeps the pixels square on screen; the cap bounds the renderer's work.
    float density = std::isfinite(devicePixelRatio) ? std::clamp(devicePixelRatio, 1.0f, 8.0f) : 1.0f;
    // A 1024 x 768 box at density 3 is held to 2, giving 2048 x 1536 pixels.
    density = std::min(
        {density, kDesignWidth * kMostDensity / out.width, kDesignHeight * kMostDensity / out.height});
    out.pixelWidth = std::max(1, static_cast<int>(std::lround(out.width * density)));
    out.pixelHeight = std::max(1, static_cast<int>(std::lround(out.height * density)));
    return out;
}

Vec2 WebCanvasFit::designPoint(const CanvasFit& fit, float clientX, float clientY) {
    // A coordinate that is not finite lands mid-frame, as clamp would let NaN through.
    const float nx = std::isfinite(clientX) ? (clientX - fit.left) / fit.width : 0.5f;
    const float ny = std::isfinite(clientY) ? (clientY - fit.top) / fit.height : 0.5f;
    return {std::clamp(nx, 0.0f, 1.0f) * kDesignWidth, (1.0f - std::clamp(ny, 0.0f, 1.0f)) * kDesignHeight};
}

bool WebCanvasFit::contains(const CanvasFit& fit, float clientX, float clientY) {
    return clientX >= fit.left && clientX <= fit.left + fit.width && clientY >= fit.top &&
           clientY <= fit.top + fit.height;
}

} // namespace vt
