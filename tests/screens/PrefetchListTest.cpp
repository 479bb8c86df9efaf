// Every picture a screen decodes when it is created is in the lists its predecessor prefetches.
#include "activity/ActivityLayer.h"
#include "app/ActivityRegistry.h"
#include "app/ProjectTable.h"
#include "crafts/CraftRegistry.h"
#include "engine/assets/Assets.h"
#include "screens/LevelCompletion.h"
#include "screens/LevelScreen.h"
#include "screens/Main_Screen.h"
#include "tests/screens/GameFixture.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace {

// Copies the cache's current names into a set of its own, so a snapshot taken before a screen is
// created stays unchanged while that screen fills the cache.
std::set<std::string> cachedNames() {
    const auto names = vt::Assets::instance().cachedTextureNames();
    return {names.begin(), names.end()};
}

// Joins the named lists into one set, reading one picture name per line; a name found in several
// lists counts once.
std::set<std::string> listed(std::initializer_list<std::string> manifests) {
    std::set<std::string> names;
    for (const std::string& manifest : manifests) {
        // A list that cannot be read fails the expectation but goes on as empty text, so the
        // remaining lists are still read and the test reports everything that is absent.
        const auto text = vt::Assets::instance().readText(vt::Assets::prefetchListName(manifest));
        EXPECT_TRUE(text) << manifest;
        std::istringstream lines(text.value_or(""));
        for (std::string line; std::getline(lines, line);)
            names.insert(line);
    }
    return names;
}

// The pictures in `after` but not in `before` that `lists` lacks.
std::vector<std::string> unlisted(const std::set<std::string>& before, const std::set<std::string>& after,
                                  const std::set<std::string>& lists) {
    // Names already cached beforehand are left out because they need no decoding now. With before
    // {a}, after {a, b, c} and lists {b}, the result is {c}. Iterating a set keeps the result
    // sorted.
    std::vector<std::string> missing;
    for (const std::string& name : after)
        if (!before.contains(name) && !lists.contains(name)) missing.push_back(name);
    return missing;
}

using Names = std::vector<std::string>;

class PrefetchListTest : public gametest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Textures left in the cache by an earlier test would appear in the before snapshot and
        // hide a picture that the lists lack.
        vt::Assets::instance().clearCache();
    }
};

TEST_F(PrefetchListTest, TheMainScreenPrefetchesTheLevelMap) {
    run(Main_Screen::createScene());
    const auto before = cachedNames();
    const std::set<std::string> lists = listed({"levelmap", "particles"});
    // Only names not yet cached should be waiting, so the expected count is the size of the lists
    // less what the main screen has already loaded.
    size_t expected = 0;
    for (const std::string& name : lists)
        expected += before.contains(name) ? 0 : 1;
    EXPECT_EQ(vt::Assets::instance().prefetchPendingCount(), expected);
    // Creating the scene is enough, without running it: the pictures under test are those decoded
    // during creation. The pending count has to be read before this.
    auto map = LevelScreen::createScene(nullptr);
    EXPECT_EQ(unlisted(before, cachedNames(), lists), Names{});
}

TEST_F(PrefetchListTest, TheCompletionScreenIsInItsList) {
    run(game::createActivityScene(5, nullptr));
    const auto before = cachedNames();
    // createScene takes only a picture pointer, so the project number goes in through this global,
    // which must be set first.
    WhichLevelOpen = 5;
    auto completion = LevelCompletion::createScene(nullptr);
    EXPECT_EQ(unlisted(before, cachedNames(), listed({"completion"})), Names{});
}

TEST_F(PrefetchListTest, TheCheerPrefetchesTheCompletionScreenOfItsProject) {
    // Without registration the factory falls back to the intro-only activity, and there would be
    // no craft to cheer.
    crafts::registerAll();
    run(game::createActivityScene(1, nullptr));
    auto* craft = layer<ActivityLayer>();
    ASSERT_NE(craft, nullptr);
    // Taken before the cheer, so that pictures the craft already holds are not expected among the
    // pending ones.
    const auto cached = cachedNames();
    craft->Final_Particle();
    size_t expected = 0;
    for (const std::string& name : listed({"completion"})) {
        // The completion list holds the before and after pictures of other projects too. Those are
        // skipped, while names without either prefix count for every project. Here only the pair
        // of project 1 stays in, and a name already cached adds nothing.
        const bool otherProject = (name.starts_with("Before_") || name.starts_with("After_")) &&
                                  name != game::beforePicture(1) && name != game::afterPicture(1);
        expected += otherProject || cached.contains(name) ? 0 : 1;
    }
    // Sets a floor under the count; otherwise zero expected and zero pending would pass as equal.
    ASSERT_GE(expected, 3u) << "the popup, the project's before and after pictures at least";
    EXPECT_EQ(vt::Assets::instance().prefetchPendingCount(), expected);
}

