// Drawing nodes into a render texture, and how its bottom-row-first texture shows.

#include "engine/scene/RenderTexture.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

using namespace vt;

namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

// 2 x 2 picture: red row on top, blue row below.
TexturePtr twoRows() {
    Image img(2, 2);
    for (int x = 0; x < 2; ++x) {
        img.setPixel(x, 0, kRed);
        img.setPixel(x, 1, kBlue);
    }
    auto tex = makeTexture(std::move(img), "rows");
    tex->filter = Filter::Nearest;
    return tex;
}

Image drawAlone(Node& node) {
    Image out(1024, 768);
    node.visit(out, {1, 0, 0, -1, 0, 768});
    return out;
}

} // namespace

TEST(RenderTexture, StoresBottomRowFirstAndShowsUprightItself) {
    testkit::resetEngine();
    auto rt = RenderTexture::create(1024, 768);
    rt->setPosition(512, 384);
    auto stamp = Sprite::createWithTexture(twoRows());
    stamp->setPosition(100, 50); // covers design x 99..101, y 49..51
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(stamp.get());
    rt->end();

    const Image& stored = rt->texture()->image;
    EXPECT_EQ(stored.pixel(99, 50), kRed);  // design y 50..51 (the top row) lands in stored row 50
    EXPECT_EQ(stored.pixel(99, 49), kBlue); // stored rows count up from the bottom
    EXPECT_EQ(stored.pixel(300, 300).a, 0);

    // The node itself shows it the right way up.
    const Image upright = drawAlone(*rt);
    EXPECT_EQ(upright.pixel(99, 768 - 51), kRed);
    EXPECT_EQ(upright.pixel(99, 768 - 50), kBlue);

    // A plain sprite from its texture shows it upside down (near the top edge, blue above red);
    // flipping it vertically mends that.
    auto copy = Sprite::createWithTexture(rt->texture());
    copy->setPosition(512, 384);
    const Image upsideDown = drawAlone(*copy);
    EXPECT_EQ(upsideDown.pixel(99, 49), kBlue);
    EXPECT_EQ(upsideDown.pixel(99, 50), kRed);
    EXPECT_EQ(upsideDown.pixel(99, 768 - 51).a, 0);
    copy->setFlippedY(true);
    EXPECT_EQ(drawAlone(*copy).pixel(99, 768 - 51), kRed);
}

TEST(RenderTexture, ClearKeepsNothingAndIsPremultiplied) {
    testkit::resetEngine();
    auto rt = RenderTexture::create(8, 8);
    rt->clear(1, 0, 0, 0.5f);
    EXPECT_EQ(rt->texture()->image.pixel(3, 3), (Color4B{128, 0, 0, 128}));
    rt->clear(0, 0, 0, 0);
    EXPECT_EQ(rt->texture()->image.pixel(3, 3), (Color4B{0, 0, 0, 0}));
    EXPECT_EQ(rt->texture()->filter, Filter::Nearest);
}

TEST(RenderTexture, ASmallerPictureKeepsDesignUnitsAsPixels) {
    testkit::resetEngine();
    auto rt = RenderTexture::create(40, 30);
    auto stamp = Sprite::createWithTexture(twoRows());
    stamp->setPosition(20, 10); // covers design x 19..21, y 9..11
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(stamp.get());
    rt->end();

    const Image& stored = rt->texture()->image;
    EXPECT_EQ(stored.pixel(19, 10), kRed);
    EXPECT_EQ(stored.pixel(20, 9), kBlue);
    EXPECT_EQ(stored.pixel(7, 3).a, 0) << "the window is not squashed into the smaller picture";
}
