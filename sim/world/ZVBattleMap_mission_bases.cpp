// Bases that only stand for a mission, and the removal of a building or an
// event object from the map.
#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVCollisionEventPk.h"
#include "sim/world/ZVMapRecords.h"

namespace {

constexpr int kItemKind = 2;        // building row column 10: an item object
constexpr int kMissionGateData2 = 1;
constexpr uint8_t kBaseGroundTile = 183;
constexpr int kTransporterKind = 4;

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
        // A guard it held dies, which may end the battle.
        if (IsFree())
            return;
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
    // A rider of a transporter stays in the game. An AI tank that the
    // building made or holds dies as it would by a shot (still bound, so a
    // producer's product dies as one), and the clients see it go.
    if (ZVTankShp* carried = b->m_pCarryTank) {
        const bool transporter = b->m_pBuilding && b->m_pBuilding->m_nKind == kTransporterKind;
        if (!transporter && carried->IsAI() && carried->IsLive() && m_pBattleFeild) {
            const int clientId = b->m_nClientObjId;
            DoDead(carried, nullptr, bt_infantry_death_none, nullptr);
            // The death may have ended the battle and freed the map with
            // this building.
            if (IsFree() || b->m_nClientObjId != clientId)
                return;
        }
        // Also a tank that lived on through its respawn roll.
        if (b->m_pCarryTank == carried && carried->GetBindBuilding() == b)
            carried->SetBindBuilding(nullptr);
    }
    // Cleared in place: the next walk over the pool disposes of it.
    *b = ZVBtObjectShp();
}

// Action 9 kind 11 {map id; 11; x; y; event kind}
void ZVBattleMap::RemoveEventObject(ZVEventObjectShp* e)
{
    if (!e)
        return;
    for (ZVEventObjectShp* listed : m_EventObjs) {
        if (listed != e)
            continue;
        const ZVCollisionEventPk record = ZVMakeCollisionEvent(GetMapId(), bce_event_removed, e->x, e->y, e->kind);
        AppendAction(battle_bullet_collision_event, &record, int(sizeof record));
        m_EventObjs.remove_obj(e);
        return;
    }
}
