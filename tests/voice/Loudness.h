#pragma once
// A recording as a listener hears it: loudness after EBU R128 (the K-weighting and gating of
// ITU-R BS.1770), sample peak and the silence before the voice starts. sox decodes the file; the
// measuring is our own, apart from the one the voice build levels with.

#include <filesystem>
#include <string>
#include <vector>

namespace voicetest {

constexpr int kMeasureRate = 48000;

struct Level {
    double loudnessLufs = 0;
    double peakDbfs = 0;
    double leadingSilenceS = 0;
    double durationS = 0;
};

// The file as mono samples at kMeasureRate; empty with `problem` set when it does not decode.
std::vector<float> decodedSamples(const std::filesystem::path& file, std::string& problem);

// Integrated loudness of mono samples at kMeasureRate, in LUFS (-120 for silence).
double integratedLoudness(const std::vector<float>& samples);

// The level of mono samples at kMeasureRate; the voice starts at the first sample above `onsetDbfs`.
Level levelOf(const std::vector<float>& samples, double onsetDbfs);

} // namespace voicetest
