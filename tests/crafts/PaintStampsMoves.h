#pragma once
// The gestures that make the paint stamps, step by step, in the activity's design frame.

#include "tests/crafts/CraftTestSupport.h"

#include "crafts/Exp_9.h"

#include <vector>

namespace activitytest {

// The star's ten points on the enlarged cap.
inline const std::vector<vt::Vec2> kStarPoints{{436, 417}, {484, 432}, {506, 472}, {533, 432}, {579, 418},
                                               {551, 386}, {556, 335}, {510, 354}, {466, 337}, {468, 382}};
// Where the finger goes so that the nozzle (70 left of, 70 below it) lies on a point.
inline constexpr vt::Vec2 kNozzleGrip{70, 70};
inline constexpr vt::Vec2 kTubeAt{311, 653};
inline constexpr vt::Vec2 kCapHome{294, 173};

class PaintStampsTest : public CraftTest<Exp_9> {
  protected:
    // Carries the nozzle through `points` in order, the finger still down; returns where it is.
    vt::Vec2 paintThrough(vt::Vec2 at, const std::vector<vt::Vec2>& points) {
        return slideThrough(at, points, kNozzleGrip);
    }
    // Picks the tube and goes once round the star and back to its first point, which armed the paint.
    void traceStar(vt::Vec2 pickAt = kTubeAt) {
        std::vector<vt::Vec2> round = kStarPoints;
        round.push_back(kStarPoints[0]);
        strokeThrough(pickAt, round, kNozzleGrip);
    }

    void makeStep(int phase) override {
        if (phase == 2) {
            traceStar();
            testkit::advance(4.6);
            return;
        }
        makeCarry(carries().at(static_cast<size_t>(phase)));
    }

    static const std::vector<Carry>& carries() {
        static const std::vector<Carry> table{
            {{103, 611}, {120, 267}, 1.1}, // 0 the bottle onto the table
            {{120, 450}, kCapHome, 1.1},   // 1 the cap off
            {},                            // 2 the star
            {{517, 651}, {350, 400}, 1.1}, // 3 the ink pad
            {kCapHome, {343, 421}, 3.1},   // 4 ink the cap
            {{813, 645}, {783, 309}, 1.1}, // 5 the card
            {kCapHome, {827, 234}, 3.1},   // 6 first stamp
            {kCapHome, {343, 421}, 3.1},   // 7 ink again
            {kCapHome, {897, 234}, 0.0},   // 8 second stamp
        };
        return table;
    }
};

} // namespace activitytest
