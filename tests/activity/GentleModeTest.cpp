// Gentle mode over every craft's playthrough: each drag ends short of its target and each traced or
// cut line runs beside its line, by margins that leave the craft unfinished with the mode off and
// finish it with the mode on.

#include "CraftApp.h"
#include "app/ActivityRegistry.h"
#include "app/GameState.h"
#include "crafts/CraftRegistry.h"
#include "crafts/Exp_4Drawings.h"
#include "engine/platform/Runner.h"
#include "engine/settings/Settings.h"
#include "tests/activity/ActivityTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Window units: how far a drag's end stops short of where the script lets go, and how far every
// point of a traced line lies beside the script's line.
constexpr float kDragShortBy = 95;
constexpr float kTraceAsideX = 30;
constexpr float kTraceAsideY = -30;

std::vector<float> numbersOf(std::istringstream& in) {
    std::vector<float> out;
    for (std::string word; in >> word && word[0] != '#';)
        out.push_back(std::stof(word));
    return out;
}

std::string joined(const std::string& command, const std::vector<float>& numbers) {
    std::ostringstream out;
    out << command;
    for (const float n : numbers)
        out << ' ' << n;
    return out.str();
}

// The script as an imprecise young child plays it; screenshots left out.
std::string imprecise(const std::string& script) {
    std::ifstream in(script);
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "shot") continue;
        if (command == "drag") {
            std::vector<float> n = numbersOf(words);
            const float dx = n[2] - n[0], dy = n[3] - n[1];
            const float length = std::hypot(dx, dy);
            if (length > 2 * kDragShortBy) {
                n[2] -= dx / length * kDragShortBy;
                n[3] -= dy / length * kDragShortBy;
            }
            out << joined(command, n) << '\n';
        } else if (command == "path") {
            std::vector<float> n = numbersOf(words);
            // n[0] the seconds, n[1..2] the pick; the rest is the line.
            for (size_t i = 3; i + 1 < n.size(); i += 2) {
                n[i] += kTraceAsideX;
                n[i + 1] += kTraceAsideY;
            }
            out << joined(command, n) << '\n';
        } else if (command == "move") {
            std::vector<float> n = numbersOf(words);
            out << joined(command, {n[0] + kTraceAsideX, n[1] + kTraceAsideY}) << '\n';
        } else {
            out << line << '\n';
        }
    }
    return out.str();
}

struct Craft {
    const char* script;
    const char* scene;
};

class GentleModePlaythrough : public ::testing::TestWithParam<Craft> {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("vorlentide_gentle_" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        crayons::setDrawingsFolder(folder / "drawings");
    }
    void TearDown() override {
        crayons::setDrawingsFolder({});
        // The runs leave the store open on their settings: later cases in this process start with none.
        vt::Settings::instance().open((folder / "none").string());
        game::resetGameState();
        fs::remove_all(folder);
    }

    // Whether the craft reached its completion screen.
    bool finishes(bool gentle) {
        const fs::path settings = folder / (gentle ? "on" : "off");
        fs::create_directories(settings);
        std::ofstream(settings / "settings.ini") << "FirstTimeLaunch=true\ntoViewIndication=true\n"
                                                 << "gentleMode=" << (gentle ? "true" : "false") << '\n';
        const fs::path script = settings / "script.txt";
        std::ofstream(script) << imprecise(std::string(VT_SOURCE_DIR "/scripts/") + GetParam().script);

        game::resetGameState();
        crafts::registerAll();
        vt::LaunchOptions options;
        options.headless = true;
        options.scriptFile = script.string();
        options.traceFile = (settings / "trace.jsonl").string();
        options.settingsDir = settings.string();
        options.assetsDir = VT_BINARY_DIR "/assets";
        options.seed = 7;
        CraftApp app;
        EXPECT_EQ(vt::runApplication(app, options), 0);

        std::ifstream trace(options.traceFile);
        bool entered = false;
        for (std::string line; std::getline(trace, line);) {
            if (line.find("\"scene\":\"" + std::string(GetParam().scene) + "\"") != std::string::npos &&
                line.find("\"op\":\"replace\"") != std::string::npos)
                entered = true;
            if (entered && line.find("\"op\":\"push\",\"scene\":\"LevelCompletion\"") != std::string::npos)
                return true;
        }
        EXPECT_TRUE(entered) << GetParam().scene << " was never opened";
        return false;
    }

