// Timers, actions, scene changes and touch dispatch as the screens rely on them.

#include "engine/director/Director.h"
#include "engine/actions/Action.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vt;
using testkit::advance;
using testkit::frames;

namespace {

// Checks the director's clock, actions, scene stack and input dispatch on small scenes built in
// code. Most tests put up a scene with one layer, attach timers, actions or listeners to it, then
// step time by hand and look at counters, positions or the trace. The director is a single shared
// instance, so the engine is reset before and after each test to keep scenes and switches from
// leaking into the next.
class DirectorTest : public ::testing::Test {
  protected:
    void SetUp() override { testkit::resetEngine(); }
    void TearDown() override { testkit::resetEngine(); }

    // A running scene with one layer.
    Layer* runLayer() {
        // The caller gets a plain pointer that owns nothing. It stays valid after this function
        // returns because the director holds the scene and the scene holds the layer.
        auto scene = Scene::create();
        Layer* layer = scene->addChild(Layer::create());
        Director::instance().runWithScene(scene);
        return layer;
    }
    static double now() { return Director::instance().time(); }
};

// Counts releases of the back key and ignores other keys, so a test can tell whether key events
// reached the layer at all.
class KeyLayer : public Layer {
  public:
    void onKeyReleased(KeyCode code) override {
        if (code == KeyCode::Back) ++backs;
    }
    int backs = 0;
};

// Builds a plain grey button in memory, so no picture file is needed. The same texture serves for
// both pictures, and the action may be null for a button that only blocks touches.
std::shared_ptr<MenuItemImage> button(int w, int h, std::function<void(MenuItemImage*)> action) {
    Image img(w, h);
    img.fill({200, 200, 200, 255});
    auto tex = makeTexture(std::move(img), "button");
    return MenuItemImage::createWithTextures(tex, tex, std::move(action));
}

} // namespace

TEST_F(DirectorTest, OneShotAskedAgainFiresOnceCountingFromTheNewRequest) {
    Layer* layer = runLayer();
    std::vector<double> fired;
    auto enable = [&] { fired.push_back(now()); };
    layer->scheduleOnce(enable, 1.0, "Touch_Enable");
    // The same key replaces the pending request instead of adding a second one: nothing fires at
    // 1.0 s, and the single call comes at 2.0 s.
    layer->scheduleOnce(enable, 2.0, "Touch_Enable");
    advance(1.5);
    EXPECT_TRUE(fired.empty());
    advance(1.0);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NEAR(fired[0], 2.0, 1e-6);

    // A later request while pending restarts the delay from that moment.
    layer->scheduleOnce(enable, 1.0, "Touch_Enable");
    advance(0.5);
    layer->scheduleOnce(enable, 1.0, "Touch_Enable");
    advance(3);
    ASSERT_EQ(fired.size(), 2u);
    // The clock stood at 2.5 after the first part, the second request came 0.5 s later, and its
    // full delay of 1.0 s gives 4.0. Without the restart it would have fired at 3.5.
    EXPECT_NEAR(fired[1], 2.5 + 0.5 + 1.0, 1e-6);
}

TEST_F(DirectorTest, RepeatingTimerRunsUntilCancelled) {
    Layer* layer = runLayer();
    int ticks = 0;
    layer->schedule([&] { ++ticks; }, 0.5, "tick");
    advance(2.0);
    // Ticks fall at 0.5, 1.0, 1.5 and 2.0 s; the first comes after one whole interval, not at
    // once.
    EXPECT_EQ(ticks, 4);
    layer->unschedule("tick");
    advance(2.0);
    EXPECT_EQ(ticks, 4);
}

