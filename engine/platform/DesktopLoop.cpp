#include "engine/platform/DesktopLoop.h"

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/automation/DirectorScriptHost.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/SdlWindow.h"
#include "engine/platform/StopSignals.h"
#include "engine/render/Png.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace vt {

namespace {

class DesktopPlatform : public Platform {
  public:
    bool isHeadless() const override { return false; }
};

void deliver(const InputEvent& e, Application& app, bool& quit) {
    EventDispatcher& events = Director::instance().eventDispatcher();
    switch (e.kind) {
    case InputEvent::TouchDown:
        events.touchDown({e.x, e.y});
        break;
    case InputEvent::TouchMove:
        events.touchMove({e.x, e.y});
        break;
    case InputEvent::TouchUp:
        events.touchUp({e.x, e.y});
        break;
    case InputEvent::BackKey:
        events.key(KeyCode::Back);
        break;
    case InputEvent::Quit:
        quit = true;
        break;
    case InputEvent::Background:
        app.applicationDidEnterBackground();
        break;
    case InputEvent::Foreground:
        app.applicationWillEnterForeground();
        break;
    }
}

// Keeps the game clock in step with the wall clock, and says how long the loop may sleep.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;
    explicit FramePacer(double interval)
        : interval_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval))),
          next_(Clock::now()) {}

    // Frames whose time has come (0 when woken early by input).
    int framesDue() {
        const auto now = Clock::now();
        if (now < next_) return 0;
        if (now - next_ > kLongestCatchUp) next_ = now; // after a stall, don't race to catch up
        return 1 + static_cast<int>((now - next_) / interval_);
    }
    void ticked(int frames) { next_ += interval_ * frames; }

    // Until the next frame, or while nothing moves until the frame before `idleSeconds` run out, so
    // the timer that ends the idle time fires on its own frame.
    double secondsToSleep(double idleSeconds) const {
        auto wake = next_;
        const double interval = std::chrono::duration<double>(interval_).count();
        if (idleSeconds > interval) {
            const double idleFrames = std::floor(std::min(idleSeconds, kLongestSleep) / interval);
            wake += interval_ * (static_cast<int>(idleFrames) - 1);
        }
        return std::chrono::duration<double>(wake - Clock::now()).count();
    }

  private:
    // Short enough that a stop signal ends the game promptly.
    static constexpr double kLongestSleep = 0.25;
    static constexpr auto kLongestCatchUp = std::chrono::milliseconds(250);
    Clock::duration interval_;
    Clock::time_point next_;
};

} // namespace

int runDesktop(Application& app, std::optional<Script> script, const std::string& shotsDir) {
    SdlWindow window;
    std::string error;
    SdlWindow::setWindowClass(app.windowClass());
    if (!window.open(app.displayName(), 1024, 768, &error)) {
        std::fprintf(stderr, "%s: cannot open a window (%s); run with --headless --script FILE instead\n",
                     app.programName().c_str(), error.c_str());
        return 1;
    }
    if (!app.windowIconFile().empty()) {
        if (const auto icon = loadPng(Assets::instance().pathFor(app.windowIconFile())))
            window.setIcon(*icon);
    }
    installStopSignals(); // after the window's toolkit, which sets handlers of its own
    DesktopPlatform platform;
    Platform::setCurrent(&platform);
    Audio::instance().setBackend(std::make_unique<SdlMixerAudio>(Assets::instance().root()));
    Director& director = Director::instance();
    if (!app.applicationDidFinishLaunching()) {
        Platform::setCurrent(nullptr);
        return 1;
    }
    if (director.view()) window.setTitle(director.view()->title());

    DirectorScriptHost host(shotsDir);
    std::optional<ScriptPlayer> player;
    if (script) player.emplace(std::move(*script), host, director.frameInterval());

    FramePacer pacer(director.frameInterval());
    Image frame(1024, 768);
    bool quit = false;
    while (!quit && !platform.quitRequested() && !stopSignalled()) {
        for (const InputEvent& e : window.pollEvents())
            deliver(e, app, quit);
        const int frames = pacer.framesDue();
        // A script steps frame by frame; otherwise (and once a script without `quit` is over, the game
        // then being the player's) frames slept through while idle pass at once.
        const bool scripted = player && !player->finished();
        if (frames > 0) {
            if (scripted && (!player->beginFrame() && player->quitRequested())) break;
            director.tick(director.frameInterval() * (scripted ? 1 : frames));
            pacer.ticked(scripted ? 1 : frames);
        }
        // Touches handled above may have changed the scene even without a tick.
        if (!director.isPaused()) {
            const auto& changed = director.drawChanges(frame);
            if (!changed.empty() || window.needsWholeFrame()) window.present(frame, changed);
        } else if (window.needsWholeFrame()) {
            window.present(frame);
        }
        const double idle = player && !player->finished() ? 0 : director.secondsUntilBusy();
        window.waitForEvents(pacer.secondsToSleep(idle));
    }
    Platform::setCurrent(nullptr);
    Audio::instance().reset();
    window.close();
    return host.failed() ? 4 : 0;
}

} // namespace vt
