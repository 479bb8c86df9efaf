// Plays every playthrough script headless in one run, drawing each frame as the window would (only
// what changed), and reports per scene: frames, draw time (mean, 99th percentile, worst), the share of
// frames with nothing to draw, the share of one core at 60 frames a second, the time to the scene's
// first frame, peak memory, and SDL2's software renderer against ours on the same drawing calls.
// Then a long random play (tools/monkey.py, 3000 events) and the resident memory at its end.
// Usage: playthrough_bench [--full] [--slowest N] [--random-events N] [SCRIPT...]
//   --full redraws whole frames, as before; --slowest N lists each scene's N slowest frames and what
//   they drew (a transition, the scene's first frames, the share of the frame redrawn);
//   --random-events N plays that many random events at the end (0: none).

#include "CraftApp.h"
#include "app/GameState.h"
#include "crafts/CraftRegistry.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/automation/DirectorScriptHost.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/render/ScaledRows.h"
#include "engine/scene/Scene.h"
#include "engine/settings/Settings.h"

#include "bench/SdlReplay.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The second number in statm is the resident size in pages, so it is multiplied by the page size:
// 25600 pages of 4096 bytes are 100 MiB. If the file cannot be read, the result is 0.
double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One drawn frame, for the list of the slowest.
struct FrameNote {
    double ms = 0;
    int frameInScene = 0;
    bool transition = false;
    // The summed area of the changed rectangles divided by the 1024 by 768 window, so 1 means a
    // full window's worth of pixels.
    double redrawnShare = 0;
    size_t rectangles = 0;
    std::string script;
};

// Figures for one scene, gathered over all scripts that show it. The plain pass fills the timings,
// the skipped count and the memory peak; the comparing pass adds only to oursMs, sdlMs and
// samples.
struct SceneStats {
    std::vector<double> drawMs;
    // Slowest first, and no longer than the count asked for with --slowest; empty when that is 0.
    std::vector<FrameNote> frames;
    double tickMs = 0;
    // Frames in which nothing had changed. It stays 0 when whole frames are drawn.
    int skipped = 0;
    // The slowest entry into the scene, since a scene may be entered several times and by several
    // scripts.
    double firstFrameMs = 0;
    double laterWorstMs = 0; // of the frames after the one that made the scene
    double peakMiB = 0;
    double oursMs = 0, sdlMs = 0; // the sampled frames, whole, by each renderer
    int samples = 0;
};

// Takes the nearest rank without interpolating, and takes the values by copy because it sorts
// them. With 101 values and p = 0.99 the index is 99.5 cut to 99, the second largest.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto index = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(index, v.size() - 1)];
}

// The same calls drawn by our renderer into a whole frame, in milliseconds.
double oursMs(const std::vector<vt::DrawCall>& calls, vt::Image& frame) {
    const auto start = Clock::now();
    for (const auto& call : calls) {
        if (call.image)
            vt::blit(frame, *call.image, call.params);
        else
            vt::fillRect(frame,
                         {static_cast<float>(call.box.x0), static_cast<float>(call.box.y0),
                          static_cast<float>(call.box.x1 - call.box.x0),
                          static_cast<float>(call.box.y1 - call.box.y0)},
                         call.fill, call.params.blend);
    }
    return msSince(start);
}

// A script read for playing, or nothing with the reason said on stderr.
auto loadedScript(const std::string& path) {
    std::string error;
    auto script = vt::loadScript(path, &error);
    if (!script) std::fprintf(stderr, "%s\n", error.c_str());
    return script;
}

// The engine as a fresh start finds it.
void freshEngine() {
    auto& director = vt::Director::instance();
    director.reset();
    director.tick(0);
    vt::Audio::instance().reset();
}

class PlaythroughBench {
  public:
    PlaythroughBench(bool full, int slowest, bench::SdlReplay& sdl)
        : full_(full), slowest_(slowest), sdl_(sdl) {}