TEST_F(DirectorTest, PushedOverSceneNeverRunsItsTimersOrActionsAgain) {
    Layer* below = runLayer();
    int timerRuns = 0;
    below->scheduleOnce([&] { ++timerRuns; }, 1.0, "late");
    auto* mover = below->addChild(Node::create());
    mover->runAction(moveTo(2.0, {100, 0}));
    advance(0.5);
    // A quarter of the two-second move is done here, so the node stands near x 25 and would
    // visibly travel on if its action still ran.
    const float xAtPush = mover->positionX();

    auto top = Scene::create();
    top->addChild(Layer::create());
    Director::instance().pushScene(top, 0.5);
    // Much longer than the 1.0 s timer and the rest of the move, so either would show if the
    // covered scene were still being stepped.
    advance(10);
    EXPECT_EQ(timerRuns, 0);
    EXPECT_FLOAT_EQ(mover->positionX(), xAtPush);
    EXPECT_EQ(Director::instance().coveredSceneCount(), 1u);
}

TEST_F(DirectorTest, CoveredScenesCanBeReleasedOnceTheFadeIsOver) {
    Director::instance().setKeepCoveredScenes(false);
    Layer* below = runLayer();
    // A weak pointer watches the layer without keeping it alive. The scene made in the helper has
    // no other owner left in the test, so the director alone decides when it goes.
    std::weak_ptr<Node> watch = below->shared_from_this();
    auto top = Scene::create();
    top->addChild(Layer::create());
    Director::instance().pushScene(top, 0.5);
    advance(0.25);
    EXPECT_FALSE(watch.expired()); // still drawn by the fade
    // Brings the total to 0.75 s, past the fade of 0.5 s, after which the covered scene has to be
    // let go.
    advance(0.5);
    EXPECT_TRUE(watch.expired());
}

TEST_F(DirectorTest, SceneChangesAreTracedWithTheirFade) {
    runLayer();
    auto next = Scene::create();
    next->addChild(Layer::create());
    Director::instance().replaceScene(next, 1.0);
    // The trace names a scene after its layer's type, and the lines are there as soon as the call
    // is made, before any time has passed.
    EXPECT_TRUE(testkit::traceHas(R"("event":"scene","op":"run","scene":"Layer","fade":0)"));
    EXPECT_TRUE(testkit::traceHas(R"("event":"scene","op":"replace","scene":"Layer","fade":1)"));
}

TEST_F(DirectorTest, CallAtTheEndOfASequenceRunsAfterThePartsBeforeIt) {
    Layer* layer = runLayer();
    auto* node = layer->addChild(Node::create());
    Vec2 seenAtCall{-1, -1};
    // Negative means not called yet; a real call stores the clock, which is never below zero here.
    double calledAt = -1;
    node->runAction(sequence(moveTo(0.5, {50, 0}), delay(0.25), moveBy(0.25, {0, 10}), call([&] {
                                 seenAtCall = node->position();
                                 calledAt = now();
                             })));
    advance(0.9);
    EXPECT_LT(calledAt, 0);
    advance(0.2);
    EXPECT_EQ(seenAtCall, Vec2(50, 10));
    // The parts last 0.5 + 0.25 + 0.25 = 1.0 s. The call happens on a frame, so it may come up to
    // one frame of 1/60 s late.
    EXPECT_NEAR(calledAt, 1.0, 1.0 / 60 + 1e-6);
    EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST_F(DirectorTest, RepeatOfTheEndlessCountNeverEnds) {
    Layer* layer = runLayer();
    auto* node = layer->addChild(Node::create());
    int rounds = 0;
    node->runAction(repeat(sequence(delay(0.1), call([&] { ++rounds; })), kRepeatEndless));
    advance(60);
    // 60 s of 0.1 s rounds would be 600; the margin of ten allows for rounds that end on frame
    // boundaries.
    EXPECT_GE(rounds, 590);
    EXPECT_EQ(node->numberOfRunningActions(), 1);

    auto* counted = layer->addChild(Node::create());
    int three = 0;
    counted->runAction(repeat(sequence(delay(0.1), call([&] { ++three; })), 3));
    // Three rounds need about 0.3 s, so the rest of the second would expose a fourth one.
    advance(1);
    EXPECT_EQ(three, 3);
    EXPECT_EQ(counted->numberOfRunningActions(), 0);
}

TEST_F(DirectorTest, EaseBackOutOvershootsAndLandsOnTarget) {
    Layer* layer = runLayer();
    auto* node = layer->addChild(Node::create());
    node->setPosition(-300, 717);
    node->runAction(easeBackOut(moveTo(1.0, {54, 717})));
    float furthest = -300;
    // Samples the position after each frame, because the overshoot lies between start and end and
    // cannot be seen in the final position.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        furthest = std::max(furthest, node->positionX());
    }
    EXPECT_GT(furthest, 54 + 10);
    // One frame beyond the sixty that make up the second, so rounding in the summed frame times
    // cannot leave the move unfinished.
    frames(1);
    EXPECT_FLOAT_EQ(node->positionX(), 54);
}

