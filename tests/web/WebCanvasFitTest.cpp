/*
 * Checks the web page's geometry and finger handling as plain calculations, with no browser.
 * WebCanvasFit::fit places the 1024 by 768 design in a viewport; its result is what designPoint
 * and contains need to turn a client position into a design point or judge whether it is on the
 * canvas. WebPointer is driven separately with a scripted run of events, and the finger events it
 * appends are compared with an expected list.
 */
#include "engine/platform/WebCanvasFit.h"
#include "engine/platform/WebPointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using vt::CanvasFit;
using vt::WebCanvasFit;

// The expected values are listed as left, top, width, height, then the width and height in pixels.
struct FitCase {
    const char* screen;
    float viewportWidth, viewportHeight, density;
    CanvasFit expected;
};

TEST(WebCanvasFit, StretchesOnTabletsAndLetterboxesOnPhones) {
    // On the phone the full height of 390 allows a width of 390 * 4 / 3 = 520, leaving (844 - 520)
    // / 2 = 162 on each side, and density 3 makes 1560 by 1170 pixels. Held upright, the width
    // decides: 768 * 3 / 4 = 576, with 224 above. The dense tablet would need 2560 by 1600 pixels
    // but is expected at 2048 by 1280, the same shape with fewer pixels. An empty viewport falls
    // back to the design size.
    const FitCase cases[] = {
        {"design size", 1024, 768, 1, {0, 0, 1024, 768, 1024, 768}},
        {"16:10 tablet, dense", 1280, 800, 2, {0, 0, 1280, 800, 2048, 1280}},
        {"16:9 tablet", 1334, 750, 1, {0, 0, 1334, 750, 1334, 750}},
        {"phone on its side", 844, 390, 3, {162, 0, 520, 390, 1560, 1170}},
        {"tablet held upright", 768, 1024, 1, {0, 224, 768, 576, 768, 576}},
        {"nothing to show on", 0, 0, 1, {0, 0, 1024, 768, 1024, 768}},
    };
    for (const FitCase& c : cases) {
        const CanvasFit fit = WebCanvasFit::fit(c.viewportWidth, c.viewportHeight, c.density);
        // Names the case in each failure message, since all cases share one test.
        SCOPED_TRACE(c.screen);
        EXPECT_NEAR(fit.left, c.expected.left, 0.5f);
        EXPECT_NEAR(fit.top, c.expected.top, 0.5f);
        EXPECT_NEAR(fit.width, c.expected.width, 0.5f);
        EXPECT_NEAR(fit.height, c.expected.height, 0.5f);
        EXPECT_NEAR(fit.pixelWidth, c.expected.pixelWidth, 1);
        EXPECT_NEAR(fit.pixelHeight, c.expected.pixelHeight, 1);
    }
}

struct PointCase {
    const char* where;
    float viewportWidth, viewportHeight, clientX, clientY, designX, designY;
};

TEST(WebCanvasFit, FingerBecomesDesignPoint) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Client y grows downwards and design y upwards. In the 1280 by 800 tablet case, (320, 600)
    // becomes 320 / 1280 * 1024 = 256 and (800 - 600) / 800 * 768 = 192. Points beyond the frame
    // are clamped to its nearest edge, each axis by itself: on the left band x is 0 while y still
    // follows the finger. A position that is not a number lands in the centre.
    const PointCase cases[] = {
        {"tablet centre", 1280, 800, 640, 400, 512, 384},
        {"tablet top right corner", 1280, 800, 1280, 0, 1024, 768},
        {"tablet, a quarter in from the bottom left", 1280, 800, 320, 600, 256, 192},
        {"phone, bottom left of the frame", 844, 390, 162, 390, 0, 0},
        {"phone centre", 844, 390, 422, 195, 512, 384},
        {"phone, on the left band", 844, 390, 10, 97.5f, 0, 576},
        {"phone, beyond the right edge", 844, 390, 900, 0, 1024, 768},
        {"upright tablet, above the frame", 768, 1024, 384, 100, 512, 768},
        {"not a number", 1280, 800, nan, nan, 512, 384},
    };
    for (const PointCase& c : cases) {
        const CanvasFit fit = WebCanvasFit::fit(c.viewportWidth, c.viewportHeight, 1);
        const vt::Vec2 p = WebCanvasFit::designPoint(fit, c.clientX, c.clientY);
        SCOPED_TRACE(c.where);
        EXPECT_NEAR(p.x, c.designX, 0.5f);
        EXPECT_NEAR(p.y, c.designY, 0.5f);
    }
}

