#pragma once
#include "engine/automation/Script.h"
#include "engine/platform/Application.h"

#include <optional>
#include <string>

namespace vt {

// The browser edition: the game on the page's canvas, driven by animation frames, with Web Audio and
// the browser's storage. Hands the loop to the browser and returns only when the game cannot start.
int runWeb(Application& app, std::optional<Script> script, const std::string& shotsDir);

} // namespace vt
