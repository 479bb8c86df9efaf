/*
 * Provides a minimal craft for testing what the skeleton does by itself. buildCraft lays out the
 * nodes and installs a single step, while the public members let a test read the touch count,
 * reach a checkpoint or run the exit without finishing the line.
 */
#pragma once
// A small activity on the shared skeleton: one pen that traces five points on a line, four of which
// finish it. It counts the touches that reach its craft logic.

#include "app/GameState.h"
#include "tests/activity/ActivityTestSupport.h"

#include <vector>

namespace activitytest {

inline const std::vector<vt::Vec2> kLinePoints{{300, 300}, {400, 300}, {500, 300}, {600, 300}, {700, 300}};
inline constexpr vt::Vec2 kPenHome{100, 100};
inline constexpr vt::Vec2 kPenTip{0, -40};

class LineProbe : public ActivityLayer {
  public:
    LineProbe() : ActivityLayer(probeSettings()) {}
    static std::shared_ptr<vt::Scene> createScene() { return createSceneOf<LineProbe>(nullptr); }

    int craftTouches = 0;
    void exitNow() { exitActivity(); }
    // Numbered from 1, so 1 reads index 0; an i of 0 would wrap to the largest size_t.
    vt::Sprite* checkpoint(int i) const { return checkpoints.at(static_cast<size_t>(i - 1)); }

  protected:
    void buildCraft() override {
        pen = addSprite("pen", "dummy_dot.png", kPenHome);
        // The hint's spot equals kPenHome plus kPenTip, (100 + 0, 100 - 40), so it has to change
        // along with them.
        addToolHint(5000, {100, 60});
        addTargetCircle(500);
        addTipProbe(0.1f, 10);
        addStarBurst(500);
        addFinaleBurst();
        addDrawSurface(10);
        addCheckpoints(5, "dummy_dot.png", 1.4f, 0);
        placeCheckpoints(kLinePoints);
        // The row copies the pen pointer, so this has to come after addSprite has set it.
        setSteps({penStep()});
    }
    void craftTouchBegan() override {
        // Counted first, then passed on so the skeleton still handles the touch.
        ++craftTouches;
        ActivityLayer::craftTouchBegan();
    }

  private:
    StepRow penStep() {
        return {.phase = 0,
                .pick = pen,
                .form = PickForm::holdItem(1, 2000),
                .startsLine = true,
                .probeOffset = kPenTip,
                .stroke = StrokeStep{.tipOffset = kPenTip, .threshold = 4},
                .drop = {.burst = false, .input = InputGate::untouched()}};
    }

    vt::Sprite* pen = nullptr;
};

} // namespace activitytest
