#include "crafts/CraftRegistry.h"

#include "activity/IntroOnlyActivity.h"
#include "app/ActivityRegistry.h"
#include "crafts/Exp_1.h"
#include "crafts/Exp_6.h"

namespace crafts {

void registerAll() {
    game::registerFallbackActivity(
        [](int project, vt::Sprite* picture) { return IntroOnlyActivity::createScene(project, picture); });
    game::registerActivity(1, [](vt::Sprite* picture) { return Exp_1::createScene(picture); });
    game::registerActivity(7, [](vt::Sprite* picture) { return Exp_6::createScene(picture); });
}

} // namespace crafts
