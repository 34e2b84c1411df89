/*
 * Creates buildings, turns them into other table rows, and keeps map tiles, collision marks and
 * clients in step. CreateBuilding fills a pooled object, has TheBaseAddTurret place a base's
 * turrets, then stamps the footprint and queues the create record. DoBuildingChange swaps the row
 * first, so that OnBuildingChangeEvent sees the new one when it repaints the waterworks' ranges. A
 * base keeps its turrets' battle ids in m_nHenchmen, which TheBaseAddTurret fills and
 * TheBaseClearAllTurret empties. Placing or killing a turret can end the battle, hence the
 * IsFree() tests that follow.
 */
#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVCollisionEventPk.h"
#include "sim/world/ZVMapRecords.h"

#include <algorithm>
#include <iterator>

// Buildings made and turned into other rows during a battle, the flood and
// drain of a changed waterworks, dead houses leaving the pool, the turrets
// of bases and the alarm of a base under attack.

namespace {

constexpr uint8_t kBuildingFloor = 183;
// The waterworks and the tiles their flood and drain change.
constexpr int kFloodRow = 411;
constexpr int kDrainRow = 412;
constexpr uint8_t kFloodWater = 71;
constexpr uint8_t kDrainedGround = 150;
// Barrier lines occupy the upper layer, so the flood puts its water on the ground layer under
// them.
constexpr uint8_t kLineV = 82, kLineH = 83;
// Each dry gate tile has a wet twin: the flood turns 76 into 163 and 77 into 164, and the drain
// turns them back.
constexpr uint8_t kGateOpen = 76, kGateShut = 77;
constexpr uint8_t kWetGateOpen = 163, kWetGateShut = 164;
constexpr int kClassHouse = 1;
constexpr int kSolidKind = 1;
constexpr int kFootprintKinds[2] = {3, 4}; // clear their own tile, mark the building layer
constexpr int kAlarmAttribute = 64;
// Main bases that stand with two turrets, and the turrets' tank rows.
constexpr int kTurretBases[2][2] = {{410, 645}, {428, 646}};
// Counted from the base's top-left cell: a base at (10, 20) gets its turrets at (10, 22) and (12,
// 20).
constexpr int kTurretOffsets[2][2] = {{0, 2}, {2, 0}};

bool IsMainBase(int id)
{
    return id == 410 || id == 53 || id == 428;
}

} // namespace

