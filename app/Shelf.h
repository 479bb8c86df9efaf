#pragma once
// The child's shelf: every project the child has ever finished, kept across runs in
// "<data folder>/shelf.txt" (one "finished N" line a project, in the order first finished). Written
// whole and renamed over the old file, like the settings. Until a folder is opened the shelf lives in
// memory only.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace game {

class Shelf {
  public:
    static constexpr const char* kFileName = "shelf.txt";

    static Shelf& instance();
    // $XDG_DATA_HOME/<program>, else $HOME/.local/share/<program>.
    static std::filesystem::path defaultFolder(const std::string& programName);

    // Reads the shelf of `folder`. A missing file is an empty shelf. Lines that cannot be read are
    // dropped with one warning for the file; what can be read is kept, and the file is left as it is
    // until the next finish writes the shelf again.
    void open(const std::filesystem::path& folder);
    // Back to an empty shelf kept in memory only.
    void close();
    bool isOpen() const { return !folder_.empty(); }
    std::filesystem::path filePath() const;

    // Project numbers (1-10), each once, in the order first finished.
    const std::vector<int>& finished() const { return finished_; }
    bool hasFinished(int project) const;
    // Puts a finished project on the shelf and writes it; a project already there changes nothing.
    // False for a number without a project, and (with one warning) when the file could not be
    // written; the shelf in memory keeps the project then.
    bool recordFinish(int project);
    // Called with the file's path after each write (the browser edition copies it to the page's storage).
    void setWriteListener(std::function<void(const std::filesystem::path&)> listener) {
        listener_ = std::move(listener);
    }
    // Called after every finish of a project, new to the shelf or not.
    void setFinishListener(std::function<void()> listener) { finishListener_ = std::move(listener); }

  private:
    std::filesystem::path folder_;
    std::vector<int> finished_;
    std::function<void(const std::filesystem::path&)> listener_;
    std::function<void()> finishListener_;
};

// The shelf file's text for `projects`, and the projects `text` names (bad lines counted).
std::string formatShelf(const std::vector<int>& projects);
std::vector<int> parseShelf(const std::string& text, int& badLines);

} // namespace game
