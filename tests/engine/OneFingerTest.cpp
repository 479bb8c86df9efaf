/*
 * Checks the rule that turns several pointers into one stream of down, move and up events: a
 * finger held still for long enough gives way to a new one, and any other second finger is
 * ignored. Tables of steps first drive OneFinger directly, then SDL touch events go through
 * SdlWindow and pointer phases through WebPointer. Each route appends to a vector, which is
 * compared in order with the events expected.
 */
#include "engine/platform/OneFinger.h"
#include "engine/platform/SdlWindow.h"
#include "engine/platform/WebPointer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vt::FingerEvent;
using vt::OneFinger;

// One pointer's step: who, what, where and when (seconds).
struct Step {
    int id;
    char what; // d(own), m(ove), u(p), c(ancel)
    float x, y;
    // Only a down step passes its time on, so the other steps in the tables leave it out.
    double at = 0;
};

// The expected list is the whole output of the steps, so an event too many fails as surely as a
// missing one.
struct RuleCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<FingerEvent> expected;
};

// Each call starts with a new OneFinger, so no finger stays down from one case to the next. A step
// may append no event, one, or two when a finger takes over.
std::vector<FingerEvent> play(const std::vector<Step>& steps) {
    OneFinger finger;
    std::vector<FingerEvent> out;
    for (const Step& s : steps) {
        if (s.what == 'd') finger.down(s.id, {s.x, s.y}, s.at, out);
        if (s.what == 'm') finger.move(s.id, {s.x, s.y}, out);
        if (s.what == 'u') finger.up(s.id, {s.x, s.y}, out);
        // A cancel carries no position: the step's x and y go unused, and the lift has to come
        // from the last place seen.
        if (s.what == 'c') finger.cancel(s.id, out);
    }
    return out;
}

// The lift that ends the first finger's press when another takes over. It comes before the new
// down, so the stream never holds two presses at once.
constexpr FingerEvent kAwayUp{FingerEvent::Up, OneFinger::kAway};

TEST(OneFinger, ARestingFingerGivesWayAndEveryOtherSecondFingerIsIgnored) {
    // In the first case the thumb drifts by (4, -3) and still counts as resting, so the down at
    // 0.5 s yields two events and the thumb's own lift none. The dragging finger goes 30 to the
    // right and back to its start, yet keeps the input after 2 s: having moved counts, not where
    // it is now. A wait of 0.4 s is enough to give way, 0.2 s is not.
    const RuleCase cases[] = {
        {"a thumb resting on the edge gives way to a tap, lifted away from every button",
         {{1, 'd', 54, 717, 0},
          {1, 'm', 58, 714},
          {2, 'd', 293, 254, 0.5},
          {2, 'u', 293, 254},
          {1, 'u', 54, 717}},
         {{FingerEvent::Down, {54, 717}},
          {FingerEvent::Move, {58, 714}},
          kAwayUp,
          {FingerEvent::Down, {293, 254}},
          {FingerEvent::Up, {293, 254}}}},
        {"a palm that landed first gives way to a stroke, and its later moves go nowhere",
         {{1, 'd', 900, 100, 0},
          {2, 'd', 300, 300, 0.4},
          {1, 'm', 950, 80},
          {2, 'm', 400, 300},
          {2, 'u', 500, 300}},
         {{FingerEvent::Down, {900, 100}},
          kAwayUp,
          {FingerEvent::Down, {300, 300}},
          {FingerEvent::Move, {400, 300}},
          {FingerEvent::Up, {500, 300}}}},
        {"a finger that drags keeps the input however long it is down",
         {{1, 'd', 100, 100, 0},
          {1, 'm', 130, 100},
          {1, 'm', 100, 100},
          {2, 'd', 500, 500, 2.0},
          {2, 'u', 500, 500}},
         {{FingerEvent::Down, {100, 100}}, {FingerEvent::Move, {130, 100}}, {FingerEvent::Move, {100, 100}}}},
        {"a finger just down is not resting yet: the second is ignored",
         {{1, 'd', 100, 100, 0}, {2, 'd', 500, 500, 0.2}, {2, 'u', 500, 500}, {1, 'u', 100, 100}},
         {{FingerEvent::Down, {100, 100}}, {FingerEvent::Up, {100, 100}}}},
        {"the finger that took over keeps the input from the one set aside",
         {{1, 'd', 10, 10, 0},
          {2, 'd', 500, 500, 1.0},
          {1, 'd', 10, 10, 1.1},
          {2, 'm', 520, 500},
          {2, 'u', 520, 500}},
         {{FingerEvent::Down, {10, 10}},
          kAwayUp,
          {FingerEvent::Down, {500, 500}},
          {FingerEvent::Move, {520, 500}},
          {FingerEvent::Up, {520, 500}}}},
        {"a cancelled finger lifts where it was last seen",
         {{1, 'd', 10, 10, 0}, {1, 'm', 40, 40}, {1, 'c', 0, 0}, {1, 'm', 80, 80}},
         {{FingerEvent::Down, {10, 10}}, {FingerEvent::Move, {40, 40}}, {FingerEvent::Up, {40, 40}}}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FingerEvent> out = play(c.steps);
        // The loop below indexes both lists by the output's size, so a difference in length has to
        // stop the test here.
        ASSERT_EQ(out.size(), c.expected.size());
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].kind, c.expected[i].kind) << i;
            EXPECT_EQ(out[i].at.x, c.expected[i].at.x) << i;
            EXPECT_EQ(out[i].at.y, c.expected[i].at.y) << i;
        }
    }
}

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left, and timestamps
// in milliseconds.
SDL_Event fingerEvent(Uint32 type, SDL_FingerID id, float x, float y, Uint32 ms) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.timestamp = ms;
    return e;
}

