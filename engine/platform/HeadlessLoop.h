#pragma once
#include "engine/automation/Script.h"
#include "engine/platform/Application.h"

#include <optional>

namespace vt {

// Virtual clock at the director's frame interval, no window, no sound device.
int runHeadless(Application& app, std::optional<Script> script, const std::string& shotsDir);

} // namespace vt
