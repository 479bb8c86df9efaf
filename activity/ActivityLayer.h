#pragma once
// The skeleton every craft activity stands on: the common nodes, the pause menu, input gating, the
// back key, the exit to the completion screen, and the mechanics the crafts are built from (tool pick,
// drag to target, return on release, stroke stamping with checkpoints, colour rub, finale).

#include "activity/ActivitySettings.h"
#include "activity/StepRow.h"
#include "app/Layout.h"
#include "app/ProjectTable.h"
#include "engine/actions/Action.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "screens/MenuLayer.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class StartScreen;

class ActivityLayer : public screens::MenuLayer {
  public:
    explicit ActivityLayer(ActivitySettings settings);
    ~ActivityLayer() override;

    // The scene factory every activity shares: keeps `picture`'s texture in the class's picture
    // global, then builds the activity in a scene of its own.
    template <class Activity> static std::shared_ptr<vt::Scene> createSceneOf(vt::Sprite* picture) {
        auto scene = vt::Scene::create();
        auto layer = std::make_shared<Activity>();
        layer->keepPicture(picture);
        layer->init();
        scene->addChild(layer);
        return scene;
    }

    // The set-up; always succeeds.
    bool init();

    void Tap_Sound();
    void particle();
    void Final_Particle();
    // The crafts' end, and exitActivity's unless a craft has its own: the completion screen pushed over.
    void ReplaceScreen() { pushCompletionScreen(); }

    void onKeyReleased(vt::KeyCode code) override;
    void dumpMembers(vt::JsonObject& out) const override;

    const ActivitySettings& settings() const { return settings_; }
    int currentPhase() const { return phase; }
    bool isMenuOpen() const { return menuOpen; }
    int passedCheckpoints() const { return checkpointCount; }
    bool isOnPath() const { return onPath; }
    vt::RenderTexture* strokeSurface() const { return drawSurface; }

  protected:
    // The craft's own nodes, in its order, with the common ones it places among them (add* below).
    virtual void buildCraft() = 0;
    // The craft logic behind the pause menu; by default the step table.
    virtual void craftTouchBegan() { pickStep(); }
    virtual void craftTouchMoved(const vt::Touch& touch) { dragStep(touch); }
    virtual void craftTouchEnded() { releaseStep(); }
    virtual void dumpCraftMembers(vt::JsonObject& /*out*/) const {}

    // --- common nodes, in the order the craft wants them ---
    // A sprite at a design point, design scale, named after its member.
    vt::Sprite* addSprite(const std::string& name, const std::string& file, vt::Vec2 at, int z = 0);
    vt::Sprite* addParkedSprite(const std::string& name, const std::string& file, int z = 0);
    // The blinking hand; it moves to `firstSpot` 0.5 s after the set-up.
    void addToolHint(int z, Spot firstSpot);
    void addTargetCircle(int z);
    void addTipProbe(float scaleFactor, int z);
    void addStarBurst(int z);
    void addFinaleBurst();
    void addDrawSurface(int z);
    void addCheckpoints(int count, const std::string& file, float scaleFactor, int z);
    void addHandoverPicture();
    // The half-size hand that shows a gesture; parked until `demonstrate`.
    void addDemoHand(int z);
    void addNameLabel();
    // Full-screen nodes widened by the wide layout besides the background, dimmer and surface.
    void widenWithLayout(vt::Node* node) { widened_.push_back(node); }

    // --- step table ---
    // The rows in table order; missing columns take the skeleton's defaults.
    void setSteps(std::vector<StepRow> steps);
    // Each returns whether a row of the current phase acted.
    bool pickStep();
    bool dragStep(const vt::Touch& touch);
    bool releaseStep();
    static std::function<bool()> hasTag(vt::Node* node, int tag);
    static std::function<bool()> isHidden(vt::Node* node);

    // --- positions, in design units ---
    vt::Vec2 finger() const;
    vt::Vec2 positionOf(const vt::Node* node) const;
    void place(vt::Node* node, vt::Vec2 at) const;
    void park(vt::Node* node) { node->setPosition(game::parkingPoint); }
    static vt::ActionPtr moveToPoint(double seconds, vt::Vec2 at);
    // A move to each of `points` in turn, `secondsEach` each.
    static vt::ActionPtr moveThrough(double secondsEach, const std::vector<vt::Vec2>& points);
    static vt::ActionPtr moveByAmount(double seconds, vt::Vec2 by);
    static vt::ActionPtr jumpToPoint(double seconds, vt::Vec2 at, float height, int jumps);

    // --- mechanics ---
    // The picked item takes its held tag and a raised z and jumps under the finger.
    void hold(vt::Node* item, int tag, int z);
    void moveToFinger(vt::Node* item, int z);
    void showNameLabel(const std::string& text, vt::Vec2 offset);
    void hideNameLabel();
    void fitNameLabel();
    // The most room a picked item's name takes across, in the label's own units.
    static constexpr float kNameRoom = 440;
    // Counters and checkpoint tags back to the start of a line.
    void resetStroke();
    void clearStrokes();
    void placeCheckpoints(const std::vector<vt::Vec2>& points);
    // Stamps the finger's last move into drawSurface, then counts and arms checkpoints; true once the
    // line is complete.
    bool traceStroke(const StrokeStep& stroke, const vt::Touch& touch);
    void stampStroke(vt::Vec2 current, vt::Vec2 previous, vt::Vec2 tipOffset, float dotScale,
                     vt::Color3B color);
    // Raises `picture`'s opacity by `amount` for each of the first `count` checkpoints under the
    // probe; true when it has passed 199 (it is then set to 255).
    bool rubColour(vt::Node* picture, int amount, int count);
    // With the gentle mode on, the probe reaches targetCircle within a wider radius of its centre and
    // any other node within a wider margin around its box; picks answer within a margin too.
    bool probeMeets(const vt::Node* node) const;
    bool touchHits(const vt::Node* node) const;
    // Whether a carried item's box holds `point` (its place); gentle: its centre near enough too.
    bool itemCovers(const vt::Node* item, vt::Vec2 point) const;
    bool isGentle() const { return gentle_; }

