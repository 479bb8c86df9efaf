// How the skeleton opens and closes a craft's popup: its parts wait folded away, open at the design
// scale, fold flat after a delay, and its shade reaches the screen's edges in the wide layout.

#include "tests/activity/ActivityTestSupport.h"

#include "tests/support/CaseName.h"

namespace activitytest {
namespace {

// A small activity with a two-part popup; the tests drive the skeleton's calls.
class PopupProbe : public ActivityLayer {
  public:
    explicit PopupProbe(bool wide) : ActivityLayer(probeSettings(wide)) {}
    // The layer has to be the scene's first child, because ActivityTest::run takes it from
    // children().front().
    static std::shared_ptr<vt::Scene> createScene(bool wide) {
        auto scene = vt::Scene::create();
        auto layer = std::make_shared<PopupProbe>(wide);
        layer->init();
        scene->addChild(layer);
        return scene;
    }

    vt::Sprite* shade() const { return shade_; }
    vt::Sprite* panel() const { return panel_; }
    // The dimmer belongs to the skeleton; its x scale is the measure a widened shade is compared
    // with.
    float dimmerScaleX() const { return dimmer->scaleX(); }

    void open() { popOpen({shade_, panel_}); }
    void closeAfter(double delay) { foldFlatAfter(delay, {shade_, panel_}); }
    void widen() { widenShade(shade_); }

  protected:
    void buildCraft() override {
        shade_ = addSprite("shade", "dummy_dot.png", {512, 384}, 510);
        panel_ = addSprite("panel", "dummy_dot.png", {533, 413}, 510);
        // Folding needs both sprites to exist, and it leaves them at scale 0 in both directions
        // until open() is called.
        foldAway({shade_, panel_});
        setSteps({});
    }

  private:
    vt::Sprite* shade_ = nullptr;
    vt::Sprite* panel_ = nullptr;
};

class PopupTest : public ActivityTest {
  protected:
    // Each test calls this itself instead of leaving it to SetUp, so that ShadeTest can change
    // isIphon5 before the activity is built.
    PopupProbe* start(bool wide = true) { return probe = run<PopupProbe>(PopupProbe::createScene(wide)); }

    static void expectScale(const vt::Node* node, float sx, float sy) {
        EXPECT_FLOAT_EQ(node->scaleX(), sx) << node->name();
        EXPECT_FLOAT_EQ(node->scaleY(), sy) << node->name();
    }

    PopupProbe* probe = nullptr;
};

TEST_F(PopupTest, ThePartsWaitFoldedAwayAndOpenAtTheDesignScale) {
    start();
    for (const vt::Node* part : {probe->shade(), probe->panel()})
        expectScale(part, 0, 0);
    // No time passes between this call and the checks, so opening has to take effect immediately.
    probe->open();
    for (const vt::Node* part : {probe->shade(), probe->panel()})
        expectScale(part, game::designScaleX(), game::designScaleY());
}

TEST_F(PopupTest, ThePartsFoldFlatAtOnceAfterTheDelayKeepingTheirHeight) {
    start();
    probe->open();
    probe->closeAfter(2);
    // The checks stand at 1.95 s and 2.05 s, on either side of the 2 s delay. A slow shrink would
    // still be under way at the second one.
    testkit::advance(1.95);
    for (const vt::Node* part : {probe->shade(), probe->panel()})
        expectScale(part, game::designScaleX(), game::designScaleY());
    testkit::advance(0.1);
    // Only x goes to 0 here, whereas parts that have never been opened have y at 0 as well.
    for (const vt::Node* part : {probe->shade(), probe->panel()})
        expectScale(part, 0, game::designScaleY());
}

struct ShadeCase {
    const char* name;
    bool wideLayout;
    bool widePhone;
    // The factor expected between the dimmer's x scale and the shade's; 0 marks a case where the
    // shade keeps its design scale.
    float widening; // of the dimmer's width
    // GoogleTest finds this through the argument's type and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const ShadeCase& c, std::ostream* os) { *os << c.name; }
};

class ShadeTest : public PopupTest, public ::testing::WithParamInterface<ShadeCase> {};

TEST_P(ShadeTest, TheShadeIsWidenedPastTheDimmerOnlyInTheWideLayout) {
    const ShadeCase& c = GetParam();
    // Overrides the true set by SetUp, and has to come before start() so that the activity is
    // built under this case's value.
    isIphon5 = c.widePhone;
    start(c.wideLayout);
    probe->open();
    probe->widen();
    if (c.widening == 0) {
        expectScale(probe->shade(), game::designScaleX(), game::designScaleY());
    } else {
        // In the "wide" case the x scale is 1.35 times the dimmer's while the height stays as
        // designed. The check after it makes sure that this really is wider than popOpen leaves
        // the shade.
        expectScale(probe->shade(), probe->dimmerScaleX() * c.widening, game::designScaleY());
        EXPECT_GT(probe->shade()->scaleX(), game::designScaleX());
    }
}

// Only "wide" has both flags on. The other two rows switch off one each, which shows that neither
// flag is enough alone.
INSTANTIATE_TEST_SUITE_P(Layouts, ShadeTest,
                         ::testing::Values(ShadeCase{"wide", true, true, 1.35f},
                                           ShadeCase{"layoutOff", false, true, 0},
                                           ShadeCase{"narrowPhone", true, false, 0}),
                         testkit::CaseName());

} // namespace
} // namespace activitytest
