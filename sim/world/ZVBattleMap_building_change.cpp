#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVCollisionEventPk.h"
#include "sim/world/ZVMapRecords.h"

// Buildings made and turned into other rows during a battle, dead houses
// leaving the pool, the turrets of a fallen base and the alarm of a base
// under attack.

namespace {

constexpr uint8_t kBuildingFloor = 183;
constexpr int kClassHouse = 1;
constexpr int kSolidKind = 1;
constexpr int kFootprintKinds[2] = {3, 4}; // clear their own tile, mark the building layer
constexpr int kAlarmAttribute = 64;

bool IsMainBase(int id)
{
    return id == 410 || id == 53 || id == 428;
}

} // namespace

ZVBtObjectShp* ZVBattleMap::CreateBuilding(int buildingId, int x, int y, int team, int data1, int data2, int data3,
                                           int data4)
{
    Table_Building* row = BuildingTableManager::GetInstance()->GetDataById(buildingId);
    if (!row || !m_pBattleFeild)
        return nullptr;
    ZVBtObjectShp* b = m_Buildings.create_obj();
    if (!b)
        return nullptr;
    b->m_pBuilding = row;
    b->m_nClientObjId = m_pBattleFeild->CreateClientObjIdx();
    b->m_nTeam = int8_t(team);
    b->x = x;
    b->y = y;
    b->data1 = data1;
    b->data2 = data2;
    b->data3 = data3;
    b->data4 = data4;
    b->m_nState = row->m_nMaxHp;
    b->InitBaseUpgrade();

    const bool clearsOwnTile = row->m_nKind == kFootprintKinds[0] || row->m_nKind == kFootprintKinds[1];
    for (int dy = 0; dy < row->m_nHeight; ++dy) {
        for (int dx = 0; dx < row->m_nWidth; ++dx) {
            const int cx = x + dx;
            const int cy = y + dy;
            if (!row->m_bCollision) {
                SetMapTileId(cx, cy, kBuildingFloor);
            } else if (row->m_nKind == kSolidKind) {
                SetMapTileId(cx, cy, 0);
                SetCollisionTiled(ctt_building, cx, cy, true);
            } else if (clearsOwnTile) {
                if (GetMapTileId(cx, cy) == row->m_nId)
                    SetMapTileId(cx, cy, 0);
                SetCollisionTiled(ctt_building, cx, cy, true);
            }
        }
    }
    ZVBuildingPk record;
    GetBuildingPk(*b, record);
    AppendAction(battle_building_create, &record, int(sizeof record));
    return b;
}

void ZVBattleMap::DoBuildingChange(ZVBtObjectShp* b, int buildingId)
{
    Table_Building* row = BuildingTableManager::GetInstance()->GetDataById(buildingId);
    if (!b || !row || !m_pBattleFeild)
        return;
    b->m_pBuilding = row;
    b->m_nState = row->m_nMaxHp;
    OnBuildingChangeEvent(b);
    if (IsFree() || b->m_pBuilding != row)
        return;
    const ZVBuildingOccupyPk record {GetMapId(), b->m_nClientObjId, buildingId, b->m_nTeam, 0, 0};
    AppendAction(battle_building_occupy, &record, int(sizeof record));
    if (!IsMainBase(buildingId)) {
        const ZVCollisionEventPk hp = ZVMakeCollisionEvent(GetMapId(), bce_building_hp, b->m_nClientObjId,
                                                           b->m_nState, buildingId, b->m_nTeam);
        AppendAction(battle_bullet_collision_event, &hp, int(sizeof hp));
    }
}

void ZVBattleMap::CheckRemoveHouse()
{
    for (auto it = m_Buildings.begin(); it != m_Buildings.end();) {
        ZVBtObjectShp* b = *it++;
        if (!b->m_pBuilding) {
            m_Buildings.remove_obj(b);
            continue;
        }
        if (b->m_pBuilding->m_nClass == kClassHouse && b->m_nState <= 0) {
            m_Buildings.remove_obj(b);
            return;
        }
    }
}

void ZVBtObjectShp::TheBaseClearAllTurret(ZVBattleMap* map)
{
    if (!map)
        return;
    for (int32_t& slot : m_nHenchmen) {
        const int id = slot;
        if (id <= 0)
            continue;
        slot = 0;
        if (ZVAITankShp* turret = map->FindTankById(id)) {
            map->DoDead(turret, nullptr, bt_infantry_death_none, nullptr);
            if (map->IsFree())
                return;
        }
    }
}

void ZVBattleMap::OnBaseUnderAttack(int team)
{
    if (!m_pBattleFeild)
        return;
    for (ZVAITankShp* tank : m_AITanks) {
        if (!tank->IsLive() || tank->GetTeamId() != team)
            continue;
        const int alarm = tank->m_GameBase.GetAttributeCom(kAlarmAttribute, 3);
        if (alarm <= 0 || tank->m_GameBase.isHaveBuff(tank_buff_2))
            continue;
        if (GetRandom(1, 100) < alarm && tank->AddBuff(tank_buff_2, 1))
            tank->UpdateBuffToClient();
    }
}
