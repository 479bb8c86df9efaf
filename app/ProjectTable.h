#pragma once
// The ten projects: everything the screens, the skeleton and the game state look up per project.

#include "engine/core/Geometry.h"
#include "engine/scene/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

inline constexpr int kProjectCount = 10;

// How a project's map icon looks once the project is finished.
struct FinishedLook {
    const char* iconFile = nullptr; // null: the icon keeps its picture (the crayons show the drawing)
    bool stopsAnimation = true;
    // The icon moves to this map point, or up by `raise` design units.
    bool moves = false;
    vt::Vec2 movesTo{};
    float raise = 0;
};

struct Project {
    int number = 0;
    const char* activityClass = "";
    int mapPage = 0;
    const char* title = "";
    bool* finished = nullptr;
    std::shared_ptr<vt::Sprite>* picture = nullptr;
    // The photo frame records itself as the last project entered only when it is finished.
    bool recordsEntryAtExit = false;
    const char* mapIcon = "";
    FinishedLook finishedLook{};
};

// The project numbered 1-10, or null.
const Project* projectNumbered(int number);
// Records the project numbered `number` as entered: its map page, the intro card's title and, unless it
// records itself only at its exit, the last project entered.
void enterProject(int number);
// The art manifest of the project's craft pictures ("exp2_1" for the focus light, whose activity is
// "Exp_2_1"); empty for a number without a project.
std::string craftArtManifest(int number);
// That manifest and those of the other crafts whose pictures the craft shows too.
std::vector<std::string> craftArtManifests(int number);
// The completion screen's pictures, looked up by any number (a number without a project names a
// picture that is not packaged, which shows the placeholder).
std::string beforePicture(int number);
std::string afterPicture(int number);

} // namespace game
