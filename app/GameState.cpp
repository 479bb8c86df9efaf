/*
 * Defines the process-wide variables that screens and activities read and write directly, and two
 * walks over them: one puts them back to their start values, the other dumps them as JSON. Both
 * walks reach the completion flags and the pictures through the two pointer tables below, while
 * the plain settings are named one by one. The project table holds the addresses of the ten flags
 * and of the projects' pictures, so a reset shows there as well.
 */
#include "app/GameState.h"

#include "app/Language.h"
#include "app/Shelf.h"
#include "app/Voice.h"
#include "engine/automation/Json.h"

// These start values are written a second time in resetGameState, so a changed default has to
// change in both places. The volume setters take exactly 1 as switched on.
int isMusic = 1;
int isVocal = 1;
float Scale_XY = 1.0f;
bool isIphon5 = false;
int isSelectedLevel = 1;
int WhichTextOpen = 0;
int WhichLevelOpen = 0;

// The suffixes are not project numbers: 2_1 and 2_2 are projects 2 and 3, so isExp9Completed
// belongs to project 10.
bool isExp1Completed = false;
bool isExp2_1Completed = false;
bool isExp2_2Completed = false;
bool isExp3Completed = false;
bool isExp4Completed = false;
bool isExp5Completed = false;
bool isExp6Completed = false;
bool isExp7Completed = false;
bool isExp8Completed = false;
bool isExp9Completed = false;

std::shared_ptr<vt::Sprite> _sprt_Exp1;
std::shared_ptr<vt::Sprite> _sprt_Exp2_1;
std::shared_ptr<vt::Sprite> _sprt_Exp2_2;
std::shared_ptr<vt::Sprite> _sprt_Exp3;
std::shared_ptr<vt::Sprite> _sprt_Exp4;
std::shared_ptr<vt::Sprite> _sprt_Exp5;
std::shared_ptr<vt::Sprite> _sprt_Exp6;
std::shared_ptr<vt::Sprite> _sprt_Exp7;
std::shared_ptr<vt::Sprite> _sprt_Exp8;
std::shared_ptr<vt::Sprite> _sprt_Exp9;
std::shared_ptr<vt::Sprite> _sprt_LCS;
std::shared_ptr<vt::Sprite> _sprt_pass;

// The desktop host registers its methods under this name, as the Android host activity would be found.
const char* const AppActivityClassName = "org/vorlentide/craft/AppActivity";

namespace game {

namespace {

struct FlagEntry {
    const char* name;
    bool* flag;
};
// A flag missing from this table would be skipped by both the reset and the dump; the same holds
// for kPictures.
constexpr FlagEntry kCompletionFlags[] = {
    {"isExp1Completed", &isExp1Completed},     {"isExp2_1Completed", &isExp2_1Completed},
    {"isExp2_2Completed", &isExp2_2Completed}, {"isExp3Completed", &isExp3Completed},
    {"isExp4Completed", &isExp4Completed},     {"isExp5Completed", &isExp5Completed},
    {"isExp6Completed", &isExp6Completed},     {"isExp7Completed", &isExp7Completed},
    {"isExp8Completed", &isExp8Completed},     {"isExp9Completed", &isExp9Completed},
};

struct PictureEntry {
    const char* name;
    std::shared_ptr<vt::Sprite>* picture;
};
constexpr PictureEntry kPictures[] = {
    {"_sprt_Exp1", &_sprt_Exp1}, {"_sprt_Exp2_1", &_sprt_Exp2_1}, {"_sprt_Exp2_2", &_sprt_Exp2_2},
    {"_sprt_Exp3", &_sprt_Exp3}, {"_sprt_Exp4", &_sprt_Exp4},     {"_sprt_Exp5", &_sprt_Exp5},
    {"_sprt_Exp6", &_sprt_Exp6}, {"_sprt_Exp7", &_sprt_Exp7},     {"_sprt_Exp8", &_sprt_Exp8},
    {"_sprt_Exp9", &_sprt_Exp9}, {"_sprt_LCS", &_sprt_LCS},       {"_sprt_pass", &_sprt_pass},
};

} // namespace

void resetGameState() {
    resetVoice();
    resetLanguage();
    // Empties the shelf in memory and forgets its folder; the shelf file stays on disk.
    Shelf::instance().close();
    isMusic = 1;
    isVocal = 1;
    Scale_XY = 1.0f;
    isIphon5 = false;
    isSelectedLevel = 1;
    WhichTextOpen = 0;
    WhichLevelOpen = 0;
    for (const FlagEntry& f : kCompletionFlags)
        *f.flag = false;
    // Drops only the reference held here; a sprite that something else shares stays alive.
    for (const PictureEntry& p : kPictures)
        p.picture->reset();
}

std::string gameStateJson() {
    vt::JsonObject o;
    o.add("isMusic", isMusic)
        .add("isVocal", isVocal)
        .add("Scale_XY", vt::shortestDecimal(Scale_XY))
        .add("isIphon5", isIphon5);
    o.add("isSelectedLevel", isSelectedLevel).add("WhichTextOpen", WhichTextOpen);
    o.add("WhichLevelOpen", WhichLevelOpen);
    for (const FlagEntry& f : kCompletionFlags)
        o.add(f.name, *f.flag);
    for (const PictureEntry& p : kPictures) {
        // Pictures drawn at run time (the child's crayon drawing) have no file name.
        if (*p.picture)
            o.add(p.name, (*p.picture)->dumpFile());
        else
            o.addNull(p.name);
    }
    o.add("AppActivityClassName", AppActivityClassName);
    return o.str();
}

} // namespace game
