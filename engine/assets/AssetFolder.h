#pragma once
// Where a program finds its packaged assets, and whether a folder can serve as them.

#include <string>

namespace vt {

// The installed folder (VT_INSTALLED_ASSET_DIR, relative to the program's own folder) when it exists,
// else the folder "assets" beside the program, as in a build tree. Never a path fixed at build time
// (but the browser's, whose files sit at a fixed place in its virtual file system).
std::string programAssetFolder();

// Why `folder` cannot serve as the asset folder ("there is no folder ...", "... is empty"), or an
// empty string when it can.
std::string assetFolderProblem(const std::string& folder);

} // namespace vt
