#pragma once
// The gestures that make the calm-down jar, step by step, in the activity's design frame.

#include "tests/crafts/CraftTestSupport.h"

#include "crafts/Exp_8.h"
#include "engine/scene/ProgressTimer.h"

#include <vector>

namespace activitytest {

class CalmJarTest : public CraftTest<Exp_8> {
  protected:
    // Picks at `from` and carries the item towards `to` without lifting; returns where the finger is.
    vt::Vec2 carryHeld(vt::Vec2 from, vt::Vec2 to) {
        down(from);
        return last_ = slideUntilStep(from, to, 20);
    }

    void makeStep(int phase) override {
        // A tap where the carry starts and ends at one point.
        const Carry s = steps().at(static_cast<size_t>(phase));
        if (s.from == s.to) {
            tap(s.from);
        } else {
            up(carryHeld(s.from, s.to));
        }
        testkit::advance(s.settle);
    }

    static vt::ProgressTimer* bar(const std::string& name) {
        return dynamic_cast<vt::ProgressTimer*>(testkit::findNode(name));
    }

    static const std::vector<Carry>& steps() {
        static const std::vector<Carry> table{
            {{108, 653}, {408, 312}, 1.1}, // 0 the jar onto the table
            {{410, 439}, {762, 207}, 1.1}, // 1 the lid aside
            {{762, 207}, {762, 207}, 1.1}, // 2 a tap turns the lid over
            {{812, 639}, {865, 307}, 2.6}, // 3 glue gun over the lid (nozzle 103 left, 100 below)
            {{933, 658}, {755, 310}, 1.1}, // 4 the doll onto the glue (probe 100 below)
            {{303, 656}, {287, 425}, 5.1}, // 5 water
            {{467, 654}, {287, 425}, 5.1}, // 6 glycerol
            {{627, 654}, {252, 477}, 5.1}, // 7 sequins
            {{762, 207}, {407, 434}, 0.0}, // 8 the lid with the doll back on
        };
        return table;
    }

    vt::Vec2 last_{};
};

} // namespace activitytest
