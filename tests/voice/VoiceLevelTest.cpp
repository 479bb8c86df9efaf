// Every line in every language the game speaks has its recording, and every recording answers the
// tap at once and sits at one loudness: within 1 LU of the voice's level, at most 50 ms of silence
// before the voice, peaks clear of full scale, and a length that is speech, not a click or a hang.

#include "app/Voice.h"
#include "tests/support/CaseName.h"
#include "tests/voice/Loudness.h"
#include "tests/voice/SpokenTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace fs = std::filesystem;

namespace {

constexpr double kVoiceLufs = -18; // the voice build's level (tools/voice_say.py)
constexpr double kLoudnessToleranceLu = 1;
constexpr double kMaxLeadingSilenceS = 0.05;
constexpr double kMaxPeakDbfs = -1; // room for any decoder's overshoot: nothing clips
constexpr double kOnsetDbfs = -45;
constexpr double kShortestLineS = 0.25;
constexpr double kLongestLineS = 15;

std::vector<float> tone(double amplitude, double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * voicetest::kMeasureRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / voicetest::kMeasureRate;
        samples[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 1000 * t));
    }
    return samples;
}

std::vector<float> joined(std::initializer_list<std::vector<float>> parts) {
    std::vector<float> all;
    for (const std::vector<float>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The meter against the standard's own reference: a 1 kHz sine at full scale reads -3.01 LUFS. The
// gates leave out silence and what is 10 LU under the rest, so only the three 400 ms blocks that
// reach past the tone's end lower it: by 10 log10(18.5 / 20) = 0.34 LU.
TEST(VoiceLoudnessMeter, ReadsTheReferenceToneAndGatesOutSilence) {
    EXPECT_NEAR(voicetest::integratedLoudness(tone(1.0, 3)), -3.01, 0.05);
    EXPECT_NEAR(voicetest::integratedLoudness(tone(0.1, 3)), -23.01, 0.05);
    const std::vector<float> silence(4 * voicetest::kMeasureRate, 0.0f);
    EXPECT_NEAR(voicetest::integratedLoudness(joined({tone(0.1, 2), silence, tone(0.001, 4)})), -23.35, 0.05);
    EXPECT_LT(voicetest::integratedLoudness(silence), -100);
}

TEST(VoiceLoudnessMeter, FindsWhereTheVoiceStarts) {
    std::vector<float> samples(2400, 0.0f);
    const std::vector<float> voice = tone(0.1, 1);
    samples.insert(samples.end(), voice.begin(), voice.end());
    const voicetest::Level level = voicetest::levelOf(samples, kOnsetDbfs);
    EXPECT_NEAR(level.leadingSilenceS, 0.05, 0.001);
    EXPECT_NEAR(level.peakDbfs, -20, 0.01);
}

std::vector<std::string> spokenTexts() {
    std::vector<std::string> texts = voicetest::introTitles();
    for (std::string& label : voicetest::allNameLabelTexts(VT_SOURCE_DIR))
        texts.push_back(std::move(label));
    return texts;
}

class VoiceLevelTest : public ::testing::TestWithParam<std::string> {};

TEST_P(VoiceLevelTest, EveryLineIsRecordedAtOneLevelAndStartsAtOnce) {
    const std::string& language = GetParam();
    const fs::path assets = fs::path(VT_BINARY_DIR) / "assets";
    std::vector<std::string> seen;
    for (const std::string& text : spokenTexts()) {
        const std::string file = game::voiceFileFor(text, language);
        if (std::find(seen.begin(), seen.end(), file) != seen.end()) continue;
        seen.push_back(file);
        const fs::path path = assets / file;
        if (!fs::exists(path)) {
            ADD_FAILURE() << "no " << language << " recording " << file << " for \"" << text << "\"";
            continue;
        }
        std::string problem;
        const std::vector<float> samples = voicetest::decodedSamples(path, problem);
        if (!problem.empty()) {
            ADD_FAILURE() << file << ": " << problem;
            continue;
        }
        const voicetest::Level level = voicetest::levelOf(samples, kOnsetDbfs);
        EXPECT_NEAR(level.loudnessLufs, kVoiceLufs, kLoudnessToleranceLu) << file;
        EXPECT_LE(level.leadingSilenceS, kMaxLeadingSilenceS) << file;
        EXPECT_LE(level.peakDbfs, kMaxPeakDbfs) << file;
        EXPECT_GE(level.durationS, kShortestLineS) << file;
        EXPECT_LE(level.durationS, kLongestLineS) << file;
    }
    EXPECT_GE(seen.size(), 40u) << "the game speaks its titles and names";
}

INSTANTIATE_TEST_SUITE_P(Languages, VoiceLevelTest,
                         ::testing::ValuesIn(voicetest::spokenLanguages(VT_SOURCE_DIR)),
                         [](const ::testing::TestParamInfo<std::string>& language) {
                             return language.param;
                         });

} // namespace
