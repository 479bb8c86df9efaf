#pragma once
// The desktop has no push or analytics service. These send nothing anywhere (a children's game never
// talks to the network by itself) and only record each call in the trace.

#include "services/Plugins.h"

namespace services {

class DesktopAnalytics : public AnalyticsPlugin {
  public:
    void init() override;
    void startTracking() override;
    void logScreen(const std::string& screenName) override;
};

class DesktopPush : public PushPlugin {
  public:
    void init() override;
    void setSubscription(bool subscribed) override;
    void idsAvailable() override;
    void inAppAlerts(bool shown) override;
    void promptLocation() override;
};

} // namespace services
