#pragma once
// The desktop window: shows finished frames stretched to the window and turns mouse, touch screen and
// keys into design-space input (1024 x 768, origin bottom-left, y up; each axis scaled on its own).

#include "engine/platform/OneFinger.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace vt {

struct InputEvent {
    enum Kind { TouchDown, TouchMove, TouchUp, BackKey, Quit, Background, Foreground } kind;
    float x = 0, y = 0; // design points, for the touch kinds
};

class SdlWindow {
  public:
    static constexpr float kDesignWidth = 1024;
    static constexpr float kDesignHeight = 768;

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // A resizable window. False, with SDL's reason in `error`, when there is no display to open it on.
    bool open(const std::string& title, int width, int height, std::string* error);
    // Asked before open(): the window class the desktop matches with the menu entry.
    static void setWindowClass(const std::string& windowClass);
    // `icon`: premultiplied RGBA8, as the renderer's pictures are.
    void setIcon(const Image& icon);
    bool isOpen() const { return window_ != nullptr; }
    void close();
    void setTitle(const std::string& title);

    // `frame`: premultiplied RGBA8, row 0 on top, stretched over the whole window. Only the `changed`
    // rectangles are sent when the window still shows the rest of the last frame; none means all.
    void present(const Image& frame, const std::vector<PixelRect>& changed = {});
    // True when the window lost what it showed (exposed, resized) and wants a whole frame.
    bool needsWholeFrame() const { return needsWhole_; }
    // Sleeps until input arrives or `seconds` have passed.
    void waitForEvents(double seconds);
    // Everything that happened since the last call. F11 (full screen) is handled here and not reported.
    std::vector<InputEvent> pollEvents();
    // One SDL event as input (what pollEvents does with each; the touch screen's needs no open window).
    void translate(const SDL_Event& event, std::vector<InputEvent>& out);

    // How frames reach the screen: copied into the window's own surface (no GL), or uploaded to a
    // texture the window's renderer stretches (cheaper only when the window is not the frame's size).
    enum class Presenter { None, Surface, Renderer };
    Presenter presenter() const { return presenter_; }

    void toggleFullScreen();

  private:
    enum class Pointer { None, Mouse };

    bool createRenderer(std::string* error);
    void destroyRenderer();
    bool ensureTexture(int width, int height);
    bool choosePresenter(int frameWidth, int frameHeight, std::string* error);
    bool presentOnSurface(const Image& frame, const std::vector<PixelRect>& rects);
    void presentWithRenderer(const Image& frame, const std::vector<PixelRect>& rects);
    void translateMouse(const SDL_Event& event, std::vector<InputEvent>& out);
    void translateFinger(const SDL_Event& event, std::vector<InputEvent>& out);
    void translateKey(const SDL_Event& event, std::vector<InputEvent>& out);
    void releasePointer(std::vector<InputEvent>& out);
    void pushTouch(InputEvent::Kind kind, float normalizedX, float normalizedY, std::vector<InputEvent>& out);
    void pushFingers(const std::vector<FingerEvent>& fingers, std::vector<InputEvent>& out);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    Presenter presenter_ = Presenter::None;
    bool needsWhole_ = true;
    // One finger at a time: the mouse or the touch screen's finger, whichever came first.
    Pointer pointer_ = Pointer::None;
    OneFinger finger_;
    float lastX_ = 0, lastY_ = 0;
};

} // namespace vt
