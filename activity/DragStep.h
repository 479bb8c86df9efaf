#pragma once
// One row of an activity's step table: what is picked in which phase, what follows the finger, where
// it is dropped (or which line it traces), and what a drop or a failed release does.

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Tracing or cutting along the activity's checkpoints instead of a drop on a target.
struct StrokeStep {
    // Where the stamps land, from the finger (design units).
    vt::Vec2 tipOffset;
    // Passed checkpoints that finish the line.
    int threshold = 7;
    // The first `passCount` checkpoints can be passed; touching any of the first `armCount` arms the line.
    int passCount = 7;
    int armCount = 7;
    float dotScale = 0.3f;
    vt::Color3B color = vt::Color3B::black();
    // Runs for every checkpoint newly passed (demonstrating hands stop there).
    std::function<void()> onPass;
};

struct DragStep {
    int phase = 0;

    // --- pick (touch-began) ---
    vt::Node* pick = nullptr;
    std::function<bool()> canPick; // extra condition besides the box and the phase
    // Shown in `nameLabel` on the pick, at `pickLabelOffset` (or `labelOffset`) from the finger.
    std::string label;
    std::optional<vt::Vec2> pickLabelOffset;
    std::function<void()> onPick; // the row's own effects, after the tap sound and the parked hint

    // --- drag (touch-moved) ---
    std::function<bool()> held; // the drag and the release run while this holds
    std::vector<vt::Node*> followers;
    vt::Vec2 itemOffset;
    vt::Vec2 probeOffset;
    std::optional<vt::Vec2> labelOffset; // nameLabel follows the finger when set
    std::optional<vt::Vec2> target;      // where targetCircle goes on the pick
    std::optional<StrokeStep> stroke;
    std::function<void()> onDrop; // step completion

    // --- release (touch-ended) ---
    bool releaseOnEveryEnd = false; // also when nothing is held
    std::function<void()> onRelease;
};
