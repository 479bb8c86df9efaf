// Every label the playthroughs show reads at a glance: its letters stand out from the pixels right
// around them by WCAG's contrast of at least 4.5:1, and nothing is drawn over them.
//
// Every few frames each label on screen is looked at in the frame as drawn. Its glyphs are found by
// drawing the label's plain white letters alone in its place; their solid inside gives the letters'
// colour (the median, so that a stray pixel does not decide) and the pixels within two pixels outside
// their half-covered edge, where no glyph reaches, are what the eye sees as their background. Each of
// those pixels is compared with the letters' colour; the worst decides. Whatever covers the label shows
// as pixels that differ from the frame drawn without the label with the label laid over it.
//
// VORLENTIDE_LABEL_SHOTS=DIR keeps a picture of each label's worst look there.

#include "CraftApp.h"
#include "app/GameState.h"
#include "app/Language.h"
#include "crafts/CraftRegistry.h"
#include "engine/audio/Audio.h"
#include "engine/automation/DirectorScriptHost.h"
#include "engine/director/Director.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/settings/Settings.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kReadable = 4.5;
constexpr int kEveryFrames = 3;
constexpr int kRing = 2;         // pixels outside the glyphs' edge that make their background
constexpr uint32_t kEdge = 128;  // glyph coverage at its visible edge
constexpr uint32_t kSolid = 250; // glyph coverage of the letters' solid inside
constexpr int kSameWithin = 24;  // a channel that differs more is something drawn over the label
constexpr double kCoveredAtMost = 0.005;

const vt::Affine kDesignToFrame{1, 0, 0, -1, 0, 768};

