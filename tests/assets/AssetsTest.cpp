/*
 * Checks how asset names turn into pictures: loading, caching, placeholders for missing or damaged
 * files, and names that try to leave the asset folder. The tests that need files write them into a
 * ScopedAssetFolder, which also points the shared Assets instance there until the test ends.
 * Warnings are judged by the change in a running count, so each check reads the count before the
 * call it measures.
 */
#include "engine/assets/Assets.h"

#include "tests/assets/AssetTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vt {
namespace {

using vt::testing::ScopedAssetFolder;

// With steps of 20, pixel (4, 2) is red 80 and green 40. Beyond 12 pixels the values wrap at 256,
// which only the 16x16 picture reaches, and its colours are not checked.
Image checkerOf(int w, int h) {
    return vt::testing::rampPicture(w, h, 20, 20, 0);
}

TEST(Assets, LoadsPicturesByNameAndCachesThem) {
    ScopedAssetFolder folder;
    folder.writePng("Jar.png", checkerOf(5, 3));
    folder.writePng("crafts/Cap.png", checkerOf(2, 2));
    const TexturePtr jar = Assets::instance().texture("Jar.png");
    EXPECT_FALSE(jar->placeholder);
    EXPECT_EQ(jar->name, "Jar.png");
    EXPECT_EQ(jar->contentSize(), Size(5, 3));
    EXPECT_EQ(jar->image.pixel(4, 2), (Color4B{80, 40, 0, 255}));
    EXPECT_EQ(Assets::instance().texture("Jar.png"), jar);
    EXPECT_FALSE(Assets::instance().texture("crafts/Cap.png")->placeholder);
    EXPECT_TRUE(Assets::instance().exists("Jar.png"));
    EXPECT_FALSE(Assets::instance().exists("crafts"));
    Assets::instance().clearCache();
    // The old picture is still held by jar, so a newly loaded one cannot share its address.
    EXPECT_NE(Assets::instance().texture("Jar.png"), jar);
}

TEST(Assets, MissingPictureGivesOneCachedPlaceholderAndOneWarning) {
    ScopedAssetFolder folder;
    const int warningsBefore = log::warningCount();
    const TexturePtr first = Assets::instance().texture("Ex1_Nothing.png");
    const TexturePtr second = Assets::instance().texture("Ex1_Nothing.png");
    EXPECT_EQ(log::warningCount(), warningsBefore + 1);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first->placeholder);
    EXPECT_EQ(first->name, "Ex1_Nothing.png");
    EXPECT_EQ(first->contentSize(), Size(64, 64));
    EXPECT_EQ(first->image.pixel(10, 10).a, 255);
    EXPECT_NE(first->image.pixel(10, 10), first->image.pixel(18, 10)) << "a checker, not a flat colour";
}

TEST(Assets, BrokenPicturesGivePlaceholders) {
    ScopedAssetFolder folder;
    folder.writePng("whole.png", checkerOf(16, 16));
    std::ifstream in(folder.file("whole.png"), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A PNG ends in a 12-byte IEND chunk, so losing 20 bytes also damages the chunk before it.
    folder.write("cut.png", bytes.str().substr(0, bytes.str().size() - 20));
    folder.write("garbage.png", "GIF89a");
    // Writing the inner file creates a directory called folder.png, a picture name that cannot be
    // read as a file.
    folder.write("folder.png/inside.png", "");
    for (const char* name : {"cut.png", "garbage.png", "folder.png", ""}) {
        const int warningsBefore = log::warningCount();
        EXPECT_TRUE(Assets::instance().texture(name)->placeholder) << name;
        EXPECT_EQ(log::warningCount(), warningsBefore + 1) << name;
    }
}

TEST(Assets, NamesThatLeaveTheFolderAreRejected) {
    ScopedAssetFolder folder;
    folder.writePng("inside/x.png", checkerOf(2, 2));
    // The root moves one level down, while folder.writePng still writes relative to the temporary
    // folder.
    Assets::instance().setRoot(folder.file("inside"));
    folder.writePng("x.png", checkerOf(2, 2)); // exists, but outside the asset folder
    for (const std::string& name : {std::string("../x.png"), std::string("a/../../x.png"),
                                    folder.file("x.png"), std::string("..\\x.png")}) {
        EXPECT_FALSE(Assets::isSafeName(name)) << name;
        EXPECT_FALSE(Assets::instance().exists(name)) << name;
        EXPECT_TRUE(Assets::instance().texture(name)->placeholder) << name;
        EXPECT_FALSE(Assets::instance().readText(name)) << name;
    }
    // Only the text of the name counts here: sub/x.png does not exist, and dots are harmless
    // unless they form a whole ".." step.
    for (const char* name : {"x.png", "sub/x.png", "..x.png", "x..png", "./x.png"})
        EXPECT_TRUE(Assets::isSafeName(name)) << name;
    EXPECT_FALSE(Assets::instance().texture("x.png")->placeholder);
}

TEST(Assets, GeneratedTexturesKeepTheirPicture) {
    const TexturePtr texture = makeTexture(checkerOf(3, 4), "snapshot");
    EXPECT_EQ(texture->name, "snapshot");
    EXPECT_FALSE(texture->placeholder);
    EXPECT_EQ(texture->contentSize(), Size(3, 4));
}

} // namespace
} // namespace vt
