// The paint stamps made by touches: the failed releases, the star traced in puffy paint, the input
// timelines that also hold the back key, and the two stamps.

#include "tests/crafts/PaintStampsMoves.h"

#include "engine/render/Image.h"

#include <optional>

namespace activitytest {
namespace {

// Counts the pixels with any opacity at all, whatever their colour, so 0 means the stroke surface
// is completely bare. The tests use it both ways: above 0 while a line is being drawn, exactly 0
// once the line has been dropped or finished.
int paintedPixels(const Exp_9& stamps) {
    const vt::Image& image = stamps.strokeSurface()->texture()->image;
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += image.pixel(x, y).a != 0;
    return painted;
}

// Whether the puffy green lies within a few pixels of `p`, a point of the layer (the unwidened
// surface shows its pixels at the layer's own points).
bool greenNear(const Exp_9& stamps, vt::Vec2 p) {
    // Looks at the 7 by 7 square of pixels centred on the point and is satisfied by a single
    // match. The colour test is loose, with strong green, little red and any opacity, so softened
    // edges of the stroke still count.
    const vt::Image& image = stamps.strokeSurface()->texture()->image;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            // The casts drop the fraction: the midpoint {460, 424.5} is searched around pixel
            // {460, 424}, which the margin of 3 absorbs.
            const vt::Color4B c = image.pixel(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
            if (c.a != 0 && c.g > 150 && c.r < 80) return true;
        }
    return false;
}

// --- failed releases ---

struct Release {
    // The steps before this one are made first, and it must still be the current phase after the
    // release.
    int phase;
    vt::Vec2 pick, letGo;
    // Differs from the mover where a panel icon is picked but a separate sprite travels, as with
    // the bottle, ink pad and card. The cap plays both parts itself.
    std::string heldNode;   // the node whose held tag goes back to 0
    std::string mover;      // what goes back (a drag copy flies off the top)
    // Sprites that fly off keep the x at which they were let go: the bottle released at {500, 450}
    // ends at {500, 1500}. The cap returns to where it lay before the pick.
    vt::Vec2 restAt;        // where it ends
    // Left empty in the rows that move something else, which skips the picture check.
    std::string capPicture; // for the cap's rows
    vt::Vec2 hintAt;
};

const std::vector<Release>& releases() {
    // Phase 2 has no row because letting go of the paint tube behaves differently: input stays on
    // and the tube stays where it was dropped. The mid-star test below covers that.
    static const std::vector<Release> table{
        {0, {103, 611}, {500, 450}, "bottleIcon", "bottleSprite", {500, 1500}, "", {103, 531}},
        {1, {120, 450}, {600, 450}, "capSprite", "capSprite", {119, 443}, "Exp_9_Cap_Back2.png", {125, 375}},
        {3, {517, 651}, {700, 200}, "inkPadIcon", "inkPadSprite", {700, 1500}, "", {515, 585}},
        {4, kCapHome, {700, 500}, "capSprite", "capSprite", kCapHome, "Exp_Small_Star_Cap.png", {293, 132}},
        {5, {813, 645}, {300, 200}, "cardIcon", "cardSprite", {300, 1500}, "", {822, 577}},
        {6, kCapHome, {600, 500}, "capSprite", "capSprite", kCapHome, "Exp_Star_Cap_Red.png", {294, 132}},
        // Inking again: the card is no target now.
        {7, kCapHome, {897, 234}, "capSprite", "capSprite", kCapHome, "Exp_Small_Star_Cap.png", {293, 132}},
        {8, kCapHome, {600, 500}, "capSprite", "capSprite", kCapHome, "Exp_Star_Cap_Red.png", {294, 132}},
    };
    return table;
}

TEST_F(PaintStampsTest, AFailedReleaseRewindsItsStepAndPausesInputForOneSecond) {
    for (const Release& r : releases()) {
        SCOPED_TRACE(r.phase);
        // Each row needs a fresh activity, since the row before has already advanced the phase and
        // moved the items.
        SetUp();
        Exp_9* stamps = startPastIntro();
        makeStepsBefore(r.phase);
        down(r.pick);
        slide(r.pick, r.letGo);
        up(r.letGo);
        EXPECT_FALSE(inputOn());
        // This moment lies inside the one-second pause: the item must already be back while input
        // is still off. The further 0.45 s makes 1.05 s in all, just past the end of the pause.
        testkit::advance(0.6);
        EXPECT_EQ(testkit::findNode(r.heldNode)->tag(), 0);
        EXPECT_TRUE(testkit::findNode(r.heldNode)->isVisible());
        expectAt(r.mover, r.restAt);
        if (!r.capPicture.empty()) {
            EXPECT_EQ(fileOf("capSprite"), r.capPicture);
        }
        EXPECT_FALSE(testkit::findNode("nameLabel")->isVisible());
        EXPECT_FALSE(inputOn());
        testkit::advance(0.45);
        EXPECT_TRUE(inputOn());
        expectAt("toolHint", r.hintAt);
        EXPECT_EQ(stamps->currentPhase(), r.phase);
        // The step can be made after all.
        makeStep(r.phase);
        EXPECT_EQ(stamps->currentPhase(), r.phase + 1);
    }
}

// --- the star ---

TEST_F(PaintStampsTest, PaintFlowsOnlyOnceTheNozzleHasTouchedAPointAndLandsUnderIt) {
    Exp_9* stamps = startPastIntro();
    makeStepsBefore(2);
    down(kTubeAt);
    EXPECT_EQ(fileOf("paintTube"), "Exp_9_Open_Tube.png");
    EXPECT_FLOAT_EQ(testkit::findNode("dottedStar")->scaleX(), 1.0f);
    EXPECT_FALSE(isParked("lineHint"));
    // The finger at {400, 300} puts the nozzle at {330, 230}, more than 170 away from the nearest
    // star point, so the tube is held but must not paint.
    slide(kTubeAt, {400, 300});
    EXPECT_EQ(paintedPixels(*stamps), 0);
    EXPECT_FALSE(stamps->isOnPath());

    const vt::Vec2 first = kStarPoints[0] + kNozzleGrip;
    testkit::frames(1);
    move(first);
    EXPECT_TRUE(stamps->isOnPath());
    EXPECT_EQ(stamps->passedCheckpoints(), 0) << "the point that starts the paint is not counted yet";
    EXPECT_FALSE(isParked("lineHint"));
    testkit::frames(1);
    // One pixel keeps the nozzle over the same point. A further move is needed because the move
    // that starts the paint does not count the point it touches.
    move(first + vt::Vec2{1, 0});
    EXPECT_EQ(stamps->passedCheckpoints(), 1);
    EXPECT_TRUE(isParked("lineHint")) << "the first point passed sends the tracing hand away";
    EXPECT_EQ(testkit::findNode("lineHint")->numberOfRunningActions(), 0);

    slide(first + vt::Vec2{1, 0}, kStarPoints[1] + kNozzleGrip);
    EXPECT_TRUE(greenNear(*stamps, kStarPoints[1])) << "the paint lies under the nozzle";
    // Halfway between two points nothing but a continuous stroke can leave green, so this tells a
    // line from separate dabs at the points.
    EXPECT_TRUE(greenNear(*stamps, (kStarPoints[0] + kStarPoints[1]) * 0.5f));
    up(kStarPoints[1] + kNozzleGrip);
}

TEST_F(PaintStampsTest, LettingGoMidStarErasesThePaintAndTheHandStaysAway) {
    Exp_9* stamps = startPastIntro();
    makeStepsBefore(2);
    down(kTubeAt);
    const std::vector<vt::Vec2> half(kStarPoints.begin(), kStarPoints.begin() + 5);
    // The finger is still down here, so everything checked after the release below is caused by
    // the release itself.
    const vt::Vec2 letGo = paintThrough(kTubeAt, half);
    // The first point started the paint and was passed on the following moves.
    ASSERT_EQ(stamps->passedCheckpoints(), 5);
    ASSERT_GT(paintedPixels(*stamps), 0);
    // Taken before the release, so that an unchanged count proves no input pause was started, not
    // even one that ended at once.
    const int offs = count("\"event\":\"input\",\"op\":\"off\"");
    up(letGo);

    EXPECT_EQ(stamps->passedCheckpoints(), 0);
    EXPECT_FALSE(stamps->isOnPath());
    EXPECT_EQ(paintedPixels(*stamps), 0);
    EXPECT_EQ(testkit::findNode("paintTube")->tag(), 0);
    expectAt("paintTube", letGo);
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(count("\"event\":\"input\",\"op\":\"off\""), offs);
    EXPECT_FLOAT_EQ(testkit::findNode("zoomCap")->scaleX(), 1.0f) << "the zoom view stays open";
    // The release resets the passed counter but leaves the five points tagged; the next pick
    // clears the tags. Both must be back at zero before the star can be traced afresh.
    EXPECT_EQ(taggedCheckpoints(), 5);

    // Dragging the let-go tube does nothing until it is picked again, which starts the star afresh.
    down({200, 200});
    slide({200, 200}, {250, 250});
    expectAt("paintTube", letGo);
    up({250, 250});
    down(letGo);
    EXPECT_EQ(taggedCheckpoints(), 0);
    // The second pick does not bring the tracing hand back, because a point was already passed
    // during the first.
    EXPECT_TRUE(isParked("lineHint"));
    EXPECT_EQ(testkit::findNode("lineHint")->numberOfRunningActions(), 0);
    up(letGo);
    traceStar(letGo);
    EXPECT_EQ(stamps->currentPhase(), 3);
}

TEST_F(PaintStampsTest, TheFinishedStarClosesTheZoomViewAndPaintsTheCap) {
    Exp_9* stamps = startPastIntro();
    makeStepsBefore(2);
    const int bursts = count("particle_SFX.mp3");
    traceStar();
    // Reference for the timeline that follows: the zoom view closes at 4 s, the cap gets its star
    // with a second burst at 4.1 s, and input returns at 4.5 s. The advances add up to 3.95, 4.05,
    // 4.15 and 4.5 s, so the checks fall around those moments.
    const double done = vt::Director::instance().time();
    ASSERT_EQ(stamps->currentPhase(), 3);
    EXPECT_EQ(count("particle_SFX.mp3"), bursts + 1);
    EXPECT_EQ(fileOf("dottedStar"), "Exp_9_Green_StarBig.png");
    EXPECT_EQ(paintedPixels(*stamps), 0);
    expectAt("starBurst", {514, 403});
    EXPECT_FALSE(inputOn());

    testkit::advance(3.95);
    EXPECT_FLOAT_EQ(testkit::findNode("zoomFrame")->scaleX(), 1.0f);
    testkit::advance(0.1);
    for (const char* zoom : {"zoomBackdrop", "zoomFrame", "zoomCap", "dottedStar"}) {
        EXPECT_FLOAT_EQ(testkit::findNode(zoom)->scaleX(), 0.0f) << zoom;
        // The view collapses sideways: the width goes to 0 and the height is left alone.
        EXPECT_FLOAT_EQ(testkit::findNode(zoom)->scaleY(), 1.0f) << zoom;
    }
    // At 4.05 s the burst has already moved to the cap, while the cap still shows its plain
    // picture.
    expectAt("starBurst", kCapHome);
    EXPECT_EQ(fileOf("capSprite"), "Exp_7_Cap.png");
    testkit::advance(0.1);
    EXPECT_EQ(fileOf("capSprite"), "Exp_Small_Star_Cap.png");
    EXPECT_EQ(count("particle_SFX.mp3"), bursts + 2);
    EXPECT_NEAR(timeOf(testkit::traceLines("particle_SFX.mp3").back()) - done, 4.1, 0.02);
    EXPECT_FALSE(inputOn());
    testkit::advance(0.35);
    EXPECT_TRUE(inputOn()) << "input is back 4.5 s after the star";
    EXPECT_GT(placeOf("paintTube").x, 1600);
    testkit::advance(1.05);
    expectAt("toolHint", {515, 585});
}

// --- input and the back key ---

TEST_F(PaintStampsTest, TheBackKeyWaitsForInputToComeBack) {
    startPastIntro();
    testkit::advance(1.0);
    makeStepsBefore(4);
    // Carried directly instead of through makeStep, which would wait 3.1 s and use up the very
    // pause this test needs.
    carry(kCapHome, {343, 421});
    ASSERT_FALSE(inputOn());
    EXPECT_TRUE(testkit::traceHas("\"event\":\"key\",\"op\":\"off\",\"layer\":\"Exp_9\""));
    testkit::advance(2.5);
    testkit::backKey();
    testkit::frames(1);
    EXPECT_FALSE(testkit::traceHas("\"scene\":\"LevelScreen\"")) << "ignored while the cap is being inked";
    testkit::advance(0.6);
    EXPECT_TRUE(inputOn());
    testkit::backKey();
    testkit::frames(1);
    // Two presses, one push: the press made during the pause was dropped, not kept for later.
    EXPECT_EQ(testkit::traceLines("\"op\":\"push\",\"scene\":\"LevelScreen\"").size(), 1u);
}

// --- the stamps and the finale ---

TEST_F(PaintStampsTest, TwoStampsOnTheCardAndTheCompletionScreenSevenSecondsAfterTheSecond) {
    Exp_9* stamps = startPastIntro();
    EXPECT_EQ(isSelectedLevel, 3);
    EXPECT_EQ(WhichLevelOpen, 10);
    EXPECT_EQ(WhichTextOpen, 10);
    // Makes steps 0 to 6, so the first stamp is already on the card and the cap needs ink again.
    makeStepsBefore(7);
    EXPECT_EQ(fileOf("capSprite"), "Exp_Small_Star_Cap.png") << "the first stamp used the ink up";
    // The mark takes a fixed place of its own instead of the release point: the finger lifts at
    // {827, 234} and the star appears at {824, 233}.
    expectAt("stampMarks[1]", {824, 233});
    EXPECT_TRUE(testkit::findNode("stampMarks[1]")->isVisible());
    EXPECT_FALSE(testkit::findNode("stampMarks[2]")->isVisible());
    makeStep(7);
    EXPECT_EQ(fileOf("capSprite"), "Exp_Star_Cap_Red.png");
    makeStep(8);
    ASSERT_EQ(stamps->currentPhase(), 9);
    // Step 8 has a wait of 0, so the clock read here is the moment of the drop. The 6.9 s and then
    // 0.2 s below put the checks on either side of the seventh second.
    const double lastDrop = vt::Director::instance().time();
    expectAt("stampMarks[2]", {896, 233});
    EXPECT_TRUE(testkit::findNode("stampMarks[2]")->isVisible());

    testkit::advance(6.9);
    EXPECT_FALSE(testkit::traceHas("\"scene\":\"LevelCompletion\""));
    expectAt("finaleBurst", {512, 384});
    expectAt("capSprite", kCapHome);
    testkit::advance(0.2);
    expectCompletionScreen(lastDrop, 7.0, 4.0, 10);
    EXPECT_TRUE(isExp9Completed);
}

// Run straight after the intro, because the expected values are the starting ones and the first
// step already changes the phase.
TEST_F(PaintStampsTest, DumpNamesTheMembers) {
    startPastIntro();
    expectMembers({"\"phase\":0", "\"lineHintStarted\":false", "\"checkpointCount\":0", "\"onPath\":false"});
    expectNodes({"bottleIcon", "paintTube", "inkPadIcon", "cardIcon", "lineHint", "bottleSprite", "capSprite",
                 "inkPadSprite", "stampMarks[1]", "stampMarks[2]", "cardSprite", "zoomBackdrop", "zoomFrame",
                 "zoomCap", "dottedStar", "checkpoints[10]", "drawSurface", "nameLabel", "handoverPicture"});
}

} // namespace
} // namespace activitytest
