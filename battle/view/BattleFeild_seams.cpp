/*
 * Logs each battlefield call through ZVSeamCall and makes just the changes later lookups depend
 * on. Destroyed tanks, buildings and items leave their lists, while occupied or moved buildings
 * get new field values. An id that is not found changes nothing, and collision events, tank
 * explosions and flames are only logged.
 */
#include "battle/view/BattleFeild.h"

#include "data/TankDataTableManager.h"
#include "player/PlayerDataBase.h"
#include "foundation/zv_seam_log.h"
#include "sim/host/ZVPlayerTankBasePk.h"
#include "sim/world/ZVBulletBase.h"
#include "sim/world/ZVCollisionEventPk.h"
#include "sim/world/ZVMapRecords.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/bullet/zvBullet.h"
#include "sprites/tank/BattleTank.h"

#include <algorithm>

// Stand-ins of the battlefield view's operations whose real bodies come
// with the movement, destruction and collision code. Each notes its call;
// the building ones also keep the lattice map's lists and cells as the host
// reports them, so that the records after them find their objects.

namespace {

// Detaches the view before erasing the entry, because the list may hold the last reference to it.
// False means the view was not in this list.
template <class T>
bool Drop(std::vector<zvengine::RefPtr<T>>& list, T* view)
{
    auto it = std::find_if(list.begin(), list.end(), [view](const auto& p) { return p.get() == view; });
    if (it == list.end())
        return false;
    view->removeFromParent();
    list.erase(it);
    return true;
}

} // namespace

void BattleFeild::destroy_tank(int battleId, int x, int y, bt_tank_destroy_type kind, bool quiet,
                               bt_infantry_deathtype death)
{
    ZVSeamCall("BattleFeild::destroy_tank %d %d %d %d %d %d", battleId, x, y, int(kind), int(quiet), int(death));
    BattleTank* tank = latticeMap.find_tank(battleId);
    if (!tank)
        return;
    // Reset first, while the list still holds the tank, so the pointer stays valid for the drop.
    if (tank == pControlTank.get())
        pControlTank.reset();
    Drop(latticeMap.vecTanks, tank);
}

void BattleFeild::DoCollisionEvent(ZVCollisionEventPk& rec)
{
    ZVSeamCall("BattleFeild::DoCollisionEvent %d %d", rec.nMapId, rec.nKind);
}

void BattleFeild::DoTankExprode(int battleId) { ZVSeamCall("BattleFeild::DoTankExprode %d", battleId); }

void BattleFeild::DoBuildingDestroy(ZVBuildingDestroyPk& rec)
{
    ZVSeamCall("BattleFeild::DoBuildingDestroy %d %d", rec.nClientObjId, rec.nFreed);
    // The lookup does not tell which list the object is in, so buildings are tried first and items
    // after.
    if (ZVBtObject* b = latticeMap.find_bt_object(rec.nClientObjId))
        if (!Drop(latticeMap.vecBuildings, b))
            Drop(latticeMap.vecItems, b);
}

void BattleFeild::DoBuildingOccupy(ZVBuildingOccupyPk& rec)
{
    ZVSeamCall("BattleFeild::DoBuildingOccupy %d %d %d", rec.nClientObjId, rec.nBuildingId, rec.nTeam);
    if (ZVBtObject* b = latticeMap.find_bt_object(rec.nClientObjId))
        b->nTeam = rec.nTeam;
}

void BattleFeild::DoBuildingMove(ZVBuildingMovePk& rec)
{
    ZVSeamCall("BattleFeild::DoBuildingMove %d %d %d", rec.nClientObjId, rec.x, rec.y);
    // Updates the stored cell only; the node is not moved on screen here.
    if (ZVBtObject* b = latticeMap.find_bt_object(rec.nClientObjId)) {
        b->nCellX = rec.x;
        b->nCellY = rec.y;
    }
}

void BattleFeild::create_flame(int x, int y) { ZVSeamCall("BattleFeild::create_flame %d %d", x, y); }

