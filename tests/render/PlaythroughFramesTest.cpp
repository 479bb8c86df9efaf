// Over real playthroughs, frames drawn from changes only are the frames a full redraw gives.

#include "CraftApp.h"
#include "app/GameState.h"
#include "crafts/CraftRegistry.h"
#include "engine/audio/Audio.h"
#include "engine/automation/DirectorScriptHost.h"
#include "engine/director/Director.h"
#include "engine/settings/Settings.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// `firstWrong` names the first frame that differs, or holds the loading error when the script
// cannot be loaded; `frames` is then 0, so the test's first assertion fails and prints it.
struct Tally {
    int frames = 0, compared = 0, wrongFrames = 0, skipped = 0, partial = 0;
    std::string firstWrong;
};

// Walks the size of `a` alone, so `b` must be at least as large; both pictures are 1024 x 768
// here.
bool samePixels(const vt::Image& a, const vt::Image& b) {
    for (int y = 0; y < a.height(); ++y)
        if (!std::equal(a.row(y), a.row(y) + a.width(), b.row(y))) return false;
    return true;
}

// Every frame is brought up to date from changes; every `every`-th is checked against a full redraw.
Tally playComparing(const std::string& script, int every) {
    testkit::resetEngine();
    // The process id in the name keeps test processes running at once out of each other's
    // settings.
    const fs::path settings = fs::temp_directory_path() / ("vorlentide_frames_" + std::to_string(getpid()));
    fs::remove_all(settings);
    vt::Settings::instance().open(settings.string());
    game::resetGameState();
    crafts::registerAll();
    std::string error;
    auto loaded = vt::loadScript(VT_SOURCE_DIR "/scripts/" + script, &error);
    Tally tally;
    if (!loaded) {
        tally.firstWrong = error;
        return tally;
    }
    auto& director = vt::Director::instance();
    CraftApp app;
    app.applicationDidFinishLaunching();
    vt::DirectorScriptHost host("");
    vt::ScriptPlayer player(std::move(*loaded), host, director.frameInterval());
    // `shown` carries over from frame to frame, since `drawChanges` brings only the changed parts
    // up to date. It is never repaired from `full`, so a missed change stays there for later
    // comparisons until something paints over it.
    vt::Image shown(1024, 768), full(1024, 768);
    while (player.beginFrame()) {
        director.tick(director.frameInterval());
        const auto& changed = director.drawChanges(shown);
        ++tally.frames;
        tally.skipped += changed.empty();
        // Partial means that something changed and that the change is not one rectangle the size
        // of the whole picture.
        tally.partial += !changed.empty() && !(changed.size() == 1 && changed[0] == shown.bounds());
        // With `every` at 7, frames 7, 14, 21 and so on are compared, so a run of 1001 frames
        // gives 143 comparisons.
        if (tally.frames % every != 0) continue;
        ++tally.compared;
        director.drawFrame(full);
        if (samePixels(std::as_const(shown), std::as_const(full))) continue;
        if (++tally.wrongFrames == 1) tally.firstWrong = "frame " + std::to_string(tally.frames);
    }
    testkit::resetEngine();
    vt::Audio::instance().reset();
    fs::remove_all(settings);
    return tally;
}

class PlaythroughFrames : public ::testing::TestWithParam<const char*> {};

TEST_P(PlaythroughFrames, ChangedRectanglesGiveTheFullRedraw) {
    const Tally t = playComparing(GetParam(), 7);
    ASSERT_GT(t.frames, 1000) << t.firstWrong;
    EXPECT_EQ(t.wrongFrames, 0) << "of " << t.compared << " compared, first at " << t.firstWrong;
    // The check means something only if frames were skipped and drawn in part.
    EXPECT_GT(t.skipped, t.frames / 20);
    EXPECT_GT(t.partial, t.frames / 20);
}

INSTANTIATE_TEST_SUITE_P(Scripts, PlaythroughFrames,
                         ::testing::Values("playthrough_exp1.txt", "playthrough_exp4.txt"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             // Test names may not contain a dot, so the extension is dropped and
                             // `playthrough_exp1` remains.
                             return fs::path(param.param).stem().string();
                         });

} // namespace
