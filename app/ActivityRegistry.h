#pragma once
// The activity of each project (1-10), registered by the crafts so that the screens need not know them.

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <memory>

namespace game {

using ActivityFactory = std::function<std::shared_ptr<vt::Scene>(vt::Sprite* picture)>;

using FallbackFactory = std::function<std::shared_ptr<vt::Scene>(int project, vt::Sprite* picture)>;

// A later registration for the same project replaces the earlier one.
void registerActivity(int project, ActivityFactory factory);
void unregisterActivity(int project);
// The activity of a project that has none registered (the stand-in that shows only the intro card).
void registerFallbackActivity(FallbackFactory factory);
bool hasActivity(int project);
// The registered activity's scene; a project without one gets the fallback; a number outside 1-10
// gets null.
std::shared_ptr<vt::Scene> createActivityScene(int project, vt::Sprite* picture);

} // namespace game
