/*
 * Makes each shot of the player's tank cost money and drives its automatic attack. The firing
 * methods ask CanAfford first, let the base class act, and charge m_nJunka only once the action
 * has happened; the training ground is never charged. ProcessAutoAtk makes one decision per step:
 * enemy tanks first, then buildings, then turning the weapon back to the body. Both searches walk
 * outwards from the tank's edges, and AttackOrTurn fires or turns on the direction they return.
 * m_nNextAutoAtkTime holds back the next step while the weapon turns.
 */
#include "sim/host/ZVUserTankShp.h"

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_geometry.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/zv_host_msg.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>

namespace {

constexpr int kNoMoneyReport = 326;
constexpr int kBeamWeaponKind = 40;
// For a tank of this kind the target search leaves out the direction opposite to the weapon.
constexpr int kBackwardOnlyKind = 4;
constexpr int kMaxLanes = 8;
// The building search looks up a building only on cells with this tile.
constexpr int kWreckTile = 183;
constexpr int kSeeHiddenClass = 5;
// Buildings that are worth a shot even behind a bullet-blocking tile.
constexpr int kWreckAlways[] = {410, 53, 428};

// The first weapon of the attachment's list that exists: the attachment's
// price per shot.
Table_Weapon* AttachmentPriceWeapon(const Table_TankAttachment& row)
{
    for (int i = 0; i < row.m_nWeaponCount && i < Table_TankAttachment::kMaxWeapons; ++i)
        if (row.m_pWeapons[i])
            return row.m_pWeapons[i];
    // With no weapon in the list there is no price, and the attachment works without a check or a
    // charge.
    return nullptr;
}

bool IsWreckAlways(int buildingId)
{
    return std::find(std::begin(kWreckAlways), std::end(kWreckAlways), buildingId) != std::end(kWreckAlways);
}

} // namespace

// An exact balance is enough: 50 money pays for a shot of 50. Without a mission any cost passes,
// but the callers skip the charge only on the training ground.
bool ZVUserTankShp::CanAfford(int cost) const
{
    return IsOnTrainingGround() || !HasMission() || cost <= m_nJunka;
}

bool ZVUserTankShp::DoFire(int slot, int value, unsigned char launch)
{
    if (!m_pBattleMap || !m_pBattleMap->GetMapInfo() || slot < 0 || slot >= ZVPlayerTankBasePk::kWeaponSlots)
        return false;
    Table_Weapon* weapon = GetWeapon(slot);
    if (!weapon)
        return false;
    if (!CanAfford(weapon->m_nShotCost)) {
        SendReport(kNoMoneyReport);
        return false;
    }
    // The base class may still refuse the shot, so the money is taken after it succeeds; a refused
    // shot costs nothing.
    if (!ZVTankShp::DoFire(slot, value, launch))
        return false;
    if (!IsOnTrainingGround())
        SetJunka(m_nJunka - weapon->m_nShotCost);
    return true;
}

bool ZVUserTankShp::CheckAttachmentAtt()
{
    if (!m_pBattleMap || !m_pBattleMap->GetMapInfo() || m_GameBase.attachment.IsFree()
        || m_GameBase.nAttachmentHp <= 0)
        return false;
    // The free check above must come first, because the row is dereferenced here.
    const Table_Weapon* price = AttachmentPriceWeapon(*m_GameBase.attachment.pRow);
    if (price && !CanAfford(price->m_nShotCost))
        return false;
    const bool acted = ZVTankShp::CheckAttachmentAtt();
    if (acted && price && !IsOnTrainingGround())
        SetJunka(m_nJunka - price->m_nShotCost);
    return acted;
}

bool ZVUserTankShp::CheckProcessAttachmentPssCost(Table_Weapon* weapon)
{
    if (!m_pBattleMap || !m_pBattleMap->GetMapInfo() || !weapon)
        return false;
    return CanAfford(weapon->m_nShotCost);
}

// Does not look at the balance itself; CheckProcessAttachmentPssCost is the matching test.
void ZVUserTankShp::ProcessAttachmentPssCost(Table_Weapon* weapon)
{
    if (weapon && !IsOnTrainingGround())
        SetJunka(m_nJunka - weapon->m_nShotCost);
}

// Message 56 {int32 0 on, 1 off}
void ZVUserTankShp::SetAutoAtk()
{
    // Without a live tank and a usable first weapon the flag stays as it was and the client hears
    // nothing.
    if (!m_pUser || !IsLive() || !GetWeapon(0) || m_GameBase.pTankData->m_nWeaponPic == 0)
        return;
    m_bAutoAtk = 1;
    zvhostmsg::SendInts(m_pUser, zvhostmsg::kAutoAtk, {0});
}

