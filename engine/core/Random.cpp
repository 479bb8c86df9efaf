/*
 * Draws numbers from one shared engine, so the same seed and order of calls repeat a run.
 */
#include "engine/core/Random.h"

namespace vt {

Random& Random::instance() {
    static Random random;
    return random;
}

int Random::uniformInt(int low, int high) {
    // The distribution requires low <= high.
    if (high < low) std::swap(low, high);
    return std::uniform_int_distribution<int>(low, high)(engine_);
}

float Random::uniform01() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_);
}

std::string formatName(const std::string& pattern, int number) {
    // Only the first "%d" is replaced.
    const auto at = pattern.find("%d");
    if (at == std::string::npos) return pattern;
    return pattern.substr(0, at) + std::to_string(number) + pattern.substr(at + 2);
}

} // namespace vt
