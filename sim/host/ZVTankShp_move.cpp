/*
 * Moves a tank over the grid and plays out what the step causes. VectorMove tests the cells in
 * front, where it may push a tile, ram or crush, and then fires move-triggered shots before SetPos
 * changes the position. SetPos leaves the old cells, moves the tank and its henchmen, and then
 * handles items, buildings and fire on the new cells. Teleports go through SetPos too, but skip
 * the tests in front. Many of these calls can kill the tank or free the map, so both are checked
 * again before the work goes on.
 */
#include "sim/host/ZVTankShp.h"

#include "data/BuildingTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/TerrainTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_geometry.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/ZVCollisionEventPk.h"

#include <cstdlib>

namespace {

// Used in two ways: as a map tile that stops AI tanks, and as the value reported through blockTile
// when another tank is in the way.
constexpr uint8_t kTileBlockAI = 183;  // stops AI tanks; also the marker of a tank in the way
constexpr uint8_t kTileAIPass = 103;   // never blocks an AI step
constexpr uint8_t kTileHigh1 = 84;     // passable for class 3 and 4 tanks
constexpr uint8_t kTileHigh2 = 104;
constexpr uint8_t kTileFire = 182;
constexpr int kSlowStepMs = 650;
constexpr int kCrushDamage = 500;
constexpr int kHostageBuffBase = 65;   // hostage row column 2 + 65 = buff 13..15
// Each attribute packs a chance and a weapon id into one number, which FireMoveTriggers takes
// apart.
constexpr int kMoveShotAttrs[] = {70, 73, 76};

void WriteBlock(unsigned char* blockTile, uint8_t tile)
{
    if (blockTile)
        *blockTile = tile;
}

// The blocking marker only goes in when nothing was written before.
void WriteBlockIfEmpty(unsigned char* blockTile, uint8_t tile)
{
    if (blockTile && *blockTile == 0)
        *blockTile = tile;
}

bool IsHardFeild(const ZVBattleFeildShp* feild)
{
    return feild->GetType() == BATTLEFEILD_TYPE_BATTLE && feild->GetLevelHard() == bt_map_levelhard_hell;
}

} // namespace

