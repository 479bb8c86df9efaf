#pragma once
// The values in which the activities' shared skeleton differs from one project to the next.

#include "app/Layout.h"
#include "engine/core/Geometry.h"
#include <array>

struct ActivitySettings {
    // Project number (1-10); everything else the skeleton needs of the project is in its table.
    int project = 0;

    // z of the dimmer and the pause-menu buttons, and of the finale burst.
    int menuZ = 100000;
    int finaleZ = 1783793664;

    // The wide layout: the layer moved right by `wideShift` design units and squeezed across.
    bool wideLayout = true;
    float wideShift = game::kWideShift;
    bool widenDrawSurface = true;
    // Pause-menu button column and the heights it opens to.
    float menuX = -82;
    std::array<float, 3> menuOpenY{660, 560, 460};

    // Some activities switch their back key together with the global input switch.
    bool inputSwitchesKeys = false;
    // Whether the pause menu's re-enable after its slide goes through Touch_Enable (keys included)
    // or switches the dispatch only.
    bool menuGateUsesTouchEnable = true;
};