    // Plays one script from the splash, as a fresh player would; false when it cannot be read. With
    // `compareWithSdl`, sampled frames are drawn by both renderers too (memory is not measured then).
    bool play(const std::string& path, bool compareWithSdl) {
        auto script = loadedScript(path);
        if (!script) return false;
        auto& director = vt::Director::instance();
        freshEngine();
        const auto settingsDir = fs::temp_directory_path() / ("vorlentide-bench-" + std::to_string(getpid()));
        fs::remove_all(settingsDir);
        vt::Settings::instance().open(settingsDir.string());
        game::resetGameState();
        const auto start = Clock::now();
        CraftApp app;
        app.applicationDidFinishLaunching();
        vt::Image frame(1024, 768);
        director.drawChanges(frame);
        if (!compareWithSdl) startMs_.push_back(msSince(start));
        vt::DirectorScriptHost host("");
        vt::ScriptPlayer player(std::move(*script), host, director.frameInterval());
        double peak = 0;
        std::string lastScene;
        int frameInScene = 0;
        for (int n = 0; player.beginFrame(); ++n) {
            const auto t0 = Clock::now();
            director.tick(director.frameInterval());
            const double tickMs = msSince(t0);
            const std::string scene =
                director.runningScene() ? director.runningScene()->layerClassName() : "none";
            const auto t1 = Clock::now();
            const bool drawn = drawFrame(frame);
            const double drawMs = msSince(t1);
            SceneStats& s = stats_[scene];
            if (compareWithSdl) {
                if (scene != lastScene) sdl_.forget();
                lastScene = scene;
                if (n % 15 == 0 && !director.inTransition()) compare(s);
                continue;
            }
            s.drawMs.push_back(drawMs);
            frameInScene = scene == lastScene ? frameInScene + 1 : 0;
            if (slowest_ > 0) note(s, drawMs, frameInScene, path);
            s.tickMs += tickMs;
            s.skipped += drawn ? 0 : 1;
            if (scene != lastScene)
                s.firstFrameMs = std::max(s.firstFrameMs, tickMs + drawMs);
            else
                s.laterWorstMs = std::max(s.laterWorstMs, drawMs);
            lastScene = scene;
            const double mib = residentMiB();
            s.peakMiB = std::max(s.peakMiB, mib);
            peak = std::max(peak, mib);
        }
        if (!compareWithSdl) projectPeakMiB_.push_back(peak);
        fs::remove_all(settingsDir);
        return true;
    }

    void report(const std::vector<std::string>& scripts) const {
        std::printf("%s, %zu scripts, one core, 60 frames a second\n",
                    full_ ? "whole frames every frame" : "changed rectangles only", scripts.size());
        std::printf("%-16s %6s %7s %7s %7s %7s %8s %7s %8s %8s %10s\n", "scene", "frames", "mean", "p99",
                    "worst", "later", "skipped", "core", "first", "peak", "SDL/ours");
        for (const auto& [scene, s] : stats_) {
            double total = 0;
            for (const double v : s.drawMs)
                total += v;
            const double frames = static_cast<double>(s.drawMs.size());
            // The work is set against the time the frames would last at 60 a second: 600 frames
            // last 10000 ms, so 500 ms of drawing and updating is a share of 0.05, printed as 5%.
            const double busyShare = (total + s.tickMs) / (frames * 1000.0 / 60.0);
            std::printf("%-16s %6zu %7.3f %7.3f %7.3f %7.3f %7.1f%% %6.2f%% %8.2f %8.1f %10.2f\n",
                        scene.c_str(), s.drawMs.size(), total / frames, percentile(s.drawMs, 0.99),
                        *std::max_element(s.drawMs.begin(), s.drawMs.end()), s.laterWorstMs,
                        100.0 * s.skipped / frames, 100.0 * busyShare, s.firstFrameMs, s.peakMiB,
                        s.oursMs > 0 ? s.sdlMs / s.oursMs : 0);
        }
        std::printf(
            "times in ms (draw: frame brought up to date; later: the worst of the frames after the one "
            "that made the scene; first: the tick that made the scene and its first draw), memory in MiB "
            "resident; SDL/ours: SDL2's software renderer over ours on "
            "the same calls of sampled whole frames\n");
        for (size_t i = 0; i < scripts.size() && i < projectPeakMiB_.size(); ++i)
            std::printf("  %-36s start to first frame %6.1f ms, peak %6.1f MiB\n",
                        fs::path(scripts[i]).filename().c_str(), startMs_[i], projectPeakMiB_[i]);
        // Compares the last peak with the first to show growth over the run: 100 MiB followed by
        // 110 MiB prints +10.0%. One project alone has nothing to compare with.
        if (projectPeakMiB_.size() > 1)
            std::printf("peak memory, last project against first: %+.1f%%\n",
                        100.0 * (projectPeakMiB_.back() / projectPeakMiB_.front() - 1));
    }

