#pragma once
// The gestures that make the photo frame, step by step, in the activity's design frame.

#include "tests/crafts/CraftTestSupport.h"

#include "crafts/Exp_1.h"

#include <vector>

namespace activitytest {

// Around the cap on the photograph, and around the cardboard.
inline const std::vector<vt::Vec2> kCapCircle{{505, 440}, {595, 441}, {625, 380}, {600, 321},
                                              {541, 301}, {487, 336}, {472, 391}};
inline const std::vector<vt::Vec2> kCardboardCircle{{606, 423}, {670, 431}, {720, 390}, {718, 330},
                                                    {670, 296}, {597, 308}, {571, 375}};
// Where the finger goes so that the tool's probe lies on a point of the line.
inline constexpr vt::Vec2 kPencilGrip{73, 77};
inline constexpr vt::Vec2 kScissorsGrip{100, -10};

class PhotoFrameTest : public CraftTest<Exp_1> {
  protected:
    // Makes the step of `phase` and waits until its input pause is over.
    void makeStep(int phase) override {
        if (phase == 4 || phase == 5 || phase == 7) {
            const bool pencil = phase == 4;
            traceLine(placeOf(pencil ? "pencil" : "scissors"), phase == 7 ? kCardboardCircle : kCapCircle,
                      pencil ? kPencilGrip : kScissorsGrip);
            testkit::advance(pencil ? 2.1 : 3.1);
            return;
        }
        makeCarry(drops().at(static_cast<size_t>(phase)));
    }

    static const std::vector<Carry>& drops() {
        static const std::vector<Carry> table{
            {{90, 653}, {413, 270}, 1.1},  // 0 the jar onto the table
            {{413, 400}, {904, 196}, 2.1}, // 1 the cap aside
            {{908, 654}, {554, 355}, 1.1}, // 2 the photograph down
            {{904, 196}, {548, 377}, 1.1}, // 3 the cap onto the photograph
            {},                            // 4 pencil
            {},                            // 5 scissors
            {{331, 649}, {649, 361}, 1.1}, // 6 the cardboard down
            {},                            // 7 scissors
            {{458, 674}, {739, 461}, 4.1}, // 8 glue on the cardboard (nozzle 90 left, 100 below)
            {{346, 375}, {649, 361}, 2.1}, // 9 the photograph onto the cardboard
            {{458, 674}, {438, 337}, 4.1}, // 10 glue in the cap
            {{649, 361}, {348, 237}, 0.0}, // 11 photograph and cardboard into the cap
        };
        return table;
    }
};

} // namespace activitytest
