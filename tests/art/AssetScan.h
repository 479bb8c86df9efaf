#pragma once

// Finds the asset names the game's sources use and checks packaged files without the engine.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace assetscan {

// The contents of the string literals in C++ source text; comments and character literals are skipped.
std::vector<std::string> stringLiterals(std::string_view source);

// True for a literal that names a packaged file: ends in a known asset extension, has a stem, and holds
// no printf conversion other than "%d".
bool isAssetName(std::string_view literal);

bool isFamily(std::string_view name);

// The family's member with the number n ("LS_BG_%d.png", 1 -> "LS_BG_1.png").
std::string familyMember(std::string_view family, int n);

// Asset names used in *.cpp and *.h under the game's source folders and in main.cpp.
std::set<std::string> sourceAssetNames(const std::filesystem::path& repo);

// NAME fields of every art/manifest/*.tsv line, with "file:line" for messages.
struct ManifestName {
    std::string name;
    std::string where;
};
std::vector<ManifestName> manifestNames(const std::filesystem::path& manifestDir);

// Why the file does not decode as its extension says, or an empty text when it does.
std::string decodeProblem(const std::filesystem::path& file);

} // namespace assetscan
