#pragma once
// Node dumps and screenshots of the running scene, for traces and tests.

#include "engine/automation/Json.h"

#include <functional>
#include <string>

namespace vt {

class Node;

// The game's shared state as a JSON object (set by the game; "{}" when unset).
void setStateProvider(std::function<std::string()> provider);

// Every named node under `root`, depth first, as a JSON array.
std::string dumpNodes(Node* root);
// Writes one "dump" trace event of the running scene.
void writeDumpEvent();
// Draws what a person would see now and saves it as a PNG; false (and `error`) on failure.
bool saveScreenshot(const std::string& path, std::string* error);

} // namespace vt
