#pragma once
// One row of an activity's step table, in the columns the craft tables are written in: the pick, what
// follows the finger, the target (or the line to trace), what a drop does, and what a release without a
// drop does. Every position and offset is in design units; the skeleton converts them.
//
// The skeleton runs the common order itself (see ActivityLayer::completeStep and returnOnRelease);
// the `also` call-backs hold only what a cell of the craft's table says beyond that.

#include "app/Language.h"
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A hint spot: a fixed point, or a point below a node's position (read when the hint moves).
struct Spot {
    vt::Vec2 at{};
    const vt::Node* node = nullptr;
    float drop = 0;

    Spot() = default;
    Spot(vt::Vec2 point) : at(point) {} // NOLINT: a point is a spot
    Spot(float x, float y) : at{x, y} {}
    static Spot below(const vt::Node* node, float drop) {
        Spot s;
        s.node = node;
        s.drop = drop;
        return s;
    }
};

// `toolHint` waits `after` seconds, then jumps to `spot` (at once when `after` is 0).
struct Hint {
    double after = 0;
    Spot spot{};
    // The hand's picture at that spot; none is the upright hand.
    const char* hand = nullptr;
};

// When input goes off and on again around a step. The default is off at once, on after 1 s.
struct InputGate {
    static constexpr double kNever = -1;
    double offAt = 0;
    double onAt = 1;

    static InputGate offFor(double seconds) { return {0, seconds}; }
    // "Not switched off; Touch_Enable requested after n s".
    static InputGate staysOn(double enableAfter) { return {kNever, enableAfter}; }
    // "Stays on; off at a; on at b".
    static InputGate offBetween(double from, double to) { return {from, to}; }
    static InputGate untouched() { return {kNever, kNever}; }
};

// Tracing or cutting along the activity's checkpoints instead of a drop on a target.
struct StrokeStep {
    // Where the stamps land, from the finger.
    vt::Vec2 tipOffset{};
    // Passed checkpoints that finish the line; 0 means all of the activity's checkpoints.
    int threshold = 0;
    // The first `passCount` checkpoints can be passed and the first `armCount` arm the line; 0 means all.
    int passCount = 0;
    int armCount = 0;
    float dotScale = 0.3f;
    vt::Color3B color = vt::Color3B::black();
    // Runs for every checkpoint newly passed (demonstrating hands stop there).
    std::function<void()> onPass{};
};

// How the picked item reaches the finger.
struct PickForm {
    enum class Kind { Item, Copy, Nothing };
    Kind kind = Kind::Nothing;
    // Item: the picked node takes `tag` and `z`. Copy: the panel is hidden (and takes `tag` when set)
    // and `copy` is shown at the finger with `z`.
    vt::Node* copy = nullptr;
    std::optional<int> tag{};
    int z = 0;

    static PickForm holdItem(int tag, int z) { return {Kind::Item, nullptr, tag, z}; }
    static PickForm dragCopy(vt::Node* copy, int z, std::optional<int> panelTag = std::nullopt) {
        return {Kind::Copy, copy, panelTag, z};
    }
};

// The last step's finale: the burst after `particleAfter` s, the exit operation after `exitAfter` s.
struct Finale {
    double particleAfter = 3;
    double exitAfter = 6;
    std::string exitOperation{};
};

struct DropRow {
    bool burst = true;
    // Nodes set onto `targetCircle`'s position, and the z they take there.
    std::vector<vt::Node*> placeOnTarget{};
    std::optional<int> placedZ{};
    // Defaults to whether the row shows a label.
    std::optional<bool> hidesLabel{};
    InputGate input{};
    std::optional<Hint> hint{};
    // Defaults to the phase of the next row of the table (one more for the last row).
    std::optional<int> nextPhase{};
    std::optional<Finale> finale{};
    std::function<void()> also{};
};

struct ReleaseRow {
    enum class Form { Stay, Jump, Move, FlyOffTop };
    Form form = Form::Stay;
    vt::Vec2 home{};
    double seconds = 0.5;
    float jumpHeight = 30;
    // The nodes that go back; defaults to the row's followers.
    std::vector<vt::Node*> movers{};
    std::optional<int> tagAfter{};
    // Runs on every touch end in the phase, not only while the item is held.
    bool onEveryEnd = false;
    std::optional<bool> hidesLabel{};
    InputGate input{};
    std::optional<Hint> hint{};
    // A tracing or cutting tool: count to 0 and the line wiped; `onPath` cleared unless kept.
    bool dropsLine = false;
    bool keepsOnPath = false;
    bool stopsEffects = false;
    bool stopsItemActions = false;
    std::function<void()> also{};
};

struct StepRow {
    int phase = 0;

    // --- pick (touch-began) ---
    vt::Node* pick = nullptr;
    std::function<bool()> pickIf{}; // besides the box and the phase
    PickForm form{};
    // Shown in `nameLabel`, at `labelAtPick` (or `labelOffset`) from the finger.
    std::string label{};
    std::optional<vt::Vec2> labelAtPick{};
    // A tracing or cutting tool starts its line from zero.
    bool startsLine = false;
    std::function<void()> onPick{};

    // --- drag (touch-moved) ---
    // Defaults from the pick form: the item's tag, the panel's tag, or the hidden panel.
    std::function<bool()> held{};
    // Defaults to the held item or copy.
    std::vector<vt::Node*> followers{};
    vt::Vec2 itemOffset{};
    vt::Vec2 probeOffset{};
    std::optional<vt::Vec2> labelOffset{}; // nameLabel follows the finger when set
    std::optional<vt::Vec2> target{};      // where targetCircle goes on the pick
    std::optional<StrokeStep> stroke{};

    DropRow drop{};
    std::optional<ReleaseRow> release{};
};
