#pragma once
// What the desktop host offers the game in place of the Android activity: the exit confirmation.

namespace services {

// Registers "exitpopup" under `AppActivityClassName`. Each call is traced; with a window it asks
// with the game's own card over the running scene whether to leave (yes ends the game cleanly, no
// changes nothing); headless it only traces.
void registerDesktopHost();

} // namespace services
