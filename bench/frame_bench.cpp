// Milliseconds to update and draw whole frames of the engine's demonstration scene, headless.

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/demo/DemoApp.h"
#include "engine/director/Director.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    vt::log::setQuiet(true);
    vt::Assets::instance().setRoot(argc > 1 ? argv[1] : VT_DEFAULT_ASSET_DIR);
    vt::DemoApp app;
    app.applicationDidFinishLaunching();
    auto& director = vt::Director::instance();
    auto& events = director.eventDispatcher();
    vt::Image frame(1024, 768);

    using Clock = std::chrono::steady_clock;
    constexpr int kFrames = 600;
    double drawMs = 0, tickMs = 0, worstMs = 0;
    for (int i = 0; i < kFrames; ++i) {
        // Frame 0 counts too, so 600 frames hold ten presses. They are sent before t0, which keeps
        // their dispatch out of the update time.
        if (i % 60 == 0) { // a button press a second keeps a burst on screen
            events.touchDown({512, 330});
            events.touchUp({512, 330});
        }
        const auto t0 = Clock::now();
        // The step is the director's own frame interval, not the time that really passed, so the
        // scene advances equally on slow and fast machines.
        director.tick(director.frameInterval());
        const auto t1 = Clock::now();
        director.drawFrame(frame);
        const auto t2 = Clock::now();
        tickMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double draw = std::chrono::duration<double, std::milli>(t2 - t1).count();
        drawMs += draw;
        // The worst case covers drawing only; updates are reported just as a mean.
        worstMs = std::max(worstMs, draw);
    }
    std::printf("demonstration scene, %d frames: update %.3f ms/frame, draw %.3f ms/frame (worst %.3f ms)\n",
                kFrames, tickMs / kFrames, drawMs / kFrames, worstMs);
    // Both singletons are reset while `app` still exists, as it is destroyed only when main
    // returns.
    director.reset();
    vt::Audio::instance().reset();
    return 0;
}
