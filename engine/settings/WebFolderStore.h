#pragma once
// Keeps some files of a folder of the browser edition's page file system in the page's local storage
// (one key a folder): restored before the game reads the folder, copied back whenever it changed.
// Storage that is blocked or full is said once (with the settings' own word on it); the files then
// last only while the page is open.

#include <string>

namespace vt {

class WebFolderStore {
  public:
    // The files kept are those directly in `folder` whose names end in `suffix` and do not start
    // with a dot.
    WebFolderStore(std::string folder, std::string suffix);
    // Writes the stored files that the folder lacks.
    void restore();
    // Stores the folder's files as they are now, in place of the stored ones.
    void mirror();

  private:
    std::string folder_;
    std::string suffix_;
};

} // namespace vt