double linear(uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// WCAG's relative luminance of an opaque frame pixel.
double luminance(uint32_t pixel) {
    return 0.2126 * linear(pixel & 0xFF) + 0.7152 * linear(pixel >> 8 & 0xFF) +
           0.0722 * linear(pixel >> 16 & 0xFF);
}

double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

int channelGap(uint32_t a, uint32_t b) {
    int gap = 0;
    for (int shift = 0; shift < 32; shift += 8)
        gap = std::max(gap,
                       std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
    return gap;
}

struct Look {
    double contrast = 0;
    double covered = 0; // share of the label's pixels something else is drawn over
    vt::PixelRect box;
};

bool shownOnScreen(vt::Node* node) {
    for (vt::Node* n = node; n; n = n->parent())
        if (!n->isVisible() || n->opacity() == 0) return false;
    return true;
}

void collectLabels(vt::Node* node, std::vector<vt::Label*>& labels) {
    if (!node->isVisible()) return;
    if (auto* label = dynamic_cast<vt::Label*>(node); label && !label->string().empty())
        labels.push_back(label);
    for (const auto& child : node->children())
        collectLabels(child.get(), labels);
}

class LabelLooks {
  public:
    LabelLooks() : with_(1024, 768), without_(1024, 768), glyphs_(1024, 768), alone_(1024, 768) {}

    // The look of `label` in the current frame; nothing when it is not on screen.
    std::optional<Look> measure(vt::Label& label) {
        const vt::Affine toFrame = kDesignToFrame * label.nodeToWorldTransform();
        const vt::PixelRect box = drawAlone(label, toFrame);
        if (box.empty()) return std::nullopt;
        auto& director = vt::Director::instance();
        director.drawFrame(with_);
        label.setVisible(false);
        director.drawFrame(without_);
        label.setVisible(true);
        Look look;
        look.box = box;
        look.covered = coveredShare(box);
        look.contrast = worstContrast(box);
        return look;
    }

    void save(const fs::path& file, const vt::PixelRect& box) const {
        const vt::PixelRect around =
            vt::PixelRect{box.x0 - 20, box.y0 - 20, box.x1 + 20, box.y1 + 20}.intersection(with_.bounds());
        vt::Image crop(around.x1 - around.x0, around.y1 - around.y0);
        for (int y = around.y0; y < around.y1; ++y)
            std::copy(with_.row(y) + around.x0, with_.row(y) + around.x1, crop.row(y - around.y0));
        vt::savePng(file.string(), crop);
    }

  private:
    // Draws the label's plain letters into `glyphs_` and the label as it draws itself into `alone_`,
    // both alone; returns the pixels they take on screen.
    vt::PixelRect drawAlone(vt::Label& label, const vt::Affine& toFrame) {
        glyphs_.fill({0, 0, 0, 0});
        alone_.fill({0, 0, 0, 0});
        if (!label.texture()) return {};
        // The plain letters with room around them as the halo has, so that both are sampled alike
        // also where a glyph touches the edge of its picture.
        const vt::Image& text = label.texture()->image;
        const int pad = vt::outlinePadding(label.outline());
        vt::Image padded(text.width() + 2 * pad, text.height() + 2 * pad);
        for (int y = 0; y < text.height(); ++y)
            std::copy(text.row(y), text.row(y) + text.width(), padded.row(y + pad) + pad);
        vt::BlitParams plain;
        plain.sourceToTarget = label.pictureToTarget(glyphs_, toFrame);
        plain.filter = label.texture()->filter;
        vt::blit(glyphs_, padded, plain);
        label.draw(alone_, toFrame);
        vt::PixelRect box{1024, 768, 0, 0};
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
                if (alone_.row(y)[x] >> 24)
                    box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
                           std::max(box.y1, y + 1)};
        return box;
    }

    double coveredShare(const vt::PixelRect& box) {
        vt::Image expected = without_;
        vt::BlitParams over;
        over.sourceToTarget = {};
        over.filter = vt::Filter::Nearest;
        vt::blit(expected, alone_, over);
        int pixels = 0, covered = 0;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x) {
                if ((alone_.row(y)[x] >> 24) == 0) continue;
                ++pixels;
                covered += channelGap(std::as_const(expected).row(y)[x], std::as_const(with_).row(y)[x]) >
                           kSameWithin;
            }
        return pixels ? static_cast<double>(covered) / pixels : 0;
    }

    uint32_t coverage(int x, int y) const {
        if (x < 0 || y < 0 || x >= 1024 || y >= 768) return 0;
        return std::as_const(glyphs_).row(y)[x] >> 24;
    }

    bool nearEdge(int x, int y) const {
        for (int dy = -kRing; dy <= kRing; ++dy)
            for (int dx = -kRing; dx <= kRing; ++dx)
                if (dx * dx + dy * dy <= kRing * kRing && coverage(x + dx, y + dy) >= kEdge) return true;
        return false;
    }

    double worstContrast(const vt::PixelRect& box) const {
        std::vector<double> letters;
        std::vector<uint32_t> ring;
        const vt::Image& frame = with_;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x) {
                const uint32_t c = coverage(x, y);
                if (c >= kSolid)
                    letters.push_back(luminance(frame.row(y)[x]));
                else if (c == 0 && nearEdge(x, y))
                    ring.push_back(frame.row(y)[x]);
            }
        if (letters.empty() || ring.empty()) return 0;
        std::nth_element(letters.begin(), letters.begin() + letters.size() / 2, letters.end());
        const double fill = letters[letters.size() / 2];
        double worst = 1e9;
        for (uint32_t pixel : ring)
            worst = std::min(worst, contrast(fill, luminance(pixel)));
        return worst;
    }

    vt::Image with_, without_, glyphs_, alone_;
};

struct Worst {
    Look look;
    std::string where, coveredWhere;
    int samples = 0;
};

// Letters of other scripts are kept as they are (UTF-8); spaces and signs become "_".
fs::path shotFile(const char* folder, const std::string& script, const char* language,
                  const std::string& text, const char* suffix) {
    std::string name = fs::path(script).stem().string() + "_" + language + "_" + text + suffix;
    std::replace_if(
        name.begin(), name.end(),
        [](char c) {
            return static_cast<unsigned char>(c) < 0x80 && !std::isalnum(static_cast<unsigned char>(c));
        },
        '_');
    return fs::path(folder) / (name + ".png");
}

