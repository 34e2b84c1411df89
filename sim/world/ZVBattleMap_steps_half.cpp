/*
 * Runs the half-second step of a battle map: first the work of its buildings, then that of its
 * event objects. A building's row kind picks an entry of one table; kind 0 goes on to a second
 * table keyed by row id, reached only when the building's own timer is due. The work re-arms that
 * timer itself, so how often a building acts is decided where it acts. Strikes, damage and newly
 * placed tanks can free the map, which is why the step tests IsFree() after them and leaves at
 * once when it is set.
 */
#include "sim/world/ZVBattleMap_steps.h"

#include "data/BuildingTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/world/ZVMapRecords.h"

namespace {

using zvmapstep::AppendEvent;
using zvmapstep::IsSparedByHazard;

// Building kinds (row column 10) with work of their own every half second.
constexpr int kKindTimed = 0;
constexpr int kKindItemTurner = 2;
constexpr int kKindTransporter = 4;
constexpr int kKindChestProducer = 5;

// Timed buildings by row id.
constexpr int kStrikeBuilding = 56;
constexpr int kItemSpawner = 91;
constexpr int kStrikeUpgrade = 21;
constexpr int kStrikeWeapon = 33;
constexpr uint64_t kStrikeDelayMs = 20'000;
constexpr int kStrikeSpreadMs = 10'000;
// A producer makes one tank per life of its product; the product's death
// re-arms it sooner.
constexpr uint64_t kProducerDelayMs = 9'800'000;
constexpr uint64_t kItemSpawnerDelayMs = 30'000;
constexpr uint64_t kItemTurnMs = 4'000;

// Event objects of the half-second step.
constexpr int kDelayedBlastId = 105;
// Compared with the event's kind, whereas the delayed blast above is told by its id.
constexpr int kGroundFlameKind = 9;
constexpr uint8_t kBlastGroundTile = 104;
// Multiplied by the difficulty: 500, 1,000 or 1,500 for difficulty 1, 2 or 3.
constexpr int kBlastDamagePerLevel = 500;
constexpr int kInfantryFlameDamage = 10'000;
// The upper tile of a chest a producer pushes out.
constexpr uint8_t kChestTile = 46;

// The row an item-turning building takes next: two cycles of four.
int NextItemRow(int rowId)
{
    // From 209 a building goes to 211, 228, 230 and back to 209; from 210 to 229, 227, 231 and
    // back to 210. It never crosses from one cycle to the other.
    static constexpr int kCycle[][2] = {
        {209, 211}, {211, 228}, {228, 230}, {230, 209}, {210, 229}, {229, 227}, {227, 231}, {231, 210},
    };
    for (const auto& step : kCycle)
        if (step[0] == rowId)
            return step[1];
    // 0 tells ProcessProduceItemTach that the row is in neither cycle and the building stays as it
    // is.
    return 0;
}

// The window is half open: with lock 2 and relock 4 the building works at stage index 2 and 3, but
// no longer at 4. A 0 leaves that side without a limit.
bool IsUnlockedByStage(const ZVBattleMap& map, const ZVBtObjectShp& b)
{
    const uint8_t index = map.m_nActiveIdx;
    return (b.m_nLockActiveIdx == 0 || index >= b.m_nLockActiveIdx) &&
        (b.m_nReLockActiveIdx == 0 || index < b.m_nReLockActiveIdx);
}

// An air strike by the building's team god object at its centre cell.
void StrikeFromBuilding(ZVBattleMap& map, ZVBtObjectShp& b, uint64_t now)
{
    if (b.m_nTeam != 0 && b.m_pGodObj) {
        Table_Weapon* weapon = WeaponTableManager::GetInstance()->GetDataById(kStrikeWeapon);
        map.ProcessPlaneFight(b.m_pGodObj, weapon, b.GetCenterX(), b.GetCenterY(), 0, false);
    }
    // The wait is 20 s plus a random part of up to 10 s. It also starts anew when no strike was
    // made for want of a team or a god object.
    b.m_nTimer = now + kStrikeDelayMs + uint64_t(GetRandom(0, kStrikeSpreadMs));
}

// While a product is still carried the timer is left due, so the test repeats every half second
// and the next tank follows in the first step after m_pCarryTank is cleared.
void ProduceTank(ZVBattleMap& map, ZVBtObjectShp& b, uint64_t now)
{
    if (b.data1 < 1 || b.m_pCarryTank)
        return;
    if (Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(b.data1)) {
        zvmapstep::PlaceProducerTank(map, b, *row);
        // The building belongs to the map, so its timer must not be written once the map is free.
        if (map.IsFree())
            return;
    }
    // Reached also when the row is unknown or no tank could be made; a failed attempt waits the
    // full 9,800 s too.
    b.m_nTimer = now + kProducerDelayMs;
}

void SpawnItems(ZVBattleMap& map, ZVBtObjectShp& b, uint64_t now)
{
    // Re-armed before the tests below, so a footprint that still holds an item waits another 30 s
    // instead of being tried again half a second later. A single item on any of its cells holds
    // back the whole drop.
    b.m_nTimer = now + kItemSpawnerDelayMs;
    const int w = b.GetWidth();
    const int h = b.GetHeight();
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            if (map.GetCollisionTiled(ctt_item, b.x + col, b.y + row))
                return;
    ZVUserTankShp* first = map.GetBattleFeild()->GetPlayerTanks().front();
    if (first && first->m_pUser)
        map.DoItemDrop(b.data1, b.x, b.y, w, h, b.data3, b.data4, nullptr);
}

// Without the upgrade the timer stays due, so once it has run out the strike comes in the first
// step after the upgrade is there.
void StrikeWithUpgrade(ZVBattleMap& map, ZVBtObjectShp& b, uint64_t now)
{
    if (b.CheckBaseUpgrade(bt_BaseUpgradeInfo(kStrikeUpgrade)))
        StrikeFromBuilding(map, b, now);
}

using BuildingWork = void (*)(ZVBattleMap& map, ZVBtObjectShp& b, uint64_t now);

struct TimedBuilding {
    int rowId;
    BuildingWork work;
};

// The buildings of kind 0 whose timer does something, by row id.
constexpr TimedBuilding kTimedBuildings[] = {
    {410, StrikeWithUpgrade}, {53, StrikeWithUpgrade}, {428, StrikeWithUpgrade}, {kStrikeBuilding, StrikeFromBuilding},
    {87, ProduceTank},        {93, ProduceTank},       {95, ProduceTank},        {kItemSpawner, SpawnItems},
};

// A timer of 0 means switched off, not due at once. The row ids in the table are distinct, so the
// first match is the only one, and a row without an entry does nothing.
void ProcessTimedBuilding(ZVBattleMap& map, ZVBtObjectShp& b, uint64_t now)
{
    if (b.m_nTimer == 0 || now < b.m_nTimer || !IsUnlockedByStage(map, b))
        return;
    for (const TimedBuilding& entry : kTimedBuildings) {
        if (entry.rowId == b.m_pBuilding->m_nId) {
            entry.work(map, b, now);
            return;
        }
    }
}

// The item and chest members read the clock themselves, so their entries ignore the time they are
// handed.
struct KindWork {
    int kind;
    BuildingWork work;
};

// The half-second work by building kind (row column 10); other kinds rest.
constexpr KindWork kKindWork[] = {
    {kKindTimed, ProcessTimedBuilding},
    {kKindItemTurner, [](ZVBattleMap& map, ZVBtObjectShp& b, uint64_t) { map.ProcessProduceItemTach(&b); }},
    {kKindTransporter,
     [](ZVBattleMap& map, ZVBtObjectShp& b, uint64_t) {
         if (b.m_pWayPoints && !b.m_pWayPoints->empty())
             map.ProcessTransport(&b);
     }},
    {kKindChestProducer, [](ZVBattleMap& map, ZVBtObjectShp& b, uint64_t) { map.ProcessProduceChest(&b); }},
};

} // namespace

