#pragma once
// One shared, seedable generator for everything random in the game.

#include <cstdint>
#include <random>
#include <string>

namespace vt {

class Random {
  public:
    static Random& instance();
    void seed(uint64_t s) { engine_.seed(s); }
    // Uniform in [low, high], both included.
    int uniformInt(int low, int high);
    // Uniform in [0, 1).
    float uniform01();
    std::mt19937_64& engine() { return engine_; }

  private:
    std::mt19937_64 engine_{20261223};
};

// Formats a file name from a "%d" pattern ("Before_%d.png", 3 -> "Before_3.png").
std::string formatName(const std::string& pattern, int number);

} // namespace vt
