#pragma once
// The names a craft's step rows show in `nameLabel`, read from its source as the voice build reads them.

#include <filesystem>
#include <string>
#include <vector>

namespace voicetest {

// The texts of `.label = ...` and `showNameLabel(...)` in one source file: every non-empty literal of
// the expression, escapes resolved.
std::vector<std::string> nameLabelTexts(const std::filesystem::path& source);

// The same for every .cpp under the game's crafts/ and activity/ folders.
std::vector<std::string> allNameLabelTexts(const std::filesystem::path& repo);

} // namespace voicetest
