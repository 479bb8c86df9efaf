#pragma once
// Times a frame function: a few warm-up runs, then at least 20 frames and half a second.

#include <chrono>
#include <cstdio>
#include <functional>

namespace bench {

inline void report(const char* prefix, const char* name, const std::function<void()>& frame) {
    for (int i = 0; i < 5; ++i)
        frame();
    using Clock = std::chrono::steady_clock;
    int frames = 0;
    const auto start = Clock::now();
    auto now = start;
    while (frames < 20 || now - start < std::chrono::milliseconds(500)) {
        frame();
        ++frames;
        now = Clock::now();
    }
    const double ms = std::chrono::duration<double, std::milli>(now - start).count() / frames;
    std::printf("%s%-44s %8.3f ms/frame  (%d frames)\n", prefix, name, ms, frames);
}

} // namespace bench
