#pragma once
// Files that must not be lost, such as a child's drawing. Each is written into a part file that no
// other writer can open (created exclusively under a random name), synced, then linked under the
// first free final name and the folder synced: once `keepNewFile` returns a path the file is on disk
// under that name, and no earlier file was opened for writing or replaced on the way (a link, unlike a
// rename, fails on a name that is taken).

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace vt::kept_file {

struct Naming {
    // Part files are "<partPrefix><random><partSuffix>": hidden, and recognised again at the next start.
    std::string partPrefix;
    std::string partSuffix;
    // The n-th name to try (n from 1) for a file made at `when`, without its folder.
    std::function<std::string(std::time_t when, int n)> finalName;
};

struct Kept {
    std::optional<std::filesystem::path> path;
    // When nothing was kept: one line that names the file the caller asked for, and why.
    std::string error;
};

// Creates `folder` if needed (a link to nowhere, or a file in its place, is said as such).
Kept keepNewFile(const std::filesystem::path& folder, const Naming& naming, std::span<const uint8_t> bytes);

struct Leftovers {
    int recovered = 0;   // complete part files kept under a final name
    int alreadyKept = 0; // second names of kept files (a save stopped between link and unlink)
    int removed = 0;     // broken part files
};

// What saves cut short left in `folder`: part files untouched for longer than `age` (so that another
// copy of the program saving just now keeps its own) that `complete` accepts are kept under a final
// name for their time, second names of kept files are unlinked, and the rest removed.
Leftovers recoverLeftovers(const std::filesystem::path& folder, const Naming& naming,
                           const std::function<bool(std::span<const uint8_t>)>& complete,
                           std::chrono::seconds age = std::chrono::minutes(1));

// Seams for tests: the random part of part file names, and a call between the link and the unlink.
namespace testing {
void setPartNameSource(std::function<std::string()> source); // empty: random names again
void setAfterLink(std::function<void()> call);
} // namespace testing

} // namespace vt::kept_file
