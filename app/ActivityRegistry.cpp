/*
 * Keeps one scene factory per project in a table, plus a single fallback, and chooses between them
 * when a scene is requested.
 */
#include "app/ActivityRegistry.h"

#include "app/Language.h"
#include "app/ProjectTable.h"

#include <array>

namespace game {

namespace {

bool isProject(int project) {
    return projectNumbered(project) != nullptr;
}

// Built on the first call, so a registration made during another file's static initialisation
// still finds it constructed.
FallbackFactory& fallback() {
    static FallbackFactory factory;
    return factory;
}

std::array<ActivityFactory, kProjectCount>& factories() {
    static std::array<ActivityFactory, kProjectCount> table;
    return table;
}

} // namespace

void registerActivity(int project, ActivityFactory factory) {
    // Project 1 sits at index 0; an unknown number is ignored without a message.
    if (isProject(project)) factories()[static_cast<size_t>(project - 1)] = std::move(factory);
}

void registerFallbackActivity(FallbackFactory factory) {
    fallback() = std::move(factory);
}

void unregisterActivity(int project) {
    registerActivity(project, nullptr);
}

bool hasActivity(int project) {
    return isProject(project) && static_cast<bool>(factories()[static_cast<size_t>(project - 1)]);
}

std::shared_ptr<vt::Scene> createActivityScene(int project, vt::Sprite* picture) {
    // Runs before the number is checked, so it happens even when the result is null.
    applyChosenLanguage();
    if (!isProject(project)) return nullptr;
    if (hasActivity(project)) return factories()[static_cast<size_t>(project - 1)](picture);
    return fallback() ? fallback()(project, picture) : nullptr;
}

} // namespace game
