/*
 * Wraps the engine's shared director, trace and asset instances in free functions. Input goes
 * straight to the event dispatcher, while the director's clock moves only by the ticks given here.
 * A test therefore alternates touches with frames, then looks at the node tree or the trace. It
 * has to begin with resetEngine, which clears the old trace lines and turns on the keeping of new
 * ones that the trace queries read.
 */
#include "tests/support/Harness.h"

#include "engine/assets/Assets.h"
#include "engine/automation/Trace.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace testkit {

namespace {
constexpr double kFrame = 1.0 / 60;
vt::EventDispatcher& events() {
    return vt::Director::instance().eventDispatcher();
}

// Tests the node itself before its children, so a parent wins over a descendant of the same name.
// A null node gives null.
vt::Node* search(vt::Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->name() == name) return node;
    for (const auto& child : node->children())
        if (vt::Node* hit = search(child.get(), name)) return hit;
    return nullptr;
}
} // namespace

void resetEngine() {
    auto& director = vt::Director::instance();
    director.reset();
    director.tick(0); // releases retired scenes
    vt::Trace::instance().clearLines();
    vt::Trace::instance().setKeepLines(true);
    // Stamps trace lines with the director's virtual time, so they don't depend on how fast the
    // test runs.
    vt::Trace::instance().setClock([] { return vt::Director::instance().time(); });
    vt::Assets::instance().setRoot(VT_BINARY_DIR "/assets");
}

void frames(int count) {
    for (int i = 0; i < count; ++i)
        vt::Director::instance().tick(kFrame);
}

void advance(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.5 s is 30 frames even if the division lands a hair
    // below 30.
    frames(static_cast<int>(seconds / kFrame + 0.5));
}

void down(float x, float y) {
    events().touchDown({x, y});
}
void move(float x, float y) {
    events().touchMove({x, y});
}
void up(float x, float y) {
    events().touchUp({x, y});
}

void tap(float x, float y) {
    down(x, y);
    frames(1);
    up(x, y);
}

void drag(float x1, float y1, float x2, float y2, double seconds) {
    // At least one step, so a drag of zero seconds still moves and the division by `steps` below
    // is defined.
    const int steps = std::max(1, static_cast<int>(seconds / kFrame + 0.5));
    down(x1, y1);
    for (int i = 1; i <= steps; ++i) {
        frames(1);
        // Runs from 1/steps to 1, so the last move lands on the end point before the finger lifts
        // there.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        move(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t);
    }
    up(x2, y2);
}

void backKey() {
    events().key(vt::KeyCode::Back);
}

vt::Node* findNode(vt::Node* root, const std::string& name) {
    return search(root, name);
}
vt::Node* findNode(const std::string& name) {
    return search(vt::Director::instance().runningScene(), name);
}

std::vector<std::string> traceLines(const std::string& needle) {
    std::vector<std::string> out;
    for (const auto& line : vt::Trace::instance().lines())
        if (needle.empty() || line.find(needle) != std::string::npos) out.push_back(line);
    return out;
}

bool traceHas(const std::string& needle) {
    return !traceLines(needle).empty();
}

int traceIndex(const std::string& needle, int from) {
    // Indexes the whole trace, not the filtered list of traceLines, so two results can be compared
    // to see which line came first.
    const auto& lines = vt::Trace::instance().lines();
    for (size_t i = static_cast<size_t>(std::max(0, from)); i < lines.size(); ++i)
        if (lines[i].find(needle) != std::string::npos) return static_cast<int>(i);
    return -1;
}

double timeOf(const std::string& traceLine) {
    // The 4 skips the key with its quotes and colon; atof then stops at the first character that
    // is no number, so `"t":1.5,` gives 1.5.
    return std::atof(traceLine.c_str() + traceLine.find("\"t\":") + 4);
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace testkit
