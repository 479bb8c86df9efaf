#pragma once
// The game's calls to the plug-ins, in the order it makes them.

namespace services {

inline constexpr const char* kMainScreenName = "Brimble Main Screen";

// Start-up: analytics first, then push notifications with their four requests.
void startAnalytics();
void startPushNotifications();
// Each time the main screen is built.
void logMainScreen();

} // namespace services
