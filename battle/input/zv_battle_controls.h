#pragma once

#include "battle/input/ControlLayer.h"
#include "battle/scene/BattleFeildScene.h"

// Shows or hides the battle scene's touch controls; nothing without a scene.
inline void ZVShowBattleControls(bool visible)
{
    if (g_pBattleFeildScene && g_pBattleFeildScene->GetControlLayer())
        g_pBattleFeildScene->GetControlLayer()->setVisible(visible);
}
