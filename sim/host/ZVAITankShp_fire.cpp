/*
 * Picks weapons for an AI tank, fires them and works out the waits that follow. SelectSkill and
 * WreckBuilding only choose a slot and leave it in m_nWeaponSlot, which GetDoFireWaitTime reads,
 * while DoFire without arguments and SelectTailLockWeapon go through the slots and fire each
 * suitable one. Shots are made by ZVTankShp::DoFire, and since one may end the tank or the battle,
 * the firing loops test for that after each. OnCast and OnFire pass pauses and meter steps up to
 * the top unit.
 */
#include "sim/host/ZVAITankShp.h"

#include "data/BuildingTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_geometry.h"
#include "foundation/zv_random.h"
#include "sim/host/zv_ai_weapon_rules.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kFullStrength = 100;
constexpr int kFirstShotStep = 15; // ms of first-shot delay per point of hard level below 100
constexpr int kBaseFireWait = 100;
constexpr int kMaxFireWait = INT_MAX - kBaseFireWait;
constexpr uint8_t kMeterTop = 19;  // a training host's work meter rises by shots up to 20
constexpr int8_t kShotStartle = 15;
constexpr int kMaxTailTargets = 10;
constexpr uint8_t kBuildingFootprint = 183;
// Bases that are shot at even behind walls that stop bullets.
constexpr int kBaseIds[] = {410, 53, 428};

bool IsBaseId(int id)
{
    return std::find(std::begin(kBaseIds), std::end(kBaseIds), id) != std::end(kBaseIds);
}

} // namespace

// The lowest ready skill slot wins. On failure m_nWeaponSlot keeps its old value.
bool ZVAITankShp::SelectSkill()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        const Table_Weapon* weapon = SlotWeapon(slot);
        if (zvai::IsSkill(weapon) && weapon->m_nId != zvai::kNoBulletWeapon && IsSlotReady(slot)) {
            m_nWeaponSlot = slot;
            return true;
        }
    }
    return false;
}

// The second argument is ignored and the base class gets m_nFireDistHint instead. At hard level 40
// the first call pauses for 15 * (100 - 40) = 900 ms and returns false without a shot; from level
// 100 up the pause is 0. The flag is then cleared, so the next call fires.
bool ZVAITankShp::DoFire(int slot, int)
{
    m_bAimSettled = false;
    if (m_bFirstShotDelay) {
        // The first shot after placement is a pause that shrinks with the
        // hard level.
        SetActionDelayTim(kFirstShotStep * (kFullStrength - std::min(HardLevel(), kFullStrength)));
        m_bFirstShotDelay = false;
        return false;
    }
    return ZVTankShp::DoFire(slot, m_nFireDistHint, 0);
}

bool ZVAITankShp::DoFire()
{
    // The wait worked out afterwards is that of slot 0, whichever slots fire. The base class is
    // called directly below, so the first-shot pause does not apply here.
    m_nWeaponSlot = 0;
    bool fired = false;
    for (int slot = 0; slot < kSlots; ++slot) {
        const Table_Weapon* weapon = SlotWeapon(slot);
        if (!weapon || !IsSlotReady(slot) || zvai::IsSkill(weapon))
            continue;
        if (ZVTankShp::DoFire(slot, 0, 0))
            fired = true;
        if (!IsLive() || !m_pBattleMap || m_pBattleMap->IsFree())
            break;
    }
    return fired;
}

int ZVAITankShp::GetDoFireWaitTime()
{
    const Table_Weapon* weapon = SlotWeapon(m_nWeaponSlot);
    if (!weapon)
        return kBaseFireWait;
    if (weapon->m_nId == zvai::kNoBulletWeapon)
        return zvai::CastWait(weapon) + kBaseFireWait;
    // A wait of 700 gives 800. A negative one, or one so large that adding 100 would overflow an
    // int, falls back to 100 alone.
    const int wait = zvai::FireWait(weapon);
    return wait >= 0 && wait <= kMaxFireWait ? wait + kBaseFireWait : kBaseFireWait;
}

// A part's cast pauses and stops the unit it belongs to.
bool ZVAITankShp::OnCast(int slot)
{
    const Table_Weapon* weapon = SlotWeapon(slot);
    if (!weapon)
        return false;
    // The sum is taken in 64 bits and clamped below, so two long waits cannot overflow. A sum of 0
    // means there is no pause to make.
    const int64_t sum = int64_t(zvai::FireWait(weapon)) + zvai::CastWait(weapon);
    if (sum == 0)
        return false;
    ZVAITankShp* top = GetTopHostOfPart();
    // If the delay is refused, the unit is not stopped either.
    if (!top || !top->SetActionDelayTim(int(std::clamp<int64_t>(sum, 0, INT_MAX))))
        return false;
    top->StopMove(zv_ai_state_decide);
    return true;
}

void ZVAITankShp::OnFire()
{
    m_bAimSettled = false;
    // Each shot has an even chance of raising the meter by one, from 19 to 20 at the highest.
    if (ZVAITankShp* top = GetTopHostOfPart(); top && top->m_nStopWaits <= kMeterTop && GetRandom(0, 1))
        ++top->m_nStopWaits;
    // This only adds to a buff that is already there; infantry without it stays as it is.
    if (m_GameBase.isInfantry() && m_GameBase.isHaveBuff(tank_buff_11))
        m_GameBase.addBuff(tank_buff_11, kShotStartle);
}

