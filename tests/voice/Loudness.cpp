/*
 * Turns a recording into samples through a sox pipe and measures them. Loudness runs in stages:
 * the samples pass two filters in series, the squared output is averaged over overlapping blocks,
 * and two gates drop the quiet blocks before the rest are averaged. Averages are taken on power,
 * and the conversion to LUFS comes last or just for a comparison. The filters and blocks are fixed
 * for kMeasureRate, so samples at another rate would give wrong figures.
 */
#include "tests/voice/Loudness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace voicetest {
namespace {

constexpr double kSilentLufs = -120;
constexpr double kAbsoluteGateLufs = -70;
constexpr double kRelativeGateLu = -10;
// At 48000 samples a second a step is 4800 samples and a block 19200.
constexpr int kStep = kMeasureRate / 10; // blocks of 400 ms, 100 ms apart
constexpr int kStepsPerBlock = 4;

// Second-order filter in transposed direct form II. z1 and z2 carry the past from sample to
// sample, so each signal needs its own fresh instance.
struct Biquad {
    std::array<double, 3> b;
    std::array<double, 2> a; // a1, a2 with a0 = 1
    double z1 = 0, z2 = 0;

    double operator()(double x) {
        const double y = b[0] * x + z1;
        z1 = b[1] * x - a[0] * y + z2;
        z2 = b[2] * x - a[1] * y;
        return y;
    }
};

// ITU-R BS.1770-4 at 48 kHz: the head's high shelf, then the revised low-frequency B-weighting.
std::vector<double> kWeighted(const std::vector<float>& samples) {
    Biquad shelf{{1.53512485958697, -2.69169618940638, 1.19839281085285},
                 {-1.69065929318241, 0.73248077421585}};
    Biquad highPass{{1.0, -2.0, 1.0}, {-1.99004745483398, 0.99007225036621}};
    std::vector<double> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(), [&](float x) { return highPass(shelf(x)); });
    return out;
}

double lufsOf(double meanSquare) {
    // The logarithm of zero is minus infinity, so digital silence gets the fixed floor instead.
    return meanSquare > 0 ? -0.691 + 10 * std::log10(meanSquare) : kSilentLufs;
}

double meanOf(const std::vector<double>& values) {
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

// Sums the squares once per step, then slides a window of four sums along. 24000 samples give five
// steps and so two blocks; a tail shorter than a step is left out.
std::vector<double> blockPowers(const std::vector<double>& weighted) {
    std::vector<double> steps;
    for (std::size_t start = 0; start + kStep <= weighted.size(); start += kStep) {
        double sum = 0;
        for (std::size_t i = start; i < start + kStep; ++i)
            sum += weighted[i] * weighted[i];
        steps.push_back(sum);
    }
    if (steps.size() < kStepsPerBlock) { // shorter than one block: the whole line is the block
        double sum = 0;
        for (double x : weighted)
            sum += x * x;
        return {weighted.empty() ? 0 : sum / weighted.size()};
    }
    std::vector<double> blocks;
    for (std::size_t i = 0; i + kStepsPerBlock <= steps.size(); ++i)
        blocks.push_back(std::accumulate(steps.begin() + i, steps.begin() + i + kStepsPerBlock, 0.0) /
                         (kStep * kStepsPerBlock));
    return blocks;
}

} // namespace

std::vector<float> decodedSamples(const std::filesystem::path& file, std::string& problem) {
    const std::string command =
        "sox -R -V1 '" + file.string() + "' -t f32 -c 1 - rate -v " + std::to_string(kMeasureRate) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        problem = "cannot run sox";
        return {};
    }
    std::vector<float> samples;
    std::array<float, 4096> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), sizeof(float), chunk.size(), pipe)) > 0)
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got);
    // The exit status is known only at pclose, after the output has been read, so samples already
    // collected are dropped on failure.
    if (pclose(pipe) != 0) {
        problem = "sox cannot decode it";
        return {};
    }
    return samples;
}

double integratedLoudness(const std::vector<float>& samples) {
    std::vector<double> above;
    for (double power : blockPowers(kWeighted(samples)))
        if (lufsOf(power) > kAbsoluteGateLufs) above.push_back(power);
    if (above.empty()) return kSilentLufs;
    // The second gate hangs on the mean of what passed the first. Blocks at -20 and -40 LUFS
    // average to about -22.97, so the gate is -32.97 and the -40 block goes.
    const double gate = lufsOf(meanOf(above)) + kRelativeGateLu;
    std::vector<double> kept;
    std::copy_if(above.begin(), above.end(), std::back_inserter(kept),
                 [&](double p) { return lufsOf(p) > gate; });
    // The loudest block is never below the mean, so it clears a gate 10 LU under it and something
    // is kept.
    return lufsOf(meanOf(kept));
}

Level levelOf(const std::vector<float>& samples, double onsetDbfs) {
    Level level;
    level.loudnessLufs = integratedLoudness(samples);
    float peak = 0;
    for (float x : samples)
        peak = std::max(peak, std::fabs(x));
    level.peakDbfs = peak > 0 ? 20 * std::log10(peak) : kSilentLufs;
    // Decibels become an amplitude to compare with raw samples: -45 gives 10^(-2.25), about
    // 0.0056.
    const float floor = static_cast<float>(std::pow(10.0, onsetDbfs / 20));
    const auto onset =
        std::find_if(samples.begin(), samples.end(), [&](float x) { return std::fabs(x) > floor; });
    // When no sample passes the floor, onset is the end and the silence equals the whole duration.
    level.leadingSilenceS = static_cast<double>(onset - samples.begin()) / kMeasureRate;
    level.durationS = static_cast<double>(samples.size()) / kMeasureRate;
    return level;
}

} // namespace voicetest