// The desktop's touch screen keeps the same rule: a thumb held still gives way to a new finger.
TEST(OneFinger, TheDesktopTouchScreenLetsARestingThumbGiveWay) {
    vt::SdlWindow window; // never opened: touch events need no window
    std::vector<vt::InputEvent> out;
    window.translate(fingerEvent(SDL_FINGERDOWN, 7, 0.02f, 0.5f, 1000), out);
    window.translate(fingerEvent(SDL_FINGERDOWN, 8, 0.5f, 0.5f, 1100), out); // too soon: ignored
    window.translate(fingerEvent(SDL_FINGERUP, 8, 0.5f, 0.5f, 1150), out);
    // 600 ms after finger 7 landed; the ignored finger 8 in between has not spoilt its rest.
    window.translate(fingerEvent(SDL_FINGERDOWN, 9, 0.25f, 0.75f, 1600), out);
    window.translate(fingerEvent(SDL_FINGERMOTION, 7, 0.1f, 0.5f, 1610), out);
    window.translate(fingerEvent(SDL_FINGERUP, 9, 0.25f, 0.75f, 1650), out);
    window.translate(fingerEvent(SDL_FINGERUP, 7, 0.1f, 0.5f, 1700), out);
    // Seven events go in and four come out. Positions arrive in a 1024 x 768 space with y counted
    // from the bottom: 0.25 across is 256, and 0.75 down is 768 - 576 = 192.
    const std::vector<vt::InputEvent> expected = {
        {vt::InputEvent::TouchDown, 0.02f * 1024, 384},
        {vt::InputEvent::TouchUp, OneFinger::kAway.x, OneFinger::kAway.y},
        {vt::InputEvent::TouchDown, 256, 192},
        {vt::InputEvent::TouchUp, 256, 192},
    };
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].kind, expected[i].kind) << i;
        EXPECT_FLOAT_EQ(out[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(out[i].y, expected[i].y) << i;
    }
}

// The browser's pointers go through the same rule with the page's clock.
TEST(OneFinger, TheBrowsersPointersLetARestingThumbGiveWay) {
    using Phase = vt::WebPointer::Phase;
    vt::WebPointer pointer;
    std::vector<FingerEvent> out;
    // These times are in seconds and start at 10, so it is the 0.6 s between the two downs that
    // lets the second finger take over.
    pointer.handle(Phase::Down, 1, {20, 400}, 10.0, out);
    pointer.handle(Phase::Down, 2, {293, 254}, 10.6, out);
    pointer.handle(Phase::Up, 2, {293, 254}, 10.7, out);
    pointer.handle(Phase::Up, 1, {20, 400}, 11.0, out);
    // Four calls give four events: the second down makes two, and the set-aside finger's late lift
    // makes none.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[1].kind, FingerEvent::Up);
    EXPECT_EQ(out[1].at.x, OneFinger::kAway.x);
    EXPECT_EQ(out[2].kind, FingerEvent::Down);
    EXPECT_EQ(out[3].kind, FingerEvent::Up);
    EXPECT_EQ(out[3].at.x, 293);
    EXPECT_FALSE(pointer.isDown());
}

} // namespace
