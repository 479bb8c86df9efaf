#pragma once
#include "engine/automation/Script.h"
#include "engine/platform/Application.h"

#include <optional>

namespace vt {

// A real window and real sound at 60 frames a second; a script, if any, plays along.
int runDesktop(Application& app, std::optional<Script> script, const std::string& shotsDir);

} // namespace vt
