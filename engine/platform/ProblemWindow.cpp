/*
 * Paints a card of fixed size in memory and shows it in a window of the same size, so the picture
 * is normally shown unscaled. The text goes to stderr before the window is tried, so it is said
 * even without a display. After that one loop presents, waits and polls until an event or a stop
 * signal ends it.
 */
#include "engine/platform/ProblemWindow.h"

#include "engine/assets/Font.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/SdlWindow.h"
#include "engine/platform/StopSignals.h"

#include <cstdio>

namespace vt {

namespace {

constexpr int kWidth = 840, kHeight = 480, kMargin = 56;
constexpr uint32_t kPaper = 0xFFE8F4FF;  // warm cream; packed as the renderer packs (0xAABBGGRR)
constexpr uint32_t kInk = 0xFF1E2A4A;    // the dark warm brown of the outlines
constexpr uint32_t kBorder = 0xFF1C9CFF; // the orange of the game's buttons

uint32_t channel(uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xff;
}

// `ink` over `paper` by the coverage `alpha` of the text.
uint32_t blend(uint32_t paper, uint32_t ink, uint32_t alpha) {
    // Each channel is weighted and rounded: for the lowest one, ink 74 over paper 255 at alpha 128
    // gives (74 * 128 + 255 * 127 + 127) / 255 = 164. Alpha 0 leaves the paper and 255 gives the
    // pure ink.
    uint32_t out = 0xff000000;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((channel(ink, shift) * alpha + channel(paper, shift) * (255 - alpha) + 127) / 255) << shift;
    return out;
}

void drawText(Image& target, const std::string& text, float size, int top) {
    // No font is asked for by name: the system's own is used, assets or not.
    log::setQuiet(true);
    const Image glyphs =
        renderText(text, {"", size, TextAlign::Left, {static_cast<float>(kWidth - 2 * kMargin), 0}});
    log::setQuiet(false);
    // Rows stop before 452 (480 - 28), above the border that begins at 464, so a text that is too
    // long is cut at the bottom instead of running over the edge.
    for (int y = 0; y < glyphs.height() && top + y < kHeight - kMargin / 2; ++y) {
        uint32_t* row = target.row(top + y);
        const uint32_t* source = glyphs.row(y);
        for (int x = 0; x < glyphs.width() && kMargin + x < kWidth; ++x)
            row[kMargin + x] = blend(row[kMargin + x], kInk, source[x] >> 24);
    }
}

} // namespace

Image problemPicture(const std::string& title, const std::string& text) {
    Image picture(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        uint32_t* row = picture.row(y);
        for (int x = 0; x < kWidth; ++x) {
            const bool edge = x < 16 || y < 16 || x >= kWidth - 16 || y >= kHeight - 16;
            row[x] = edge ? kBorder : kPaper;
        }
    }
    drawText(picture, title, 44, kMargin - 8);
    drawText(picture, text, 26, kMargin + 90);
    return picture;
}

bool showProblemWindow(const Application& app, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n%s\n", app.programName().c_str(), problem.c_str(),
                 app.missingAssetsAdvice().c_str());
    const std::string title = app.displayName() + " cannot start";
    SdlWindow window;
    std::string error;
    SdlWindow::setWindowClass(app.windowClass());
    if (!window.open(title, kWidth, kHeight, &error)) return false;
    installStopSignals();
    const Image picture = problemPicture(title, problem + "\n\n" + app.missingAssetsAdvice() +
                                                    "\n\nClick here or press Escape to close.");
    // The same picture is presented on every pass, which also repaints a window that was covered
    // or resized. The short wait bounds how long a stop signal goes unnoticed when no event
    // arrives.
    for (bool done = false; !done && !stopSignalled();) {
        window.present(picture);
        window.waitForEvents(0.25);
        for (const InputEvent& e : window.pollEvents())
            done = done || e.kind == InputEvent::TouchUp || e.kind == InputEvent::BackKey ||
                   e.kind == InputEvent::Quit;
    }
    window.close();
    return true;
}

} // namespace vt
