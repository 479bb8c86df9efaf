/*
 * Holds the fixed table of ten projects and answers questions about a project by its number. Table
 * lookups go through projectNumbered, which does the range check, so a wrong number gives null, an
 * empty manifest name or an empty list instead of a read outside the table. The rows point at the
 * global flags and pictures, so a const Project still lets its holder change that state.
 * enterProject is the one function here that writes game state itself.
 */
#include "app/ProjectTable.h"

#include "app/GameState.h"
#include "app/Language.h"

#include <array>

namespace game {

namespace {

// A row's place must be its number minus one, since projectNumbered indexes by place and does not
// look at the number field. The innermost braces are the finished look: icon file, stops
// animation, moves, target point, raise. Project 7 thus has no target point but a raise of 40, and
// project 5 has no icon file and keeps its picture.
const std::array<Project, kProjectCount>& table() {
    static const std::array<Project, kProjectCount> projects{{
        {1,
         "Exp_1",
         2,
         N_("Make a cute photo frame\nfrom a jar cap"),
         &isExp1Completed,
         &_sprt_Exp1,
         true,
         "frameIcon",
         {"LS_Sticker_Panda_.png", true, true, {1187, 546}, 0}},
        {2,
         "Exp_2_1",
         3,
         N_("Make a focus light from\na used potato chips tube"),
         &isExp2_1Completed,
         &_sprt_Exp2_1,
         false,
         "focusLightIcon",
         {"LS_Potato_Red2.png", true, true, {2471, 504}, 0}},
        {3,
         "Exp_2_2",
         3,
         N_("Make a table lamp from\na used potato chips tube"),
         &isExp2_2Completed,
         &_sprt_Exp2_2,
         false,
         "tableLampIcon",
         {"LS_Potato_Yellow.png", true, true, {2448, 448}, 0}},
        {4,
         "Exp_3",
         1,
         N_("Make a soccer ground\nfrom an empty pizza box"),
         &isExp3Completed,
         &_sprt_Exp3,
         false,
         "soccerIcon",
         {"LS_Maze-Box.png", false, false, {}, 0}},
        {5,
         "Exp_4",
         3,
         N_("Recycle old broken\ncrayons"),
         &isExp4Completed,
         &_sprt_Exp4,
         false,
         "crayonsIcon",
         {nullptr, false, false, {}, 0}},
        {6,
         "Exp_5",
         1,
         N_("Make a piggy bank from\nan empty plastic bottle"),
         &isExp5Completed,
         &_sprt_Exp5,
         false,
         "piggyBankIcon",
         {"LS_Piggy-Bank.png", true, false, {}, 0}},
        {7,
         "Exp_6",
         2,
         N_("Make a showpiece from\nan empty tissue paper tube"),
         &isExp6Completed,
         &_sprt_Exp6,
         false,
         "showpieceIcon",
         {"LS_Bundle.png", true, false, {}, 40}},
        {8,
         "Exp_7",
         1,
         N_("Make a ball launcher\nfrom a disposable glass"),
         &isExp7Completed,
         &_sprt_Exp7,
         false,
         "launcherIcon",
         {"LS_Ball_Glass.png", true, false, {}, 0}},
        {9,
         "Exp_8",
         2,
         N_("Make a calm-down jar\nfrom an old glass jar"),
         &isExp8Completed,
         &_sprt_Exp8,
         false,
         "calmJarIcon",
         {"LS_Rounded_Bottle .png", true, false, {}, 0}},
        {10,
         "Exp_9",
         3,
         N_("Make paint stamps\nfrom used bottle caps"),
         &isExp9Completed,
         &_sprt_Exp9,
         false,
         "stampsIcon",
         {"LS_BDay_Card.png", false, false, {}, 0}},
    }};
    return projects;
}

} // namespace

const Project* projectNumbered(int number) {
    if (number < 1 || number > kProjectCount) return nullptr;
    return &table()[static_cast<size_t>(number - 1)];
}

std::string craftArtManifest(int number) {
    const Project* project = projectNumbered(number);
    if (!project) return {};
    const std::string activity = project->activityClass;
    // "Exp_2_1" has its first underscore at index 3, so "2_1" follows "exp". A name without an
    // underscore would be kept whole, since npos + 1 wraps to 0.
    return "exp" + activity.substr(activity.find('_') + 1);
}

std::vector<std::string> craftArtManifests(int number) {
    std::vector<std::string> manifests{craftArtManifest(number)};
    if (manifests.front().empty()) return {};
    // Pictures a craft borrows from another craft's art.
    switch (number) {
    // The cases are project numbers, not the digits in the manifest names: 7 gives {"exp6",
    // "exp3", "exp4"}, its own manifest first, then those of projects 4 and 5.
    case 3:
        manifests.push_back(craftArtManifest(2));
        break;
    case 4:
        manifests.push_back(craftArtManifest(1));
        break;
    case 7:
        manifests.insert(manifests.end(), {craftArtManifest(4), craftArtManifest(5)});
        break;
    default:
        break;
    }
    return manifests;
}

void enterProject(int number) {
    const Project* project = projectNumbered(number);
    isSelectedLevel = project ? project->mapPage : 0;
    // For project 1 the last project entered stays as it was. A number without a project is still
    // recorded, with map page 0.
    if (!project || !project->recordsEntryAtExit) WhichLevelOpen = number;
    WhichTextOpen = number;
}

std::string beforePicture(int number) {
    return "Before_" + std::to_string(number) + ".png";
}

std::string afterPicture(int number) {
    return "After_" + std::to_string(number) + ".png";
}

} // namespace game
