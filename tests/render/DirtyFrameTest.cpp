// Frames drawn by changes only match full redraws pixel for pixel; a still scene draws nothing.

#include "engine/assets/Assets.h"
#include "engine/assets/ParticleConfig.h"
#include "engine/director/ChangeTracker.h"
#include "engine/director/Director.h"
#include "engine/render/FrameDiff.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <utility>

using namespace vt;

namespace {

TexturePtr picture(int w, int h, Color4B colour) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, (x + y) % 7 == 0 ? Color4B{40, 40, 40, 255} : colour);
    return makeTexture(std::move(image), "test");
}

// Draws a frame from changes and counts the pixels that differ from a full redraw.
int mismatches(Image& frame) {
    Director::instance().drawChanges(frame);
    Image full(frame.width(), frame.height());
    Director::instance().drawFrame(full);
    const Image& shown = frame; // reading must not count as drawing into it
    const Image& expected = full;
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            wrong += shown.row(y)[x] != expected.row(y)[x];
    return wrong;
}

// The same as a window shows it: only the rectangles reported reach `screen`.
int presentedMismatches(Image& frame, Image& screen) {
    for (const PixelRect& r : Director::instance().drawChanges(frame))
        for (int y = r.y0; y < r.y1; ++y)
            std::copy(std::as_const(frame).row(y) + r.x0, std::as_const(frame).row(y) + r.x1,
                      screen.row(y) + r.x0);
    Image full(frame.width(), frame.height());
    Director::instance().drawFrame(full);
    int wrong = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            wrong += std::as_const(screen).row(y)[x] != std::as_const(full).row(y)[x];
    return wrong;
}

class DirtyFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testkit::resetEngine();
        auto scene = Scene::create();
        layer = scene->addChild(Layer::create());
        back = layer->addChild(Sprite::createWithTexture(picture(700, 500, {30, 90, 160, 255})), -1);
        back->setPosition(512, 384);
        back->setScale(1.4f, 1.5f);
        a = layer->addChild(Sprite::createWithTexture(picture(90, 60, {200, 60, 40, 255})));
        a->setPosition(300, 300);
        b = layer->addChild(Sprite::createWithTexture(picture(50, 80, {60, 200, 90, 200})), 2);
        b->setPosition(330, 320);
        holder = layer->addChild(Node::create(), 1);
        holder->setPosition(600, 500);
        Director::instance().runWithScene(scene);
    }
    void TearDown() override { testkit::resetEngine(); }

  public:
    Layer* layer = nullptr;
    Sprite* back = nullptr;
    Sprite* a = nullptr;
    Sprite* b = nullptr;
    Node* holder = nullptr;
};

struct Change {
    const char* name;
    std::function<void(DirtyFrameTest&, int step)> apply;
};

void PrintTo(const Change& change, std::ostream* out) {
    *out << change.name;
}

class DirtyFrameChanges : public DirtyFrameTest, public ::testing::WithParamInterface<Change> {};

TEST_P(DirtyFrameChanges, MatchFullRedrawFrameAfterFrame) {
    Image frame(1024, 768);
    ASSERT_EQ(mismatches(frame), 0);
    for (int step = 1; step <= 12; ++step) {
        GetParam().apply(*this, step);
        Director::instance().tick(1.0 / 60);
        ASSERT_EQ(mismatches(frame), 0) << GetParam().name << " at step " << step;
    }
}

