#if defined(__EMSCRIPTEN__)

#include "engine/platform/WebLoop.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Font.h"
#include "engine/audio/Audio.h"
#include "engine/audio/WebAudio.h"
#include "engine/automation/DirectorScriptHost.h"
#include "engine/director/Director.h"
#include "engine/platform/WebCanvasFit.h"
#include "engine/platform/WebPointer.h"
#include "engine/settings/Settings.h"
#include "engine/settings/WebSettingsStore.h"

#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <variant>
#include <vector>

// The page (web/vorlentide.js) keeps the canvas and reports each shown frame and its drawing time.
EM_JS(void, vt_web_viewport, (double* out), {
    HEAPF64[out >> 3] = window.innerWidth;
    HEAPF64[(out >> 3) + 1] = window.innerHeight;
    HEAPF64[(out >> 3) + 2] = window.devicePixelRatio || 1;
});
EM_JS(void, vt_web_place_canvas, (double left, double top, double width, double height),
      { Module.vtPage.placeCanvas(left, top, width, height); });
EM_JS(void, vt_web_present, (const uint8_t* pixels, int width, int height, double drawMs),
      { Module.vtPage.present(pixels, width, height, drawMs); });
EM_JS(void, vt_web_leave, (), { Module.vtPage.leave(); });

namespace vt {
namespace {

struct BackKey {};
struct Visibility {
    bool visible;
};
using PageEvent = std::variant<FingerEvent, BackKey, Visibility>;

class WebPlatform : public Platform {
  public:
    bool isHeadless() const override { return false; }
    // Yes on the exit card: the page closes the installed app's window, or says goodbye.
    void quit() override { quit_ = true; }
    bool quitRequested() const { return quit_; }

  private:
    bool quit_ = false;
};

struct WebSession {
    WebSession(Application& application, std::optional<Script> script, const std::string& shotsDir)
        : app(application), host(shotsDir) {
        if (script) player.emplace(std::move(*script), host, Director::instance().frameInterval());
    }

    Application& app;
    WebPlatform platform;
    DirectorScriptHost host;
    std::optional<ScriptPlayer> player;
    WebSettingsStore settings;
    WebPointer pointer;
    CanvasFit fit;
    Image frame;
    std::vector<PageEvent> pending;
    double lastTime = 0;
    double owedTime = 0;
    bool stopped = false;
};

// The loop hands control to the browser, so the session outlives runWeb's frame.
std::unique_ptr<WebSession>& session() {
    static std::unique_ptr<WebSession> current;
    return current;
}

void deliver(const PageEvent& event, WebSession& s) {
    EventDispatcher& events = Director::instance().eventDispatcher();
    if (const auto* finger = std::get_if<FingerEvent>(&event)) {
        if (finger->kind == FingerEvent::Down) events.touchDown(finger->at);
        if (finger->kind == FingerEvent::Move) events.touchMove(finger->at);
        if (finger->kind == FingerEvent::Up) events.touchUp(finger->at);
    } else if (std::holds_alternative<BackKey>(event)) {
        events.key(KeyCode::Back);
    } else if (std::get<Visibility>(event).visible) {
        s.app.applicationWillEnterForeground();
    } else {
        s.app.applicationDidEnterBackground();
    }
}

void placeCanvas(WebSession& s) {
    double viewport[3] = {0, 0, 1};
    vt_web_viewport(viewport);
    const CanvasFit fit = WebCanvasFit::fit(static_cast<float>(viewport[0]), static_cast<float>(viewport[1]),
                                            static_cast<float>(viewport[2]));
    if (fit.left != s.fit.left || fit.top != s.fit.top || fit.width != s.fit.width ||
        fit.height != s.fit.height || s.frame.empty())
        vt_web_place_canvas(fit.left, fit.top, fit.width, fit.height);
    s.fit = fit;
    if (s.frame.width() != fit.pixelWidth || s.frame.height() != fit.pixelHeight)
        s.frame = Image(fit.pixelWidth, fit.pixelHeight);
}

// Whole design frames owed since the last animation frame; a long stall (a hidden tab) is not caught up.
int framesDue(WebSession& s) {
    const double interval = Director::instance().frameInterval();
    const double now = emscripten_get_now() / 1000.0;
    if (s.lastTime == 0) s.lastTime = now - interval;
    s.owedTime = std::min(s.owedTime + now - s.lastTime, 4 * interval);
    s.lastTime = now;
    const int frames = static_cast<int>(s.owedTime / interval + 0.01);
    s.owedTime = std::max(0.0, s.owedTime - frames * interval);
    return frames;
}

void stop(WebSession& s) {
    s.stopped = true;
    emscripten_cancel_main_loop();
    s.settings.mirror(Settings::instance().filePath());
    vt_web_leave();
}

void animationFrame() {
    WebSession& s = *session();
    if (s.stopped) return;
    Director& director = Director::instance();
    const int frames = framesDue(s);
    for (int i = 0; i < frames && !s.platform.quitRequested(); ++i) {
        std::vector<PageEvent> events;
        events.swap(s.pending);
        for (const PageEvent& event : events)
            deliver(event, s);
        if (s.player && !s.player->beginFrame() && s.player->quitRequested()) s.platform.quit();
        director.tick(director.frameInterval());
    }
    s.settings.mirror(Settings::instance().filePath());
    if (s.platform.quitRequested()) return stop(s);
    if (frames == 0) return;
    placeCanvas(s);
    const double drawStart = emscripten_get_now();
    if (!director.isPaused()) director.drawFrame(s.frame);
    vt_web_present(reinterpret_cast<const uint8_t*>(s.frame.data()), s.frame.width(), s.frame.height(),
                   emscripten_get_now() - drawStart);
}

} // namespace

int runWeb(Application& app, std::optional<Script> script, const std::string& shotsDir) {
    session() = std::make_unique<WebSession>(app, std::move(script), shotsDir);
    WebSession& s = *session();
    Platform::setCurrent(&s.platform);
    Audio::instance().setBackend(std::make_unique<WebAudio>(Assets::instance().root()));
    // The page holds no system fonts the engine could open: another packaged face stands in.
    setFallbackFontFolders({Assets::instance().root()});
    Settings& settings = Settings::instance();
    s.settings.restore(settings.filePath());
    settings.open(settings.folder(), app.displayName());
    if (!app.applicationDidFinishLaunching()) {
        Platform::setCurrent(nullptr);
        return 1;
    }
    placeCanvas(s);
    emscripten_set_main_loop(animationFrame, 0, true);
    return 0;
}

} // namespace vt