TEST(WebCanvasFit, KnowsWhenAFingerHasLeftTheCanvas) {
    // The frame spans 162 to 682 across and 0 to 390 down. The bottom left corner counts as
    // inside, one unit below it does not.
    const CanvasFit phone = WebCanvasFit::fit(844, 390, 1);
    EXPECT_TRUE(WebCanvasFit::contains(phone, 422, 195));
    EXPECT_TRUE(WebCanvasFit::contains(phone, 162, 390));
    EXPECT_FALSE(WebCanvasFit::contains(phone, 150, 195)); // on the left band
    EXPECT_FALSE(WebCanvasFit::contains(phone, 700, 195)); // on the right band
    EXPECT_FALSE(WebCanvasFit::contains(phone, 422, 391));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Not a number is outside here, although designPoint maps it to the centre.
    EXPECT_FALSE(WebCanvasFit::contains(phone, nan, 195));
}

// Follows one pointer through three fingers. Thirteen calls leave seven events, because those of a
// finger that does not hold the pointer produce nothing.
TEST(WebPointer, OneFingerAtATimeAndLostFingersAreLifted) {
    using Phase = vt::WebPointer::Phase;
    using vt::FingerEvent;
    vt::WebPointer pointer;
    std::vector<FingerEvent> out;
    pointer.handle(Phase::Down, 1, {10, 10}, 0.0, out);
    pointer.handle(Phase::Down, 2, {50, 50}, 0.0, out); // a second finger is ignored
    pointer.handle(Phase::Move, 2, {60, 60}, 0.0, out);
    pointer.handle(Phase::Move, 1, {20, 30}, 0.0, out);
    pointer.handle(Phase::Up, 2, {60, 60}, 0.0, out);
    pointer.handle(Phase::Leave, 1, {999, 999}, 0.0, out); // leaving lifts where it was last seen
    pointer.handle(Phase::Move, 1, {40, 40}, 0.0, out);    // moves after the lift go nowhere
    // Finger 2 was ignored while finger 1 was down; after the lift it may take the pointer with a
    // new press.
    pointer.handle(Phase::Down, 2, {70, 70}, 0.0, out);
    // The cancel reports (0, 0), yet the lift is expected at (70, 70), the last place the finger
    // was seen.
    pointer.handle(Phase::Cancel, 2, {0, 0}, 0.0, out);
    pointer.handle(Phase::Down, 3, {5, 5}, 0.0, out);
    pointer.release(out); // the page was hidden
    // Releasing with no finger down must add no second lift.
    pointer.release(out);
    const std::vector<std::tuple<FingerEvent::Kind, float, float>> expected = {
        {FingerEvent::Down, 10, 10}, {FingerEvent::Move, 20, 30}, {FingerEvent::Up, 20, 30},
        {FingerEvent::Down, 70, 70}, {FingerEvent::Up, 70, 70},   {FingerEvent::Down, 5, 5},
        {FingerEvent::Up, 5, 5},
    };
    // Has to stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].kind, std::get<0>(expected[i])) << i;
        EXPECT_EQ(out[i].at.x, std::get<1>(expected[i])) << i;
        EXPECT_EQ(out[i].at.y, std::get<2>(expected[i])) << i;
    }
    EXPECT_FALSE(pointer.isDown());
}

} // namespace
