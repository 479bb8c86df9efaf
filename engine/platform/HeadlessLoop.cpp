/*
 * Runs the game under a script on fixed time steps, with no wait of its own between ticks and a
 * recording backend in place of sound. Without a script it launches the app and returns with no
 * tick at all.
 */
#include "engine/platform/HeadlessLoop.h"

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/automation/DirectorScriptHost.h"
#include "engine/director/Director.h"
#include "engine/platform/StopSignals.h"

namespace vt {

namespace {
class HeadlessPlatform : public Platform {
  public:
    bool isHeadless() const override { return true; }
};
} // namespace

int runHeadless(Application& app, std::optional<Script> script, const std::string& shotsDir) {
    installStopSignals();
    HeadlessPlatform platform;
    Platform::setCurrent(&platform);
    Audio::instance().setBackend(std::make_unique<RecordingAudio>());
    Director& director = Director::instance();
    if (!app.applicationDidFinishLaunching()) {
        Platform::setCurrent(nullptr);
        return 1;
    }
    DirectorScriptHost host(shotsDir);
    if (script) {
        ScriptPlayer player(std::move(*script), host, director.frameInterval());
        // The stop checks come first, so no script frame begins once a stop is requested.
        while (!platform.quitRequested() && !stopSignalled() && player.beginFrame())
            director.tick(director.frameInterval());
    }
    // The platform lives on this stack, so the global pointer is cleared before it goes.
    Platform::setCurrent(nullptr);
    return host.failed() ? 4 : 0;
}

} // namespace vt
