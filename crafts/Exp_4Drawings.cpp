/*
 * Stores a finished picture in two stages, so a half-written PNG does not show up under a
 * drawing's name. keepDrawing creates the folder, writes a hidden partial file there, hard-links
 * it under a timestamped name and then removes the partial. The folder is worked out afresh on
 * each call, so an override set between two drawings applies to the second.
 */
#include "crafts/Exp_4Drawings.h"

#include "engine/core/Log.h"
#include "engine/render/Png.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>

#include <unistd.h>

namespace crayons {
namespace {

namespace fs = std::filesystem;

// Returned by reference so the setter can write to it; an empty path means no override.
fs::path& folderOverride() {
    static fs::path folder;
    return folder;
}

// A variable that is set but empty counts as unset.
std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// Resolution is one second, so two drawings can share a stem.
std::string timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

// Links the written file under the first free name; a link, unlike a rename, never replaces a file.
std::optional<fs::path> linkUnderFreeName(const fs::path& written, const fs::path& folder) {
    const std::string stem = "crayons_" + timestamp();
    // Tries stem.png, then stem_2.png, up to stem_999.png.
    for (int n = 1; n < 1000; ++n) {
        std::string file = stem;
        if (n > 1) file.append("_").append(std::to_string(n));
        const fs::path name = folder / file.append(".png");
        std::error_code error;
        fs::create_hard_link(written, name, error);
        if (!error) return name;
        // Only a taken name is worth another try; other errors would most likely repeat for every
        // name.
        if (error != std::errc::file_exists) {
            vt::log::warn("crayon drawing not kept: " + name.string() + ": " + error.message());
            return std::nullopt;
        }
    }
    vt::log::warn("crayon drawing not kept: no free name in " + folder.string());
    return std::nullopt;
}

} // namespace

fs::path drawingsFolder() {
    if (!folderOverride().empty()) return folderOverride();
    const std::string chosen = envOr("VORLENTIDE_DRAWINGS", "");
    if (!chosen.empty()) return chosen;
    const std::string data = envOr("XDG_DATA_HOME", "");
    // A relative XDG_DATA_HOME is ignored in favour of the HOME path.
    if (!data.empty() && fs::path(data).is_absolute()) return fs::path(data) / "vorlentide" / "drawings";
    return fs::path(envOr("HOME", ".")) / ".local" / "share" / "vorlentide" / "drawings";
}

void setDrawingsFolder(const fs::path& folder) {
    folderOverride() = folder;
}

std::optional<fs::path> keepDrawing(const vt::Image& upright) {
    const fs::path folder = drawingsFolder();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        vt::log::warn("crayon drawing not kept: " + folder.string() + ": " + error.message());
        return std::nullopt;
    }
    // The process id keeps two running copies apart, and sharing the folder keeps the hard link on
    // one file system.
    const fs::path partial = folder / (".crayons_" + std::to_string(::getpid()) + ".png.part");
    std::string why;
    std::optional<fs::path> kept;
    if (vt::savePng(partial.string(), upright, &why))
        kept = linkUnderFreeName(partial, folder);
    else
        vt::log::warn("crayon drawing not kept: " + partial.string() + ": " + why);
    // Runs after success too: the linked name keeps the data alive.
    fs::remove(partial, error);
    return kept;
}

} // namespace crayons