    void reportSlowest() const {
        if (slowest_ <= 0) return;
        std::printf("slowest frames (ms, frame of the scene, share redrawn in rectangles, script)\n");
        for (const auto& [scene, s] : stats_) {
            std::printf("%s:\n", scene.c_str());
            for (const FrameNote& f : s.frames)
                std::printf("  %6.3f  frame %5d%s  %5.1f%% in %3zu  %s\n", f.ms, f.frameInScene,
                            f.transition ? " (transition)" : "", 100 * f.redrawnShare, f.rectangles,
                            fs::path(f.script).filename().c_str());
        }
    }

  private:
    // Reads the rectangles that drawFrame left in lastChanged_, so it has to run after the drawing
    // of the same frame.
    void note(SceneStats& s, double ms, int frameInScene, const std::string& script) {
        double area = 0;
        for (const vt::PixelRect& r : lastChanged_)
            area += r.area();
        s.frames.push_back({ms, frameInScene, vt::Director::instance().inTransition(),
                            area / (1024.0 * 768.0), lastChanged_.size(), script});
        std::sort(s.frames.begin(), s.frames.end(),
                  [](const FrameNote& a, const FrameNote& b) { return a.ms > b.ms; });
        // The list was within its limit before the new entry, so dropping one is enough. With a
        // limit of 3, the times 9, 7, 5 and a new 8 leave 9, 8, 7.
        if (s.frames.size() > static_cast<size_t>(slowest_)) s.frames.pop_back();
    }

    // Returns whether anything was drawn, which play turns into the skipped count. Whole-frame
    // drawing always answers true.
    bool drawFrame(vt::Image& frame) {
        if (full_) {
            vt::Director::instance().drawFrame(frame);
            return true;
        }
        // `frame` must be the same image from call to call, because only the changed parts are
        // brought up to date in it.
        lastChanged_ = vt::Director::instance().drawChanges(frame);
        return !lastChanged_.empty();
    }

    void compare(SceneStats& s) {
        if (!sdl_.ok()) return;
        std::vector<vt::DrawCall> calls;
        {
            // The recorder lives for this block only. Its calls are moved out before it is
            // destroyed, so both timed replays run after recording has ended.
            vt::DrawRecorder recorder(scratch_);
            vt::fillRect(scratch_, {0, 0, 1024, 768}, {0, 0, 0, 255}, vt::BlendFunc::copy());
            vt::Director::instance().drawFrame(scratch_);
            calls = std::move(recorder.calls);
        }
        // Both renderers get the same list. Ours draws into scratch_, never into the image that
        // play updates piece by piece, so sampling leaves that picture alone.
        s.oursMs += oursMs(calls, scratch_);
        s.sdlMs += sdl_.drawMs(calls);
        ++s.samples;
    }

    bool full_;
    int slowest_;
    std::vector<vt::PixelRect> lastChanged_;
    // Held by reference, so the replay must outlive this object; main creates it first.
    bench::SdlReplay& sdl_;
    vt::Image scratch_{1024, 768};
    std::map<std::string, SceneStats> stats_;
    std::vector<double> startMs_, projectPeakMiB_;
};

// A long random play (tools/monkey.py's script) from the splash, drawn as the window draws: resident
// memory at its end, with what the caches hold, against the budget for a tablet.
constexpr double kBudgetMiB = 96;

