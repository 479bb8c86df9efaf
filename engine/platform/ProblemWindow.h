#pragma once
// A window that tells the grown-up why the game cannot start, readable without any asset: the text is
// drawn with a font of the system. It stays until it is clicked, Escape is pressed or it is closed.

#include "engine/render/Image.h"

#include <string>

namespace vt {

class Application;

// Also says the problem on stderr. Returns false when no window could be opened (no display).
bool showProblemWindow(const Application& app, const std::string& problem);

// The picture the window shows: `title` large, `text` below it, dark on a light card.
Image problemPicture(const std::string& title, const std::string& text);

} // namespace vt