// Takes one step along one axis, with dx or dy being 1 or -1. False means the step was refused, or
// that the tank or map was lost before it could be made; tiles may already have been pushed or
// enemies hit by then. blockTile may be null and otherwise receives the tile that stopped the
// tank.
bool ZVTankShp::VectorMove(int dx, int dy, int& moveTime, bool touch, unsigned char* blockTile)
{
    ZVBattleMap* map = m_pBattleMap;
    ZVBattleFeildShp* feild = GetBattleFeild();
    const Table_TankData* row = m_GameBase.pTankData;
    if (!map || !feild || !row)
        return false;
    const uint64_t now = ZVGetTimeTick();
    // Set before the tests in front, so a refused step also renews the quiet time.
    m_nQuietTime = now + kQuietMs;

    // n is the length of the leading edge: the height for a sideways step, the width for a
    // vertical one. A step of (0, 0) ends here.
    int n = 0;
    if (dx != 0)
        n = GetHeight();
    else if (dy != 0)
        n = GetWidth();
    if (n == 0)
        return false;

    const bool infantry = m_GameBase.isInfantry();
    const bool unimped = IsUnimped();
    const bool ai = IsAI();
    const bool copter = IsCopter();
    const bool amphibious = row->m_nKind == 2;
    const bool passHigh = row->m_nAiClass == 3 || row->m_nAiClass == 4 || (ai && IsHardFeild(feild));
    const int x = m_GameBase.x;
    const int y = m_GameBase.y;

    // Gives the i-th cell just beyond the leading edge. A 2 by 2 tank at (10, 10) gets (12, 10)
    // and (12, 11) for dx = 1, and (10, 9) and (11, 9) for dy = -1.
    auto frontCell = [&](int i) {
        return ZVPoint {x + dx + (dx > 0 ? GetWidth() - 1 : 0) + i * std::abs(dy),
                        y + dy + (dy > 0 ? GetHeight() - 1 : 0) + i * std::abs(dx)};
    };

    for (int i = 0; i < n; ++i) {
        const ZVPoint cell = frontCell(i);
        const int e = cell.x;
        const int f = cell.y;
        const uint8_t g = map->GetMapTileId(e, f);
        const uint8_t u = map->GetMapTileId2(e, f);
        const bt_direction_type dir = zv_get_direct_by_move(x, y, e, f);
        const bool gBlock = zv_grd_is_block_move(g, dir, amphibious);
        const bool uBlock = zv_grd_is_block_move(u, dir, amphibious);

        // A pushable tile is handled here instead of by the AI blocking tests in the else branch;
        // the tank test further down still follows.
        if (!unimped && zv_grd_can_push(u) && !copter) {
            const int e2 = e + dx;
            const int f2 = f + dy;
            const uint8_t g2 = map->GetMapTileId(e2, f2);
            const uint8_t u2 = map->GetMapTileId2(e2, f2);
            // An AI tank does not push metal against anything, not even a passable tile; it
            // reports the metal as its obstacle.
            if ((g2 != 0 || u2 != 0) && zv_grd_is_metal(u) && ai) {
                WriteBlock(blockTile, u);
                return false;
            }
            // The tile is what moves here, not the tank, so the amphibious exception is switched
            // off. With no room behind it, the tile is set to 0 instead of being pushed.
            if (zv_grd_is_block_move(g2, dir, false) || zv_grd_is_block_move(u2, dir, false)) {
                map->SetMapTileIdToClient(e, f, 2, 0, true, bt_damage_none);
            } else if (!PushMove(u, e, f, e2, f2, GetMoveSpeed())) {
                return false;
            }
        } else {
            // Comes before the exceptions below, so among AI tanks only copters get past this
            // tile.
            if (g == kTileBlockAI && ai) {
                if (copter)
                    continue;
                WriteBlockIfEmpty(blockTile, kTileBlockAI);
                return false;
            }
            if (passHigh && (g == kTileHigh1 || g == kTileHigh2))
                continue;
            // Terrain refuses a step just for AI tanks and for tanks in kMoveStateAsAI. The
            // continues below are the exceptions that let such a tank pass a blocking cell.
            if ((ai || m_nMoveState == kMoveStateAsAI) && !unimped && (gBlock || uBlock)) {
                if (g == kTileAIPass)
                    continue;
                if (copter && zv_grd_is_copter_move(g) && zv_grd_is_copter_move(u))
                    continue;
                if (row->m_nAiClass == 2 || row->m_nKind == 2)
                    continue;
                // A building of kind 4 opens the cell even though its tile blocks.
                if (map->GetCollisionTiled(ctt_building, e, f)) {
                    const ZVBtObjectShp* b = map->FindBuildingByCollisionGrid(cell);
                    if (b && b->m_pBuilding && b->m_pBuilding->m_nKind == 4)
                        continue;
                }
                // The first layer is reported when it blocks, otherwise the second. With a null
                // blockTile the cell goes on to the tank test instead.
                if (blockTile) {
                    *blockTile = gBlock ? g : u;
                    return false;
                }
            }
        }

        if (copter || !map->GetCollisionTiled(ctt_tank, e, f))
            continue;
        // Infantry does not ram. RamAt gives false when the tank or map did not survive the hit,
        // and then nothing more may be touched.
        if (!infantry) {
            if (!RamAt(cell))
                return false;
        }
        if (!unimped) {
            // Looked up only after ramming, since the hit may have removed the tank that stood
            // here.
            ZVTankShp* other = map->FindTankByCollision(cell, true);
            if (other && !other->IsCopter()) {
                const bool crushable = !infantry && other->m_GameBase.isInfantry() && other->GetTeamId() != GetTeamId();
                // AI tanks crush all enemy infantry; for other tanks class 7 is left to the
                // hostage branch below.
                if (crushable && (ai || other->m_GameBase.pTankData->m_nAiClass != 7)) {
                    map->DoAttack(kCrushDamage, *other, this, false, bt_infantry_death_crushed);
                    if (map->IsFree() || !IsLive())
                        return false;
                    continue;
                }
                // Reached just by a non-AI tank facing class 7. The buff number is read before
                // DoDead, while the other tank's row is still at hand: body id -52 gives -52 + 65
                // = 13.
                if (crushable) {
                    // A player takes a hostage along instead of running it over.
                    const int hostageBuff = other->m_GameBase.pTankData->m_nBodyId + kHostageBuffBase;
                    map->DoDead(other, this, bt_infantry_death_none, nullptr);
                    if (map->IsFree() || !IsLive())
                        return false;
                    if (AddBuff(tank_buff_type(hostageBuff), 1))
                        UpdateBuffToClient();
                    continue;
                }
                if (ai) {
                    WriteBlockIfEmpty(blockTile, kTileBlockAI);
                    return false;
                }
            }
        }
    }

    // A second pass, so that no tile is rolled flat until the whole edge has been accepted.
    // Copters leave the ground as it is.
    if (!copter) {
        for (int i = 0; i < n; ++i) {
            const ZVPoint cell = frontCell(i);
            if (zv_grd_can_rolling(map->GetMapTileId(cell.x, cell.y)))
                map->SetMapTileIdToClient(cell.x, cell.y, 1, 0, true, bt_damage_none);
        }
    }

    // Must come before SetPos: the shots start from the cell the tank is leaving.
    FireMoveTriggers(now);

    SetPos(x + dx, y + dy, moveTime, touch);
    // The step itself was made, so the result is true, but a lost tank or map must not reach the
    // buff code.
    if (map->IsFree() || !IsLive())
        return true;

    bool buffChanged = false;
    // Counts completed steps, not time: a value of 3 ends buffs 7 and 2 on the third step.
    if (m_GameBase.nBuffTimer27 > 0) {
        if (--m_GameBase.nBuffTimer27 <= 0) {
            // Both removals run before the test; inside the || the second would be skipped
            // whenever the first succeeded.
            const bool had7 = RemoveBuff(tank_buff_7);
            const bool had2 = RemoveBuff(tank_buff_2);
            if (had7 || had2) {
                UpdateSpeedToClient();
                buffChanged = true;
            }
            m_GameBase.nBuffTimer27 = 0;
        }
    }
    // Lost with the first completed step.
    if (RemoveBuff(tank_buff_8))
        buffChanged = true;
    if (buffChanged)
        UpdateBuffToClient();
    return true;
}

