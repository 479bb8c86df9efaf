// The texture cache keeps pictures while a live scene shows them and lets go of them after.

#include "engine/assets/Assets.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vt;

namespace {

class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override { testkit::resetEngine(); }
    void TearDown() override { testkit::resetEngine(); }

    static std::shared_ptr<Scene> sceneShowing(const std::string& picture) {
        auto scene = Scene::create();
        scene->addChild(Sprite::create(picture));
        return scene;
    }
};

TEST_F(TextureCacheTest, PictureOfAGoneSceneIsReleasedOneStillShownIsKept) {
    auto& director = Director::instance();
    director.runWithScene(sceneShowing("After_1.png"));
    std::weak_ptr<Texture> gone = Assets::instance().texture("After_1.png");
    auto next = sceneShowing("After_2.png");
    std::weak_ptr<Texture> kept = Assets::instance().texture("After_2.png");
    director.replaceScene(next, 0.5);
    next.reset();
    testkit::frames(10); // during the cross-fade both are shown
    EXPECT_FALSE(gone.expired());
    testkit::frames(30);
    EXPECT_TRUE(gone.expired());
    ASSERT_FALSE(kept.expired());
    // Still cached: asking again gives the very picture the scene shows.
    EXPECT_EQ(Assets::instance().texture("After_2.png"), kept.lock());
}

TEST_F(TextureCacheTest, PictureHeldOutsideAnySceneStaysCached) {
    const TexturePtr held = Assets::instance().texture("After_3.png");
    Assets::instance().texture("After_4.png");
    EXPECT_EQ(Assets::instance().releaseUnusedTextures(), 1u);
    EXPECT_EQ(Assets::instance().texture("After_3.png"), held);
}

// Within one scene (no scene change releases anything) the cache keeps to its budget: the pictures
// used longest ago that nothing holds go first, the ones a sprite holds stay whatever the budget.
TEST_F(TextureCacheTest, TheCacheKeepsToItsBudgetForgettingUnheldPicturesUsedLongestAgo) {
    Assets& assets = Assets::instance();
    const TexturePtr held = assets.texture("After_1.png");
    const size_t onePicture = assets.cachedTextureBytes();
    ASSERT_GT(onePicture, 0u);
    assets.setTextureBudget(onePicture * 3);
    assets.texture("After_2.png");
    assets.texture("After_3.png");
    assets.texture("After_2.png"); // used again: After_3 is now the one used longest ago
    EXPECT_EQ(assets.cachedTextureCount(), 3u);
    assets.texture("After_4.png");
    EXPECT_LE(assets.cachedTextureBytes(), assets.textureBudget());
    const auto names = assets.cachedTextureNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "After_3.png"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "After_2.png"), 1);
    EXPECT_EQ(assets.texture("After_1.png"), held) << "a held picture is never forgotten";

    assets.setTextureBudget(0);
    EXPECT_EQ(assets.cachedTextureCount(), 1u) << "only the held picture stays";
    EXPECT_EQ(assets.cachedTextureBytes(), onePicture);
    const TexturePtr again = assets.texture("After_4.png");
    EXPECT_FALSE(again->placeholder) << "a forgotten picture is decoded again";
    assets.setTextureBudget(Assets::kDefaultTextureBudget);
}

} // namespace