const Change kChanges[] = {
    {"moving by fractions",
     [](DirtyFrameTest& t, int s) { t.a->setPosition(300 + s * 7.3f, 300 + s * 2.1f); }},
    {"rotating and scaling",
     [](DirtyFrameTest& t, int s) {
         t.b->setRotation(s * 17.0f);
         t.b->setScale(1 + s * 0.05f);
     }},
    {"fading and tinting",
     [](DirtyFrameTest& t, int s) {
         t.a->setOpacity(static_cast<uint8_t>(255 - s * 20));
         t.b->setColor({255, static_cast<uint8_t>(s * 20), 0});
     }},
    {"hidden and shown", [](DirtyFrameTest& t, int s) { t.a->setVisible(s % 3 != 0); }},
    {"re-parented and reordered",
     [](DirtyFrameTest& t, int s) {
         auto keep = t.b->shared_from_this();
         t.b->removeFromParent();
         if (s % 2)
             t.holder->addChild(keep);
         else
             t.layer->addChild(keep, -s);
         t.a->setLocalZOrder(s % 2 ? 5 : -5);
     }},
    {"moving off the edge", [](DirtyFrameTest& t, int s) { t.back->setPositionX(512 - s * 40.5f); }},
    {"particles",
     [](DirtyFrameTest& t, int s) {
         if (s == 1) t.holder->addChild(ParticleSystem::createWithConfig(defaultParticleBurst()));
     }},
    {"render texture drawn into",
     [](DirtyFrameTest& t, int s) {
         static RenderTexture* surface = nullptr;
         if (s == 1) surface = t.layer->addChild(RenderTexture::create(400, 300), 3);
         surface->setPosition(500, 400);
         auto dot = Sprite::createWithTexture(picture(12, 12, {250, 250, 0, 255}));
         dot->setPosition(s * 30.0f, 150);
         surface->begin();
         surface->drawNode(dot.get());
         surface->end();
     }},
    {"progress growing",
     [](DirtyFrameTest& t, int s) {
         static ProgressTimer* timer = nullptr;
         if (s == 1) {
             timer = t.layer->addChild(
                 ProgressTimer::create(Sprite::createWithTexture(picture(80, 80, {9, 9, 250, 255}))));
             timer->setPosition(800, 200);
         }
         timer->setPercentage(s * 8.0f);
     }},
};

INSTANTIATE_TEST_SUITE_P(Scenes, DirtyFrameChanges, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& param) {
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST_F(DirtyFrameTest, StillSceneDrawsNothingAndAChangeDrawsOnlyItsTiles) {
    Image frame(1024, 768);
    EXPECT_EQ(Director::instance().drawChanges(frame).size(), 1u); // the first frame is whole
    for (int i = 0; i < 5; ++i) {
        Director::instance().tick(1.0 / 60);
        EXPECT_TRUE(Director::instance().drawChanges(frame).empty());
    }
    EXPECT_EQ(Director::instance().secondsUntilBusy(), std::numeric_limits<double>::infinity());
    a->setPositionX(310);
    Director::instance().tick(1.0 / 60);
    const auto changed = Director::instance().drawChanges(frame);
    ASSERT_FALSE(changed.empty());
    int area = 0;
    for (const PixelRect& r : changed)
        area += r.area();
    EXPECT_LT(area, 1024 * 768 / 10);
    EXPECT_TRUE(Director::instance().drawChanges(frame).empty());
}

TEST_F(DirtyFrameTest, TimerThatChangesSomethingDrawsTheNextFrame) {
    Image frame(1024, 768);
    Director::instance().drawChanges(frame);
    a->scheduleOnce([this] { a->setVisible(false); }, 0.5, "hide");
    EXPECT_NEAR(Director::instance().secondsUntilBusy(), 0.5, 1e-9);
    int drawn = 0, framesUntilDrawn = 0;
    for (int i = 1; i <= 40 && drawn == 0; ++i) {
        Director::instance().tick(1.0 / 60);
        drawn = static_cast<int>(Director::instance().drawChanges(frame).size());
        framesUntilDrawn = i;
    }
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(framesUntilDrawn, 30);
}

TEST_F(DirtyFrameTest, TouchThatChangesSomethingDrawsTheNextFrame) {
    Image frame(1024, 768);
    Director::instance().drawChanges(frame);
    TouchListener listener;
    listener.began = [this](const Touch&) {
        b->setOpacity(90);
        return true;
    };
    layer->setTouchListener(std::move(listener));
    Director::instance().tick(1.0 / 60);
    EXPECT_TRUE(Director::instance().drawChanges(frame).empty());
    testkit::down(100, 100);
    EXPECT_FALSE(Director::instance().drawChanges(frame).empty());
}

TEST_F(DirtyFrameTest, FrameDrawnIntoElsewhereIsRedrawnWhole) {
    Image frame(1024, 768);
    Director::instance().drawChanges(frame);
    frame.setPixel(5, 5, {255, 0, 0, 255});
    const auto changed = Director::instance().drawChanges(frame);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], frame.bounds());
    EXPECT_EQ(mismatches(frame), 0);
}

