/*
 * Exercises decoding pictures ahead of use: a worker decodes files in the background, and
 * texture() later takes the result or loads the file itself. Tests queue names, poll until the
 * worker has caught up, then check pixels, pending counts and warnings. A picture counts as
 * pending from its request until it is taken or dropped, decoded or not. The asset store is shared
 * by the process, so each test points it at a temporary folder; the budget test uses a prefetcher
 * of its own.
 */
#include "engine/assets/Assets.h"
#include "engine/assets/PicturePrefetch.h"

#include "tests/assets/AssetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace vt {
namespace {

using vt::testing::ScopedAssetFolder;

// Red rises by 7 a pixel and wraps at 256, column 37 giving 259 - 256 = 3, so neighbouring pixels
// differ and a shifted picture would not compare equal.
Image gradient(int w, int h) {
    return vt::testing::rampPicture(w, h, 7, 5, 90);
}

// Waits (bounded) until the worker has decoded `count` pictures; false when it never gets there.
bool waitForDecoded(size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Assets::instance().prefetchedCount() < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(Prefetch, DecodedPictureIsTheOneLoadedDirectly) {
    ScopedAssetFolder folder;
    folder.writePng("Jar.png", gradient(30, 20));
    folder.writePng("Copy.png", gradient(30, 20));
    // Copy.png has the same pixels under another name: loading Jar.png itself for the comparison
    // would have put it in the cache and left the prefetch nothing to do.
    const TexturePtr direct = Assets::instance().texture("Copy.png");
    Assets::instance().prefetch({"Jar.png"});
    ASSERT_TRUE(waitForDecoded(1));
    // Gone from the disk: the picture can only come from the prefetch.
    std::filesystem::remove(folder.file("Jar.png"));
    const TexturePtr prefetched = Assets::instance().texture("Jar.png");
    EXPECT_FALSE(prefetched->placeholder);
    EXPECT_EQ(prefetched->name, "Jar.png");
    const Image& a = prefetched->image;
    const Image& b = direct->image;
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    EXPECT_TRUE(std::equal(a.data(), a.data() + a.width() * a.height(), b.data()));
    EXPECT_EQ(Assets::instance().prefetchPendingCount(), 0u);
    EXPECT_EQ(Assets::instance().texture("Jar.png"), prefetched);
}

TEST(Prefetch, ProblemsAreReportedOnceWhenThePictureIsAskedFor) {
    ScopedAssetFolder folder;
    // Starts with the PNG signature, so finding it broken takes more than a look at the first
    // bytes.
    folder.write("broken.png", "\x89PNG\r\n\x1a\n not really");
    const int before = log::warningCount();
    Assets::instance().prefetch({"missing.png", "broken.png", "../outside.png", "/etc/passwd"});
    // A failed decode counts as decoded too; neither of these files can give a picture, and the
    // wait would otherwise run into its limit.
    ASSERT_TRUE(waitForDecoded(2));
    EXPECT_EQ(Assets::instance().prefetchPendingCount(), 2u) << "unsafe names are never queued";
    EXPECT_EQ(log::warningCount(), before) << "the worker never logs";
    for (const char* name : {"missing.png", "broken.png", "../outside.png", "/etc/passwd"}) {
        const int warnings = log::warningCount();
        EXPECT_TRUE(Assets::instance().texture(name)->placeholder) << name;
        EXPECT_TRUE(Assets::instance().texture(name)->placeholder) << name;
        EXPECT_EQ(log::warningCount(), warnings + 1) << name;
    }
}

TEST(Prefetch, PicturesNeverAskedForAreDroppedAsScenesRetire) {
    ScopedAssetFolder folder;
    folder.writePng("Next.png", gradient(8, 8));
    Assets::instance().prefetch({"Next.png"});
    ASSERT_TRUE(waitForDecoded(1));
    // The scene before retires once the next one is in: the picture is still wanted then.
    Assets::instance().releaseUnusedTextures();
    EXPECT_EQ(Assets::instance().prefetchPendingCount(), 1u);
    // The first release spares a waiting picture and the second drops it, so a prefetch outlives
    // one scene change but not two.
    Assets::instance().releaseUnusedTextures();
    EXPECT_EQ(Assets::instance().prefetchPendingCount(), 0u);
    EXPECT_FALSE(Assets::instance().texture("Next.png")->placeholder) << "decoded directly instead";
}

TEST(Prefetch, CachedPicturesAreNotDecodedAgain) {
    ScopedAssetFolder folder;
    folder.writePng("Held.png", gradient(4, 4));
    const TexturePtr held = Assets::instance().texture("Held.png");
    Assets::instance().prefetch({"Held.png", "Held.png"});
    EXPECT_EQ(Assets::instance().prefetchPendingCount(), 0u);
    EXPECT_EQ(Assets::instance().texture("Held.png"), held);
}

TEST(Prefetch, ListsNameThePicturesAndAMissingListIsReportedOnce) {
    ScopedAssetFolder folder;
    for (const char* name : {"A.png", "B.png", "C.png"})
        folder.writePng(name, gradient(4, 4));
    folder.write(Assets::prefetchListName("screen"), "A.png\r\nB.png\n\nC.png\n");
    // Names for which the filter returns true are kept, so A and C are queued. The same list
    // without a filter then adds only B, making 3 and not 5.
    Assets::instance().prefetchList("screen", [](const std::string& name) { return name != "B.png"; });
    EXPECT_EQ(Assets::instance().prefetchPendingCount(), 2u);
    Assets::instance().prefetchList("screen");
    EXPECT_EQ(Assets::instance().prefetchPendingCount(), 3u);
    const int before = log::warningCount();
    Assets::instance().prefetchList("nothing");
    Assets::instance().prefetchList("nothing");
    EXPECT_EQ(log::warningCount(), before + 1);
    EXPECT_EQ(Assets::instance().prefetchPendingCount(), 3u);
}

TEST(Prefetch, StoppingWithWorkQueuedIsClean) {
    ScopedAssetFolder folder;
    std::vector<std::string> names;
    // Twenty-four pictures of 300 x 300 make it likely that the worker is still busy when the
    // queue is dropped.
    for (int i = 0; i < 24; ++i) {
        names.push_back("big" + std::to_string(i) + ".png");
        folder.writePng(names.back(), gradient(300, 300));
    }
    Assets::instance().prefetch(names);
    Assets::instance().clearCache();
    EXPECT_EQ(Assets::instance().prefetchPendingCount(), 0u);
    Assets::instance().prefetch(names);
    Assets::instance().setRoot(folder.path().string());
    EXPECT_EQ(Assets::instance().prefetchPendingCount(), 0u);
    // Asked for while the worker is busy: each picture comes either way, whole.
    Assets::instance().prefetch(names);
    for (const std::string& name : names)
        EXPECT_EQ(Assets::instance().texture(name)->image.width(), 300) << name;
    {
        // The block ends right after the request, so the destructor has to stop its worker with
        // work possibly still open.
        PicturePrefetch own;
        own.request({{"big0.png", folder.file("big0.png")}, {"big1.png", folder.file("big1.png")}});
    }
}

// A finger on one map icon after another asks for craft after craft: what waits decoded keeps to the
// budget, the pictures asked for last staying.
TEST(Prefetch, DecodedPicturesWaitWithinTheBudgetTheLatestStaying) {
    ScopedAssetFolder folder;
    constexpr size_t kOnePicture = 100 * 100 * 4;
    PicturePrefetch prefetch;
    // Room for two pictures of 40000 bytes. The third brings 120000, over the limit of 80000, so
    // Craft_0 goes; after the fifth only Craft_3 and Craft_4 wait.
    prefetch.setBudget(kOnePicture * 2);
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Craft_" + std::to_string(i) + ".png";
        folder.writePng(name, gradient(100, 100));
        prefetch.request({{name, folder.file(name)}});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Pending above decoded means a picture is still in the works. Waiting for each one before
        // the next request keeps the order of decoding the same as the order of asking.
        while (prefetch.pendingCount() > prefetch.decodedCount() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_LE(prefetch.decodedBytes(), kOnePicture * 2) << name;
    }
    EXPECT_EQ(prefetch.decodedCount(), 2u);
    EXPECT_FALSE(prefetch.take("Craft_0.png")) << "asked for first, dropped first";
    const auto latest = prefetch.take("Craft_4.png");
    ASSERT_TRUE(latest);
    EXPECT_TRUE(latest->image);
}

} // namespace
} // namespace vt
