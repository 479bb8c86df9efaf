#pragma once
// The process-wide game state shared by the screens and the activities. Nothing here is saved.

#include "engine/scene/Sprite.h"

#include <memory>
#include <string>

extern int isMusic;
extern int isVocal;
extern float Scale_XY;
extern bool isIphon5;
extern int isSelectedLevel;
extern int WhichTextOpen;
extern int WhichLevelOpen;

extern bool isExp1Completed;
extern bool isExp2_1Completed;
extern bool isExp2_2Completed;
extern bool isExp3Completed;
extern bool isExp4Completed;
extern bool isExp5Completed;
extern bool isExp6Completed;
extern bool isExp7Completed;
extern bool isExp8Completed;
extern bool isExp9Completed;

// Hand-over pictures kept by the scene factories.
extern std::shared_ptr<vt::Sprite> _sprt_Exp1;
extern std::shared_ptr<vt::Sprite> _sprt_Exp2_1;
extern std::shared_ptr<vt::Sprite> _sprt_Exp2_2;
extern std::shared_ptr<vt::Sprite> _sprt_Exp3;
extern std::shared_ptr<vt::Sprite> _sprt_Exp4;
extern std::shared_ptr<vt::Sprite> _sprt_Exp5;
extern std::shared_ptr<vt::Sprite> _sprt_Exp6;
extern std::shared_ptr<vt::Sprite> _sprt_Exp7;
extern std::shared_ptr<vt::Sprite> _sprt_Exp8;
extern std::shared_ptr<vt::Sprite> _sprt_Exp9;
extern std::shared_ptr<vt::Sprite> _sprt_LCS;
extern std::shared_ptr<vt::Sprite> _sprt_pass;

// Where the services bridge sends its host calls.
extern const char* const AppActivityClassName;

namespace game {

// Every variable back to its initial value (tests start each case from a fresh process state).
void resetGameState();
// The state as one JSON object for dumps: every variable by its name, pictures as file names or null.
std::string gameStateJson();

} // namespace game
