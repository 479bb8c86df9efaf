/*
 * Shows frames in an SDL window and turns SDL events into the game's input events. A frame that
 * matches the window's pixel size is copied straight to the window surface; otherwise a renderer
 * stretches a texture to fit, and the choice is made again whenever `needsWhole_` asks for a full
 * frame. Events that invalidate the picture set that flag, so `pollEvents` and `present` work as a
 * pair on one window. Mouse and touch share a single pointer: whichever is down first keeps the
 * other out until it is lifted.
 */
#include "engine/platform/SdlWindow.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vt {
namespace {

// The same mask is used to start and to quit. SDL counts these per subsystem, so each successful
// start needs exactly one quit.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
// SDL's own constants for synthesised events are old-style-cast macros.
constexpr Uint32 kMouseFromTouch = static_cast<Uint32>(-1);
// SDL can report a touch again as a mouse event and a mouse press again as a touch. Events with
// these ids are dropped, or one press would arrive twice.
constexpr SDL_TouchID kTouchFromMouse = static_cast<SDL_TouchID>(-1);

// Call it before any clean-up: it reads SDL's last error, which later SDL calls may replace.
void setError(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
}

// Without a display SDL falls back on drivers that draw nowhere; a child would see nothing. They are
// used only when asked for by name.
bool onlyInvisibleDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return true;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy") return false;
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER=dummy the dummy driver is accepted; the same driver reached by SDL's
    // own fallback is not.
    return !requested || name != requested;
}

} // namespace

void SdlWindow::setWindowClass(const std::string& windowClass) {
    // Read by SDL from the environment when the window is made; one set by the user stays.
    setenv("SDL_VIDEO_X11_WMCLASS", windowClass.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", windowClass.c_str(), 0);
}

void SdlWindow::setIcon(const Image& icon) {
    if (!window_ || icon.empty()) return;
    // SDL wants straight alpha.
    std::vector<uint32_t> straight(icon.data(),
                                   icon.data() + static_cast<size_t>(icon.width()) * icon.height());
    // Colours come multiplied by alpha and are divided back with rounding: 64 at alpha 128 gives
    // (64 * 255 + 64) / 128 = 128. Alpha 0 would divide by zero and 255 changes nothing, so both
    // are skipped; the clamp keeps a channel larger than its alpha from spilling into the next.
    for (uint32_t& pixel : straight) {
        const uint32_t alpha = pixel >> 24;
        if (alpha == 0 || alpha == 255) continue;
        uint32_t out = alpha << 24;
        for (int shift = 0; shift < 24; shift += 8)
            out |= std::min<uint32_t>(255, (((pixel >> shift) & 0xff) * 255 + alpha / 2) / alpha) << shift;
        pixel = out;
    }
    // The surface borrows the pixels of `straight`, which must therefore live until the surface is
    // freed.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), icon.width(), icon.height(),
                                                              32, icon.width() * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

SdlWindow::~SdlWindow() {
    close();
}

bool SdlWindow::open(const std::string& title, int width, int height, std::string* error) {
    // Opening again replaces the earlier window. Each failure below gives back what was started,
    // so a failed open leaves no window and no started subsystems behind.
    close();
    // The game ends on SIGTERM and SIGINT through its own handlers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        setError(error, "cannot start video");
        return false;
    }
    if (onlyInvisibleDriver()) {
        if (error) *error = "no display to open a window on (set SDL_VIDEODRIVER to force a driver)";
        SDL_QuitSubSystem(kSubsystems);
        return false;
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE);
    // `close` returns at once when there is no window, so the subsystems are quit by hand here;
    // once a window exists, `close` does both.
    if (!window_) {
        setError(error, "cannot open a window");
        SDL_QuitSubSystem(kSubsystems);
        return false;
    }
    if (!choosePresenter(width, height, error)) {
        close();
        return false;
    }
    return true;
}

// Prefers the window surface, but only when the frame needs no scaling. The size compared is in
// pixels, which on a high-density screen can differ from the size the window was asked for.
bool SdlWindow::choosePresenter(int frameWidth, int frameHeight, std::string* error) {
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    // VORLENTIDE_PRESENT=renderer keeps the GL path whatever the size, for comparing the two.
    const char* forced = SDL_getenv("VORLENTIDE_PRESENT");
    const bool rendererAsked = forced && std::string(forced) == "renderer";
    if (!rendererAsked && width == frameWidth && height == frameHeight) {
        // SDL does not allow a window's surface and a renderer on the same window, so the renderer
        // has to go first.
        destroyRenderer();
        // The window's own pixels, not a GL texture standing in for them.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_GetWindowSurface(window_)) {
            presenter_ = Presenter::Surface;
            return true;
        }
    }
    // A renderer in use survives a resize, since it stretches the texture to whatever size the
    // window has.
    if (presenter_ == Presenter::Renderer && renderer_) return true;
    if (!createRenderer(error)) return false;
    presenter_ = Presenter::Renderer;
    return true;
}

