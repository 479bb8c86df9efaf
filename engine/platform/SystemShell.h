#pragma once
// What a game asks of the desktop or the browser around it: put a text on the clipboard, open a file
// or folder with the system's own program for it, hand a file to the browser as a download, open a
// web address. Each is written to the trace; headless runs do nothing more.

#include <filesystem>
#include <string>

namespace vt::shell {

// Whether the game runs as the browser edition.
bool inBrowser();

void copyText(const std::string& text);
// Desktop: `xdg-open PATH`, started directly (no shell) and left to run on its own. False when the
// path does not exist or the program could not be started (one warning).
bool openWithSystem(const std::filesystem::path& path);
// Browser: offers the file of the page's file system as a download named after it.
bool download(const std::filesystem::path& path);
// Browser: opens `address` (a path on the game's own site) in a new tab.
bool openAddress(const std::string& address);

} // namespace vt::shell