void ZVUserTankShp::CancelAutoAtk()
{
    if (!m_pUser || !IsLive() || !GetWeapon(0) || m_GameBase.pTankData->m_nWeaponPic == 0)
        return;
    m_bAutoAtk = 0;
    zvhostmsg::SendInts(m_pUser, zvhostmsg::kAutoAtk, {1});
}

void ZVUserTankShp::ProcessAutoAtk()
{
    const uint64_t now = ZVGetTimeTick();
    if (now < m_nNextAutoAtkTime)
        return;
    ZVAutoAtkTargetInfoRet target;
    if (SelectTarget(target) && target.pTarget) {
        AttackOrTurn(target.direct);
        return;
    }
    const bt_direction_type building = WreckBuilding();
    if (building != bt_direction_none) {
        AttackOrTurn(building);
        return;
    }
    // The weapon keeps its direction for a number of steps without a target before it swings back;
    // each attack or turn refills this counter.
    if (m_nAutoAtkIdle > 0) {
        --m_nAutoAtkIdle;
        return;
    }
    const bt_direction_type body = bt_direction_type(m_GameBase.nBodyDirect);
    const bt_direction_type weapon = bt_direction_type(m_GameBase.nWeaponDirect);
    if (body == weapon || body == bt_direction_none)
        return;
    const int turns = zv_getdirectroun_forturnning(weapon, body);
    DoWeaponDirect(body);
    // Two turns at a direct speed of 100 delay the next step by 200 ticks. The clamp matters
    // because a negative product cast to unsigned would become a huge delay.
    m_nNextAutoAtkTime = now + uint64_t(std::max(turns * GetDirectSpeed(), 0));
}

void ZVUserTankShp::AttackOrTurn(bt_direction_type dir)
{
    const bt_direction_type weapon = bt_direction_type(m_GameBase.nWeaponDirect);
    // A shot needs the weapon to point the right way already. Otherwise this step only turns it,
    // and a later step searches again before firing, since the target may have moved.
    if (weapon == dir) {
        DoFire(0, 0, 0);
        DoFireCooding(0);
    } else {
        const int turns = zv_getdirectroun_forturnning(weapon, dir);
        DoWeaponDirect(dir);
        m_nNextAutoAtkTime = ZVGetTimeTick() + uint64_t(std::max(turns * GetDirectSpeed(), 0));
    }
    m_nAutoAtkIdle = kAutoAtkIdleSteps;
}

bool ZVUserTankShp::SelectTarget(ZVAutoAtkTargetInfoRet& ret)
{
    Table_Weapon* weapon = GetWeapon(0);
    if (!weapon)
        return false;
    // Such weapons never pick a tank here, so ProcessAutoAtk goes on to the buildings.
    if (weapon->m_nKind > 0 && weapon->m_nMoveKind == 0 && weapon->m_nDistance > 0)
        return false;
    const int range = GetShootDist(weapon, false);
    const int minimum = GetMinShootDist(weapon);
    int lanes;
    // The lanes are the parallel rows of cells searched in each direction. An explosion size of 3
    // on a tank 2 wide gives 2 lanes; a size below 2 also gives 2.
    if (weapon->m_nKind == kBeamWeaponKind)
        lanes = m_GameBase.GetSize(bt_direction_type(m_GameBase.nWeaponDirect));
    else if (weapon->m_nExplodeSize[0] >= 2)
        lanes = std::min<int>(weapon->m_nExplodeSize[0], GetWidth());
    else
        lanes = 2;
    const bool seeHidden = weapon->m_nWeaponClass == kSeeHiddenClass;
    ret.pTarget = CheckEnemyOnCross(ret.direct, lanes, range, minimum, weapon->m_nWallMode != 0, seeHidden, seeHidden);
    return ret.pTarget != nullptr;
}

