#pragma once
// The fixture every craft's tests stand on: the craft's own scene, started past its intro card, and
// its steps made in the order the craft takes them.

#include "tests/activity/ActivityTestSupport.h"

#include <vector>

namespace activitytest {

// A carry from one point to another, and how long until input is back after it.
struct Carry {
    vt::Vec2 from, to;
    double settle;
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

    void makeCarry(const Carry& c) {
        carry(c.from, c.to);
        testkit::advance(c.settle);
    }

    Craft* craft_ = nullptr;
};

} // namespace activitytest
