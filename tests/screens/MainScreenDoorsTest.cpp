// The main screen's two doors beside the menu's own buttons: the big shelf button, once it has
// popped in, and the small grown-ups' button, which answers from the moment input is on.

#include "screens/Main_Screen.h"
#include "tests/screens/GameFixture.h"

namespace {

struct DoorCase {
    const char* button;
    vt::Vec2 at;
    double tapAfter;
    const char* opens; // empty: nothing opens
};

class MainScreenDoorsTest : public gametest::GameFixture {};

TEST_F(MainScreenDoorsTest, EachDoorOpensItsScreenOnce) {
    const DoorCase cases[] = {
        {"shelfButton", {800, 330}, 1.5, ""}, // still at scale 0
        {"shelfButton", {800, 330}, 2.6, "\"scene\":\"ShelfScreen\",\"fade\":1"},
        {"grownUpsButton", {988, 734}, 1.1, "\"scene\":\"GrownUpsCorner\",\"fade\":0.5"},
    };
    for (const DoorCase& c : cases) {
        testkit::resetEngine();
        run(Main_Screen::createScene());
        testkit::advance(c.tapAfter);
        testkit::tap(c.at.x, c.at.y);
        testkit::tap(c.at.x, c.at.y);
        testkit::advance(1.5);
        const auto replaced = testkit::traceLines("\"op\":\"replace\"");
        if (*c.opens == 0) {
            EXPECT_TRUE(replaced.empty()) << c.button << " at " << c.tapAfter << " s";
            continue;
        }
        ASSERT_EQ(replaced.size(), 1u) << c.button;
        EXPECT_NE(replaced[0].find(c.opens), std::string::npos) << replaced[0];
        EXPECT_EQ(testkit::traceLines("tap_button.mp3").size(), 1u) << c.button;
    }
}

TEST_F(MainScreenDoorsTest, TheMenusOwnButtonsComeFirst) {
    run(Main_Screen::createScene());
    testkit::advance(6.0);
    // The music switch and play keep their places and answer as before.
    testkit::tap(54, 717);
    EXPECT_EQ(isMusic, 0);
    testkit::tap(293, 254);
    testkit::advance(1.5);
    const auto replaced = testkit::traceLines("\"op\":\"replace\"");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_NE(replaced[0].find("\"scene\":\"LevelScreen\""), std::string::npos);
}

} // namespace