bool SdlWindow::createRenderer(std::string* error) {
    // SDL reads this hint when a texture is made, so it has to be set before `ensureTexture` runs.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) setError(error, "cannot draw in the window");
    return renderer_ != nullptr;
}

void SdlWindow::destroyRenderer() {
    // The texture belongs to the renderer, which frees it too, so it is destroyed first and both
    // pointers are cleared. Setting the presenter to None makes the next `present` choose again.
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
    textureWidth_ = textureHeight_ = 0;
    if (presenter_ == Presenter::Renderer) presenter_ = Presenter::None;
}

void SdlWindow::close() {
    // Makes closing repeatable: a second call, or the destructor after a close, would otherwise
    // quit the subsystems once too often.
    if (!window_) return;
    destroyRenderer();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    presenter_ = Presenter::None;
    needsWhole_ = true;
    pointer_ = Pointer::None;
    SDL_QuitSubSystem(kSubsystems);
}

void SdlWindow::setTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

bool SdlWindow::ensureTexture(int width, int height) {
    if (texture_ && textureWidth_ == width && textureHeight_ == height) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    // RGBA32 is the byte order r, g, b, a in memory, whatever the machine's endianness: our pixel layout.
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    // After a failure the stored size is 0 and the pointer null, so the next frame tries again.
    textureWidth_ = texture_ ? width : 0;
    textureHeight_ = texture_ ? height : 0;
    if (!texture_) {
        log::warnOnce("window:texture", std::string("cannot show frames: ") + SDL_GetError());
        return false;
    }
    // The frame is the whole picture: copy it, premultiplied colours and all, without blending.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    return true;
}

// An empty `changed` means the whole frame. The listed parts are enough only while the target
// still holds the previous frame; `needsWhole_` overrides them when it may not.
void SdlWindow::present(const Image& frame, const std::vector<PixelRect>& changed) {
    if (!window_ || frame.empty()) return;
    // A size change sets `needsWhole_`, and that is how the presenter is chosen anew after it. If
    // none can be had, the frame is dropped and the flag stays set for the next one.
    if (needsWhole_ || presenter_ == Presenter::None) {
        if (!choosePresenter(frame.width(), frame.height(), nullptr)) return;
    }
    const std::vector<PixelRect> whole{frame.bounds()};
    const auto& rects = needsWhole_ || changed.empty() ? whole : changed;
    if (presenter_ == Presenter::Surface && !presentOnSurface(frame, rects)) {
        // The surface went away under us (a resize): the next frame starts over, whole.
        needsWhole_ = true;
        return;
    }
    if (presenter_ == Presenter::Renderer) presentWithRenderer(frame, rects);
    needsWhole_ = false;
}

