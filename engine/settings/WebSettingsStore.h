#pragma once
// Keeps the settings file of the browser edition in the page's local storage: the file is restored
// from it before the store opens and copied back after each flush. Storage that is blocked reads as
// no file (the defaults), storage that is full keeps the file for this visit only; each is said once.

#include <string>

namespace vt {

class WebSettingsStore {
  public:
    // Writes the stored copy of `path` into the page's file system, when there is one.
    void restore(const std::string& path);
    // Copies `path` to local storage if it changed since the last call (the settings' flush listener).
    void mirror(const std::string& path);

  private:
    std::string kept_;
};

} // namespace vt
