/*
 * Works out the asset folder from the running executable's own location, unless the build fixes
 * the path, and tells whether a folder exists and has entries.
 */
#include "engine/assets/AssetFolder.h"

#include <filesystem>

namespace vt {

std::string programAssetFolder() {
#ifdef VT_DEFAULT_ASSET_DIR
    return VT_DEFAULT_ASSET_DIR;
#else
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
#ifdef VT_INSTALLED_ASSET_DIR
    // Normalising only folds the text: /opt/app/bin joined with "../share" becomes /opt/app/share,
    // without touching the disk.
    const fs::path installed = (program.parent_path() / VT_INSTALLED_ASSET_DIR).lexically_normal();
    if (fs::is_directory(installed, ec)) return installed.string();
#endif
    return (program.parent_path() / "assets").string();
#endif
}

std::string assetFolderProblem(const std::string& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return "there is no asset folder at " + folder;
    if (std::filesystem::is_empty(folder, ec)) return "the asset folder " + folder + " is empty";
    return {};
}

} // namespace vt
