#include "app/ActivityRegistry.h"

#include "app/IntroOnlyActivity.h"

#include <array>

namespace game {

namespace {

constexpr int kProjects = 10;

struct ProjectInfo {
    const char* activityClass;
    int mapPage;
};
constexpr std::array<ProjectInfo, kProjects> kProjectTable{{
    {"Exp_1", 2},
    {"Exp_2_1", 3},
    {"Exp_2_2", 3},
    {"Exp_3", 1},
    {"Exp_4", 3},
    {"Exp_5", 1},
    {"Exp_6", 2},
    {"Exp_7", 1},
    {"Exp_8", 2},
    {"Exp_9", 3},
}};

bool isProject(int project) {
    return project >= 1 && project <= kProjects;
}

std::array<ActivityFactory, kProjects>& factories() {
    static std::array<ActivityFactory, kProjects> table;
    return table;
}

} // namespace

void registerActivity(int project, ActivityFactory factory) {
    if (isProject(project)) factories()[static_cast<size_t>(project - 1)] = std::move(factory);
}

void unregisterActivity(int project) {
    registerActivity(project, nullptr);
}

bool hasActivity(int project) {
    return isProject(project) && static_cast<bool>(factories()[static_cast<size_t>(project - 1)]);
}

std::shared_ptr<vt::Scene> createActivityScene(int project, vt::Sprite* picture) {
    if (!isProject(project)) return nullptr;
    if (hasActivity(project)) return factories()[static_cast<size_t>(project - 1)](picture);
    return IntroOnlyActivity::createScene(project, picture);
}

const char* activityClassName(int project) {
    return isProject(project) ? kProjectTable[static_cast<size_t>(project - 1)].activityClass : "";
}

int mapPageOf(int project) {
    return isProject(project) ? kProjectTable[static_cast<size_t>(project - 1)].mapPage : 0;
}

} // namespace game