    // --- step completion ---
    // starBurst to targetCircle's position, then `particle`.
    void burst();
    void burstAt(vt::Vec2 at);
    void gateInput(const InputGate& gate);
    // Input off now and back on after `seconds`.
    void inputOffFor(double seconds) { gateInput(InputGate::offFor(seconds)); }
    void requestTouchEnable(double seconds);
    // Input off after `seconds`, and back on `offFor` seconds later unless an enable is pending then.
    void requestTouchDisable(double seconds, double offFor);
    void giveHint(const Hint& hint);
    void hintAfter(double seconds, Spot spot) { giveHint({seconds, spot}); }
    // The same with the hand lying beside its fingertip, where the upright hand would hide what it shows.
    void sideHintAfter(double seconds, Spot spot) { giveHint({seconds, spot, kSideHand}); }
    static constexpr const char* kUprightHand = "Hand_Tool.png";
    static constexpr const char* kSideHand = "Hand_Tool_Side.png";

    // --- scissors ---
    void Scissor_Animation(vt::Node* scissors, const std::string& closedFile, const std::string& openFile);
    void startCutSound();
    // The tool flies to `to` 1.5 s after the cut, taking 1 s, and rests there at z 1.
    void putToolAway(vt::Node* tool, vt::Vec2 to);

    // --- popups ---
    // Scale 0 keeps a popup's parts out of sight and out of reach until it opens.
    static void foldAway(std::initializer_list<vt::Node*> parts);
    // The parts at the design scale.
    static void popOpen(std::initializer_list<vt::Node*> parts);
    // After `delay`, the parts fold flat to no width at once, keeping their height.
    static void foldFlatAfter(double delay, std::initializer_list<vt::Node*> parts);
    // The wide layout leaves a popup's shade short of the screen's edges unless it is widened past the
    // dimmer.
    void widenShade(vt::Node* shade) const;

    // --- demonstration hand ---
    // The hand from `from` through `gesture`, whatever it showed before stopped.
    void demonstrate(vt::Vec2 from, vt::ActionPtr gesture);
    void stopDemo();

    // --- finale and exit ---
    void finale(double particleDelay, double exitDelay, const std::string& exitOperation);
    // Back button no longer opens the menu; completion flag; completion screen pushed over.
    void pushCompletionScreen();
    virtual void exitActivity() { pushCompletionScreen(); }

    // Members every activity has.
    int phase = 0;
    vt::Vec2 touchPoint;
    bool menuOpen = false;
    int checkpointCount = 0;
    bool onPath = false;

    vt::Sprite* background = nullptr;
    vt::Sprite* dimmer = nullptr;
    vt::Sprite* backButton = nullptr;
    vt::Sprite* homeButton = nullptr;
    vt::Sprite* soundButton = nullptr;
    vt::Sprite* playButton = nullptr;
    vt::Sprite* toolHint = nullptr;
    vt::Sprite* targetCircle = nullptr;
    vt::Sprite* tipProbe = nullptr;
    vt::ParticleSystem* starBurst = nullptr;
    vt::ParticleSystem* finaleBurst = nullptr;
    vt::RenderTexture* drawSurface = nullptr;
    std::vector<vt::Sprite*> checkpoints;
    vt::Sprite* handoverPicture = nullptr;
    vt::Sprite* demoHand = nullptr;
    vt::Label* nameLabel = nullptr;
    StartScreen* introOverlay = nullptr;

  private:
    // Design units to the layer's frame: the one place a craft's numbers are converted.
    static vt::Vec2 design(vt::Vec2 v) { return game::designPoint(v.x, v.y); }
    void keepPicture(vt::Sprite* picture);
    void writeGlobals();
    void addPauseMenu();
    void applyWideLayout();
    void addIntroOverlay();
    void startInputTimeline();

    bool onTouchBegan(const vt::Touch& touch);
    void onTouchMoved(const vt::Touch& touch);
    void onTouchEnded(const vt::Touch& touch);
    void pauseMenuTouch();
    // The pause menu's buttons answer on their own boxes only, gentle or not.
    bool menuHit(const vt::Node* button) const { return button->boundingBox().containsPoint(touchPoint); }
    void toggleMenu();
    void slideMenu(bool open);
    void toggleMusic();
    void pressBounce(vt::Node* button, std::function<void()> then);
    void goHome();
    void goToLevelMap();
    StepRow* rowOfPhase(const std::function<bool(StepRow&)>& matches);
    void takeItem(StepRow& row);
    void completeStep(StepRow& row);
    void returnOnRelease(StepRow& row);
    void sendBack(const ReleaseRow& release, const StepRow& row);
    vt::Vec2 spotPoint(const Spot& spot) const;

    void glideOntoTarget(const StepRow& row, vt::Vec2 by);

    ActivitySettings settings_;
    bool gentle_ = false;
    // Set by probeMeets when the gentle radius, not the boxes, made the probe reach targetCircle.
    mutable bool reachedGently_ = false;
    const game::Project* project_;
    std::vector<StepRow> steps_;
    std::vector<vt::Node*> widened_;
    std::map<const vt::Node*, vt::Vec2> buttonRest_;
    std::shared_ptr<vt::Sprite> strokeDot_;
};
