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
#include "engine/render/GlCanvas.h"
#include "engine/settings/Settings.h"
#include "engine/settings/WebSettingsStore.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

// The page (web/page.js) keeps the canvas and reports each shown frame and its drawing time.
EM_JS(void, vt_web_viewport, (double* out), {
    HEAPF64[out >> 3] = window.innerWidth;
    HEAPF64[(out >> 3) + 1] = window.innerHeight;
    HEAPF64[(out >> 3) + 2] = window.devicePixelRatio || 1;
});
EM_JS(void, vt_web_place_canvas, (double left, double top, double width, double height),
      { Module.vtPage.placeCanvas(left, top, width, height); });
// `rects` holds `count` rectangles as x0, y0, x1, y1; `whole` uploads all of the frame instead.
EM_JS(void, vt_web_present,
      (const uint8_t* pixels, int width, int height, const int* rects, int count, int whole, double drawMs),
      { Module.vtPage.present(pixels, width, height, rects, count, whole, drawMs); });
// A frame the GPU drew is on the canvas.
EM_JS(void, vt_web_presented, (double drawMs), { Module.vtPage.presented(drawMs); });
EM_JS(void, vt_web_leave, (), { Module.vtPage.leave(); });
// 1 while asset bundles are still on their way (the splash shows meanwhile).
EM_JS(int, vt_web_assets_pending, (), { return Module.vtPage.assetsPending() ? 1 : 0; });

