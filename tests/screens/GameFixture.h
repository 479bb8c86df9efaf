/*
 * Resets the engine and the game's global state around each test and gives screen tests shared
 * ways to run a scene, find nodes and see which project was opened. A test may call
 * recordActivities to swap in probe scenes, then runs a screen and reads back the running scene,
 * its layer or the `opened` list. Globals and the activity registry outlive a single test, so both
 * SetUp and TearDown clear them.
 */
#pragma once
// A fresh engine and game state for each case, with the values the start-up fixes.

#include "activity/IntroOnlyActivity.h"
#include "app/ActivityRegistry.h"
#include "app/GameState.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "engine/platform/Application.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gametest {

// Stands in for a project's activity: records what it was opened with.
struct OpenedActivity {
    int project = 0;
    vt::Sprite* picture = nullptr;
};

// An empty layer whose class name shows up as the scene name in the trace, so a test can tell that
// a project's scene was opened.
class ProbeLayer : public vt::Layer {};

class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        testkit::resetEngine();
        game::resetGameState();
        // These come after resetGameState so that the reset can't overwrite them. Expected button
        // scales of 0.8 in the tests match this value.
        Scale_XY = 0.8f;
        isIphon5 = true;
        vt::Audio::instance().reset();
        vt::HostMethods::instance().clear();
        for (int p = 1; p <= 10; ++p)
            game::unregisterActivity(p);
        // Projects 1 to 10 have no activity of their own at this point, so a test that skips
        // recordActivities has this intro scene to fall back on.
        game::registerFallbackActivity([](int project, vt::Sprite* picture) {
            return IntroOnlyActivity::createScene(project, picture);
        });
    }
    void TearDown() override {
        // The handlers from recordActivities capture this fixture, so they have to leave the
        // registry before the fixture is destroyed.
        for (int p = 1; p <= 10; ++p)
            game::unregisterActivity(p);
        testkit::resetEngine();
        game::resetGameState();
    }

    // Every project opens a bare scene and records the call in `opened`.
    void recordActivities() {
        for (int p = 1; p <= 10; ++p)
            game::registerActivity(p, [this, p](vt::Sprite* picture) {
                opened.push_back({p, picture});
                auto scene = vt::Scene::create();
                scene->addChild(std::make_shared<ProbeLayer>());
                return scene;
            });
    }

    void run(std::shared_ptr<vt::Scene> scene) { vt::Director::instance().runWithScene(std::move(scene)); }

    // Looks at the front child of the running scene and gives null when there is no scene, no
    // child or a layer of another type.
    template <class T> T* layer() {
        vt::Scene* scene = vt::Director::instance().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<T*>(scene->children().front().get());
    }

    std::string runningSceneName() {
        vt::Scene* scene = vt::Director::instance().runningScene();
        return scene ? scene->layerClassName() : "";
    }

    vt::Node& node(const std::string& name) {
        // Throwing with the name makes a misspelt or absent node fail the test at once, where a
        // null would crash it later.
        vt::Node* n = testkit::findNode(name);
        if (!n) throw std::runtime_error("no node named " + name);
        return *n;
    }

    std::vector<OpenedActivity> opened;
};

} // namespace gametest
