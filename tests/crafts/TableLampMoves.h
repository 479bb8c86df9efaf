#pragma once
// The gestures that make the table lamp, step by step, in the activity's design frame.

#include "tests/activity/ActivityTestSupport.h"

#include "crafts/Exp_2_2.h"

#include <vector>

namespace activitytest {

// The cap's outline in the popup, and the rub points on the cap.
inline const std::vector<vt::Vec2> kCapOutline{{358, 457}, {430, 471}, {492, 421}, {575, 430}, {668, 468},
                                               {622, 416}, {548, 381}, {454, 396}, {399, 413}, {620, 417}};
inline const std::vector<vt::Vec2> kRubPoints{{409, 449}, {458, 424}, {530, 406}, {597, 427}, {646, 455}};
// Where the finger goes so that the marker's probe lies on a point: tracing, then colouring.
inline constexpr vt::Vec2 kTraceGrip{-80, -77};
inline constexpr vt::Vec2 kRubGrip{-70, -100};

class TableLampTest : public ActivityTest {
  protected:
    Exp_2_2* startPastIntro() {
        lamp_ = run<Exp_2_2>(Exp_2_2::createScene(nullptr));
        closeIntroCard();
        return lamp_;
    }
    int phase() const { return lamp_->currentPhase(); }
    vt::Node* node(const std::string& name) const { return testkit::findNode(name); }
    vt::Vec2 placeOf(const std::string& name) const { return node(name)->position(); }

    // Moves the finger frame by frame from `from` to `to`; stops early once the phase changes.
    void slideUntilStep(vt::Vec2 from, vt::Vec2 to, int steps = 12) {
        const int startPhase = phase();
        for (int i = 1; i <= steps && phase() == startPhase; ++i) {
            testkit::frames(1);
            move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        }
    }
    // Carries the finger through `points` (plus `grip`) from `pick`, without lifting it.
    vt::Vec2 slideThrough(vt::Vec2 pick, const std::vector<vt::Vec2>& points, vt::Vec2 grip) {
        vt::Vec2 at = pick;
        const int startPhase = phase();
        for (size_t i = 0; i < points.size() && phase() == startPhase; ++i) {
            slideUntilStep(at, points[i] + grip);
            at = points[i] + grip;
        }
        return at;
    }
    // Picks an item and carries it to `to`, stopping at the drop, and lifts.
    void carry(vt::Vec2 from, vt::Vec2 to) {
        down(from);
        slideUntilStep(from, to, 20);
        up(to);
    }
    // Once round the outline and on to its second point, so that the point that armed it is passed.
    void traceOutline(bool lift = true) {
        std::vector<vt::Vec2> round(kCapOutline.begin(), kCapOutline.begin() + 9);
        round.push_back(kCapOutline[0]);
        round.push_back(kCapOutline[1]);
        down(placeOf("marker"));
        const vt::Vec2 at = slideThrough(placeOf("marker"), round, kTraceGrip);
        if (lift) up(at);
    }
    // To and fro over the rub points `rounds` times.
    vt::Vec2 rub(int rounds, bool lift = true) {
        std::vector<vt::Vec2> path;
        for (int r = 0; r < rounds; ++r) {
            path.insert(path.end(), kRubPoints.begin(), kRubPoints.end());
            path.insert(path.end(), kRubPoints.rbegin() + 1, kRubPoints.rend());
        }
        down(placeOf("marker"));
        const vt::Vec2 at = slideThrough(placeOf("marker"), path, kRubGrip);
        if (lift) up(at);
        return at;
    }
    void makeStep(int step) {
        switch (step) {
        case 0:
            carry({170, 643}, {533, 300});
            testkit::advance(1.1);
            break;
        case 1:
            carry({529, 453}, {775, 200});
            testkit::advance(1.1);
            break;
        case 2:
            traceOutline();
            testkit::advance(2.6);
            break;
        case 10:
            rub(4);
            testkit::advance(3.1);
            break;
        case 3:
            carry({757, 648}, {520, 508});
            testkit::advance(3.1);
            break;
        case 4:
            carry({775, 200}, {530, 440});
            testkit::advance(1.1);
            break;
        case 5:
            tap({963, 165});
            testkit::advance(0.6);
            break;
        default:
            break;
        }
    }
    // The steps in the order the craft takes them, up to (not including) `step`.
    void makeStepsBefore(int step) {
        for (int s : kOrder) {
            if (s == step) return;
            makeStep(s);
        }
    }
    static constexpr int kOrder[] = {0, 1, 2, 10, 3, 4, 5, 6};

    Exp_2_2* lamp_ = nullptr;
};

} // namespace activitytest