// Searches one distance at a time in all open directions, so the nearest enemy wins whatever its
// direction. At equal distance up is tried first and left last. dir is written only when an enemy
// is found.
ZVTankShp* ZVUserTankShp::CheckEnemyOnCross(bt_direction_type& dir, int lanes, int range, int minimum, bool arcing,
                                            bool withHidden, bool friends)
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map || range < 1 || !m_GameBase.pTankData)
        return nullptr;
    lanes = std::clamp(lanes, 1, kMaxLanes);
    const int x = m_GameBase.x;
    const int y = m_GameBase.y;
    const int w = GetWidth();
    const int h = GetHeight();
    // Indexed by direction; entry 0 is not a direction to search.
    bool open[5] = {false, true, true, true, true};
    if (m_GameBase.pTankData->m_nKind == kBackwardOnlyKind)
        open[zv_get_opposite_direct(bt_direction_type(m_GameBase.nWeaponDirect))] = false;
    const int team = GetTeamId();
    for (int i = 0; i < range; ++i) {
        for (int d = bt_direction_up; d <= bt_direction_left; ++d) {
            if (!open[d])
                continue;
            for (int j = 0; j < lanes && open[d]; ++j) {
                ZVPoint cell;
                switch (d) {
                case bt_direction_up: cell = {x + j, y - i - 1}; break;
                case bt_direction_right: cell = {x + w + i, y + j}; break;
                case bt_direction_down: cell = {x + j, y + h + i}; break;
                default: cell = {x - i - 1, y + j}; break;
                }
                // A blocking cell closes the whole direction, including its remaining lanes, for
                // this and all greater distances. Lanes already checked at this distance have had
                // their chance.
                if (map->CheckGrdAmbit(cell.x, cell.y) || zv_grd_is_block_bullet(map->GetMapTileId(cell), d, arcing)
                    || zv_grd_is_block_bullet(map->GetMapTileId2(cell), d, arcing)) {
                    open[d] = false;
                    break;
                }
                // Tested after the blocking check, so a wall closer than the minimum still closes
                // the direction. With a minimum of 2 and a range of 5, enemies count at i = 2, 3
                // and 4.
                if (i < minimum)
                    continue;
                if (ZVTankShp* enemy = map->FindEnmyTankByPos(cell, team, withHidden, friends, false, true)) {
                    dir = bt_direction_type(d);
                    return enemy;
                }
            }
        }
    }
    return nullptr;
}

bt_direction_type ZVUserTankShp::WreckBuilding()
{
    Table_Weapon* weapon = GetWeapon(0);
    if (!weapon || weapon->m_nWallMode != 0)
        return bt_direction_none;
    const int range = GetShootDist(weapon, false);
    if (range <= 0)
        return bt_direction_none;
    bt_direction_type dir = bt_direction_none;
    return CheckEnemyBuilding(dir, range) ? dir : bt_direction_none;
}

// Follows two lanes per direction, nearest distance first. A dropped direction is finished, while
// a blocked one is still searched, but only for the always-wrecked buildings and those carrying a
// live enemy tank.
ZVBtObjectShp* ZVUserTankShp::CheckEnemyBuilding(bt_direction_type& dir, int range)
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map)
        return nullptr;
    const int x = m_GameBase.x;
    const int y = m_GameBase.y;
    const int w = GetWidth();
    const int h = GetHeight();
    const int team = GetTeamId();
    bool dropped[5] = {};
    bool blocked[5] = {};
    for (int i = 0; i < range; ++i) {
        // Metal takes effect only after the whole distance is done, so the second cell and the
        // upper tiles beside it are still examined.
        bool dropAfter[5] = {};
        for (int d = bt_direction_up; d <= bt_direction_left; ++d) {
            if (dropped[d])
                continue;
            ZVPoint lane[2];
            switch (d) {
            case bt_direction_up: lane[0] = {x, y - 1 - i}; lane[1] = {x + 1, y - 1 - i}; break;
            case bt_direction_right: lane[0] = {x + w + i, y}; lane[1] = {x + w + i, y + 1}; break;
            case bt_direction_down: lane[0] = {x, y + h + i}; lane[1] = {x + 1, y + h + i}; break;
            default: lane[0] = {x - 1 - i, y}; lane[1] = {x - 1 - i, y + 1}; break;
            }
            // Ground of both cells, then the upper tiles of both.
            for (int k = 0; k < 4; ++k) {
                const ZVPoint& cell = lane[k % 2];
                const uint8_t tile = k < 2 ? map->GetMapTileId(cell) : map->GetMapTileId2(cell);
                if (tile == 0)
                    continue;
                // A wreck tile under a power line is treated like ordinary ground by the tests
                // below.
                if (tile == kWreckTile && !map->GetCollisionTiled(ctt_power_line, cell)) {
                    ZVBtObjectShp* b = map->FindEnmyBuildingByCollisionGrid(cell, team, true, false);
                    if (!b || !b->m_pBuilding)
                        continue;
                    ZVTankShp* carried = b->m_pCarryTank;
                    const bool carriesEnemy =
                        carried && carried->IsLive() && carried->GetTeamId() != team && !carried->IsIgnored();
                    if (IsWreckAlways(b->m_pBuilding->m_nId) || !blocked[d] || carriesEnemy) {
                        dir = bt_direction_type(d);
                        return b;
                    }
                    // A building passed over here does not block or drop the direction itself.
                    continue;
                }
                if (zv_grd_is_metal(tile)) {
                    dropAfter[d] = true;
                    continue;
                }
                // Stays set for the rest of the search and already counts for the remaining tiles
                // at this distance.
                if (zv_grd_is_block_bullet(tile, d, false))
                    blocked[d] = true;
            }
        }
        for (int d = bt_direction_up; d <= bt_direction_left; ++d)
            dropped[d] = dropped[d] || dropAfter[d];
    }
    return nullptr;
}