// Hits the enemy on one front cell. True means the step may go on, also when there was no damage
// or no enemy; false means the tank or map is gone. Map, field and row are not tested here because
// VectorMove has done so.
bool ZVTankShp::RamAt(const ZVPoint& cell)
{
    ZVBattleMap* map = m_pBattleMap;
    int damage = m_GameBase.pTankData->m_nPush;
    const Table_TankAttachment* attachment = m_GameBase.attachment.pRow;
    if (m_GameBase.HasLiveAttachment() && attachment->m_nKind == 3) {
        // Half the attachment's hp replaces the row's push value and is read before the cost is
        // taken. With 300 of 400 hp and a cost of 5 percent, the damage is 150 and the attachment
        // drops by 20 to 280.
        damage = GetAttchmentHp() / 2;
        if (attachment->m_nCostPercent > 0) {
            const int attachmentId = attachment->m_nId;
            const int cost = int(GetAttchmentMaxHp() * attachment->m_nCostPercent / 100.0);
            m_GameBase.nAttachmentHp -= cost;
            // Noted before ClearAttachment, which sets the hp to 0 and drops the row; the packet
            // then carries id 0 for a removed attachment.
            const bool removed = m_GameBase.nAttachmentHp <= 0;
            if (removed)
                ClearAttachment();
            ZVBattleFeildShp* feild = GetBattleFeild();
            // int32 battle id; int32 attachment id (0 = removed); int32 level;
            // int32 hp; int32 max hp
            if (ZuvaPacket* batch = feild->BeginAction(battle_tank_attachment, 20)) {
                batch->set_int(m_GameBase.nBattleId);
                batch->set_int(removed ? 0 : attachmentId);
                batch->set_int(m_GameBase.attachment.nLevel);
                batch->set_int(GetAttchmentHp());
                batch->set_int(GetAttchmentMaxHp());
            }
        }
    }
    if (damage <= 0)
        return true;
    ZVTankShp* enemy = map->FindEnmyTankByCollision(cell, GetTeamId(), true, false, false);
    if (!enemy)
        return true;
    // Sent before the attack, which may free the map whose id the event carries.
    const ZVCollisionEventPk pk = ZVMakeCollisionEvent(map->GetMapId(), bce_explode, cell.x, cell.y);
    GetBattleFeild()->AppendAction(battle_bullet_collision_event, &pk, int(sizeof pk));
    map->DoAttack(damage, *enemy, this, false, bt_infantry_death_crushed);
    return !map->IsFree() && IsLive();
}