// A hint hand waits parked far off screen; its moves from there must end on the exact point.
TEST_F(DirectorTest, MovesAndJumpsFromAFarParkingSpotEndExactlyOnTheirPoint) {
    Layer* layer = runLayer();
    struct Case {
        const char* name;
        std::function<ActionPtr()> make;
    };
    const Case cases[] = {
        {"moveTo",
         [] {
             return moveTo(0.5, {90, 583});
         }},
        {"jumpTo",
         [] {
             return jumpTo(0.5, {90, 583}, 30, 1);
         }},
        {"eased",
         [] {
             return easeOut(moveTo(0.5, {90, 583}), 2);
         }},
    };
    for (const Case& c : cases) {
        auto* node = layer->addChild(Node::create());
        // Floats near 1e8 are 8 apart, so start plus distance cannot hit the target: for x, 90 -
        // 1e8 rounds to -99999912, and adding it back gives 88. The last step must therefore set
        // the end point itself.
        node->setPosition(1e8f, 1e8f);
        node->runAction(c.make());
        advance(0.6);
        EXPECT_EQ(node->position(), Vec2(90, 583)) << c.name;
    }
}

TEST_F(DirectorTest, RotateToTurnsTheShortWayAndJumpLandsWhereItStarted) {
    Layer* layer = runLayer();
    auto* node = layer->addChild(Node::create());
    node->setRotation(350);
    node->runAction(rotateTo(0.2, 10));
    advance(0.1);
    // From 350 to 10 the short way is +20 degrees, which passes zero at half time. The long way
    // back would stand near 180 here and fail both checks.
    EXPECT_GT(node->rotation(), -15);
    EXPECT_LT(node->rotation(), 15);
    advance(0.2);
    EXPECT_NEAR(node->rotation(), 10, 1e-4);

    node->setPosition(100, 100);
    float highest = 100;
    node->runAction(jumpBy(1.0, {0, 0}, 50, 2));
    // 70 frames cover the one-second jump with room to spare. Two hops of height 50 from y 100
    // peak at 150, and a frame may just miss the top, hence the tolerance of 1.
    for (int i = 0; i < 70; ++i) {
        frames(1);
        highest = std::max(highest, node->positionY());
    }
    EXPECT_NEAR(highest, 150, 1.0);
    EXPECT_EQ(node->position(), Vec2(100, 100));
}

TEST_F(DirectorTest, TopmostListenerFirstAndMenusSwallowOnlyTouchesOnTheirButtons) {
    Layer* layer = runLayer();
    std::vector<std::string> heard;
    TouchListener own;
    own.began = [&](const Touch&) {
        heard.push_back("layer");
        // Returning true claims the touch; that is what makes the ended callback follow for the
        // same touch.
        return true;
    };
    own.ended = [&](const Touch&) { heard.push_back("layer-ended"); };
    layer->setTouchListener(own);
    int pressed = 0;
    auto item = button(100, 100, [&](MenuItemImage*) { ++pressed; });
    item->setPosition(200, 200);
    auto menu = Menu::create({item});
    // With the menu at the origin, the button's position is also the point on the screen where the
    // taps must land.
    menu->setPosition(0, 0);
    layer->addChild(menu);

    testkit::tap(200, 200); // on the button: the menu claims and swallows
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(heard.empty());

    testkit::tap(600, 600); // elsewhere: the layer hears it
    EXPECT_EQ(heard, (std::vector<std::string>{"layer", "layer-ended"}));

    item->setScale(0); // a popped-out button cannot be hit
    testkit::tap(200, 200);
    EXPECT_EQ(pressed, 1);
}