// Returns null for an unknown row, without a battlefield, when the pool gives no object, or when
// the battle ends while turrets are placed. In that last case no footprint is stamped and no
// create record is queued.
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
    // Hit points here, but InitBuildings reuses the same field as the path index of transporters.
    b->m_nState = row->m_nMaxHp;
    b->InitBaseUpgrade();
    for (const auto& [baseId, turretId] : kTurretBases) {
        if (row->m_nId != baseId)
            continue;
        for (const auto& [dx, dy] : kTurretOffsets) {
            b->TheBaseAddTurret(this, turretId, dx, dy, bt_direction_type(GetRandom(1, 4)), false);
            // Placing a turret may set off a trigger that ends the battle.
            if (IsFree())
                return nullptr;
        }
    }

    const bool clearsOwnTile = row->m_nKind == kFootprintKinds[0] || row->m_nKind == kFootprintKinds[1];
    for (int dy = 0; dy < row->m_nHeight; ++dy) {
        for (int dx = 0; dx < row->m_nWidth; ++dx) {
            const int cx = x + dx;
            const int cy = y + dy;
            // The footprint runs right and down from (x, y): a 2 by 3 building at (5, 7) covers x
            // 5 to 6 and y 7 to 9. Rows without collision lay floor and mark nothing. Colliding
            // rows of the solid kind empty the ground tile, while the footprint kinds empty it
            // only if it equals their own row id. Colliding rows of other kinds leave the cell
            // alone.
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

// The object keeps its client id, team and position; only the row and the hit points, refilled to
// the new row's maximum, are set here.
void ZVBattleMap::DoBuildingChange(ZVBtObjectShp* b, int buildingId)
{
    Table_Building* row = BuildingTableManager::GetInstance()->GetDataById(buildingId);
    if (!b || !row || !m_pBattleFeild)
        return;
    b->m_pBuilding = row;
    b->m_nState = row->m_nMaxHp;
    OnBuildingChangeEvent(b);
    // If the building already has another row by now, the records below would announce one it no
    // longer has.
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

void ZVBattleMap::OnBuildingChangeEvent(ZVBtObjectShp* b)
{
    if (!b || !b->m_pBuilding || !m_pBattleFeild || !m_pMapInfo)
        return;
    const int id = b->m_pBuilding->m_nId;
    if (id != kFloodRow && id != kDrainRow)
        return;
    // data1 of a waterworks is the id of the map ranges it controls; only the first n entries are
    // filled.
    PlRangeList* ranges[Table_MapInfo::kLookupLimit] = {};
    const int n = m_pMapInfo->GetRangesById(b->data1, ranges);
    for (int r = 0; r < n; ++r) {
        const PlRangeList& range = *ranges[r];
        for (int cy = range.y; cy < range.y + range.height; ++cy) {
            for (int cx = range.x; cx < range.x + range.width; ++cx) {
                // A range may reach past the map; its cells there are not ours.
                if (CheckGrdAmbit(cx, cy))
                    continue;
                const uint8_t ground = GetMapTileId(cx, cy);
                const uint8_t upper = GetMapTileId2(cx, cy);
                const bool floor = ground == kBuildingFloor || zv_grd_is_separate(ground);
                if (id == kFloodRow) {
                    if (!floor)
                        continue;
                    // An empty upper tile takes the water. A barrier line must stay on the upper
                    // layer, so there the ground is overwritten instead.
                    if (upper == 0)
                        SetMapTileId2(cx, cy, kFloodWater);
                    else if (upper == kLineV || upper == kLineH)
                        SetMapTileId(cx, cy, kFloodWater);
                    else if (upper == kGateOpen)
                        SetMapTileId2(cx, cy, kWetGateOpen);
                    else if (upper == kGateShut)
                        SetMapTileId2(cx, cy, kWetGateShut);
                } else if (floor || ground == 0) {
                    // Undoes the upper-layer part of the flood; other upper tiles, barrier lines
                    // included, stay as they are.
                    if (upper == kFloodWater)
                        SetMapTileId2(cx, cy, 0);
                    else if (upper == kWetGateOpen)
                        SetMapTileId2(cx, cy, kGateOpen);
                    else if (upper == kWetGateShut)
                        SetMapTileId2(cx, cy, kGateShut);
                } else if (zv_grd_is_water(ground)) {
                    // The flood does not save the ground it overwrites, so the old tile cannot be
                    // restored and water ground becomes tile 150.
                    SetMapTileId(cx, cy, kDrainedGround);
                }
            }
        }
    }
    // The clients make the same change from the event.
    const ZVCollisionEventPk record = ZVMakeCollisionEvent(
        GetMapId(), id == kFloodRow ? bce_waterworks_off : bce_waterworks_on, b->m_nClientObjId, b->data1, b->data2);
    AppendAction(battle_bullet_collision_event, &record, int(sizeof record));
}

void ZVBattleMap::CheckRemoveHouse()
{
    for (auto it = m_Buildings.begin(); it != m_Buildings.end();) {
        // The iterator moves on before b can be removed, so it does not stay on a removed object.
        ZVBtObjectShp* b = *it++;
        if (!b->m_pBuilding) {
            m_Buildings.remove_obj(b);
            continue;
        }
        // At most one dead house leaves per call; further ones wait for the next call. Objects
        // without a row do not end the walk.
        if (b->m_pBuilding->m_nClass == kClassHouse && b->m_nState <= 0) {
            m_Buildings.remove_obj(b);
            return;
        }
    }
}

void ZVBtObjectShp::TheBaseAddTurret(ZVBattleMap* map, int tankDataId, int dx, int dy, bt_direction_type dir,
                                     bool announce)
{
    if (!map || map->IsFree() || !m_pBuilding)
        return;
    // An id of zero or less marks a free slot. With all slots taken, no turret is created.
    int32_t* slot = std::find_if(std::begin(m_nHenchmen), std::end(m_nHenchmen), [](int32_t id) { return id <= 0; });
    if (slot == std::end(m_nHenchmen))
        return;
    ZVAITankShp* turret = map->GetAITanks().create_obj();
    if (!turret)
        return;
    ZVTankGameBase game {};
    game.nBattleId = map->GetBattleFeild()->CreateClientObjIdx();
    game.pTankData = TankDataTableManager::GetInstance()->GetDataById(tankDataId);
    game.x = int16_t(x + dx);
    game.y = int16_t(y + dy);
    game.nLevel = 0;
    game.nBodyDirect = dir;
    game.nWeaponDirect = dir;
    turret->m_nHenchOffsetX = int8_t(dx);
    turret->m_nHenchOffsetY = int8_t(dy);
    *slot = game.nBattleId;
    turret->SetName("");
    // Runs last, when the base's slot and the turret's offsets are already set, because it may set
    // off a trigger.
    turret->InitTank(map, game, m_nTeam, ZVAITankShp::AI_Mode_Inert, announce, nullptr, tank_spwan_none);
}

void ZVBtObjectShp::TheBaseClearAllTurret(ZVBattleMap* map)
{
    if (!map)
        return;
    for (int32_t& slot : m_nHenchmen) {
        const int id = slot;
        if (id <= 0)
            continue;
        // The slot is freed before DoDead, so the base no longer lists the turret while its death
        // is handled.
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
        // Tanks that already have the buff are passed over, so repeated attacks do not renew it.
        if (alarm <= 0 || tank->m_GameBase.isHaveBuff(tank_buff_2))
            continue;
        if (GetRandom(1, 100) < alarm && tank->AddBuff(tank_buff_2, 1))
            tank->UpdateBuffToClient();
    }
}
