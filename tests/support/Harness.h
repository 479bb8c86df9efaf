#pragma once
// Drives the engine headless in tests: a fresh director, a virtual clock, touches, the trace.

#include "engine/director/Director.h"
#include "engine/scene/Node.h"

#include <filesystem>
#include <string>
#include <vector>

namespace testkit {

// Empties the director, the trace and the caches; points the assets at the build's asset folder.
void resetEngine();

// Advances the virtual clock frame by frame (1/60 s) for `seconds`.
void advance(double seconds);
void frames(int count);

void down(float x, float y);
void move(float x, float y);
void up(float x, float y);
// Down, one frame, up (as the automation's `tap`).
void tap(float x, float y);
// Down, moves every frame along the line for `seconds`, up.
void drag(float x1, float y1, float x2, float y2, double seconds = 0.5);
void backKey();

// The first node of the running scene (depth first) with this name, or null.
vt::Node* findNode(const std::string& name);
vt::Node* findNode(vt::Node* root, const std::string& name);

// Trace lines written since the last reset, optionally only those containing `needle`.
std::vector<std::string> traceLines(const std::string& needle = "");
bool traceHas(const std::string& needle);
// The index of the first line containing `needle` (from `from`), or -1.
int traceIndex(const std::string& needle, int from = 0);
// The time stamp of a trace line.
double timeOf(const std::string& traceLine);

// The whole of a file, empty where it cannot be read.
std::string readFile(const std::filesystem::path& file);

} // namespace testkit
