#include "tools/game/zv_desktop_shell.h"

#include "battle/scene/ZVBattleSceneLinks.h"
#include "data/TankDataTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/Director.h"
#include "engine/core/InstantActions.h"
#include "engine/core/Scene.h"
#include "engine/render/Animation.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "sprites/bullet/zvExplode.h"
#include "sprites/tank/zvTank.h"

#include <string>
#include <vector>

using namespace zvengine;

namespace zvgame {

Node* DesktopShell::CreateExplode(int kind, Vec2 position, float frameDelay, float startDelay, float scale, bool flag,
                                  int loops)
{
    zvExplode* explode = zvExplode::create();
    if (!explode || !explode->init_data(kind, position, frameDelay, startDelay, scale, flag, loops))
        return nullptr;
    return explode;
}

Node* DesktopShell::CreateDemoTank(const Table_TankData* row, int generation, bool flag)
{
    if (!row)
        return nullptr;
    zvTank* tank = zvTank::create();
    if (tank)
        // The tables are read-only after start-up; the view keeps its row.
        tank->init_data(const_cast<Table_TankData*>(row), generation, flag);
    return tank;
}

void DesktopShell::SetDirectType(Node* tank, int direction)
{
    if (auto* view = dynamic_cast<zvTank*>(tank))
        view->SetDirectType(bt_direction_type(direction));
}

void DesktopShell::PlayForManeuverDemo(Node* tank, float seconds, Vec2 to)
{
    if (auto* view = dynamic_cast<zvTank*>(tank))
        view->PlayForManeuverDemo(seconds, to);
}

Node* DesktopShell::CreateLoadingCurtain()
{
    return ZVCreateLoadingCurtain();
}

float DesktopShell::DoLoading(Node* curtain, int kind, float seconds)
{
    return ZVDoLoading(curtain, kind, seconds);
}

} // namespace zvgame