bool SdlWindow::presentOnSurface(const Image& frame, const std::vector<PixelRect>& rects) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    // The window may have changed size since the presenter was chosen. Returning false makes
    // `present` ask for a whole frame, and so for a new choice.
    if (!surface || surface->w != frame.width() || surface->h != frame.height()) return false;
    // SDL takes a pointer to non-const pixels, but this surface is only the source of the copies,
    // so the frame is not written to.
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(frame.data()), frame.width(), frame.height(),
                                           32, frame.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!source) return false;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    std::vector<SDL_Rect> sdlRects;
    for (const PixelRect& r : rects) {
        // The far edges are exclusive: x0 10 and x1 30 make a width of 20. SDL writes the clipped
        // area back into `to`, so the untouched `from` goes into the update list.
        SDL_Rect from{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        SDL_Rect to = from;
        SDL_BlitSurface(source, &from, surface, &to);
        sdlRects.push_back(from);
    }
    SDL_FreeSurface(source);
    return SDL_UpdateWindowSurfaceRects(window_, sdlRects.data(), static_cast<int>(sdlRects.size())) == 0;
}

void SdlWindow::presentWithRenderer(const Image& frame, const std::vector<PixelRect>& rects) {
    if (!renderer_ || !ensureTexture(frame.width(), frame.height())) return;
    for (const PixelRect& r : rects) {
        const SDL_Rect area{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        // The pointer is to the area's first pixel while the pitch is that of a full frame row, so
        // SDL steps over the pixels outside the area.
        SDL_UpdateTexture(texture_, &area, frame.row(r.y0) + r.x0, frame.width() * 4);
    }
    // The whole texture is drawn even for a small change, because a renderer's back buffer cannot
    // be relied on after a present; the texture is what keeps the unchanged parts.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void SdlWindow::waitForEvents(double seconds) {
    if (!window_) return;
    // No wait is longer than one second, and zero or less does not wait at all. The null event
    // leaves what arrived in the queue for `pollEvents`.
    const int ms = static_cast<int>(std::clamp(seconds * 1000.0, 0.0, 1000.0));
    if (ms > 0 && SDL_WaitEventTimeout(nullptr, ms) == 0) SDL_ClearError(); // a timeout is no error
}

void SdlWindow::toggleFullScreen() {
    if (!window_) return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

std::vector<InputEvent> SdlWindow::pollEvents() {
    std::vector<InputEvent> out;
    if (!window_) return out;
    SDL_Event event;
    // Empties the queue. One SDL event can add nothing, or several input events when a resting
    // finger gives way to a new one.
    while (SDL_PollEvent(&event))
        translate(event, out);
    return out;
}

void SdlWindow::translate(const SDL_Event& event, std::vector<InputEvent>& out) {
    switch (event.type) {
    case SDL_QUIT:
        out.push_back({InputEvent::Quit});
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        translateMouse(event, out);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        translateFinger(event, out);
        break;
    case SDL_KEYDOWN:
        translateKey(event, out);
        break;
    case SDL_WINDOWEVENT:
        // A finger held while the window loses focus would never be lifted otherwise.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releasePointer(out);
        // Minimising and restoring become Background and Foreground; a restored window also gets a
        // whole frame below.
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) out.push_back({InputEvent::Background});
        if (event.window.event == SDL_WINDOWEVENT_RESTORED) out.push_back({InputEvent::Foreground});
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_RESTORED)
            needsWhole_ = true;
        break;
    default:
        break;
    }
}

void SdlWindow::translateMouse(const SDL_Event& event, std::vector<InputEvent>& out) {
    int width = 0, height = 0;
    // Mouse positions are in window units, not pixels, so they are divided by the window size in
    // the same units: x 0 in a window 800 wide gives 0.5 / 800 = 0.000625. A size of zero would
    // divide by zero.
    SDL_GetWindowSize(window_, &width, &height);
    if (width <= 0 || height <= 0) return;
    const auto normalized = [&](int x, int y, float& nx, float& ny) {
        // The centre of the pixel under the cursor.
        nx = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
        ny = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
    };
    float nx = 0, ny = 0;
    if (event.type == SDL_MOUSEMOTION) {
        // Motion counts only while the mouse holds the pointer, so hovering adds no events.
        if (event.motion.which == kMouseFromTouch || pointer_ != Pointer::Mouse) return;
        normalized(event.motion.x, event.motion.y, nx, ny);
        pushTouch(InputEvent::TouchMove, nx, ny, out);
        return;
    }
    if (event.button.which == kMouseFromTouch || event.button.button != SDL_BUTTON_LEFT) return;
    normalized(event.button.x, event.button.y, nx, ny);
    // A press is ignored while a finger is down. A release counts only if the mouse still holds
    // the pointer, so letting go after a focus loss adds no second TouchUp.
    if (event.type == SDL_MOUSEBUTTONDOWN && pointer_ == Pointer::None && !finger_.isDown()) {
        pointer_ = Pointer::Mouse;
        pushTouch(InputEvent::TouchDown, nx, ny, out);
    } else if (event.type == SDL_MOUSEBUTTONUP && pointer_ == Pointer::Mouse) {
        pointer_ = Pointer::None;
        pushTouch(InputEvent::TouchUp, nx, ny, out);
    }
}