// The worst look of every label text the script shows in `language`, by "scene: text".
std::map<std::string, Worst> playMeasuring(const std::string& script, const char* language,
                                           std::string& error) {
    testkit::resetEngine();
    const fs::path settings = fs::temp_directory_path() / ("vorlentide_labels_" + std::to_string(getpid()));
    fs::remove_all(settings);
    vt::Settings::instance().open(settings.string());
    game::resetGameState();
    game::requestLanguage(language);
    crafts::registerAll();
    std::map<std::string, Worst> worst;
    auto loaded = vt::loadScript(VT_SOURCE_DIR "/scripts/" + script, &error);
    if (!loaded) return worst;
    const char* shots = std::getenv("VORLENTIDE_LABEL_SHOTS");
    auto& director = vt::Director::instance();
    CraftApp app;
    app.applicationDidFinishLaunching();
    vt::DirectorScriptHost host("");
    vt::ScriptPlayer player(std::move(*loaded), host, director.frameInterval());
    LabelLooks looks;
    for (int frame = 0; player.beginFrame(); ++frame) {
        director.tick(director.frameInterval());
        if (frame % kEveryFrames != 0 || director.inTransition() || !director.runningScene()) continue;
        std::vector<vt::Label*> labels;
        collectLabels(director.runningScene(), labels);
        for (vt::Label* label : labels) {
            if (!shownOnScreen(label)) continue;
            const std::optional<Look> look = looks.measure(*label);
            if (!look) continue;
            const std::string key =
                director.runningScene()->children().empty()
                    ? label->string()
                    : director.runningScene()->children()[0]->className() + ": " + label->string();
            Worst& entry = worst[key];
            const std::string at = "frame " + std::to_string(frame);
            const bool first = entry.samples++ == 0;
            if (first || look->contrast < entry.look.contrast) {
                entry.look.contrast = look->contrast;
                entry.where = at;
                if (shots) looks.save(shotFile(shots, script, language, label->string(), ""), look->box);
            }
            if (look->covered > entry.look.covered) {
                entry.look.covered = look->covered;
                entry.coveredWhere = at;
                if (shots)
                    looks.save(shotFile(shots, script, language, label->string(), "_covered"), look->box);
            }
        }
    }
    testkit::resetEngine();
    vt::Audio::instance().reset();
    fs::remove_all(settings);
    return worst;
}

// A playthrough script and the language it is played in.
class LabelContrast : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {};

TEST_P(LabelContrast, EveryLabelReadsOnWhatIsBehindItAndNothingCoversIt) {
    const auto [script, language] = GetParam();
    std::string error;
    const std::map<std::string, Worst> worst = playMeasuring(script, language, error);
    game::resetLanguage();
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_FALSE(worst.empty()) << "the playthrough shows labels";
    double lowest = 1e9;
    for (const auto& [label, seen] : worst) {
        lowest = std::min(lowest, seen.look.contrast);
        EXPECT_GE(seen.look.contrast, kReadable) << label << " at " << seen.where;
        EXPECT_LE(seen.look.covered, kCoveredAtMost) << label << " is drawn over at " << seen.coveredWhere;
        std::printf("%s %s  %-44s worst %5.2f:1  covered %4.1f%%  (%d looks)\n", script, language,
                    label.c_str(), seen.look.contrast, seen.look.covered * 100, seen.samples);
    }
    std::printf("%s %s  worst contrast %.2f:1\n", script, language, lowest);
}

// English, and the languages whose letters come from other glyph sources: Devanagari shaped, Cyrillic.
INSTANTIATE_TEST_SUITE_P(
    Playthroughs, LabelContrast,
    ::testing::Combine(::testing::Values("playthrough_exp1.txt", "playthrough_exp2_1.txt",
                                         "playthrough_exp2_2.txt", "playthrough_exp3.txt",
                                         "playthrough_exp4.txt", "playthrough_exp5.txt",
                                         "playthrough_exp6.txt", "playthrough_exp7.txt",
                                         "playthrough_exp8.txt", "playthrough_exp9.txt"),
                       ::testing::Values("en", "hi", "ru")),
    [](const ::testing::TestParamInfo<std::tuple<const char*, const char*>>& param) {
        return fs::path(std::get<0>(param.param)).stem().string() + "_" + std::get<1>(param.param);
    });

} // namespace
