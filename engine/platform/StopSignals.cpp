/*
 * Turns termination signals into one process-wide flag, raised by the handler and polled through
 * stopSignalled().
 */
#include "engine/platform/StopSignals.h"

#include <atomic>
#include <csignal>

namespace vt {

namespace {
std::atomic<bool> signalled{false};

extern "C" void raiseStopFlag(int) {
    signalled.store(true);
}
} // namespace

void installStopSignals() {
    // Cleared before the handlers go in, so a signal during installation still counts.
    signalled.store(false);
    struct sigaction action {};
    action.sa_handler = raiseStopFlag;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

bool stopSignalled() {
    return signalled.load();
}

} // namespace vt