void SdlWindow::translateFinger(const SDL_Event& event, std::vector<InputEvent>& out) {
    const SDL_TouchFingerEvent& finger = event.tfinger;
    if (finger.touchId == kTouchFromMouse || pointer_ == Pointer::Mouse) return;
    // Fingers are told apart by their touch device as well as their number on it.
    const auto id = static_cast<int64_t>(static_cast<uint64_t>(finger.touchId) * 1000003u +
                                         static_cast<uint64_t>(finger.fingerId));
    // SDL gives finger positions as fractions of the window from the top left, so a y of 0.25
    // lands at three quarters of the design height.
    const Vec2 at{finger.x * kDesignWidth, (1.0f - finger.y) * kDesignHeight};
    std::vector<FingerEvent> fingers;
    // SDL stamps events in milliseconds and the finger counts in seconds, so 300 becomes 0.3, just
    // the resting time.
    if (event.type == SDL_FINGERDOWN)
        finger_.down(id, at, static_cast<double>(finger.timestamp) / 1000.0, fingers);
    else if (event.type == SDL_FINGERMOTION)
        finger_.move(id, at, fingers);
    else
        finger_.up(id, at, fingers);
    pushFingers(fingers, out);
}

void SdlWindow::pushFingers(const std::vector<FingerEvent>& fingers, std::vector<InputEvent>& out) {
    for (const FingerEvent& f : fingers) {
        const auto kind = f.kind == FingerEvent::Down   ? InputEvent::TouchDown
                          : f.kind == FingerEvent::Move ? InputEvent::TouchMove
                                                        : InputEvent::TouchUp;
        // Positions pass through unclamped, so a finger set aside is lifted at its far-off point
        // and not at the screen's edge.
        out.push_back({kind, f.at.x, f.at.y});
    }
}

void SdlWindow::translateKey(const SDL_Event& event, std::vector<InputEvent>& out) {
    // A key held down repeats; only its first press counts, or F11 would flip back and forth.
    if (event.key.repeat) return;
    switch (event.key.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
        out.push_back({InputEvent::BackKey});
        break;
    case SDLK_F11:
        toggleFullScreen();
        break;
    default:
        break;
    }
}

// Lifts whichever pointer is down, finger or mouse, and adds nothing when neither is. The mouse is
// lifted where `pushTouch` last put it, as a focus event carries no position.
void SdlWindow::releasePointer(std::vector<InputEvent>& out) {
    std::vector<FingerEvent> fingers;
    finger_.release(fingers);
    pushFingers(fingers, out);
    if (pointer_ == Pointer::None) return;
    pointer_ = Pointer::None;
    out.push_back({InputEvent::TouchUp, lastX_, lastY_});
}

void SdlWindow::pushTouch(InputEvent::Kind kind, float normalizedX, float normalizedY,
                          std::vector<InputEvent>& out) {
    // Window rows grow downwards; design y grows upwards from the bottom edge.
    lastX_ = normalizedX * kDesignWidth;
    lastY_ = (1.0f - normalizedY) * kDesignHeight;
    out.push_back({kind, lastX_, lastY_});
}

} // namespace vt