// Resets the row together with the values that depend on it. Clients are not told here; RamAt
// sends the packet itself.
void ZVTankShp::ClearAttachment()
{
    m_GameBase.attachment.pRow = nullptr;
    m_GameBase.attachment.nLevel = 0;
    m_GameBase.attachment.attr.Clear();
    m_GameBase.nAttachmentHp = 0;
    m_GameBase.nAttachmentCharge = 0;
    m_GameBase.nAttachmentReadyTime = 0;
}

void ZVTankShp::FireMoveTriggers(uint64_t now)
{
    // The pause is tested only on entry, so several attributes can fire in one step. A shot then
    // blocks the following steps for 1000 ms.
    if (now <= m_nTriggerCoolTime)
        return;
    for (int kind : kMoveShotAttrs) {
        for (bool attachment : {false, true}) {
            // A value of 25007 means weapon 7 on rolls below 25. Below 1000 the chance part is 0,
            // so it cannot fire.
            const int v = uint16_t(m_GameBase.GetAttribute(kind, attachment));
            if (v == 0 || GetRandom(0, 100) >= v / 1000)
                continue;
            m_nTriggerCoolTime = now + 1000;
            Table_Weapon* weapon = WeaponTableManager::GetInstance()->GetDataById(v % 1000);
            m_pBattleMap->CreateBullet(weapon, this, false, m_GameBase.x, m_GameBase.y,
                                       bt_direction_type(GetRandom(1, 4)), false, 0, 0, 0, 0);
        }
    }
}

