/*
 * Keeps the process-wide platform pointer and the table of host callbacks. Platform::current()
 * falls back to a built-in headless platform, so callers get a usable reference before a loop sets
 * one and after it clears it.
 */
#include "engine/platform/Application.h"

#include <algorithm>

namespace vt {

namespace {
Platform* currentPlatform = nullptr;

// Used before any platform is set (unit tests): behaves like a headless run.
class NoPlatform : public Platform {
  public:
    bool isHeadless() const override { return true; }
    void quit() override {}
};
} // namespace

Platform& Platform::current() {
    static NoPlatform none;
    return currentPlatform ? *currentPlatform : none;
}

// Not owned: the platform must outlive its time as current, so pass null before destroying it.
void Platform::setCurrent(Platform* platform) {
    currentPlatform = platform;
}

HostMethods& HostMethods::instance() {
    static HostMethods methods;
    return methods;
}

void HostMethods::registerMethod(const std::string& className, const std::string& method,
                                 const std::string& signature, std::function<void()> fn) {
    // Dropping the old entry first makes a repeated registration replace it, keeping one per
    // triple.
    std::erase_if(methods_, [&](const Entry& e) {
        return e.className == className && e.method == method && e.signature == signature;
    });
    methods_.push_back({className, method, signature, std::move(fn)});
}

bool HostMethods::callStatic(const std::string& className, const std::string& method,
                             const std::string& signature) {
    const auto it = std::find_if(methods_.begin(), methods_.end(), [&](const Entry& e) {
        return e.className == className && e.method == method && e.signature == signature;
    });
    if (it == methods_.end()) return false;
    auto fn = it->fn; // the method may register others
    // An empty function still counts as registered: nothing runs, yet the result is true.
    if (fn) fn();
    return true;
}

void HostMethods::clear() {
    methods_.clear();
}

} // namespace vt