TEST_F(DirectorTest, FullScreenButtonWithoutActionSwallowsEverything) {
    Layer* layer = runLayer();
    int layerTouches = 0;
    TouchListener own;
    // Counts the touch and claims it in one expression, since the count is above zero after the
    // increment.
    own.began = [&](const Touch&) { return ++layerTouches > 0; };
    layer->setTouchListener(own);
    auto overlay = Layer::create();
    auto backdrop = Menu::create({button(1024, 768, nullptr)});
    overlay->addChild(backdrop);
    // The very high order puts the overlay above the layer, so its full-screen button is asked
    // first. Removing the overlay must give the touches back to the layer.
    layer->addChild(overlay, 1569325056);
    testkit::tap(10, 10);
    testkit::tap(900, 700);
    EXPECT_EQ(layerTouches, 0);
    overlay->removeFromParent();
    testkit::tap(10, 10);
    EXPECT_EQ(layerTouches, 1);
}

TEST_F(DirectorTest, GlobalSwitchStopsTouchesAndKeysAlike) {
    auto scene = Scene::create();
    auto* layer = scene->addChild(std::make_shared<KeyLayer>());
    Director::instance().runWithScene(scene);
    int touches = 0;
    TouchListener own;
    own.began = [&](const Touch&) { return ++touches > 0; };
    layer->setTouchListener(own);
    // Keys reach a layer only after it asks for them, apart from the global input switch; the last
    // part of the test turns off just this one.
    layer->setKeyHandlingEnabled(true);

    Director::instance().setInputEnabled(false);
    testkit::tap(100, 100);
    testkit::backKey();
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(layer->backs, 0);
    EXPECT_TRUE(testkit::traceHas(R"("event":"input","op":"off")"));

    Director::instance().setInputEnabled(true);
    testkit::tap(100, 100);
    testkit::backKey();
    EXPECT_EQ(touches, 1);
    EXPECT_EQ(layer->backs, 1);

    layer->setKeyHandlingEnabled(false);
    testkit::backKey();
    EXPECT_EQ(layer->backs, 1);
    EXPECT_TRUE(testkit::traceHas(R"("event":"key","op":"off","layer":"KeyLayer")"));
}

TEST_F(DirectorTest, NoInputReachesEitherSceneDuringAFade) {
    Layer* first = runLayer();
    int touches = 0;
    TouchListener counting;
    // Both scenes get callbacks that add to the same counter, so a touch reaching either of them
    // during the fade would show.
    counting.began = [&](const Touch&) { return ++touches > 0; };
    first->setTouchListener(counting);
    auto next = Scene::create();
    Layer* second = next->addChild(Layer::create());
    second->setTouchListener(counting);
    Director::instance().replaceScene(next, 1.0);
    testkit::tap(100, 100);
    EXPECT_EQ(touches, 0);
    // Past the one-second fade, when the new scene must hear touches again; the count of one shows
    // that the old scene no longer adds to it.
    advance(1.1);
    testkit::tap(100, 100);
    EXPECT_EQ(touches, 1);
}

TEST_F(DirectorTest, RemovingTheTouchedOverlayFromItsOwnButtonIsSafe) {
    Layer* layer = runLayer();
    auto overlay = Layer::create();
    std::weak_ptr<Node> watch = overlay;
    Layer* raw = overlay.get();
    // Captures a plain pointer on purpose of ownership: a shared one stored in the button would
    // make the overlay own itself through its menu, and it would never be freed.
    auto item = button(100, 100, [raw](MenuItemImage*) { raw->removeFromParent(); });
    item->setPosition(100, 100);
    auto menu = Menu::create({item});
    menu->setPosition(0, 0);
    overlay->addChild(menu);
    // Moves the last shared pointer into the layer, so removing the overlay inside the callback
    // destroys it while its own button is still handling the touch.
    layer->addChild(std::move(overlay), 10);
    testkit::tap(100, 100);
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(layer->children().empty());
}