// Puts the tank on a cell and runs the effects of leaving and arriving. With touch false,
// buildings, items and slow ground are skipped, but fire still burns. moveTime is changed only
// when slow ground is found.
void ZVTankShp::SetPos(int x, int y, int& moveTime, bool touch)
{
    ZVBattleMap* map = m_pBattleMap;
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!map || !feild)
        return;
    map->ClampGrdAmbit(x, y);
    // The old footprint is cleared while m_GameBase still holds the old cell. The new one is set
    // at the very end, so a tank that dies on the way leaves no mark.
    MarkFootprint(false);

    const bool infantry = m_GameBase.isInfantry();
    const int w = GetWidth();
    const int h = GetHeight();
    if (touch && !infantry) {
        for (int row = 0; row < h; ++row) {
            for (int col = 0; col < w; ++col) {
                const int cx = m_GameBase.x + col;
                const int cy = m_GameBase.y + row;
                if (!map->GetCollisionTiled(ctt_building, cx, cy))
                    continue;
                // Releases use the old cells, so they have to run before the position changes.
                map->CheckTrrigleRelease(cx, cy, this);
                if (map->IsFree() || !IsLive())
                    return;
            }
        }
    }
    // Looks at the ground being left, not the ground ahead: one slow cell under the tank is enough
    // to set 650 ms.
    if (touch && IsNormalTank()) {
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                if (zv_grd_move_speeddown(map->GetMapTileId(m_GameBase.x + col, m_GameBase.y + row)))
                    moveTime = kSlowStepMs;
    }

    m_GameBase.x = int16_t(x);
    m_GameBase.y = int16_t(y);
    // Index and henchmen follow at once, so the touch handlers below find the whole group in its
    // new place.
    map->IndexTank(*this);
    HenchmanMove(x, y);

    if (touch && !infantry) {
        for (int row = 0; row < h; ++row) {
            for (int col = 0; col < w; ++col) {
                const int cx = x + col;
                const int cy = y + row;
                if (map->GetCollisionTiled(ctt_item, cx, cy))
                    map->CheckItemTouch(cx, cy, this);
                // Picking up an item can already end the tank or map, hence a check before the
                // building and another after it.
                if (map->IsFree() || !IsLive())
                    return;
                if (map->GetCollisionTiled(ctt_building, cx, cy))
                    map->CheckTrrigleTouch(cx, cy, this);
                if (map->IsFree() || !IsLive())
                    return;
            }
        }
    }

    // On hell difficulty in the battle type, team 2 takes no damage from burning ground.
    const bool spared = IsHardFeild(feild) && GetTeamId() == 2;
    if (!spared && IsNormalTank()) {
        for (int row = 0; row < h; ++row) {
            for (int col = 0; col < w; ++col) {
                const int cx = x + col;
                const int cy = y + row;
                if (map->GetMapTileId(cx, cy) != kTileFire)
                    continue;
                // int32 battle id; int32 event 6 (ground flame); int32 x; int32 y; int32 0
                if (ZuvaPacket* batch = feild->BeginAction(battle_tank_event, 20)) {
                    batch->set_int(m_GameBase.nBattleId);
                    batch->set_int(6);
                    batch->set_int(cx);
                    batch->set_int(cy);
                    batch->set_int(0);
                }
                // Each burning cell costs 2 percent of max hp: a 2 by 2 tank with 5000 max hp
                // loses up to 4 * 100 in one step. There is no attacker to name, so null is
                // passed.
                map->DoAttack(GetMaxHp() / 50, *this, nullptr, false, bt_infantry_death_1);
                if (map->IsFree() || !IsLive())
                    return;
            }
        }
    }
    MarkFootprint(true);
}

// Moves a tile one cell on the second layer and lets the buildings at both ends react. On false,
// VectorMove refuses the step.
bool ZVTankShp::PushMove(int tile, int fromX, int fromY, int toX, int toY, int speed)
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map || map->IsFree())
        return false;
    auto stillOn = [&] { return !map->IsFree() && IsLive(); };

    // The old cell is emptied before its building is released, and the new one filled before its
    // building is touched, so each handler sees the map as it then is.
    map->SetMapTileId2(fromX, fromY, 0);
    if (map->GetCollisionTiled(ctt_building, fromX, fromY)) {
        if (ZVBtObjectShp* b = map->GetBuildingByPosition(fromX, fromY))
            map->TriggleRelease(b);
        if (!stillOn())
            return false;
    }
    map->SetMapTileId2(toX, toY, uint8_t(tile));
    if (map->GetCollisionTiled(ctt_building, toX, toY)) {
        if (ZVBtObjectShp* b = map->GetBuildingByPosition(toX, toY))
            map->TrrigleTouch(b);
        if (!stillOn())
            return false;
    }
    const Table_Terrain* terrain = TerrainTableManager::GetInstance()->GetDataById(tile);
    if (!terrain)
        return false;
    // Done after both cells are up to date, because the pushed tile belongs to a power line.
    if (terrain->m_nPowerLine != 0) {
        map->ProcessTriggleMovePush();
        if (!stillOn())
            return false;
    }
    // The tile changes above use the plain setters; this event gives clients both cells and the
    // speed.
    const ZVCollisionEventPk pk = ZVMakeCollisionEvent(map->GetMapId(), bce_tile_push, fromX, fromY, toX, toY, speed);
    return map->GetBattleFeild()->AppendAction(battle_bullet_collision_event, &pk, int(sizeof pk));
}

