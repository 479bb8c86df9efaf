// Frame animations and progress bars, drawn and read back.

#include "engine/actions/Action.h"
#include "engine/assets/Assets.h"
#include "engine/automation/Dump.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

using namespace vt;

namespace {

// Checks progress bars and frame animations by drawing or dumping them and reading the result
// back. Bars are built around a solid white picture made in memory, so each opaque pixel found on
// the canvas comes from the bar itself. Tests over time put the node in a running scene, because
// the director is what steps its actions.
std::shared_ptr<Sprite> solid(int w, int h) {
    Image img(w, h);
    img.fill({255, 255, 255, 255});
    return Sprite::createWithTexture(makeTexture(std::move(img), "solid"));
}

// Draws the node alone on an empty canvas and counts the columns with any opacity in row 384. The
// node must cross that row, which is why the bar is placed at y 384.
int coveredColumns(Node& node) {
    Image out(1024, 768);
    node.visit(out, {1, 0, 0, -1, 0, 768});
    int columns = 0;
    for (int x = 0; x < out.width(); ++x)
        if (out.pixel(x, 384).a > 0) ++columns;
    return columns;
}

} // namespace

TEST(ProgressTimer, BarFromTheLeftShowsItsPercentageOfTheWidth) {
    testkit::resetEngine();
    auto bar = ProgressTimer::create(solid(200, 20));
    bar->setType(ProgressTimer::Type::Bar);
    // The midpoint at the left edge is the side that stays put, and the change rate lets only the
    // width vary; together they make the bar grow to the right.
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPosition(512, 384);
    EXPECT_EQ(coveredColumns(*bar), 0);
    bar->setPercentage(50);
    // Half of the 200-pixel picture.
    EXPECT_EQ(coveredColumns(*bar), 100);
    bar->setPercentage(100);
    EXPECT_EQ(coveredColumns(*bar), 200);
}

TEST(ProgressTimer, ProgressFromToDrivesThePercentageOverTime) {
    testkit::resetEngine();
    auto scene = Scene::create();
    Layer* layer = scene->addChild(Layer::create());
    Director::instance().runWithScene(scene);
    auto* bar = layer->addChild(ProgressTimer::create(solid(10, 10)));
    bar->runAction(progressFromTo(2.0, 0, 100));
    testkit::advance(1.0);
    EXPECT_NEAR(bar->percentage(), 50, 1);
    testkit::advance(1.5);
    EXPECT_FLOAT_EQ(bar->percentage(), 100);
}

TEST(Animate, StepsThroughTheFramesAndKeepsTheLast) {
    testkit::resetEngine();
    // The quiet switch belongs to the whole log, not to this test, so it is turned back at the
    // end.
    log::setQuiet(true);
    auto scene = Scene::create();
    Layer* layer = scene->addChild(Layer::create());
    Director::instance().runWithScene(scene);
    auto* sprite = layer->addChild(Sprite::create("frame_a.png"));
    sprite->runAction(animate({"frame_a.png", "frame_b.png", "frame_c.png"}, 0.2));
    // Each frame is shown for 0.2 s, so 0.3 s falls in the middle of the second one, away from a
    // change of frame.
    testkit::advance(0.3);
    EXPECT_EQ(sprite->dumpFile(), "frame_b.png");
    testkit::advance(1.0);
    EXPECT_EQ(sprite->dumpFile(), "frame_c.png");
    EXPECT_EQ(sprite->numberOfRunningActions(), 0);
    log::setQuiet(false);
}

TEST(ProgressTimer, TheDumpShowsItsPercentageAndOnlyOnProgressBars) {
    testkit::resetEngine();
    auto scene = Scene::create();
    auto* bar = scene->addChild(ProgressTimer::create(solid(10, 10)));
    bar->setName("level");
    bar->setPercentage(37.5f);
    auto* plain = scene->addChild(solid(10, 10));
    plain->setName("plain");
    const std::string nodes = dumpNodes(scene.get());
    const size_t levelAt = nodes.find(R"("name":"level")");
    const size_t plainAt = nodes.find(R"("name":"plain")");
    ASSERT_NE(levelAt, std::string::npos);
    ASSERT_NE(plainAt, std::string::npos);
    // Looks only at the text between the two names, which belongs to the bar because it was added
    // first. The two asserts above matter, since cutting from a position that was not found would
    // throw.
    EXPECT_NE(nodes.substr(levelAt, plainAt - levelAt).find(R"("percent":37.5)"), std::string::npos) << nodes;
    EXPECT_EQ(nodes.substr(plainAt).find("percent"), std::string::npos) << nodes;
}