bool longRandomPlay(int events) {
    const fs::path script =
        fs::temp_directory_path() / ("vorlentide-bench-monkey-" + std::to_string(getpid()));
    const std::string command = "python3 " VT_SOURCE_DIR "/tools/monkey.py --seed 5 --events " +
                                std::to_string(events) + " --write " + script.string() + " > /dev/null";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "no random play: %s failed\n", command.c_str());
        return false;
    }
    auto loaded = loadedScript(script.string());
    fs::remove(script);
    if (!loaded) return false;
    auto& director = vt::Director::instance();
    freshEngine();
    game::resetGameState();
    CraftApp app;
    app.applicationDidFinishLaunching();
    vt::Image frame(1024, 768);
    vt::DirectorScriptHost host("");
    vt::ScriptPlayer player(std::move(*loaded), host, director.frameInterval());
    double peak = 0;
    long frames = 0;
    for (; player.beginFrame(); ++frames) {
        director.tick(director.frameInterval());
        director.drawChanges(frame);
        if (frames % 60 == 0) peak = std::max(peak, residentMiB());
    }
    const double last = residentMiB();
    const auto& assets = vt::Assets::instance();
    std::printf(
        "long random play: %d events, %.0f min of play; resident memory at its end %.1f MiB (peak %.1f, "
        "budget %.0f MiB for the whole game in a window)%s\n",
        events, static_cast<double>(frames) / 3600.0, last, std::max(peak, last), kBudgetMiB,
        last <= kBudgetMiB ? "" : " OVER BUDGET");
    std::printf("  cached pictures %zu, %.1f MiB (budget %.0f); scaled rows kept %.1f MiB\n",
                assets.cachedTextureCount(), static_cast<double>(assets.cachedTextureBytes()) / (1 << 20),
                static_cast<double>(assets.textureBudget()) / (1 << 20),
                static_cast<double>(vt::pixel::scaledRowCache().bytes()) / (1 << 20));
    return true;
}

std::vector<std::string> everyPlaythrough() {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(VT_SOURCE_DIR "/scripts")) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("playthrough_") && name.ends_with(".txt"))
            found.push_back(entry.path().string());
    }
    // Directory order is unspecified, so sorting keeps the scripts, and with them the first and
    // last project compared in the report, in a fixed order.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

int main(int argc, char** argv) {
    bool full = false;
    int slowest = 0;
    int randomEvents = 3000;
    std::vector<std::string> scripts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--full")
            full = true;
        else if (arg == "--slowest" && i + 1 < argc)
            slowest = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--random-events" && i + 1 < argc)
            randomEvents = std::max(0, std::atoi(argv[++i]));
        else
            scripts.push_back(arg);
    }
    if (scripts.empty()) scripts = everyPlaythrough();
    vt::log::setQuiet(true);
    vt::Assets::instance().setRoot(VT_DEFAULT_ASSET_DIR);
    // The worker that decodes the next screen's pictures runs in idle time, which this benchmark,
    // drawing as fast as it can on one core, never leaves: pictures are decoded when first asked for.
    vt::Assets::instance().setPrefetching(false);
    const auto settingsDir =
        fs::temp_directory_path() / ("vorlentide-bench-settings-" + std::to_string(getpid()));
    fs::remove_all(settingsDir);
    vt::Settings::instance().open(settingsDir.string());
    crafts::registerAll();

    bench::SdlReplay sdl(1024, 768);
    if (!sdl.ok()) std::fprintf(stderr, "no SDL software renderer: %s\n", SDL_GetError());
    PlaythroughBench bench(full, slowest, sdl);
    int failures = 0;
    for (const bool compareWithSdl : {false, true})
        for (const auto& script : scripts)
            failures += bench.play(script, compareWithSdl) ? 0 : 1;
    bench.report(scripts);
    bench.reportSlowest();
    if (randomEvents > 0 && !longRandomPlay(randomEvents)) ++failures;
    vt::Director::instance().reset();
    vt::Director::instance().tick(0);
    vt::Audio::instance().reset();
    return failures == 0 ? 0 : 1;
}
