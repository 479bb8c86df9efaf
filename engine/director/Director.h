#pragma once
// The running scene, scene changes with cross-fades, the frame clock, timers and input.

#include "engine/director/ChangeTracker.h"
#include "engine/director/EventDispatcher.h"
#include "engine/director/PictureInPieces.h"
#include "engine/director/Scheduler.h"
#include "engine/director/View.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vt {

class Scene;

class Director {
  public:
    static Director& instance();
    // Lets the scenes go while the dispatcher their nodes unregister from still exists.
    ~Director() { reset(); }

    static constexpr float kDesignWidth = 1024;
    static constexpr float kDesignHeight = 768;
    Size winSize() const { return {kDesignWidth, kDesignHeight}; }
    Size visibleSize() const { return winSize(); }

    // Scene changes take effect at once; `fade` seconds of cross-fade (0 = none).
    void runWithScene(std::shared_ptr<Scene> scene);
    void replaceScene(std::shared_ptr<Scene> scene, double fade = 0);
    void pushScene(std::shared_ptr<Scene> scene, double fade = 0);
    Scene* runningScene() const { return running_.get(); }
    bool inTransition() const { return transition_.active; }
    // Scenes pushed over and kept (none are ever shown again); release them once covered if false.
    void setKeepCoveredScenes(bool keep) { keepCovered_ = keep; }
    size_t coveredSceneCount() const { return covered_.size(); }

    // One frame: timers, then actions and node updates of the running scene, then the transition.
    void tick(double dt);
    double time() const { return time_; }
    double frameInterval() const { return frameInterval_; }
    void setFrameInterval(double seconds) { frameInterval_ = seconds; }
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // Draws what a person would see now (the scene, or the cross-fade) into a 1024 x 768 frame.
    void drawFrame(Image& frame);
    // Brings `frame` up to what drawFrame would draw, redrawing only the rectangles that changed since
    // the last call (all of it when `frame` was drawn into elsewhere). Returns those rectangles: none
    // when nothing changed, and then nothing needs presenting.
    const std::vector<PixelRect>& drawChanges(Image& frame);
    // What drawFrame would draw, as drawing calls for a renderer of its own: `under` covers the frame,
    // and in a cross-fade `over` (the incoming scene over black) shows over it at `overOpacity`.
    struct FrameCalls {
        std::vector<DrawCall> under, over;
        float overOpacity = 0; // 0: `over` is not shown
    };
    // `frame` is left as it was; it gives the calls their size.
    void recordFrame(Image& frame, FrameCalls& out);
    // For loops that sleep: 0 while anything moves (actions, particles, a cross-fade),
    // else the seconds until the next timer is due (infinity when none is). Input wakes a loop anyway.
    double secondsUntilBusy() const;

    Scheduler& scheduler() { return scheduler_; }
    EventDispatcher& eventDispatcher() { return events_; }
    // The global input switch (traced when it changes).
    void setInputEnabled(bool enabled);
    bool isInputEnabled() const { return events_.isEnabled(); }

    // The view the game's start-up takes or creates.
    View* view() const { return view_.get(); }
    void setView(std::shared_ptr<View> view) { view_ = std::move(view); }
    void setDisplayStats(bool shown) { displayStats_ = shown; }
    bool displayStats() const { return displayStats_; }

    // Drops every scene and timer (tests start each case from nothing).
    void reset();

  private:
    Director() = default;
    void beginTransition(std::shared_ptr<Scene> outgoing, double fade);
    void endTransition();
    void traceScene(const char* op, const Scene& scene, double fade) const;
    void retire(std::shared_ptr<Scene> scene);
    // How much of the incoming scene a cross-fade shows now, 0 to 1.
    float fadeOpacity() const;
    BlitParams fadeParams() const;
    void drawOutgoing(const Affine& toFrame, Image& into);
    const std::vector<PixelRect>& drawFadeWarmUp(const Affine& toFrame, Image& frame);
    const std::vector<PixelRect>& drawBlack(Image& frame);
    bool prepareFadePictures(const Image& frame);
    void prepareMemory(const Image& frame, const std::vector<PixelRect>& changed);

    // A cross-fade shows only the outgoing scene for its first ticks, while the incoming one is drawn a
    // part a frame (so that no frame draws a whole new scene), then fades in the rest of its time.
    static constexpr int kFadeWarmUpTicks = 3;
    struct Transition {
        bool active = false;
        double duration = 0;
        double elapsed = 0;
        std::shared_ptr<Scene> outgoing;
        int ticks = 0;
        double shownFrom = 0; // the elapsed time from which the incoming scene shows
    };

    std::shared_ptr<View> view_;
    bool displayStats_ = false;
    std::shared_ptr<Scene> running_;
    std::vector<std::shared_ptr<Scene>> covered_;
    std::vector<std::shared_ptr<Scene>> retired_;
    Transition transition_;
    Scheduler scheduler_;
    EventDispatcher events_;
    Image fadeBuffer_, wholeFadeBuffer_;
    PictureInPieces fadePictureMemory_; // the next of the two fade pictures, made in idle frames
    ChangeTracker sceneChanges_{true}, outgoingChanges_, incomingChanges_;
    Image outgoingFrame_;
    ImageStamp blackFrame_;
    // A cross-fade begins from the frame on screen and ends with the incoming scene's own picture.
    bool fadeBegan_ = false, fadeEnded_ = false;
    std::vector<PixelRect> changed_;
    double time_ = 0;
    double frameInterval_ = 1.0 / 60;
    bool paused_ = false;
    bool keepCovered_ = true;
};

} // namespace vt