// Data1 names the tank row of ordinary products; data2 packs level x 100,000
// + sight x 1,000 + direction x 100 + AI mode (building 87 also reads it as a
// buff number); data3's last digit is the product's direction mode.
ZVAITankShp* zvmapstep::PlaceProducerTank(ZVBattleMap& map, ZVBtObjectShp& b, Table_TankData& row)
{
    ZVAITankShp* tank = map.GetAITanks().create_obj();
    if (!tank)
        return nullptr;
    ZVTankGameBase game {};
    game.nBattleId = map.GetBattleFeild()->CreateClientObjIdx();
    game.pTankData = &row;
    const int w = row.m_nWidth;
    const int h = row.m_nHeight;
    // An even size has no middle cell, so 1 is added back. With the centre at 10, width 3 gives 10
    // - 1 = 9 and covers 9 to 11; width 4 gives 10 - 2 + 1 = 9 and covers 9 to 12.
    game.x = int16_t(b.GetCenterX() - w / 2 + (w % 2 == 0 ? 1 : 0));
    game.y = int16_t(b.GetCenterY() - h / 2 + (h % 2 == 0 ? 1 : 0));
    if (b.m_pBuilding->m_nId == 87)
        game.addBuff(b.data2, 1);
    // For example, 345,203 unpacks to level 3, sight 45, direction 2 and AI mode 3.
    game.nLevel = int16_t(b.data2 / 100'000);
    const int sight = (b.data2 / 1'000) % 100;
    const int direct = (b.data2 / 100) % 10;
    game.nBodyDirect = direct;
    game.nWeaponDirect = direct;
    const auto mode = ZVAITankShp::AI_Mode(b.data2 % 100);
    tank->SetName("");
    tank->InitTank(&map, game, b.m_nTeam, mode, true, nullptr, tank_spwan_none);
    if (map.IsFree())
        return nullptr;
    // Placing resets the sight, so the packed one goes on after it.
    if (sight > 0)
        tank->SetSight(int16_t(sight));
    // The link goes both ways: FindTankByBinduilding finds the tank through its building, and
    // m_pCarryTank keeps ProduceTank from making a second one.
    tank->SetBindBuilding(&b);
    tank->m_nDirectMode = ZVAITankShp::AIDirect_Mode(b.data3 % 10);
    b.m_pCarryTank = tank;
    return tank;
}

// Does nothing without a battle, which lets SpawnItems and PlaceProducerTank use GetBattleFeild()
// without a null test.
void ZVBattleMap::ProcessEventsPer0p5s()
{
    if (!m_pBattleFeild)
        return;
    const uint64_t now = ZVGetTimeTick();

    // Rowless buildings go first: a walk nested in a building's work would
    // dispose of them under this walk's feet.
    GetBuildingCount();
    for (auto it = m_Buildings.begin(); it != m_Buildings.end();) {
        // The iterator moves on before the work, so this building can leave the list without
        // breaking the walk.
        ZVBtObjectShp* b = *it++;
        const Table_Building* row = b->m_pBuilding;
        if (!row) {
            m_Buildings.remove_obj(b);
            continue;
        }
        for (const KindWork& entry : kKindWork) {
            if (entry.kind == row->m_nKind) {
                entry.work(*this, *b, now);
                break;
            }
        }
        if (IsFree())
            return;
    }

    for (auto it = m_EventObjs.begin(); it != m_EventObjs.end();) {
        ZVEventObjectShp* event = *it++;
        const ZVPoint cell {event->x, event->y};
        if (event->id == kDelayedBlastId) {
            if (now < event->timer)
                continue;
            SetMapTileIdToClient(cell.x, cell.y, 1, kBlastGroundTile, true, bt_damage_none);
            // The collision layer is the quick test; the search for the tank runs only on a marked
            // cell. Team 0 with sameTeam false leaves out tanks of team 0 alone, and hidden tanks
            // are hit as well.
            if (GetCollisionTiled(ctt_tank, cell)) {
                ZVTankShp* tank = FindEnmyTankByCollision(cell, 0, true, false, false);
                if (tank && !IsSparedByHazard(*this, *tank)) {
                    AppendEvent(*this, ZVMakeCollisionEvent(GetMapId(), bce_explode, cell.x, cell.y));
                    DoAttack(zvmapstep::Difficulty(*this) * kBlastDamagePerLevel, *tank, nullptr, false,
                             bt_infantry_death_crushed);
                }
            }
            if (IsFree())
                return;
            DestroyGrid(10, cell, 2, nullptr, bt_damage_none);
            if (IsFree())
                return;
            // Removed last, after both IsFree() tests, because the event list must not be touched
            // once the map is free.
            m_EventObjs.remove_obj(event);
        } else if (event->kind == kGroundFlameKind) {
            if (GetCollisionTiled(ctt_tank, cell)) {
                // Value1 is the battle id of the flame's owner and value2 its damage. When the
                // owner can no longer be found the team falls back to 0, and the flame then burns
                // the owner's former side too.
                ZVTankShp* attacker = zvmapstep::FindTankByBattleId(*this, event->value1);
                const int team = attacker ? attacker->GetTeamId() : 0;
                ZVTankShp* victim = FindEnmyTankByCollision(cell, team, true, false, false);
                // Normal tanks take the stored damage in the owner's name; infantry takes a flat
                // 10,000 with no attacker. Other units are left alone.
                if (victim && victim->IsNormalTank()) {
                    DoAttackFixed(event->value2, *victim, attacker, bt_damage_burn, bt_infantry_death_1);
                    if (IsFree())
                        return;
                } else if (victim && victim->m_GameBase.isInfantry()) {
                    DoAttack(kInfantryFlameDamage, *victim, nullptr, false, bt_infantry_death_1);
                    if (IsFree())
                        return;
                }
            }
            // Tested after the burn, so the flame still hurts in the very step that removes it.
            if (now > event->timer) {
                AppendEvent(*this, ZVMakeCollisionEvent(GetMapId(), bce_ground_flame, cell.x, cell.y, 0));
                m_EventObjs.remove_obj(event);
            }
        }
    }
}

// Changes the building's row in place: its object id and team stay the same, and the clients are
// told the new row. A timer of 0 means it does not turn, and nothing here starts it.
void ZVBattleMap::ProcessProduceItemTach(ZVBtObjectShp* b)
{
    const uint64_t now = ZVGetTimeTick();
    if (!b || !b->m_pBuilding || b->m_nTimer == 0 || now < b->m_nTimer)
        return;
    const int next = NextItemRow(b->m_pBuilding->m_nId);
    Table_Building* row = next ? BuildingTableManager::GetInstance()->GetDataById(next) : nullptr;
    // Without the next row the building keeps its own rather than lose it.
    if (!row)
        return;
    // The building holds its own data1 and data2, so they must be taken over with the row or it
    // would go on with the old item's values.
    b->m_pBuilding = row;
    b->data1 = row->m_nData1;
    b->data2 = row->m_nData2;
    // int32 map id; int32 client object id; int32 new row id; int32 team; int32 0; int32 0
    const ZVBuildingOccupyPk pk {GetMapId(), b->m_nClientObjId, row->m_nId, b->m_nTeam, 0, 0};
    AppendAction(battle_building_occupy, &pk, int(sizeof pk));
    b->m_nTimer = now + kItemTurnMs;
}

// Puts a chest tile on the neighbouring cell once per period. Unlike the item turner it starts its
// own timer: the first call only arms it.
void ZVBattleMap::ProcessProduceChest(ZVBtObjectShp* b)
{
    if (!b || !b->m_pBuilding)
        return;
    const uint64_t now = ZVGetTimeTick();
    // A negative period counts as 0; cast to unsigned as it is, it would become an enormous
    // number.
    const uint64_t period = uint64_t(b->m_pBuilding->m_nData12 > 0 ? b->m_pBuilding->m_nData12 : 0);
    if (b->m_nTimer == 0) {
        b->m_nTimer = now + period;
        return;
    }
    if (now <= b->m_nTimer)
        return;
    // Re-armed before the target is looked at, so a blocked cell costs a whole period.
    b->m_nTimer = now + period;
    // Direction 1 is up (y - 1), 2 right, 3 down, 4 left; entry 0 only fills the index. A building
    // at (5, 5) with direction 2 pushes to (6, 5).
    static constexpr int kStep[5][2] = {{0, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const int direct = b->m_pBuilding->m_nData11;
    if (direct < 1 || direct > 4)
        return;
    const ZVPoint target {b->x + kStep[direct][0], b->y + kStep[direct][1]};
    if (GetMapTileId2(target) != 0 || zv_grd_is_block_push_roll(GetMapTileId(target)) ||
        GetCollisionTiled(ctt_tank, target) || GetCollisionTiled(ctt_item, target))
        return;
    SetMapTileId2(target.x, target.y, kChestTile);
    if (GetCollisionTiled(ctt_building, target)) {
        if (ZVBtObjectShp* touched = FindBuildingByCollisionGrid(target))
            TrrigleTouch(touched);
        // The touch can free the map, and the lift event is then not sent.
        if (IsFree())
            return;
    }
    AppendEvent(*this, ZVMakeCollisionEvent(GetMapId(), bce_tile_lift, b->x, b->y, target.x, target.y, kChestTile));
}
