#pragma once
// The child's kept crayon drawings as the shelf and the grown-ups' corner see them: the PNG files in
// the drawings folder. The crayons activity names the folder (it writes the files); these only list
// and delete them.

#include <filesystem>
#include <functional>
#include <vector>

namespace game {

void setDrawingsFolderSource(std::function<std::filesystem::path()> source);
// The folder the crayons activity keeps its drawings in; empty when none is known.
std::filesystem::path drawingsFolder();

// Every kept drawing, oldest first: the ".png" files directly in the folder, without the hidden
// files of writes in progress.
std::vector<std::filesystem::path> listDrawings();
// Deletes `file` when it is one of the listed drawings; false (and one warning) otherwise.
bool deleteDrawing(const std::filesystem::path& file);
// Deletes every listed drawing; returns how many went.
int deleteAllDrawings();
// Called after each delete (the browser edition copies the folder to the page's storage).
void setDrawingsChangedListener(std::function<void()> listener);

} // namespace game