TEST_F(PrefetchListTest, TheMapPrefetchesTheMainScreenItsBackButtonLeadsTo) {
    run(LevelScreen::createScene(nullptr));
    const auto before = cachedNames();
    auto main = Main_Screen::createScene();
    std::set<std::string> lists = listed({"mainscreen"});
    lists.insert("Ex1_Glue_on_Card.png"); // the picture it hands on to the map
    EXPECT_EQ(unlisted(before, cachedNames(), lists), Names{});
}

// The pause menu's buttons lead to the map and the main screen.
TEST_F(PrefetchListTest, AnOpenPauseMenuPrefetchesTheMapAndTheMainScreen) {
    crafts::registerAll();
    run(game::createActivityScene(3, nullptr));
    auto* craft = layer<ActivityLayer>();
    ASSERT_NE(craft, nullptr);
    // The card's continue button answers only after one second. The card has to go first, as its
    // backdrop swallows touches meant for the craft.
    testkit::advance(1.1);
    const vt::Rect card = node("continueButton").worldBoundingBox();
    testkit::tap(card.midX(), card.midY());
    testkit::frames(1);
    // The baseline is taken after the card has closed, so that the rise checked below belongs to
    // the opening of the menu.
    const size_t pendingBefore = vt::Assets::instance().prefetchPendingCount();
    const vt::Rect back = node("backButton").worldBoundingBox();
    testkit::tap(back.midX(), back.midY());
    ASSERT_TRUE(craft->isMenuOpen());
    EXPECT_GT(vt::Assets::instance().prefetchPendingCount(), pendingBefore);
    const auto before = cachedNames();
    std::set<std::string> lists = listed({"levelmap", "particles", "mainscreen"});
    lists.insert("Ex1_Glue_on_Card.png");
    // Both destinations are created against a single snapshot and the joined lists, since the
    // player may leave the menu for either.
    auto map = LevelScreen::createScene(nullptr);
    auto main = Main_Screen::createScene();
    EXPECT_EQ(unlisted(before, cachedNames(), lists), Names{});
}

class ProjectPrefetchTest : public PrefetchListTest, public ::testing::WithParamInterface<int> {};

TEST_P(ProjectPrefetchTest, TheMapPrefetchesTheIntroSkeletonAndCraft) {
    crafts::registerAll();
    const int project = GetParam();
    // The way a child comes: the main screen hands its picture on to the map, then retires.
    run(Main_Screen::createScene());
    // node() returns the base type, hence the cast. The sprite belongs to the main screen, so the
    // map has to be created from it while that screen is still running.
    auto& handover = static_cast<vt::Sprite&>(node("handoverPicture"));
    vt::Director::instance().replaceScene(LevelScreen::createScene(&handover));
    // The replacement takes effect as frames run; the name check makes sure the map is really up
    // before the snapshot is taken.
    testkit::frames(2);
    ASSERT_EQ(runningSceneName(), "LevelScreen");
    const auto before = cachedNames();
    auto activity = game::createActivityScene(project, nullptr);
    ASSERT_TRUE(activity);
    std::set<std::string> lists = listed({"intro", "activity", "particles", "fonts"});
    // A project may need several craft lists. merge moves over only names not yet present, so
    // overlapping lists do no harm.
    for (const std::string& manifest : game::craftArtManifests(project))
        lists.merge(listed({manifest}));
    EXPECT_EQ(unlisted(before, cachedNames(), lists), Names{});
}

// The end of Range is exclusive, so the added one brings in the last project.
INSTANTIATE_TEST_SUITE_P(Projects, ProjectPrefetchTest, ::testing::Range(1, game::kProjectCount + 1));

// Projects 2 and 3 share the number 2 as exp2_1 and exp2_2, which leaves later projects one ahead
// of their manifest: project 10 uses exp9. A number past the last project gives an empty name.
TEST(CraftArtManifest, NamesEachProjectsManifest) {
    EXPECT_EQ(game::craftArtManifest(1), "exp1");
    EXPECT_EQ(game::craftArtManifest(2), "exp2_1");
    EXPECT_EQ(game::craftArtManifest(3), "exp2_2");
    EXPECT_EQ(game::craftArtManifest(10), "exp9");
    EXPECT_EQ(game::craftArtManifest(11), "");
    // Ties the names to the assets: a manifest name without a prefetch list behind it fails here,
    // with the project number in the message.
    for (int project = 1; project <= game::kProjectCount; ++project)
        EXPECT_TRUE(
            vt::Assets::instance().exists(vt::Assets::prefetchListName(game::craftArtManifest(project))))
            << project;
}

} // namespace
