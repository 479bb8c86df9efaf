#pragma once
// The child's finished crayon drawings, kept as PNG files: in $XDG_DATA_HOME/vorlentide/drawings
// (~/.local/share/vorlentide/drawings), or in the folder that VORLENTIDE_DRAWINGS or
// setDrawingsFolder names instead.

#include "engine/render/Image.h"

#include <filesystem>
#include <optional>

namespace crayons {

std::filesystem::path drawingsFolder();
// An empty path goes back to the environment's folder.
void setDrawingsFolder(const std::filesystem::path& folder);

// Writes `upright` (top row first) to a new file beside any earlier drawing, never over one, and has it
// on disk before it returns. On any failure logs one line and returns nothing.
std::optional<std::filesystem::path> keepDrawing(const vt::Image& upright);
// At start: drawings whose save was cut short more than a minute ago (a kill, a power cut) are kept
// under a name of their time; unfinished ones are removed.
void recoverDrawings();

} // namespace crayons
