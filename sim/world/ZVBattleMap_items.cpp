// Items taken by the tanks that enter them.
#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"
#include "data/TankDataTableManager.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/world/ZVMapRecords.h"

namespace {

constexpr int kItemKind = 2;

} // namespace

// Action 13 {int32 map id; int32 item client object id; int32 taker's battle id; int32 0}
void ZVBattleMap::CheckItemTouch(int x, int y, ZVTankShp* tank)
{
    if (!tank || !tank->m_GameBase.pTankData || !m_pBattleFeild)
        return;
    // Of the AI tanks only ordinary ones (tank kind 0) take items.
    if (tank->IsAI() && tank->m_GameBase.pTankData->m_nKind != 0)
        return;
    const ZVPoint cell {x, y};
    GetBuildingCount();
    for (auto it = m_Buildings.begin(); it != m_Buildings.end();) {
        ZVBtObjectShp* item = *it++;
        const Table_Building* row = item->m_pBuilding;
        if (!row || row->m_nKind != kItemKind || !CollisionToBuilding(cell, *item))
            continue;
        const bool taken = tank->ItemTouch(item);
        if (IsFree())
            return;
        if (taken && item->m_pBuilding == row) {
            const ZVBuildingDestroyPk record {GetMapId(), item->m_nClientObjId, tank->GetBattleId(), 0};
            AppendAction(battle_building_destroy, &record, int(sizeof record));
            for (int dy = 0; dy < row->m_nHeight; ++dy)
                for (int dx = 0; dx < row->m_nWidth; ++dx)
                    SetCollisionTiled(ctt_item, item->x + dx, item->y + dy, false);
            m_Buildings.remove_obj(item);
        }
        if (!tank->IsLive())
            return;
    }
}
