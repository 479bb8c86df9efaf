/*
 * Saves each drawing as a PNG in a folder worked out anew at every call, and clears up after
 * interrupted saves. Saving and recovery pass the same folder and naming rule to the kept-file
 * helper, so a change to either reaches both. Problems end as a log line and an empty result, so
 * the caller can carry on to its next screen.
 */
#include "crafts/Exp_4Drawings.h"

#include "engine/core/Log.h"
#include "engine/platform/KeptFile.h"
#include "engine/render/Png.h"
#include "engine/render/PngChunks.h"

#include <cstdlib>
#include <ctime>
#include <string>

namespace crayons {
namespace {

namespace fs = std::filesystem;

// An empty path means no override. The reference lets the setter and the lookup share one static.
fs::path& folderOverride() {
    static fs::path folder;
    return folder;
}

// A variable that is set but empty counts as unset and gives the fallback.
std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

std::string timestamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

// The first name has no number; n = 2 puts "_2" before ".png", so two drawings in one second can
// differ.
const vt::kept_file::Naming& naming() {
    static const vt::kept_file::Naming kNaming{".crayons_", ".png.part", [](std::time_t when, int n) {
                                                   std::string file = "crayons_" + timestamp(when);
                                                   if (n > 1) file.append("_").append(std::to_string(n));
                                                   return file + ".png";
                                               }};
    return kNaming;
}

} // namespace

fs::path drawingsFolder() {
    if (!folderOverride().empty()) return folderOverride();
    const std::string chosen = envOr("VORLENTIDE_DRAWINGS", "");
    if (!chosen.empty()) return chosen;
    const std::string data = envOr("XDG_DATA_HOME", "");
    // A relative XDG_DATA_HOME is ignored, so the folder does not depend on the working directory.
    if (!data.empty() && fs::path(data).is_absolute()) return fs::path(data) / "vorlentide" / "drawings";
    return fs::path(envOr("HOME", ".")) / ".local" / "share" / "vorlentide" / "drawings";
}

void setDrawingsFolder(const fs::path& folder) {
    folderOverride() = folder;
}

std::optional<fs::path> keepDrawing(const vt::Image& upright) {
    std::string why;
    const auto png = vt::encodePng(upright, &why);
    if (!png) {
        vt::log::warn("crayon drawing not kept: " + why);
        return std::nullopt;
    }
    auto kept = vt::kept_file::keepNewFile(drawingsFolder(), naming(), *png);
    if (!kept.path) vt::log::warn("crayon drawing not kept: " + kept.error);
    return kept.path;
}

void recoverDrawings() {
    const auto found = vt::kept_file::recoverLeftovers(drawingsFolder(), naming(), vt::isWholePng);
    if (found.recovered > 0)
        vt::log::info("crayon drawings: " + std::to_string(found.recovered) +
                      " kept from saves cut short in " + drawingsFolder().string());
    if (found.removed > 0)
        vt::log::info("crayon drawings: " + std::to_string(found.removed) +
                      " unfinished save(s) removed from " + drawingsFolder().string());
}

} // namespace crayons