namespace vt {
namespace {

static_assert(sizeof(PixelRect) == 4 * sizeof(int), "rectangles go to the page as four ints each");

// A sleeping loop wakes at least this often, so that catching up on waking stays short.
constexpr double kLongestSleep = 0.5;

struct BackKey {};
struct Visibility {
    bool visible;
};
using PageEvent = std::variant<FingerEvent, BackKey, Visibility>;

class WebPlatform : public Platform {
  public:
    bool isHeadless() const override { return false; }
    // quit(), yes on the exit card: the page closes the installed app's window, or says goodbye.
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
    Image frame; // drawn into by the software renderer; with the GPU only its size counts
    std::unique_ptr<GlCanvas> gpu;
    Director::FrameCalls calls, shownCalls; // the GPU's frame, and the one on the canvas
    bool wholeUpload = true;                // the canvas does not hold the frame yet
    bool shownOnce = false;                 // the first frame (the splash) is on the canvas
    std::vector<PageEvent> pending;
    double lastTime = 0;
    double owedTime = 0;
    bool asleep = false;
    int sleepFrames = 0;
    long wakeTimer = 0;
    bool hidden = false;
    bool stopped = false;
};

// The loop hands control to the browser, so the session outlives runWeb's frame.
std::unique_ptr<WebSession>& session() {
    static std::unique_ptr<WebSession> current;
    return current;
}

double nowSeconds() {
    return emscripten_get_now() / 1000.0;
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
    if (s.frame.width() != fit.pixelWidth || s.frame.height() != fit.pixelHeight) {
        s.frame = Image(fit.pixelWidth, fit.pixelHeight);
        s.wholeUpload = true;
    }
}

// The most time a frame's catch-up makes good: a long stall (a hidden tab) is not caught up. A sleep
// is, so that timers keep their game times, up to a stall past its planned end.
double mostOwed(const WebSession& s) {
    const double interval = Director::instance().frameInterval();
    return (s.asleep ? s.sleepFrames + 4 : 4) * interval;
}

// Whole design frames owed at `now` and the time left over.
std::pair<int, double> owedAt(const WebSession& s, double now) {
    const double interval = Director::instance().frameInterval();
    const double owed = std::min(s.owedTime + now - s.lastTime, mostOwed(s));
    const int frames = static_cast<int>(owed / interval + 0.01);
    return {frames, std::max(0.0, owed - frames * interval)};
}

int framesDue(WebSession& s) {
    const double now = nowSeconds();
    if (s.lastTime == 0) s.lastTime = now - Director::instance().frameInterval();
    const auto [frames, left] = owedAt(s, now);
    s.lastTime = now;
    s.owedTime = left;
    return frames;
}

// The game's clock as it will read once a sleeping loop has caught up.
double caughtUpTime(const WebSession& s) {
    Director& director = Director::instance();
    double time = director.time();
    if (!s.asleep || director.isPaused()) return time;
    const int frames = owedAt(s, nowSeconds()).first;
    for (int i = 0; i < frames; ++i)
        time += director.frameInterval(); // as the ticks add it up
    return time;
}

void tickFrames(WebSession& s, int frames) {
    Director& director = Director::instance();
    for (int i = 0; i < frames && !s.platform.quitRequested(); ++i) {
        std::vector<PageEvent> events;
        events.swap(s.pending);
        for (const PageEvent& event : events)
            deliver(event, s);
        if (s.player && !s.player->beginFrame() && s.player->quitRequested()) s.platform.quit();
        director.tick(director.frameInterval());
    }
}

void stop(WebSession& s) {
    s.stopped = true;
    if (s.asleep) emscripten_clear_timeout(s.wakeTimer);
    s.asleep = false;
    emscripten_cancel_main_loop();
    vt_web_leave();
}

// Once the splash is shown, the game's clock stands still until every bundle has come: a screen that
// comes next finds all its files, however slow the network or the device.
bool holdForAssets(WebSession& s) {
    if (!s.shownOnce || !vt_web_assets_pending()) return false;
    s.lastTime = nowSeconds();
    s.owedTime = 0;
    return true;
}

// Ticks the frames slept through and asks for animation frames again.
void wake(WebSession& s) {
    if (!s.asleep || s.stopped) return;
    emscripten_clear_timeout(s.wakeTimer);
    const bool holding = holdForAssets(s);
    const int frames = holding ? 0 : framesDue(s);
    s.asleep = false;
    tickFrames(s, frames);
    if (s.platform.quitRequested()) return stop(s);
    emscripten_resume_main_loop();
}

void wakeByTimer(void*) {
    if (session()) wake(*session());
}

// While nothing moves, no animation frames are asked for until the frame before the next timer's, so
// that it fires on a frame that is drawn; input wakes the loop sooner.
void sleepIfStill(WebSession& s) {
    Director& director = Director::instance();
    if (s.player || s.hidden || !s.pending.empty()) return;
    const double interval = director.frameInterval();
    const double idle = std::min(director.secondsUntilBusy(), kLongestSleep);
    const int framesToSleep = static_cast<int>(idle / interval) - 1;
    if (framesToSleep < 2) return;
    const double wakeAt = s.lastTime - s.owedTime + framesToSleep * interval;
    emscripten_pause_main_loop();
    s.asleep = true;
    s.sleepFrames = framesToSleep;
    s.wakeTimer = emscripten_set_timeout(wakeByTimer, std::max(0.0, (wakeAt - nowSeconds()) * 1000), nullptr);
}

// The GPU draws the whole frame again, but only when a call differs from the frame on the canvas.
void drawOnGpu(WebSession& s) {
    const double drawStart = emscripten_get_now();
    Director::instance().recordFrame(s.frame, s.calls);
    const bool same = drawsTheSame(s.shownCalls.under, s.calls.under) &&
                      drawsTheSame(s.shownCalls.over, s.calls.over) &&
                      s.calls.overOpacity == s.shownCalls.overOpacity;
    if (same && !s.wholeUpload && !s.gpu->lostFrame()) return;
    if (!s.gpu->draw(s.calls.under, s.calls.over, s.calls.overOpacity, s.frame.width(), s.frame.height(),
                     nowSeconds()))
        return;
    std::swap(s.calls, s.shownCalls);
    s.wholeUpload = false;
    s.shownOnce = true;
    vt_web_presented(emscripten_get_now() - drawStart);
}

// Uploads what changed; the whole frame when the canvas does not hold it yet.
void present(WebSession& s, const std::vector<PixelRect>& changed, double drawMs) {
    if (changed.empty() && !s.wholeUpload) return;
    vt_web_present(reinterpret_cast<const uint8_t*>(std::as_const(s.frame).data()), s.frame.width(),
                   s.frame.height(), reinterpret_cast<const int*>(changed.data()),
                   static_cast<int>(changed.size()), s.wholeUpload ? 1 : 0, drawMs);
    s.wholeUpload = false;
    s.shownOnce = true;
}

void animationFrame() {
    WebSession& s = *session();
    if (s.stopped || holdForAssets(s)) return;
    Director& director = Director::instance();
    const int frames = framesDue(s);
    tickFrames(s, frames);
    if (s.platform.quitRequested()) return stop(s);
    if (frames == 0) return;
    placeCanvas(s);
    if (s.gpu) {
        if (!director.isPaused()) drawOnGpu(s);
        return sleepIfStill(s);
    }
    const double drawStart = emscripten_get_now();
    static const std::vector<PixelRect> nothing;
    const auto& changed = director.isPaused() ? nothing : director.drawChanges(s.frame);
    present(s, changed, emscripten_get_now() - drawStart);
    sleepIfStill(s);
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
    settings.setFlushListener([&store = s.settings](const std::string& path) { store.mirror(path); });
    if (!app.applicationDidFinishLaunching()) {
        Platform::setCurrent(nullptr);
        return 1;
    }
    s.gpu = GlCanvas::open();
    placeCanvas(s);
    emscripten_set_main_loop(animationFrame, 0, true);
    return 0;
}

} // namespace vt

// The page's input, in the order it happened; delivered at the start of the next design frame. Each
// call wakes a sleeping loop first, so that it lands at the game time it happened.
extern "C" {

EMSCRIPTEN_KEEPALIVE void vt_web_pointer(int phase, int pointerId, double clientX, double clientY) {
    auto& s = vt::session();
    if (!s || s->stopped || phase < 0 || phase > static_cast<int>(vt::WebPointer::Phase::Leave)) return;
    const auto x = static_cast<float>(clientX), y = static_cast<float>(clientY);
    auto kind = static_cast<vt::WebPointer::Phase>(phase);
    // The browser holds a touch to the element it began on, so leaving the canvas shows only here.
    if (kind == vt::WebPointer::Phase::Move && !vt::WebCanvasFit::contains(s->fit, x, y))
        kind = vt::WebPointer::Phase::Leave;
    vt::wake(*s);
    std::vector<vt::FingerEvent> fingers;
    s->pointer.handle(kind, pointerId, vt::WebCanvasFit::designPoint(s->fit, x, y), vt::nowSeconds(),
                      fingers);
    s->pending.insert(s->pending.end(), fingers.begin(), fingers.end());
}

EMSCRIPTEN_KEEPALIVE void vt_web_back() {
    auto& s = vt::session();
    if (!s || s->stopped) return;
    vt::wake(*s);
    s->pending.push_back(vt::BackKey{});
}

// Anything else on the page that the next frame should see (a resize).
EMSCRIPTEN_KEEPALIVE void vt_web_wake() {
    auto& s = vt::session();
    if (s) vt::wake(*s);
}

// The game's own clock in seconds, so that a test's touches keep time with it on a slow machine. It
// does not wake a sleeping loop: it reads the time the loop will have caught up to.
EMSCRIPTEN_KEEPALIVE double vt_web_time() {
    const auto& s = vt::session();
    return s ? vt::caughtUpTime(*s) : vt::Director::instance().time();
}

// The script command `dump`, for the browser test and anyone inspecting the page.
EMSCRIPTEN_KEEPALIVE void vt_web_dump() {
    auto& s = vt::session();
    if (!s || s->stopped) return;
    vt::wake(*s);
    s->host.dump();
}

// For the test of the GPU renderer: the frame the game shows now, drawn on the GPU and by the software
// renderer (the headless reference), compared; `out` gets the PSNR in dB, the largest difference of a
// channel, the pixels more than 16 off and the box around them (x0, y0, x1, y1). False without the GPU
// renderer.
EMSCRIPTEN_KEEPALIVE int vt_web_match_renderers(double* out) {
    auto& s = vt::session();
    if (!s || s->stopped || !s->gpu || s->frame.empty()) return 0;
    vt::wake(*s);
    vt::Director& director = vt::Director::instance();
    director.recordFrame(s->frame, s->calls);
    s->gpu->draw(s->calls.under, s->calls.over, s->calls.overOpacity, s->frame.width(), s->frame.height(),
                 vt::nowSeconds());
    std::swap(s->calls, s->shownCalls);
    director.drawFrame(s->frame);
    const vt::GlCanvas::Match match = s->gpu->compareWith(s->frame);
    out[0] = match.psnr;
    out[1] = match.largestDifference;
    out[2] = match.farPixels;
    const int far[4] = {match.far.x0, match.far.y0, match.far.x1, match.far.y1};
    for (int i = 0; i < 4; ++i)
        out[3 + i] = far[i];
    return 1;
}

// The GPU renderer's textures: how many, their bytes and how many uploads were made; false without it.
EMSCRIPTEN_KEEPALIVE int vt_web_gpu_textures(double* out) {
    auto& s = vt::session();
    if (!s || !s->gpu) return 0;
    const vt::GlCanvas& gpu = *s->gpu;
    out[0] = static_cast<double>(gpu.textures().count());
    out[1] = static_cast<double>(gpu.textures().bytes());
    out[2] = static_cast<double>(gpu.uploads());
    out[3] = static_cast<double>(gpu.uploadedBytes());
    return 1;
}

EMSCRIPTEN_KEEPALIVE void vt_web_visibility(int visible) {
    auto& s = vt::session();
    if (!s || s->stopped) return;
    // No animation frames come while the page is hidden, so this is delivered now; a hidden page does
    // not sleep (nor catch up when shown again).
    vt::wake(*s);
    s->hidden = !visible;
    std::vector<vt::FingerEvent> fingers;
    if (!visible) s->pointer.release(fingers);
    for (const vt::FingerEvent& finger : fingers)
        vt::deliver(finger, *s);
    vt::deliver(vt::Visibility{visible != 0}, *s);
}

} // extern "C"

#endif
