#pragma once
// The activity of each project (1-10), registered by the crafts so that the screens need not know them.

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <memory>

namespace game {

using ActivityFactory = std::function<std::shared_ptr<vt::Scene>(vt::Sprite* picture)>;

// A later registration for the same project replaces the earlier one.
void registerActivity(int project, ActivityFactory factory);
void unregisterActivity(int project);
bool hasActivity(int project);
// The registered activity's scene; a project without one gets a plain activity that only shows its
// intro card; a number outside 1-10 gets null.
std::shared_ptr<vt::Scene> createActivityScene(int project, vt::Sprite* picture);

// The activity class that holds each project ("Exp_2_1" for 2), or "" outside 1-10.
const char* activityClassName(int project);
// The map page (1-3) that holds each project, or 0 outside 1-10.
int mapPageOf(int project);

} // namespace game