bt_direction_type ZVAITankShp::WreckBuilding()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        Table_Weapon* weapon = SlotWeapon(slot);
        if (!weapon || zvai::IsArcing(weapon) || !zvai::AttacksBuildings(weapon) || !IsSlotNearReady(slot))
            continue;
        // Reach differs by weapon, so each slot makes its own search. The first slot that finds a
        // building settles both the slot and the direction.
        const int reach = GetShootDist(weapon, false);
        if (reach == 0)
            continue;
        bt_direction_type dir = bt_direction_none;
        if (CheckEnemyBuilding(dir, reach)) {
            m_nWeaponSlot = slot;
            return dir;
        }
    }
    return bt_direction_none;
}

// The nearest enemy building on the cross through the tank: two cells per
// side and step, outward. A metal tile ends the search on its side; a wall
// that stops bullets hides every building behind it but the bases.
ZVBtObjectShp* ZVAITankShp::CheckEnemyBuilding(bt_direction_type& dir, int range)
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map || !m_GameBase.pTankData)
        return nullptr;
    const int x = m_GameBase.x;
    const int y = m_GameBase.y;
    const int w = GetWidth();
    const int h = GetHeight();
    const int team = GetTeamId();
    bool metal[4] = {};
    bool bulletBlocked[4] = {};
    // All four sides are probed at one step before the next, so the first hit is the nearest, and
    // ties go to up, right, down, left in that order. For a 2 x 2 tank at (10, 10), step 0 probes
    // (10, 9) and (11, 9), then (12, 10) and (12, 11), then (10, 12) and (11, 12), then (9, 10)
    // and (9, 11).
    for (int s = 0; s < range; ++s) {
        const ZVPoint probes[4][2] = {
            {{x, y - 1 - s}, {x + 1, y - 1 - s}},
            {{x + w + s, y}, {x + w + s, y + 1}},
            {{x, y + h + s}, {x + 1, y + h + s}},
            {{x - 1 - s, y}, {x - 1 - s, y + 1}},
        };
        for (int side = 0; side < 4; ++side) {
            if (metal[side])
                continue;
            // The rows of probes must keep the order of bt_direction_type, or the direction
            // returned will not match the side.
            const bt_direction_type sideDir = bt_direction_type(side + 1);
            for (const ZVPoint& cell : probes[side]) {
                const uint8_t tiles[2] = {map->GetMapTileId(cell), map->GetMapTileId2(cell)};
                for (const uint8_t tile : tiles) {
                    if (tile == 0)
                        continue;
                    if (tile == kBuildingFootprint) {
                        // A cell with a power line is passed over even though its tile marks a
                        // building.
                        if (map->GetCollisionTiled(ctt_power_line, cell))
                            continue;
                        ZVBtObjectShp* building = map->FindEnmyBuildingByCollisionGrid(cell, team, true, false);
                        if (!building || !building->m_pBuilding)
                            continue;
                        // A live enemy riding on the building makes it a target even behind a wall
                        // that stops bullets, unless that rider is ignored.
                        ZVTankShp* rider = building->m_pCarryTank;
                        const bool armed =
                            rider && rider->IsLive() && rider->GetTeamId() != team && !rider->IsIgnored();
                        if (IsBaseId(building->m_pBuilding->m_nId) || !bulletBlocked[side] || armed) {
                            dir = sideDir;
                            return building;
                        }
                    } else if (zv_grd_is_metal(tile)) {
                        metal[side] = true;
                    } else if (zv_grd_is_block_bullet(tile, sideDir, false)) {
                        bulletBlocked[side] = true;
                    }
                }
            }
        }
    }
    return nullptr;
}

// Homing volleys at enemies around the tank, curving from the weapon's
// direction toward each.
bool ZVAITankShp::SelectTailLockWeapon()
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map || !m_GameBase.pTankData)
        return false;
    bool fired = false;
    for (int slot = 0; slot < kSlots; ++slot) {
        const Table_Weapon* weapon = SlotWeapon(slot);
        if (!weapon || !zvai::IsArcing(weapon) || !zvai::HasTailLock(weapon) || !IsSlotReady(slot) ||
            zvai::IsSkill(weapon))
            continue;
        ZVTankShp* enemies[kMaxTailTargets] = {};
        const ZVPoint centre {m_GameBase.GetCenterX(), m_GameBase.GetCenterY()};
        const int n = map->FindEnemyTankByRangeCenter(centre, GetTeamId(), weapon->m_nDistance, enemies,
                                                      kMaxTailTargets, nullptr, false);
        if (n <= 0)
            continue;
        // The count is cut to the array's size before the draw, so the index stays inside it.
        ZVTankShp* enemy = enemies[GetRandom(0, std::min(n, kMaxTailTargets) - 1)];
        const bt_direction_type weaponDir = bt_direction_type(m_GameBase.nWeaponDirect);
        const int ex = enemy->m_GameBase.x;
        const int ey = enemy->m_GameBase.y;
        const int x = m_GameBase.x;
        const int y = m_GameBase.y;
        const int turns = zv_getdirectroun_forturnning(weaponDir, zv_get_direct_by_move(x, y, ex, ey));
        // y grows downward, so counter-clockwise of right means a smaller y. An enemy straight
        // ahead meets none of these tests and counts as clockwise.
        const bool ccw = (weaponDir == bt_direction_up && ex < x) || (weaponDir == bt_direction_right && ey < y) ||
            (weaponDir == bt_direction_down && ex > x) || (weaponDir == bt_direction_left && ey > y);
        // The curve is packed into one byte: 0 for counter-clockwise or 100 for clockwise, ten per
        // turn, and 5. One turn clockwise gives 115, one counter-clockwise 15.
        const int side = ccw ? 0 : 100;
        if (ZVTankShp::DoFire(slot, 0, uint8_t(side + turns * 10 + 5)))
            fired = true;
        if (!IsLive() || map->IsFree())
            break;
    }
    return fired;
}
