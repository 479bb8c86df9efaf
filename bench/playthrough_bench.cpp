// Plays a script headless and draws every frame: time to the first frame, draw time per scene, and
// peak memory. Usage: playthrough_bench [SCRIPT] [ASSET_DIR]

#include "CraftApp.h"
#include "crafts/CraftRegistry.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/automation/DirectorScriptHost.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/settings/Settings.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

struct SceneStats {
    int frames = 0;
    double totalMs = 0;
    double worstMs = 0;
};

} // namespace

int main(int argc, char** argv) {
    const std::string scriptPath = argc > 1 ? argv[1] : VT_SOURCE_DIR "/scripts/playthrough_exp1.txt";
    vt::log::setQuiet(true);
    vt::Assets::instance().setRoot(argc > 2 ? argv[2] : VT_DEFAULT_ASSET_DIR);
    const auto settingsDir = std::filesystem::temp_directory_path() / "vorlentide-bench-settings";
    std::filesystem::remove_all(settingsDir);
    vt::Settings::instance().open(settingsDir.string());
    std::string error;
    auto script = vt::loadScript(scriptPath, &error);
    if (!script) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    const auto start = Clock::now();
    crafts::registerAll();
    CraftApp app;
    app.applicationDidFinishLaunching();
    auto& director = vt::Director::instance();
    vt::Image frame(1024, 768);
    director.drawFrame(frame);
    const double firstFrameMs = msSince(start);

    vt::DirectorScriptHost host("");
    vt::ScriptPlayer player(std::move(*script), host, director.frameInterval());
    std::map<std::string, SceneStats> stats;
    while (player.beginFrame()) {
        director.tick(director.frameInterval());
        const auto t = Clock::now();
        director.drawFrame(frame);
        const double ms = msSince(t);
        auto& s = stats[director.runningScene() ? director.runningScene()->layerClassName() : "none"];
        ++s.frames;
        s.totalMs += ms;
        s.worstMs = std::max(s.worstMs, ms);
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s\nstart to first frame: %.1f ms\n", scriptPath.c_str(), firstFrameMs);
    for (const auto& [scene, s] : stats)
        std::printf("  %-16s %6d frames  draw %6.3f ms/frame  worst %6.3f ms\n", scene.c_str(), s.frames,
                    s.totalMs / s.frames, s.worstMs);
    std::printf("peak memory: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    director.reset();
    director.tick(0);
    vt::Audio::instance().reset();
    std::filesystem::remove_all(settingsDir);
    return 0;
}
