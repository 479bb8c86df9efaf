/*
 * Ties project numbers to the functions that build their scenes. One call to registerAll installs
 * a fallback and then ten numbered entries, each a small function without captures that passes the
 * picture on to a craft's createScene.
 */
#include "crafts/CraftRegistry.h"

#include "activity/IntroOnlyActivity.h"
#include "app/ActivityRegistry.h"
#include "crafts/Exp_1.h"
#include "crafts/Exp_2_1.h"
#include "crafts/Exp_2_2.h"
#include "crafts/Exp_3.h"
#include "crafts/Exp_4.h"
#include "crafts/Exp_5.h"
#include "crafts/Exp_6.h"
#include "crafts/Exp_7.h"
#include "crafts/Exp_8.h"
#include "crafts/Exp_9.h"

namespace crafts {

void registerAll() {
    // The fallback also receives the project number, because one class serves whichever project it
    // is asked for.
    game::registerFallbackActivity(
        [](int project, vt::Sprite* picture) { return IntroOnlyActivity::createScene(project, picture); });
    game::registerActivity(1, [](vt::Sprite* picture) { return Exp_1::createScene(picture); });
    // Projects 2 and 3 are the two halves Exp_2_1 and Exp_2_2, so from 3 on the number runs one
    // ahead of the class name: 4 is Exp_3 and 10 is Exp_9.
    game::registerActivity(2, [](vt::Sprite* picture) { return Exp_2_1::createScene(picture); });
    game::registerActivity(3, [](vt::Sprite* picture) { return Exp_2_2::createScene(picture); });
    game::registerActivity(4, [](vt::Sprite* picture) { return Exp_3::createScene(picture); });
    game::registerActivity(5, [](vt::Sprite* picture) { return Exp_4::createScene(picture); });
    game::registerActivity(6, [](vt::Sprite* picture) { return Exp_5::createScene(picture); });
    game::registerActivity(7, [](vt::Sprite* picture) { return Exp_6::createScene(picture); });
    game::registerActivity(8, [](vt::Sprite* picture) { return Exp_7::createScene(picture); });
    game::registerActivity(9, [](vt::Sprite* picture) { return Exp_8::createScene(picture); });
    game::registerActivity(10, [](vt::Sprite* picture) { return Exp_9::createScene(picture); });
}

} // namespace crafts
