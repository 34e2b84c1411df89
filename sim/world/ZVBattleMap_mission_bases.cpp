// Bases that only stand for a mission, and the removal of a building from the
// map.
#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVMapRecords.h"

namespace {

constexpr int kItemKind = 2;        // building row column 10: an item object
constexpr int kMissionGateData2 = 1;
constexpr uint8_t kBaseGroundTile = 183;

bool IsMissionGatedRow(int id)
{
    return id == 53 || id == 54 || id == 410 || id == 428;
}

} // namespace

void ZVBattleMap::UpdateBuildingByPlayerMission(ZVUserTankShp* player)
{
    if (!player)
        return;
    const int mission = player->m_Missions[0].nMissionId;
    const bool mapsFirst = m_pMapInfo && !m_pMapInfo->m_vMissions.empty() && m_pMapInfo->m_vMissions[0] == mission;
    if (mission != 0 && !mapsFirst)
        return;
    for (auto it = m_Buildings.begin(); it != m_Buildings.end();) {
        ZVBtObjectShp* b = *it++;
        if (!b->m_pBuilding) {
            m_Buildings.remove_obj(b);
            continue;
        }
        if (b->m_pBuilding->m_nKind == kItemKind || b->data2 != kMissionGateData2 ||
            !IsMissionGatedRow(b->m_pBuilding->m_nId))
            continue;
        DoFreeBtObject(b);
    }
}

// Action 13 {int32 map id; int32 client object id; int32 building id; int32 1}
void ZVBattleMap::DoFreeBtObject(ZVBtObjectShp* b)
{
    if (!b)
        return;
    ZVBuildingDestroyPk record {GetMapId(), b->m_nClientObjId, b->m_pBuilding ? b->m_pBuilding->m_nId : 0, 1};
    AppendAction(battle_building_destroy, &record, sizeof(record));
    RemoveBtObject(b, true);
}

void ZVBattleMap::RemoveBtObject(ZVBtObjectShp* b, bool notify)
{
    if (!b)
        return;
    if (b->m_pBuilding && m_pBattleFeild) {
        for (int dy = 0; dy < b->GetHeight(); ++dy) {
            for (int dx = 0; dx < b->GetWidth(); ++dx) {
                if (GetMapTileId(b->x + dx, b->y + dy) == kBaseGroundTile)
                    SetMapTileIdToClient(b->x + dx, b->y + dy, 1, 0, notify, bt_damage_none);
            }
        }
    }
    if (ZVTankShp* carried = b->m_pCarryTank)
        carried->DoFree();
    // Cleared in place: the next walk over the pool disposes of it.
    *b = ZVBtObjectShp();
}
