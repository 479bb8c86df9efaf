#pragma once
// The fixture every craft's tests stand on: the craft's own scene, started past its intro card, its
// steps made in the order the craft takes them, and the checks of a failed release and of the end.

#include "tests/activity/ActivityTestSupport.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace activitytest {

// A carry from one point to another, and how long until input is back after it.
struct Carry {
    vt::Vec2 from, to;
    double settle;
};

// A release without a drop: the held tag goes back to 0, input pauses for 1 s, the item goes back (or
// stays) and the hint hand returns after its delay.
struct FailedRelease {
    int phase;
    vt::Vec2 pick, letGo;
    const char* holder; // carries the held tag
    const char* mover;
    std::optional<vt::Vec2> home; // none: flies off the top at the finger's x
    double travel;
    vt::Vec2 hint;
    double hintAfter;
    std::optional<int> moverZ{};

    friend void PrintTo(const FailedRelease& r, std::ostream* os) {
        *os << "phase " << r.phase << ": " << r.mover << " let go at (" << r.letGo.x << ", " << r.letGo.y
            << ")";
    }
};

template <class Craft> class CraftTest : public ActivityTest {
  protected:
    Craft* start() { return craft_ = run<Craft>(Craft::createScene(nullptr)); }
    Craft* startPastIntro() {
        Craft* craft = start();
        closeIntroCard();
        return craft;
    }

    // Makes the step of `phase` and waits until its input pause is over.
    virtual void makeStep(int phase) = 0;
    // The phases in the order the craft takes them; empty where that is 0, 1, 2...
    virtual std::vector<int> stepOrder() const { return {}; }
    // The steps before `phase`, in the craft's order.
    void makeStepsBefore(int phase) {
        const std::vector<int> order = stepOrder();
        if (order.empty()) {
            for (int p = 0; p < phase; ++p)
                makeStep(p);
            return;
        }
        for (int p : order) {
            if (p == phase) return;
            makeStep(p);
        }
    }

    // The run's one push is the completion screen's, `pushAfter` s after `since`, the cheer `cheerAfter` s
    // after it, with the project's Before and After pictures.
    static void expectCompletionScreen(double since, double pushAfter, double cheerAfter, int project,
                                       double tolerance = 0.05) {
        const auto pushes = testkit::traceLines("\"op\":\"push\"");
        ASSERT_EQ(pushes.size(), 1u);
        EXPECT_NE(pushes[0].find("\"scene\":\"LevelCompletion\",\"fade\":0.5"), std::string::npos);
        EXPECT_NEAR(timeOf(pushes[0]) - since, pushAfter, tolerance);
        const auto cheers = testkit::traceLines("cheer.mp3");
        ASSERT_FALSE(cheers.empty());
        EXPECT_NEAR(timeOf(cheers[0]) - since, cheerAfter, tolerance);
        EXPECT_EQ(fileOf("beforePicture"), "Before_" + std::to_string(project) + ".png");
        EXPECT_EQ(fileOf("afterPicture"), "After_" + std::to_string(project) + ".png");
    }

    // Picks at `r.pick`, lets go at `r.letGo` and follows the release through its paused second.
    void expectFailedRelease(const FailedRelease& r) {
        down(r.pick);
        slide(r.pick, r.letGo);
        ASSERT_NE(node(r.holder)->tag(), 0) << "picked";
        const int offs = count(kInputOff);
        up(r.letGo);
        const double released = now();
        const auto until = [released](double t) {
            if (released + t > now()) testkit::advance(released + t - now());
        };
        EXPECT_EQ(node(r.holder)->tag(), 0);
        EXPECT_FALSE(inputOn());
        EXPECT_EQ(count(kInputOff), offs + 1);
        until(r.hintAfter - 0.05);
        EXPECT_FALSE(isAt("toolHint", r.hint));
        until(r.travel + 0.05);
        expectAt(r.mover, r.home.value_or(vt::Vec2{r.letGo.x, 1500}));
        if (!r.home) {
            EXPECT_TRUE(node(r.holder)->isVisible()) << "the panel picture is back";
        }
        if (r.moverZ) {
            EXPECT_EQ(node(r.mover)->localZOrder(), *r.moverZ);
        }
        until(0.95);
        EXPECT_FALSE(inputOn());
        until(r.hintAfter + 0.05);
        EXPECT_TRUE(isAt("toolHint", r.hint));
        until(1.05);
        EXPECT_TRUE(inputOn());
        EXPECT_EQ(phase(), r.phase);
    }

    void makeCarry(const Carry& c) {
        carry(c.from, c.to);
        testkit::advance(c.settle);
    }

    Craft* craft_ = nullptr;
};

} // namespace activitytest
