#pragma once
// What the game gives the platform: the application object and its life-cycle notices.

#include "engine/director/View.h"

#include <functional>
#include <string>
#include <vector>

namespace vt {

class Application {
  public:
    virtual ~Application() = default;
    // The name the program goes by in messages and for its settings folder, and its window title.
    virtual std::string programName() const { return "game"; }
    virtual std::string displayName() const { return programName(); }
    // The window's class (X11 WM_CLASS, Wayland app id): the menu entry's StartupWMClass.
    virtual std::string windowClass() const { return programName(); }
    // A picture of the asset folder shown as the window's icon; none when empty.
    virtual std::string windowIconFile() const { return {}; }
    // What a grown-up can do when the assets are missing, said under the problem.
    virtual std::string missingAssetsAdvice() const { return "Install the program again."; }
    // Asked before the surface exists.
    virtual SurfaceBits surfaceBits() const { return {}; }
    // Called once; the game builds its first scene here.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

// Services of the platform the game runs on (desktop window or headless).
class Platform {
  public:
    virtual ~Platform() = default;
    static Platform& current();
    static void setCurrent(Platform* platform);

    virtual bool isHeadless() const = 0;
    // Ends the game loop cleanly after the current frame.
    virtual void quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

  private:
    bool quit_ = false;
};

// Host methods by (class, method, signature), as the host app registers them; a missing one is a no-op.
class HostMethods {
  public:
    static HostMethods& instance();
    void registerMethod(const std::string& className, const std::string& method, const std::string& signature,
                        std::function<void()> fn);
    // Returns false when no such method is registered.
    bool callStatic(const std::string& className, const std::string& method, const std::string& signature);
    void clear();

  private:
    struct Entry {
        std::string className, method, signature;
        std::function<void()> fn;
    };
    std::vector<Entry> methods_;
};

} // namespace vt
