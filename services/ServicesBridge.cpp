/*
 * Passes the game's start-up and main-screen events to whichever plug-ins are set when each
 * function runs.
 */
#include "services/ServicesBridge.h"

#include "services/Plugins.h"

namespace services {

void startAnalytics() {
    analytics().init();
}

void startPushNotifications() {
    // One reference serves all five calls, so the plug-in must not be replaced between them.
    PushPlugin& p = push();
    p.init();
    p.setSubscription(true);
    p.idsAvailable();
    p.inAppAlerts(true);
    p.promptLocation();
}

void logMainScreen() {
    analytics().startTracking();
    analytics().logScreen(kMainScreenName);
}

} // namespace services