    fs::path folder;
};

TEST_P(GentleModePlaythrough, FinishesTheImpreciseGesturesThatFailWithTheModeOff) {
    EXPECT_FALSE(finishes(false)) << "with the mode off the imprecise gestures must leave "
                                  << GetParam().scene << " unfinished";
    EXPECT_TRUE(finishes(true)) << "gentle mode finishes " << GetParam().scene;
}

INSTANTIATE_TEST_SUITE_P(
    TenCrafts, GentleModePlaythrough,
    ::testing::Values(Craft{"playthrough_exp1.txt", "Exp_1"}, Craft{"playthrough_exp2_1.txt", "Exp_2_1"},
                      Craft{"playthrough_exp2_2.txt", "Exp_2_2"}, Craft{"playthrough_exp3.txt", "Exp_3"},
                      Craft{"playthrough_exp4.txt", "Exp_4"}, Craft{"playthrough_exp5.txt", "Exp_5"},
                      Craft{"playthrough_exp6.txt", "Exp_6"}, Craft{"playthrough_exp7.txt", "Exp_7"},
                      Craft{"playthrough_exp8.txt", "Exp_8"}, Craft{"playthrough_exp9.txt", "Exp_9"}),
    [](const auto& craft) { return std::string(craft.param.scene); });

} // namespace

// The gentle mode's pieces one by one, on the photo frame's first step (the broken jar at (90, 653)
// onto the table at (413, 270)), against the same touches with the mode off.
namespace {

class GentleMechanics : public activitytest::ActivityTest {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        folder = fs::temp_directory_path() / ("vorlentide_gentle_parts_" + std::to_string(getpid()));
        fs::remove_all(folder);
        vt::Settings::instance().open(folder.string());
    }
    void TearDown() override {
        vt::Settings::instance().open((folder / "none").string());
        fs::remove_all(folder);
        ActivityTest::TearDown();
    }
    ActivityLayer* open(bool gentle) {
        vt::Settings::instance().setBool("gentleMode", gentle);
        return run<ActivityLayer>(game::createActivityScene(1, nullptr));
    }
    vt::Vec2 jarRightEdge() {
        const vt::Node* jar = testkit::findNode("jarPanel");
        const vt::Rect box = jar->boundingBox();
        return {(box.origin.x + box.size.width) / game::designScaleX(), 653};
    }
    fs::path folder;
};

TEST_F(GentleMechanics, EachWideningHoldsOnlyWithTheModeOn) {
    for (const bool gentle : {false, true}) {
        ActivityLayer* craft = open(gentle);
        const std::string mode = gentle ? "on" : "off";
        testkit::advance(0.3);
        EXPECT_EQ(testkit::findNode("toolHint")->position() != game::parkingPoint, gentle)
            << mode << ": the hint hand moves after half its wait";
        closeIntroCard();

        // A pick 25 units beside the jar's box.
        const vt::Vec2 beside = jarRightEdge() + vt::Vec2{25, 0};
        down(beside);
        EXPECT_EQ(!testkit::findNode("jarPanel")->isVisible(), gentle) << mode << ": a pick beside the jar";
        if (!gentle) {
            up(beside);
            testkit::advance(1.2);
            down({90, 653});
        }
        // Let go 110 units short of the table: only the gentle radius reaches it.
        slide({90, 653}, {413 - 110, 270});
        EXPECT_EQ(craft->currentPhase(), gentle ? 1 : 0) << mode << ": a drop short of the table";
        EXPECT_EQ(testkit::findNode("tableJar")->isVisible(), gentle) << mode << ": the jar is on the table";
        up({0, 0});
        testkit::resetEngine();
    }
}

} // namespace