// A cross-fade starts from the frame on screen and hands the incoming scene's picture on at its end;
// whether or not that scene covers the whole frame, every frame is the full redraw's.
TEST_F(DirtyFrameTest, CrossFadesMatchFullRedrawFromFirstFrameToAfterTheEnd) {
    for (const bool incomingCovers : {true, false}) {
        SCOPED_TRACE(incomingCovers ? "incoming scene covers the frame" : "incoming scene leaves black");
        Image frame(1024, 768), screen(1024, 768);
        ASSERT_EQ(presentedMismatches(frame, screen), 0);
        auto next = Scene::create();
        auto nextLayer = next->addChild(Layer::create());
        auto backdrop = nextLayer->addChild(Sprite::createWithTexture(
            picture(incomingCovers ? 1100 : 300, incomingCovers ? 800 : 200, {200, 170, 60, 255})));
        backdrop->setPosition(512, 384);
        auto mover = nextLayer->addChild(Sprite::createWithTexture(picture(40, 40, {10, 10, 200, 255})));
        Director::instance().replaceScene(next, 0.2);
        for (int step = 0; step < 20; ++step) {
            mover->setPosition(100 + step * 13.0f, 200);
            if (step == 3) a->setPositionX(350); // the outgoing scene still moves
            Director::instance().tick(1.0 / 60);
            ASSERT_EQ(presentedMismatches(frame, screen), 0) << "frame " << step;
        }
        ASSERT_FALSE(Director::instance().inTransition());
        SetUp(); // back to the fixture's scene, without a fade
    }
}

bool samePixels(const Image& x, const Image& y) {
    return std::equal(x.data(), x.data() + static_cast<size_t>(x.width()) * static_cast<size_t>(x.height()),
                      y.data());
}

// A fade's first frames go on showing the outgoing scene, with nothing new to present, while the
// incoming one is drawn in parts; then it fades in, and ends when it always did.
TEST_F(DirtyFrameTest, AFadeShowsTheIncomingSceneOnlyOnceItIsDrawn) {
    Image frame(1024, 768);
    Director::instance().drawChanges(frame);
    const Image before = frame;
    auto next = Scene::create();
    next->addChild(Sprite::createWithTexture(picture(1100, 800, {200, 170, 60, 255})))->setPosition(512, 384);
    Director::instance().replaceScene(next, 0.5);
    int ticks = 0;
    for (; ticks < 3; ++ticks) {
        Director::instance().tick(1.0 / 60);
        EXPECT_TRUE(Director::instance().drawChanges(frame).empty()) << "tick " << ticks;
    }
    EXPECT_TRUE(samePixels(frame, before));
    Director::instance().tick(1.0 / 60);
    ++ticks;
    EXPECT_FALSE(Director::instance().drawChanges(frame).empty());
    EXPECT_FALSE(samePixels(frame, before)) << "the incoming scene shows from the fourth frame";
    Image screen = frame;
    for (; Director::instance().inTransition(); ++ticks) {
        Director::instance().tick(1.0 / 60);
        ASSERT_EQ(presentedMismatches(frame, screen), 0) << "tick " << ticks;
    }
    EXPECT_EQ(ticks, 30);
    Director::instance().tick(1.0 / 60);
    EXPECT_EQ(presentedMismatches(frame, screen), 0) << "the fade's end reaches the screen";
}

// A change tracker's target beside a full drawing of the scene into a frame of the same size.
class TrackerTest : public DirtyFrameTest {
  protected:
    const std::vector<PixelRect>& update(ChangeTracker& tracker, int rowsAtMost = INT_MAX) {
        return tracker.update(scene(), kToTarget, target, kBlack, rowsAtMost);
    }
    bool matchesFullDrawing() {
        drawCalls(full, recordScene(scene(), kToTarget, full, kBlack));
        return samePixels(target, full);
    }
    static Node& scene() { return *Director::instance().runningScene(); }

    static constexpr Affine kToTarget{1, 0, 0, -1, 0, 768};
    static constexpr Color4B kBlack{0, 0, 0, 255};
    Image target{1024, 768}, full{1024, 768};
};

// A picture drawn for the first time a band of rows at a time is the one drawn at once, and changes in
// the rows drawn already are drawn meanwhile.
TEST_F(TrackerTest, ATrackerDrawsANewPictureInBandsKeepingTheDrawnRowsUpToDate) {
    ChangeTracker tracker;
    EXPECT_EQ(update(tracker, 256), (std::vector<PixelRect>{{0, 0, 1024, 256}}));
    EXPECT_FALSE(tracker.whole());
    a->setPosition(300, 700); // from the rows not drawn yet into the first band
    const std::vector<PixelRect> second = update(tracker, 256);
    ASSERT_GE(second.size(), 2u);
    EXPECT_EQ(second.back(), (PixelRect{0, 256, 1024, 512}));
    for (size_t i = 0; i + 1 < second.size(); ++i)
        EXPECT_LE(second[i].y1, 256) << "only the drawn rows are redrawn for the change";
    EXPECT_FALSE(tracker.whole());
    update(tracker, 256);
    EXPECT_TRUE(tracker.whole());
    EXPECT_TRUE(update(tracker, 256).empty());
    EXPECT_TRUE(matchesFullDrawing());
}

