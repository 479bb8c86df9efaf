#include "engine/platform/DesktopLoop.h"

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixerAudio.h"
#include "engine/automation/DirectorScriptHost.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/SdlWindow.h"
#include "engine/platform/StopSignals.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace vt {

namespace {

class DesktopPlatform : public Platform {
  public:
    bool isHeadless() const override { return false; }
    void quit() override { quit_ = true; }
    bool quitRequested() const { return quit_; }

  private:
    bool quit_ = false;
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

} // namespace

int runDesktop(Application& app, std::optional<Script> script, const std::string& shotsDir) {
    SdlWindow window;
    std::string error;
    if (!window.open(app.displayName(), 1024, 768, &error)) {
        std::fprintf(stderr, "%s: cannot open a window (%s); run with --headless --script FILE instead\n",
                     app.programName().c_str(), error.c_str());
        return 1;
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

    using Clock = std::chrono::steady_clock;
    Image frame(1024, 768);
    auto due = Clock::now();
    bool quit = false;
    while (!quit && !platform.quitRequested() && !stopSignalled()) {
        for (const InputEvent& e : window.pollEvents())
            deliver(e, app, quit);
        if (player && (!player->beginFrame() && player->quitRequested())) break;
        director.tick(director.frameInterval());
        if (!director.isPaused()) director.drawFrame(frame);
        window.present(frame);
        due += std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(director.frameInterval()));
        const auto now = Clock::now();
        if (due > now)
            std::this_thread::sleep_until(due);
        else if (now - due > std::chrono::milliseconds(250))
            due = now; // after a stall, don't race to catch up
    }
    Platform::setCurrent(nullptr);
    Audio::instance().reset();
    window.close();
    return host.failed() ? 4 : 0;
}

} // namespace vt
