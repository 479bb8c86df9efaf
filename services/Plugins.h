#pragma once
// The push-notification and analytics plug-ins the host app carries. Every call is fire-and-forget:
// nothing comes back and no listener is registered.

#include <memory>
#include <string>

namespace services {

class AnalyticsPlugin {
  public:
    virtual ~AnalyticsPlugin() = default;
    // With the plug-in's own packaged configuration.
    virtual void init() = 0;
    virtual void startTracking() = 0;
    virtual void logScreen(const std::string& screenName) = 0;
};

class PushPlugin {
  public:
    virtual ~PushPlugin() = default;
    virtual void init() = 0;
    virtual void setSubscription(bool subscribed) = 0;
    // Asks for the device identifiers; the answer is not used.
    virtual void idsAvailable() = 0;
    // Alerts for notifications that arrive while the game is in front.
    virtual void inAppAlerts(bool shown) = 0;
    virtual void promptLocation() = 0;
};

// The plug-ins in use; the desktop ones until others are set. Setting null restores the desktop one.
AnalyticsPlugin& analytics();
PushPlugin& push();
void setAnalytics(std::unique_ptr<AnalyticsPlugin> plugin);
void setPush(std::unique_ptr<PushPlugin> plugin);

} // namespace services