// Under sprites that move every frame, the still part is drawn once into a picture of its own and
// changed rectangles are copied from it; a change in the still part lets it go. The pixels are those of
// a full drawing all along.
TEST_F(TrackerTest, ATrackerCopiesTheStillPartUnderWhatMoves) {
    ChangeTracker tracker(true);
    const auto step = [&](const char* what, int frame) {
        update(tracker);
        EXPECT_TRUE(matchesFullDrawing()) << what << ", frame " << frame;
    };
    b->setScale(4); // a big enough share of the frame changes for the picture to be worth it
    size_t taken = 0;
    for (int frame = 0; frame < 40; ++frame) { // b, on top, moves: the backdrop and a are still
        b->setPosition(100.0f + frame * 17.0f, 200.0f + frame * 9.0f);
        step("b moves", frame);
        taken = std::max(taken, tracker.stillCallsTaken());
    }
    EXPECT_GT(taken, 0u) << "the still part was copied";
    back->setPositionX(520); // the backdrop itself moves
    b->setPositionX(900);
    step("the backdrop moves", 0);
    EXPECT_EQ(tracker.stillCallsTaken(), 0u);
    for (int frame = 0; frame < 40; ++frame) {
        b->setPosition(100.0f + frame * 11.0f, 500.0f - frame * 7.0f);
        step("b moves again", frame);
    }
    EXPECT_GT(tracker.stillCallsTaken(), 0u) << "a new picture of the still part";
}

// A small sprite moving under a still veil, below sprites moving on top: the still picture leaves the
// small one out and serves the rectangles it does not reach; those it reaches are drawn whole.
TEST_F(TrackerTest, AStillPictureLeavesOutASmallSpriteMovingUnderAVeil) {
    ChangeTracker tracker(true);
    Sprite* veil = layer->addChild(Sprite::createWithTexture(picture(1024, 768, {10, 10, 60, 255})), 1);
    veil->setPosition(512, 384);
    veil->setOpacity(200);
    b->setScale(4);
    size_t taken = 0;
    for (int frame = 0; frame < 40; ++frame) {
        a->setPosition(200.0f + frame * 13.0f, 300.0f + frame * 3.0f);
        b->setPosition(800.0f - frame * 15.0f, 200.0f + frame * 11.0f);
        update(tracker);
        ASSERT_TRUE(matchesFullDrawing()) << "frame " << frame;
        taken = std::max(taken, tracker.stillCallsTaken());
    }
    EXPECT_GE(taken, 4u) << "the backdrop, the moving sprite left out, the holder and the veil";
}

// After a big change, quiet frames draw the frame again a band at a time, unseen (what they report is
// only what changed): big pictures then have their rows kept before a later change needs them. Shown
// here by pixels spoilt behind the tracker's back, which the bands put right.
TEST_F(TrackerTest, QuietFramesAfterABigChangeDrawTheFrameAgainUnseen) {
    ChangeTracker tracker(true);
    update(tracker);
    back->setPositionX(530); // the big change
    update(tracker);
    for (int y = 0; y < 768; y += 37) // without a new version of the picture
        const_cast<uint32_t*>(std::as_const(target).row(y))[(y * 7) % 1024] ^= 0x00FFFFFFu;
    int reportedRows = 0;
    for (int frame = 0; frame < 30; ++frame) {
        a->setPositionX(300.0f + frame);
        for (const PixelRect& r : update(tracker))
            reportedRows = std::max(reportedRows, r.y1 - r.y0);
    }
    EXPECT_LT(reportedRows, 100) << "only the small sprite's changes are reported";
    EXPECT_TRUE(matchesFullDrawing()) << "every row was drawn again";
}

TEST(TileCover, MergesTouchingTilesAndClipsToTheFrame) {
    const PixelRect frame{0, 0, 100, 70};
    const auto rects = tileCover({{5, 5, 20, 20}, {40, 10, 50, 12}, {90, 60, 200, 200}}, frame, 32);
    // Tiles (0,0) and (1,0) join; the corner tile is clipped to the frame.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], (PixelRect{0, 0, 64, 32}));
    EXPECT_EQ(rects[1], (PixelRect{64, 32, 100, 70}));
    EXPECT_TRUE(tileCover({{-50, -50, -1, -1}}, frame, 32).empty());
}

} // namespace
