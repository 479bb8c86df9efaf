#pragma once
// Runs one activity headless from a fresh engine and game state, and touches it in the activity's own
// design frame (the wide layout moves and squeezes the layer, so window points differ).

#include "activity/ActivityLayer.h"
#include "app/GameState.h"
#include "crafts/CraftRegistry.h"
#include "engine/audio/Audio.h"
#include "engine/automation/Json.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace activitytest {

inline const std::string kInputOff = "\"event\":\"input\",\"op\":\"off\"";

// The settings of the small test activities: a project of the table, the skeleton's defaults besides.
inline ActivitySettings probeSettings(bool wideLayout = true) {
    ActivitySettings s;
    s.project = 4;
    s.wideLayout = wideLayout;
    return s;
}

using testkit::timeOf;

class ActivityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testkit::resetEngine();
        game::resetGameState();
        isIphon5 = true;
        Scale_XY = 0.8f;
        vt::Audio::instance().reset();
        crafts::registerAll();
    }
    void TearDown() override {
        vt::Director::instance().reset();
        vt::Director::instance().tick(0);
    }

    // Runs `scene` and returns its activity layer.
    template <class T> T* run(std::shared_ptr<vt::Scene> scene) {
        T* layer = dynamic_cast<T*>(scene->children().front().get());
        vt::Director::instance().runWithScene(std::move(scene));
        testkit::frames(1);
        activity_ = dynamic_cast<ActivityLayer*>(layer);
        return layer;
    }

    // Waits for the intro card's button and taps it away.
    void closeIntroCard() {
        testkit::advance(1.1);
        vt::Node* button = testkit::findNode("continueButton");
        ASSERT_NE(button, nullptr);
        const vt::Rect box = button->worldBoundingBox();
        testkit::tap(box.midX(), box.midY());
        testkit::frames(1);
        ASSERT_EQ(testkit::findNode("introOverlay"), nullptr);
    }

    // A design point of the activity as a window point.
    vt::Vec2 screen(vt::Vec2 designPoint) const { return activity_->convertToWorldSpace(designPoint); }
    vt::Vec2 screenOf(const std::string& node) const {
        vt::Node* n = testkit::findNode(node);
        EXPECT_NE(n, nullptr) << node;
        return n ? screen(n->position()) : vt::Vec2{};
    }

    void down(vt::Vec2 p) { testkit::down(screen(p).x, screen(p).y); }
    void move(vt::Vec2 p) { testkit::move(screen(p).x, screen(p).y); }
    void up(vt::Vec2 p) { testkit::up(screen(p).x, screen(p).y); }
    void tap(vt::Vec2 p) {
        down(p);
        testkit::frames(1);
        up(p);
    }
    // Down at `from`, a move every frame along the line to `to`, without lifting the finger.
    void slide(vt::Vec2 from, vt::Vec2 to, int steps = 20) {
        for (int i = 1; i <= steps; ++i) {
            testkit::frames(1);
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            move(from + (to - from) * t);
        }
    }
    void drag(vt::Vec2 from, vt::Vec2 to, int steps = 20) {
        down(from);
        slide(from, to, steps);
        up(to);
    }

    // Moves the finger frame by frame from `from` to `to`; stops early once the step is made. Returns
    // where the finger is.
    vt::Vec2 slideUntilStep(vt::Vec2 from, vt::Vec2 to, int steps = 12) {
        const int startPhase = phase();
        vt::Vec2 at = from;
        for (int i = 1; i <= steps && phase() == startPhase; ++i) {
            testkit::frames(1);
            at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
            move(at);
        }
        return at;
    }
    // The finger, down at `at`, through `points` shifted by `grip`; stops once the step is made.
    vt::Vec2 slideThrough(vt::Vec2 at, const std::vector<vt::Vec2>& points, vt::Vec2 grip = {},
                          int steps = 12) {
        const int startPhase = phase();
        for (size_t i = 0; i < points.size() && phase() == startPhase; ++i) {
            slideUntilStep(at, points[i] + grip, steps);
            at = points[i] + grip;
        }
        return at;
    }
    // Down at `start`, then slideThrough, lifted at the end when `lift`.
    vt::Vec2 strokeThrough(vt::Vec2 start, const std::vector<vt::Vec2>& points, vt::Vec2 grip = {},
                           bool lift = true, int steps = 12) {
        down(start);
        const vt::Vec2 at = slideThrough(start, points, grip, steps);
        if (lift) up(at);
        return at;
    }
    // Round the line and on to its second point, so that the point that armed it is passed again.
    vt::Vec2 traceLine(vt::Vec2 pick, const std::vector<vt::Vec2>& line, vt::Vec2 grip, bool lift = true) {
        std::vector<vt::Vec2> round = line;
        round.push_back(line[0]);
        round.push_back(line[1]);
        return strokeThrough(pick, round, grip, lift);
    }
    // Picks an item and carries it to `to`, stopping at the drop, and lifts.
    void carry(vt::Vec2 from, vt::Vec2 to) {
        down(from);
        slideUntilStep(from, to, 20);
        up(to);
    }

    int phase() const { return activity_->currentPhase(); }
    static bool inputOn() { return vt::Director::instance().isInputEnabled(); }
    static double now() { return vt::Director::instance().time(); }
    static int count(const std::string& needle) {
        return static_cast<int>(testkit::traceLines(needle).size());
    }

    static vt::Node* node(const std::string& name) {
        vt::Node* found = testkit::findNode(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static vt::Vec2 placeOf(const std::string& name) {
        const vt::Node* n = node(name);
        return n ? n->position() : vt::Vec2{};
    }
    static std::string fileOf(const vt::Node* n) { return n ? n->dumpFile() : std::string{}; }
    static std::string fileOf(const std::string& name) { return fileOf(node(name)); }
    static bool isAt(const std::string& name, vt::Vec2 p) { return placeOf(name).distance(p) < 0.01f; }
    // Far off the table, where the activity keeps what it does not show.
    static bool isParked(const std::string& name) { return placeOf(name).x > 1e7f; }
    static void expectAt(const vt::Node* n, vt::Vec2 p) {
        ASSERT_NE(n, nullptr);
        EXPECT_NEAR(n->position().x, p.x, 0.01) << n->name();
        EXPECT_NEAR(n->position().y, p.y, 0.01) << n->name();
    }
    static void expectAt(const std::string& name, vt::Vec2 p) { expectAt(node(name), p); }
    static void expectNodes(std::initializer_list<const char*> names) {
        for (const char* name : names)
            EXPECT_NE(testkit::findNode(name), nullptr) << name;
    }

    // The checkpoints tagged as passed, of all the activity has.
    static int taggedCheckpoints() {
        int tagged = 0;
        for (int i = 1; const vt::Node* n = testkit::findNode("checkpoints[" + std::to_string(i) + "]"); ++i)
            tagged += n->tag() == 1;
        return tagged;
    }
    bool surfaceHasInk() const {
        const vt::Image& image = activity_->strokeSurface()->texture()->image;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y).a != 0) return true;
        return false;
    }
    // Each of `keys` stands in the activity's dump of its members.
    void expectMembers(std::initializer_list<const char*> keys) const {
        vt::JsonObject members;
        activity_->dumpMembers(members);
        for (const char* key : keys)
            EXPECT_NE(members.str().find(key), std::string::npos) << key;
    }

    ActivityLayer* activity_ = nullptr;
};

} // namespace activitytest
