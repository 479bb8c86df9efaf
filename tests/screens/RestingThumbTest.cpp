// The real main screen with a child's hand on it: a thumb holding the tablet's edge on the music
// switch does not stop Play from answering, and what it rests on is not pressed when it gives way.

#include "engine/platform/OneFinger.h"
#include "screens/Main_Screen.h"
#include "tests/screens/GameFixture.h"

namespace {

class RestingThumbTest : public gametest::GameFixture {
  protected:
    // The fingers as the window or the page hands them on.
    void deliver() {
        vt::EventDispatcher& events = vt::Director::instance().eventDispatcher();
        for (const vt::FingerEvent& f : out) {
            if (f.kind == vt::FingerEvent::Down) events.touchDown(f.at);
            if (f.kind == vt::FingerEvent::Move) events.touchMove(f.at);
            if (f.kind == vt::FingerEvent::Up) events.touchUp(f.at);
        }
        out.clear();
    }
    double now() const { return vt::Director::instance().time(); }

    vt::OneFinger hand;
    std::vector<vt::FingerEvent> out;
};

TEST_F(RestingThumbTest, PlayAnswersATapWhileAThumbRestsOnTheMusicSwitch) {
    isMusic = 1;
    run(Main_Screen::createScene());
    testkit::advance(6.0); // Play has grown and the switches have slid in
    const vt::Vec2 thumb = node("musicSwitch").position();
    hand.down(1, thumb, now(), out);
    deliver();
    testkit::advance(0.2);
    hand.move(1, thumb + vt::Vec2{3, -2}, out);
    deliver();
    testkit::advance(0.4);
    hand.down(2, {293, 254}, now(), out);
    deliver();
    testkit::advance(1.0 / 60);
    hand.up(2, {293, 254}, out);
    deliver();
    EXPECT_EQ(node("musicSwitch").dumpFile(), "MS_sound_on.png");
    testkit::advance(0.5);
    hand.up(1, thumb, out); // the thumb lifts at last: it no longer holds the input
    deliver();
    EXPECT_EQ(isMusic, 1) << "the thumb's switch was pressed as it gave way";
    const auto replaced = testkit::traceLines("\"op\":\"replace\"");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_NE(replaced[0].find(R"("scene":"LevelScreen")"), std::string::npos) << replaced[0];
}

TEST_F(RestingThumbTest, ASecondFingerDuringAnOrdinaryTapIsStillIgnored) {
    run(Main_Screen::createScene());
    testkit::advance(6.0);
    hand.down(1, {600, 100}, now(), out); // on nothing
    hand.down(2, {293, 254}, now() + 0.1, out);
    hand.up(2, {293, 254}, out);
    hand.up(1, {600, 100}, out);
    deliver();
    testkit::advance(0.5);
    EXPECT_TRUE(testkit::traceLines("\"op\":\"replace\"").empty());
}

} // namespace
