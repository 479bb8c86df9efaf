/*
 * Lists and deletes the PNG drawings in a folder that a registered callback supplies. Both ways of
 * deleting take their candidates from a fresh listing, trace each removed file and then notify the
 * one change listener. Nothing is cached, so the folder is asked for and read again on each call.
 */
#include "app/ChildDrawings.h"

#include "engine/automation/Json.h"
#include "engine/automation/Trace.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <system_error>

namespace game {
namespace {

namespace fs = std::filesystem;

std::function<fs::path()>& folderSource() {
    static std::function<fs::path()> source;
    return source;
}

std::function<void()>& changedListener() {
    static std::function<void()> listener;
    return listener;
}

// The match is case-sensitive: "a.png" passes, while "a.PNG" and the hidden ".a.png" do not.
bool isDrawingName(const fs::path& name) {
    const std::string text = name.string();
    return name.extension() == ".png" && !text.empty() && text.front() != '.';
}

void announceChange() {
    if (changedListener()) changedListener()();
}

} // namespace

void setDrawingsFolderSource(std::function<fs::path()> source) {
    folderSource() = std::move(source);
}

void setDrawingsChangedListener(std::function<void()> listener) {
    changedListener() = std::move(listener);
}

fs::path drawingsFolder() {
    // Without a source the path is empty, which listDrawings turns into an empty list.
    return folderSource() ? folderSource()() : fs::path();
}

std::vector<fs::path> listDrawings() {
    std::vector<fs::path> drawings;
    const fs::path folder = drawingsFolder();
    if (folder.empty()) return drawings;
    std::error_code code;
    // With the error code, a missing folder or failed read ends the loop instead of throwing.
    for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        std::error_code kind;
        if (isDrawingName(it->path().filename()) && it->is_regular_file(kind)) drawings.push_back(it->path());
    }
    // The names carry the time they were made, so their order is the order they were drawn in.
    std::sort(drawings.begin(), drawings.end());
    return drawings;
}

bool deleteDrawing(const fs::path& file) {
    const std::vector<fs::path> drawings = listDrawings();
    // Paths are compared as written, so another spelling of the same file is refused.
    if (std::find(drawings.begin(), drawings.end(), file) == drawings.end()) {
        vt::log::warn("drawing not deleted: " + file.string() + " is not one of the kept drawings");
        return false;
    }
    std::error_code code;
    // remove returns false without an error when the file is already gone, hence both tests.
    if (!fs::remove(file, code) || code) {
        vt::log::warn("drawing not deleted: " + file.string() + ": " + code.message());
        return false;
    }
    vt::Trace::instance().write("drawing",
                                vt::JsonObject().add("op", "delete").add("file", file.filename().string()));
    announceChange();
    return true;
}

int deleteAllDrawings() {
    int deleted = 0;
    // The listing is complete before the first removal, and one failure does not stop the rest.
    for (const fs::path& file : listDrawings()) {
        std::error_code code;
        if (fs::remove(file, code) && !code) {
            ++deleted;
            vt::Trace::instance().write(
                "drawing", vt::JsonObject().add("op", "delete").add("file", file.filename().string()));
        } else {
            vt::log::warn("drawing not deleted: " + file.string() + ": " + code.message());
        }
    }
    // One call covers the batch: 3 of 5 removed announces once and returns 3.
    if (deleted > 0) announceChange();
    return deleted;
}

} // namespace game
