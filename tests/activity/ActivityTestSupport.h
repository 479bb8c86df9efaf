#pragma once
// Runs one activity headless from a fresh engine and game state, and touches it in the activity's own
// design frame (the wide layout moves and squeezes the layer, so window points differ).

#include "activity/ActivityLayer.h"
#include "app/GameState.h"
#include "crafts/CraftRegistry.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace activitytest {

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
        activity_ = layer;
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

    static bool inputOn() { return vt::Director::instance().isInputEnabled(); }
    static int count(const std::string& needle) {
        return static_cast<int>(testkit::traceLines(needle).size());
    }

    vt::Node* activity_ = nullptr;
};

} // namespace activitytest
