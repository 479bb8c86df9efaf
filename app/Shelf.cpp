/*
 * Keeps the ordered list of finished projects in memory and mirrors it to a text file once a
 * folder is open. open replaces the list with what parseShelf can read; recordFinish adds a
 * project and writes the whole list anew through formatShelf. parseShelf reads back what
 * formatShelf writes, heading included, since that line starts with # and counts as a comment.
 * Without a folder, recordFinish still adds to the list but writes no file.
 */
#include "app/Shelf.h"

#include "app/ProjectTable.h"
#include "engine/automation/Json.h"
#include "engine/automation/Trace.h"
#include "engine/core/Log.h"
#include "engine/settings/SettingsFile.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace game {
namespace {

namespace fs = std::filesystem;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string_view trimmed(std::string_view text) {
    // With \r in the set, lines that end in CRLF parse too.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The project a "finished N" line names, 0 for a blank or comment line, -1 for a line not understood.
int projectOfLine(std::string_view line) {
    line = trimmed(line);
    if (line.empty() || line.front() == '#') return 0;
    constexpr std::string_view kWord = "finished ";
    if (!line.starts_with(kWord)) return -1;
    const std::string_view number = trimmed(line.substr(kWord.size()));
    int project = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), project);
    // The digits must fill the rest of the line and name a project: "finished 3x", "finished 11"
    // and a number too big for int all give -1.
    if (error != std::errc() || end != number.data() + number.size() || !projectNumbered(project)) return -1;
    return project;
}

} // namespace

std::string formatShelf(const std::vector<int>& projects) {
    std::string text = "# Vorlentide shelf: the projects finished, in the order first finished\n";
    for (const int project : projects)
        text += "finished " + std::to_string(project) + "\n";
    return text;
}

std::vector<int> parseShelf(const std::string& text, int& badLines) {
    std::vector<int> projects;
    badLines = 0;
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const int project = projectOfLine(rest.substr(0, end));
        if (project < 0) ++badLines;
        // A repeated project is dropped without counting as bad: the lines "finished 3", "finished
        // 3", "finished 11" give {3} and one bad line.
        if (project > 0 && std::find(projects.begin(), projects.end(), project) == projects.end())
            projects.push_back(project);
        // The last line may lack its newline; the whole rest is then consumed, which ends the
        // loop.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return projects;
}

Shelf& Shelf::instance() {
    static Shelf shelf;
    return shelf;
}

fs::path Shelf::defaultFolder(const std::string& programName) {
    // Relative XDG paths are to be ignored.
    const std::string dataHome = environment("XDG_DATA_HOME");
    if (dataHome.starts_with('/')) return fs::path(dataHome) / programName;
    const std::string home = environment("HOME");
    return fs::path(home.empty() ? "." : home) / ".local" / "share" / programName;
}

fs::path Shelf::filePath() const {
    return folder_ / kFileName;
}

void Shelf::open(const fs::path& folder) {
    // Set before the read, so the shelf counts as open even when the file is missing, and the
    // first finish can create it.
    folder_ = folder;
    finished_.clear();
    vt::settings_file::removeStaleTemporaries(folder.string(), kFileName);
    std::string text;
    std::string error;
    const auto result = vt::settings_file::read(filePath().string(), text, error);
    if (result == vt::settings_file::ReadResult::Missing) return;
    if (result != vt::settings_file::ReadResult::Ok) {
        vt::log::warn("shelf " + filePath().string() + ": " + error + "; the shelf starts empty");
        return;
    }
    int badLines = 0;
    finished_ = parseShelf(text, badLines);
    if (badLines > 0)
        vt::log::warn("shelf " + filePath().string() + ": " + std::to_string(badLines) +
                      " unreadable line(s), keeping the " + std::to_string(finished_.size()) +
                      " project(s) it could read");
}

// Both listeners stay registered.
void Shelf::close() {
    folder_.clear();
    finished_.clear();
}

bool Shelf::hasFinished(int project) const {
    return std::find(finished_.begin(), finished_.end(), project) != finished_.end();
}

bool Shelf::recordFinish(int project) {
    if (!projectNumbered(project)) return false;
    // Runs before the repeat check so that finishing a project again is reported too; a new
    // project is not yet in the list at this point.
    if (finishListener_) finishListener_();
    if (hasFinished(project)) return true;
    // Added before the write, so after a failed write the project is still in memory and goes into
    // the file with the next new one.
    finished_.push_back(project);
    vt::Trace::instance().write("shelf", vt::JsonObject().add("op", "finished").add("project", project));
    if (!isOpen()) return true;
    std::string error;
    if (!vt::settings_file::writeAtomically(folder_.string(), kFileName, formatShelf(finished_), error)) {
        vt::log::warn("shelf not saved: " + error);
        return false;
    }
    if (listener_) listener_(filePath());
    return true;
}

} // namespace game