// Moves a position back, against dir, to the first line that lets a bullet through. x and y name
// the leading edge: facing down with height 2, row 10 blocked and row 9 free, y becomes 9 - 2 + 1
// = 8. If the map edge comes first, they stay unchanged.
void ZVTankShp::SetPosRemedy(int& x, int& y, bt_direction_type dir)
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map || dir < bt_direction_up || dir > bt_direction_left)
        return;
    const int w = GetWidth();
    const int h = GetHeight();
    auto cellFits = [&](int cx, int cy) {
        // CheckGrdAmbit is true outside the map, so a line that sticks out never fits.
        return !map->CheckGrdAmbit(cx, cy) && !zv_grd_is_block_bullet(map->GetMapTileId(cx, cy), dir, false)
            && !zv_grd_is_block_bullet(map->GetMapTileId2(cx, cy), dir, false);
    };
    auto rowFits = [&](int r) {
        for (int c = x; c < x + w; ++c)
            if (!cellFits(c, r))
                return false;
        return true;
    };
    auto columnFits = [&](int c) {
        for (int r = y; r < y + h; ++r)
            if (!cellFits(c, r))
                return false;
        return true;
    };
    // Steps opposite to dir: down or right for up and left, up or left for the others.
    const int step = dir == bt_direction_up || dir == bt_direction_left ? 1 : -1;
    if (dir == bt_direction_up || dir == bt_direction_down) {
        for (int r = y; !map->CheckGrdAmbit(x, r); r += step) {
            if (rowFits(r)) {
                y = dir == bt_direction_up ? r : r - h + 1;
                return;
            }
        }
    } else {
        for (int c = x; !map->CheckGrdAmbit(c, y); c += step) {
            if (columnFits(c)) {
                x = dir == bt_direction_left ? c : c - w + 1;
                return;
            }
        }
    }
}

void ZVTankShp::SetFlashPos(int x, int y)
{
    FlashTo(x, y, 4);
}

void ZVTankShp::SetFlashFlashPos(int x, int y)
{
    FlashTo(x, y, 8);
}

// int32 battle id; int32 event (4 teleport, 8 double teleport); int32 x;
// int32 y; int32 body direction
void ZVTankShp::FlashTo(int x, int y, int event)
{
    // A tank tied to a host or a building cannot teleport on its own, and a dead one stays where
    // it is.
    if (!m_pBattleMap || GetHost() || GetBindBuilding() || !IsLive() || !GetBattleFeild())
        return;
    // SetPos needs a variable to write to; a teleport has no use for the time.
    int moveTime = 0;
    SetPos(x, y, moveTime, true);
    // Fetched again, because touching things at the new cell may have ended the battle or the
    // tank.
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!feild || !IsLive())
        return;
    if (ZuvaPacket* batch = feild->BeginAction(battle_tank_event, 20)) {
        batch->set_int(m_GameBase.nBattleId);
        batch->set_int(event);
        // The stored position is sent, since SetPos may have clamped x and y to the map.
        batch->set_int(m_GameBase.x);
        batch->set_int(m_GameBase.y);
        batch->set_int(m_GameBase.nBodyDirect);
    }
}

// Gives a direction of 1 or -1 per axis towards the aim cell, or false when already there. An axis
// without a difference is not written: from (10, 10) to (7, 10), dx becomes -1 and dy keeps the
// caller's value, so it should be set beforehand.
bool ZVTankShp::GetMoveVecByAimPos(int& dx, int& dy) const
{
    const int ddx = m_nAimX - m_GameBase.x;
    const int ddy = m_nAimY - m_GameBase.y;
    if (ddx == 0 && ddy == 0)
        return false;
    if (ddx != 0)
        dx = ddx > 0 ? 1 : -1;
    if (ddy != 0)
        dy = ddy > 0 ? 1 : -1;
    return true;
}
