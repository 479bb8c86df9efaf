#pragma once
// The texts the game speaks: the names a craft's step rows show in `nameLabel`, read from its source as
// the voice build reads them, and the intro card's titles; and the languages it speaks them in.

#include <filesystem>
#include <string>
#include <vector>

namespace voicetest {

// The texts of `.label = ...` and `showNameLabel(...)` in one source file: every non-empty literal of
// the expression, escapes resolved.
std::vector<std::string> nameLabelTexts(const std::filesystem::path& source);

// The same for every .cpp under the game's crafts/ and activity/ folders.
std::vector<std::string> allNameLabelTexts(const std::filesystem::path& repo);

// The intro card's titles: its creation title and every project's.
std::vector<std::string> introTitles();

// The languages the game speaks: English and the language of every po/<language>.po.
std::vector<std::string> spokenLanguages(const std::filesystem::path& repo);

} // namespace voicetest
