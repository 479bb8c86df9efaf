/*
 * Holds one replaceable plug-in of each kind and supplies the desktop ones, which turn their calls
 * into "service" trace events. Callers get a reference to the current plug-in from analytics() or
 * push(). Setting another destroys the old one, so such a reference must not be kept across a set.
 */
#include "services/DesktopPlugins.h"

#include "engine/automation/Trace.h"

namespace services {

namespace {

void record(const char* call) {
    vt::Trace::instance().write("service", vt::JsonObject().add("call", call));
}
// Hands the argument on in its own type: a screen name goes to add() as a string, a subscription
// flag as a bool.
template <class T> void record(const char* call, const T& arg) {
    vt::Trace::instance().write("service", vt::JsonObject().add("call", call).add("arg", arg));
}

// A function-local static is built on first use, so the order in which other files set up their
// statics does not matter.
std::unique_ptr<AnalyticsPlugin>& analyticsSlot() {
    static std::unique_ptr<AnalyticsPlugin> plugin = std::make_unique<DesktopAnalytics>();
    return plugin;
}
std::unique_ptr<PushPlugin>& pushSlot() {
    static std::unique_ptr<PushPlugin> plugin = std::make_unique<DesktopPush>();
    return plugin;
}

} // namespace

void DesktopAnalytics::init() {
    record("analytics.init");
}
void DesktopAnalytics::startTracking() {
    record("analytics.startTracking");
}
void DesktopAnalytics::logScreen(const std::string& screenName) {
    record("analytics.logScreen", screenName);
}

void DesktopPush::init() {
    record("push.init");
}
void DesktopPush::setSubscription(bool subscribed) {
    record("push.setSubscription", subscribed);
}
void DesktopPush::idsAvailable() {
    record("push.idsAvailable");
}
void DesktopPush::inAppAlerts(bool shown) {
    record("push.inAppAlerts", shown);
}
void DesktopPush::promptLocation() {
    record("push.promptLocation");
}

AnalyticsPlugin& analytics() {
    return *analyticsSlot();
}
PushPlugin& push() {
    return *pushSlot();
}

void setAnalytics(std::unique_ptr<AnalyticsPlugin> plugin) {
    // Null is replaced before it reaches the slot, so analytics() can dereference without a check.
    analyticsSlot() = plugin ? std::move(plugin) : std::make_unique<DesktopAnalytics>();
}
void setPush(std::unique_ptr<PushPlugin> plugin) {
    pushSlot() = plugin ? std::move(plugin) : std::make_unique<DesktopPush>();
}

} // namespace services
