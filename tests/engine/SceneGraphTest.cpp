// The transform, box and ordering rules the screens are laid out with.

#include "engine/assets/Assets.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

using namespace vt;

namespace {

// The texture is built from memory, so the tests using this need no picture files.
std::shared_ptr<Sprite> solidSprite(int w, int h, Color4B c) {
    Image img(w, h);
    img.fill(c);
    return Sprite::createWithTexture(makeTexture(std::move(img), "solid"));
}

// Compares each axis within a thousandth, because factors such as 0.78f and the sines of a
// rotation are not exact in float.
void expectNear(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
}

} // namespace

TEST(SceneGraph, SqueezedLayerShowsPointsAtOffsetPlusScaledXAndTouchesConvertBack) {
    auto scene = Scene::create();
    auto* layer = scene->addChild(Layer::create());
    layer->setPosition(113, 0);
    layer->setScaleX(0.78f);
    auto* item = layer->addChild(Node::create());
    item->setPosition(400, 300);

    // Only x is scaled, and the offset is added after it: 113 + 0.78 * 400 = 425, while y stays
    // 300.
    expectNear(item->convertToWorldSpace({0, 0}), {113 + 0.78f * 400, 300});
    expectNear(layer->convertToNodeSpace({113 + 0.78f * 400, 300}), {400, 300});
    expectNear(layer->convertToNodeSpace({113, 768}), {0, 768});
}

TEST(SceneGraph, BoundingBoxFollowsAnchorScaleAndRotation) {
    auto sprite = solidSprite(100, 50, {255, 0, 0, 255});
    sprite->setPosition(200, 100);
    EXPECT_EQ(sprite->boundingBox(), Rect(150, 75, 100, 50)); // anchor centred by default

    sprite->setAnchorPoint({0.5f, 0});
    sprite->setScale(2, 1);
    // Twice as wide around a bottom-centre anchor: x starts at 200 - 0.5 * 200 = 100, and y starts
    // at the position itself, 100.
    EXPECT_EQ(sprite->boundingBox(), Rect(100, 100, 200, 50));

    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setScale(1);
    sprite->setRotation(90);
    const Rect r = sprite->boundingBox();
    // A quarter turn swaps width and height; the centre stays at the position because the anchor
    // is the centre again.
    EXPECT_NEAR(r.size.width, 50, 1e-3);
    EXPECT_NEAR(r.size.height, 100, 1e-3);
    EXPECT_NEAR(r.midX(), 200, 1e-3);
    EXPECT_NEAR(r.midY(), 100, 1e-3);
}

TEST(SceneGraph, ClockwiseRotationTurnsRightIntoDown) {
    auto node = Node::create();
    node->setRotation(90);
    // With y pointing up, a positive angle turns clockwise, so the point 10 to the right ends up
    // 10 below.
    expectNear(node->convertToWorldSpace({10, 0}), {0, -10});
}

TEST(SceneGraph, ScaleZeroGivesAnEmptyBoxThatNothingHits) {
    auto sprite = solidSprite(100, 100, {255, 0, 0, 255});
    sprite->setPosition(300, 300);
    sprite->setScale(0);
    const Rect box = sprite->boundingBox();
    EXPECT_TRUE(box.isEmpty());
    // The box has shrunk onto this very point, so a plain inclusive edge comparison would count it
    // as a hit.
    EXPECT_FALSE(box.containsPoint({300, 300}));
    EXPECT_FALSE(box.intersectsRect(Rect(250, 250, 100, 100)));
}

TEST(SceneGraph, ChildrenDrawByZThenArrivalAndNegativeZBeforeTheParent) {
    auto parent = solidSprite(4, 4, {0, 0, 255, 255});                      // blue
    auto* late = parent->addChild(solidSprite(4, 4, {0, 255, 0, 255}), 1);  // green
    auto* early = parent->addChild(solidSprite(4, 4, {255, 0, 0, 255}), 1); // red, same z, arrives later
    auto* below = parent->addChild(solidSprite(4, 4, {255, 255, 0, 255}), -1);
    for (Node* n : {static_cast<Node*>(late), static_cast<Node*>(early), static_cast<Node*>(below)})
        n->setPosition(2, 2);
    // The list is kept in drawing order, not in order of adding; this stops the test before the
    // indexing below could run past its end.
    ASSERT_EQ(parent->children().size(), 3u);
    EXPECT_EQ(parent->children()[0].get(), below);
    EXPECT_EQ(parent->children()[1].get(), late);
    EXPECT_EQ(parent->children()[2].get(), early);

    Image target(4, 4);
    // Centred at (2, 2), the 4x4 parent covers the target exactly, and so does each child at (2,
    // 2) in the parent's own space.
    parent->setPosition(2, 2);
    parent->visit(target, {1, 0, 0, -1, 0, 4});               // y up into rows down
    EXPECT_EQ(target.pixel(1, 1), (Color4B{255, 0, 0, 255})); // the last arrival of the top z wins

    early->setVisible(false);
    late->setVisible(false);
    // Wipes the red of the first visit, so the colour read next comes from the second one.
    target.fill({0, 0, 0, 0});
    parent->visit(target, {1, 0, 0, -1, 0, 4});
    EXPECT_EQ(target.pixel(1, 1), (Color4B{0, 0, 255, 255})); // the parent covers its negative-z child
}

TEST(SceneGraph, HiddenParentHidesItsChildren) {
    auto parent = Node::create();
    auto* child = parent->addChild(solidSprite(4, 4, {255, 0, 0, 255}));
    child->setPosition(2, 2);
    parent->setVisible(false);
    Image target(4, 4);
    parent->visit(target, {1, 0, 0, -1, 0, 4});
    // The child is still visible itself and would cover this pixel, so alpha 0 shows that the
    // visit stopped at the parent.
    EXPECT_EQ(target.pixel(1, 1).a, 0);
}