// The page's input, in the order it happened; delivered at the start of the next design frame.
extern "C" {

EMSCRIPTEN_KEEPALIVE void vt_web_pointer(int phase, int pointerId, double clientX, double clientY) {
    auto& s = vt::session();
    if (!s || s->stopped || phase < 0 || phase > static_cast<int>(vt::WebPointer::Phase::Leave)) return;
    const auto x = static_cast<float>(clientX), y = static_cast<float>(clientY);
    auto kind = static_cast<vt::WebPointer::Phase>(phase);
    // The browser holds a touch to the element it began on, so leaving the canvas shows only here.
    if (kind == vt::WebPointer::Phase::Move && !vt::WebCanvasFit::contains(s->fit, x, y))
        kind = vt::WebPointer::Phase::Leave;
    std::vector<vt::FingerEvent> fingers;
    s->pointer.handle(kind, pointerId, vt::WebCanvasFit::designPoint(s->fit, x, y), fingers);
    s->pending.insert(s->pending.end(), fingers.begin(), fingers.end());
}

EMSCRIPTEN_KEEPALIVE void vt_web_back() {
    auto& s = vt::session();
    if (s && !s->stopped) s->pending.push_back(vt::BackKey{});
}

// The game's own clock in seconds, so that a test's touches keep time with it on a slow machine.
EMSCRIPTEN_KEEPALIVE double vt_web_time() {
    return vt::Director::instance().time();
}

// The script command `dump`, for the browser test and anyone inspecting the page.
EMSCRIPTEN_KEEPALIVE void vt_web_dump() {
    auto& s = vt::session();
    if (s && !s->stopped) s->host.dump();
}

EMSCRIPTEN_KEEPALIVE void vt_web_visibility(int visible) {
    auto& s = vt::session();
    if (!s || s->stopped) return;
    // No animation frames come while the page is hidden, so this is delivered now.
    std::vector<vt::FingerEvent> fingers;
    if (!visible) s->pointer.release(fingers);
    for (const vt::FingerEvent& finger : fingers)
        vt::deliver(finger, *s);
    vt::deliver(vt::Visibility{visible != 0}, *s);
}

} // extern "C"

#endif
