/*
 * These tests drive a cache of scaled picture rows through its lookups, frame marks and idle
 * warm-up, and check which lookups return kept rows and how many bytes the cache holds. A lookup
 * for an unseen key returns null, and a repeat of the same key can return storage for the rows.
 * The helpers build a one-to-one full-frame key and fill the cache's memory in advance. Without
 * that warm-up a repeated lookup of a big picture still returns null, so most cases begin with it.
 * Calls to newFrame separate what was drawn earlier from what is drawn now.
 */
#include "engine/render/ScaledRows.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vt::pixel {
namespace {

// A full-frame picture's key: 1024 x 768 samples, 3 MiB.
ScaledKey frameKey(uint64_t id, uint64_t version = 1) {
    // Positions are fixed point with the whole sample number above bit 32. A step of 1 << 32
    // therefore moves one source sample per output pixel, and row 5 samples at 5 << 32, which
    // makes this an unscaled picture.
    ScaledKey key;
    key.source = {id, version};
    key.x1 = 1024;
    key.y1 = 768;
    key.hi = 1024;
    key.du = int64_t{1} << 32;
    key.rows.resize(768);
    for (size_t r = 0; r < key.rows.size(); ++r)
        key.rows[r] = static_cast<int64_t>(r) << 32;
    return key;
}

// A cache whose idle frames have made all its memory ready.
void warmWhole(ScaledRowCache& cache) {
    // The count only has to be large enough to reach the budget, which the idle-frame test
    // confirms by comparing the byte total after this helper.
    for (int idle = 0; idle < 1000; ++idle)
        cache.warmUp(1024 * 768);
}

TEST(ScaledRowCache, KeepsAPictureFromItsSecondDrawingUntilItChanges) {
    ScaledRowCache cache;
    warmWhole(cache);
    EXPECT_EQ(cache.find(frameKey(1)), nullptr);
    ScaledRows* kept = cache.find(frameKey(1));
    ASSERT_NE(kept, nullptr);
    // Kept storage arrives with its rows unmade. The caller fills a row and reports it through
    // made(), and the same pointer then gives back the recorded colour on the next lookup.
    EXPECT_EQ(kept->kind(0), ScaledRows::Row::Unmade);
    kept->made(0, ScaledRows::Row::Solid, 7);
    EXPECT_EQ(cache.find(frameKey(1)), kept);
    EXPECT_EQ(kept->colour(0), 7u);
    EXPECT_EQ(cache.find(frameKey(1, 2)), nullptr) << "a new version of the pixels is a new picture";
    ScaledKey moved = frameKey(1);
    // Adding 1 is the smallest possible shift, 1/2^32 of a sample, so the key has to match exactly
    // and not just to the nearest sample.
    moved.rows[5] += 1;
    EXPECT_EQ(cache.find(moved), nullptr) << "one row sampled elsewhere is another drawing";
    cache.clear();
    EXPECT_EQ(cache.bytes(), 0u);
}

TEST(ScaledRowCache, ScenesGoneTakeOnlyThePicturesTheLastFrameDidNotDraw) {
    ScaledRowCache cache;
    warmWhole(cache);
    // Two frames are needed because the first lookup only notes a picture and the second one keeps
    // it.
    for (int frame = 0; frame < 2; ++frame) { // two scenes in a cross-fade
        cache.newFrame();
        cache.find(frameKey(1));
        cache.find(frameKey(2));
    }
    cache.newFrame(); // the fade is over: only the new scene is drawn
    // This lookup marks picture 2 as drawn in the current frame. Picture 1 was last looked up one
    // frame earlier, so it is the one dropped below.
    cache.find(frameKey(2));
    const size_t bothBytes = cache.bytes();
    cache.forgetNotDrawnThisFrame();
    EXPECT_NE(cache.find(frameKey(2)), nullptr);
    EXPECT_EQ(cache.find(frameKey(1)), nullptr) << "seen anew";
    EXPECT_EQ(cache.bytes(), bothBytes) << "its memory is kept for the next picture";
    cache.find(frameKey(3));
    cache.find(frameKey(3));
    EXPECT_EQ(cache.bytes(), bothBytes) << "and taken by it";
}

TEST(ScaledRowCache, StaysWithinItsBudgetWithoutLettingGoOfWhatIsDrawnEveryFrame) {
    ScaledRowCache cache;
    // Storage rounds its pixel count, so the size of a picture has to come from the rounded figure
    // and not from 1024 * 768 * 4.
    const size_t pictureBytes = ScaledRows::Storage::roundedPixels(1024 * 768) * sizeof(uint32_t);
    warmWhole(cache);
    const uint64_t fitting = ScaledRowCache::kBudgetBytes / pictureBytes;
    // More full-frame pictures every frame than the budget holds: those kept stay kept, the rest are
    // drawn directly, and nothing is made again and again.
    const uint64_t drawnEachFrame = fitting + 2;
    std::vector<ScaledRows*> firstKept(drawnEachFrame, nullptr);
    for (int frame = 0; frame < 5; ++frame) {
        cache.newFrame();
        for (uint64_t id = 1; id <= drawnEachFrame; ++id) {
            ScaledRows* rows = cache.find(frameKey(id));
            // Frame 0 only introduces the ids and frame 1 settles which of them are kept. Later
            // frames must give the same pointers, including the same nulls for pictures that found
            // no room.
            if (frame == 1) firstKept[id - 1] = rows;
            if (frame > 1) {
                EXPECT_EQ(rows, firstKept[id - 1]) << "picture " << id << " in frame " << frame;
            }
            EXPECT_LE(cache.bytes(), ScaledRowCache::kBudgetBytes);
        }
    }
    EXPECT_EQ(static_cast<uint64_t>(std::count_if(firstKept.begin(), firstKept.end(),
                                                  [](ScaledRows* r) { return r != nullptr; })),
              fitting);
    // Once those are no longer drawn, new pictures take their room.
    for (int frame = 0; frame < 4; ++frame) {
        cache.newFrame();
        // These ids stay apart from the first group as long as fitting + 2 is below 100.
        for (uint64_t id = 100; id < 100 + fitting; ++id)
            cache.find(frameKey(id));
    }
    for (uint64_t id = 100; id < 100 + fitting; ++id)
        EXPECT_NE(cache.find(frameKey(id)), nullptr) << "picture " << id;
    EXPECT_LE(cache.bytes(), ScaledRowCache::kBudgetBytes);
}

TEST(ScaledRowCache, IdleFramesMakeMemoryReadyThatBigPicturesThenTake) {
    ScaledRowCache cache;
    cache.find(frameKey(1));
    EXPECT_EQ(cache.find(frameKey(1)), nullptr) << "no new memory (and its page faults) in a busy frame";
    EXPECT_EQ(cache.bytes(), 0u);
    const size_t chunkBytes = ScaledRows::Storage::roundedPixels(1024 * 768) * sizeof(uint32_t);
    warmWhole(cache);
    // Dividing before multiplying rounds the budget down to whole picture-sized chunks, so a
    // remainder smaller than one chunk stays unused.
    EXPECT_EQ(cache.bytes(), ScaledRowCache::kBudgetBytes / chunkBytes * chunkBytes);
    EXPECT_LE(cache.bytes(), ScaledRowCache::kBudgetBytes);
    const size_t warm = cache.bytes();
    cache.newFrame();
    cache.find(frameKey(1));
    EXPECT_NE(cache.find(frameKey(1)), nullptr);
    EXPECT_EQ(cache.bytes(), warm) << "a big picture takes memory made ready";
    ScaledKey small = frameKey(2);
    // This picture has 100 rows and a right edge at 200, far less than a chunk. Its test checks
    // just the budget limit, not an unchanged total as for the big picture.
    small.hi = 200;
    small.rows.resize(100);
    cache.find(small);
    EXPECT_NE(cache.find(small), nullptr) << "a small one makes room for itself";
    EXPECT_LE(cache.bytes(), ScaledRowCache::kBudgetBytes);
}

} // namespace
} // namespace vt::pixel
