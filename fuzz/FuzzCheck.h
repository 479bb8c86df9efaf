#pragma once
// What every fuzz target shares: a property check that stops the run with a reason, and a quiet log.

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>

namespace vt::fuzz {

// Built with NDEBUG like the game, so plain assert would check nothing.
inline void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}

// The parsers warn about the odd key; millions of inputs would bury libFuzzer's own lines.
inline void quietLogs() {
    static const bool done = (log::setQuiet(true), true);
    (void)done;
}

} // namespace vt::fuzz
