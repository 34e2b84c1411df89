/*
 * Keeps the tanks attached to a host tank: creates them, places them as the host moves or turns,
 * finds them by type and kills them together. A henchman stores the offset it was created with,
 * and each placement is worked out afresh from the host's position, that offset and, unless the
 * host keeps offsets fixed, a direction. A slot pairs a pointer with a battle id, and both must
 * agree before the slot counts. MoveHenchmen and TurnHenchmen repeat the work for henchmen of
 * henchmen. Followers made by CreateFollower take no slot and are driven by their AI mode instead.
 */
#include "sim/host/ZVTankShp.h"

#include "data/TankDataTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_geometry.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVBattleMap.h"

namespace {

// Column 9 of the host's row: -1 keeps henchman offsets unrotated.
constexpr int kFixedPlacement = -1;
// Henchmen of henchmen follow too; a deeper chain can only be a loop.
constexpr int kMaxHenchmanDepth = 8;
constexpr uint64_t kFollowerProtectMs = 5000;

// The row must not be null; the host's row is tested before this is asked.
bool IsFixedPlacement(const Table_TankData* row)
{
    return row->m_nTurnTime == kFixedPlacement;
}

// A henchman standing in the middle of its host keeps its own weapon direction.
bool IsCenterHench(const ZVAITankShp& henchman, const ZVTankShp& host)
{
    // An offset names the top-left cell of a two-cell square, so + 1 reaches its middle: in a host
    // 4 cells wide, offset 1 gives 2 == 4 / 2.
    return henchman.m_nHenchOffsetX + 1 == host.GetWidth() / 2 && henchman.m_nHenchOffsetY + 1 == host.GetHeight() / 2;
}

// Declared early because HenchmanMove and HenchmanDirect come before the definitions, which need
// the class methods in between.
void MoveHenchmen(ZVTankShp& host, int x, int y, int depth);
void TurnHenchmen(ZVTankShp& host, bt_direction_type dir, int depth);

} // namespace

// A stored pointer alone proves nothing, since the object behind it may by now carry another
// battle id. The slot counts only while the object's id equals the one noted at creation; id 0
// marks an empty slot.
ZVTankShp* ZVTankShp::GetHenchman(int slot) const
{
    if (slot < 0 || slot >= kHenchmen)
        return nullptr;
    ZVTankShp* henchman = m_pHenchmen[slot];
    if (!henchman || henchman->m_GameBase.nBattleId != m_nHenchmanIds[slot] || m_nHenchmanIds[slot] == 0)
        return nullptr;
    return henchman;
}

void ZVTankShp::PruneHenchmen()
{
    for (int i = 0; i < kHenchmen; ++i) {
        // A filled slot that GetHenchman rejects is stale. Lowering the count once per cleared
        // pointer keeps it equal to the number of non-null slots, which the move and turn code
        // uses as an early exit.
        if (m_pHenchmen[i] && !GetHenchman(i)) {
            m_pHenchmen[i] = nullptr;
            m_nHenchmanIds[i] = 0;
            --m_nHenchmanCount;
        }
    }
}

// The checks that can fail come before the slot is filled, so a null result leaves no half-made
// henchman behind, though stale slots may have been freed. ox and oy are cells relative to a host
// facing up.
ZVAITankShp* ZVTankShp::CreateHenchman(int type, int ox, int oy, bt_direction_type dir, bool announce)
{
    ZVBattleMap* map = m_pBattleMap;
    ZVBattleFeildShp* feild = GetBattleFeild();
    const Table_TankData* hostRow = m_GameBase.pTankData;
    if (!hostRow || !map || !feild)
        return nullptr;
    // The search below looks only at pointers, so slots of tanks that are gone must be emptied
    // first to be used again.
    PruneHenchmen();
    int slot = 0;
    while (slot < kHenchmen && m_pHenchmen[slot])
        ++slot;
    if (slot == kHenchmen)
        return nullptr;
    Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(type);
    if (!row)
        return nullptr;

    // The size is needed before a tank object exists, so row and body direction go into a local
    // state that can answer GetWidth and GetHeight.
    ZVTankGameBase state {};
    state.pTankData = row;
    state.nBodyDirect = m_GameBase.nBodyDirect;
    int rx = ox;
    int ry = oy;
    if (IsFixedPlacement(hostRow)) {
        state.nWeaponDirect = bt_direction_up;
    } else {
        RotTransOffset(rx, ry, dir, state.GetWidth(), state.GetHeight());
        state.nWeaponDirect = dir;
    }
    // An escort stands whole on the map or is not made.
    const int x = m_GameBase.x + rx;
    const int y = m_GameBase.y + ry;
    if (!map->FitsOnMap(x, y, state.GetWidth(), state.GetHeight()))
        return nullptr;
    // Asked for after the map check, so that no earlier return has an object to give back.
    ZVAITankShp* henchman = map->GetAITanks().create_obj();
    if (!henchman)
        return nullptr;
    state.nBattleId = feild->CreateClientObjIdx();
    state.x = int16_t(x);
    state.y = int16_t(y);
    // The offsets are kept as passed in, not as rx and ry: each later placement rotates them from
    // scratch, and a stored rotated pair would be turned twice.
    henchman->m_nHenchOffsetX = int8_t(ox);
    henchman->m_nHenchOffsetY = int8_t(oy);
    henchman->m_nLockActiveIdx = uint8_t(GetLockActiveIdx());

    // GetHenchman compares this id with the henchman's own, so the slot and InitTank must be given
    // the same state.nBattleId.
    m_pHenchmen[slot] = henchman;
    m_nHenchmanIds[slot] = state.nBattleId;
    ++m_nHenchmanCount;
    // Known before the announcement, whose record names the host.
    henchman->SetHost(this);
    henchman->InitTank(map, state, GetTeamId(), ZVAITankShp::AI_Mode_Inert, announce, this, tank_spwan_none);
    henchman->m_GameBase.nHp = henchman->GetMaxHp();
    return henchman;
}

// Turns an offset for a host facing up into one for dir, then shifts it so that a w by h henchman
// is centred on the two-cell square. Host 4 by 4, offset (1, -1), facing right: ox = 4 + 1 - 2 = 3
// and oy = 1, so the square at the top edge now sits at the right edge. A 2 by 2 henchman then
// adds 0, a 4 by 4 one adds -1 on both axes.
void ZVTankShp::RotTransOffset(int& ox, int& oy, bt_direction_type dir, int w, int h) const
{
    if (!m_GameBase.pTankData)
        return;
    const int hostW = GetWidth();
    const int hostH = GetHeight();
    // Both results need the original pair; once ox is written, oy could no longer be computed from
    // it.
    const int x0 = ox;
    const int y0 = oy;
    switch (dir) {
    case bt_direction_right:
        ox = hostW - y0 - 2;
        oy = x0;
        break;
    case bt_direction_down:
        ox = hostW - x0 - 2;
        oy = hostH - y0 - 2;
        break;
    case bt_direction_left:
        ox = y0;
        oy = hostH - x0 - 2;
        break;
    // Up needs no rotation, and other values are treated like it; the size shift below still
    // applies.
    default:
        break;
    }
    ox += 1 - w / 2;
    oy += 1 - h / 2;
}

// SetPos calls this after storing the host's new cell, which the placement relies on.
void ZVTankShp::HenchmanMove(int x, int y)
{
    MoveHenchmen(*this, x, y, 0);
}

void ZVTankShp::HenchmanDirect(bt_direction_type dir)
{
    TurnHenchmen(*this, dir, 0);
}

// Writes live henchmen to out in slot order and returns how many, at most max. Entries past that
// count are left untouched.
int ZVTankShp::FindHechmanByType(int type, ZVTankShp** out, int max)
{
    int n = 0;
    for (int i = 0; i < kHenchmen && n < max; ++i) {
        ZVTankShp* henchman = GetHenchman(i);
        if (henchman && henchman->IsLive() && henchman->m_GameBase.pTankData->m_nId == type)
            out[n++] = henchman;
    }
    return n;
}

void ZVTankShp::ClearHenchman(ZVTankShp* henchman)
{
    // Empty slots hold null, so a null argument would match them and push the count below zero.
    if (!henchman)
        return;
    for (int i = 0; i < kHenchmen; ++i) {
        if (m_pHenchmen[i] == henchman) {
            m_pHenchmen[i] = nullptr;
            m_nHenchmanIds[i] = 0;
            --m_nHenchmanCount;
        }
    }
}

void ZVTankShp::ClearAllHenchmen(ZVTankShp* killer)
{
    ZVBattleMap* map = m_pBattleMap;
    if (!m_GameBase.pTankData || !map || map->IsFree())
        return;
    PruneHenchmen();
    for (int i = 0; i < kHenchmen; ++i) {
        ZVTankShp* henchman = m_pHenchmen[i];
        if (!henchman)
            continue;
        // A henchman that already died has nothing left to lose.
        if (henchman != this && henchman->IsLive()) {
            map->DoDead(henchman, killer, bt_infantry_death_none, nullptr);
            // A death can end the whole map, and after that neither the map nor the remaining
            // slots are touched.
            if (map->IsFree())
                return;
        }
        // Its own clean-up may already have freed the slot.
        if (m_pHenchmen[i] == henchman) {
            m_pHenchmen[i] = nullptr;
            m_nHenchmanIds[i] = 0;
            --m_nHenchmanCount;
        }
    }
}

// int32 host battle id; int32 event 7 (follower called); int32 host x;
// int32 host y; int32 host body direction
ZVAITankShp* ZVTankShp::CreateFollower(int type, unsigned long long durationMs)
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map)
        return nullptr;
    ZVAITankShp* follower =
        map->SpawnAITank(m_GameBase.x, m_GameBase.y, GetTeamId(), type, ZVAITankShp::AI_Mode_Follow, tank_spwan_none);
    if (!follower)
        return nullptr;
    const uint64_t now = ZVGetTimeTick();
    follower->SetHost(this);
    follower->SetAIMode(ZVAITankShp::AI_Mode_Follow);
    follower->m_nDirectMode = ZVAITankShp::AIDirect_Mode_Random;
    // A stop with a host only resets the movement state.
    follower->m_nAIState = ZVAITankShp::zv_ai_state_decide;
    // Both times start from one clock reading: with now = 100000 and a duration of 30000, the
    // summon ends at 130000 and the protection at 105000.
    follower->m_nSummonEndTime = now + durationMs;
    follower->m_nProtectTime = now + kFollowerProtectMs;
    // Without a field or a packet the follower is still returned; just the message is left out.
    // Five int32 fill the 20 bytes.
    if (ZVBattleFeildShp* feild = GetBattleFeild()) {
        if (ZuvaPacket* batch = feild->BeginAction(battle_tank_event, 20)) {
            batch->set_int(m_GameBase.nBattleId);
            batch->set_int(7);
            batch->set_int(m_GameBase.x);
            batch->set_int(m_GameBase.y);
            batch->set_int(m_GameBase.nBodyDirect);
        }
    }
    return follower;
}

// Picks one of the four 2 by 2 squares next to a two-cell tank: from (10, 10) these are (10, 8),
// (12, 10), (10, 12) and (8, 10). On false, out is unchanged.
bool ZVTankShp::GetSideRand(ZVPoint& out, bool copter)
{
    if (!m_pBattleMap)
        return false;
    const int x = m_GameBase.x;
    const int y = m_GameBase.y;
    const ZVPoint sides[4] = {{x, y - 2}, {x + 2, y}, {x, y + 2}, {x - 2, y}};
    auto passable = [&](int tile) {
        return copter ? zv_grd_is_copter_move(tile) : !zv_grd_is_block_move_astart(tile, 0, false);
    };
    ZVPoint accepted[4];
    int count = 0;
    for (const ZVPoint& side : sides) {
        bool ok = true;
        for (int dy = 0; dy < 2 && ok; ++dy) {
            for (int dx = 0; dx < 2 && ok; ++dx) {
                const int cx = side.x + dx;
                const int cy = side.y + dy;
                // Both tile layers must let the unit through in all four cells; the first bad cell
                // ends both loops.
                ok = passable(m_pBattleMap->GetMapTileId(cx, cy)) && passable(m_pBattleMap->GetMapTileId2(cx, cy));
            }
        }
        if (ok)
            accepted[count++] = side;
    }
    if (count == 0)
        return false;
    out = accepted[GetRandom(0, count - 1)];
    return true;
}

namespace {

void MoveHenchmen(ZVTankShp& host, int x, int y, int depth)
{
    const Table_TankData* hostRow = host.m_GameBase.pTankData;
    if (!hostRow || host.m_nHenchmanCount == 0 || depth >= kMaxHenchmanDepth)
        return;
    // x and y serve just to find the direction. When SetPos calls, the host already stands there,
    // so both points are equal and the weapon direction is the fallback.
    bt_direction_type dir = zv_get_direct_by_move(int(host.m_GameBase.x), int(host.m_GameBase.y), x, y);
    if (dir == bt_direction_none)
        dir = bt_direction_type(host.m_GameBase.nWeaponDirect);
    for (int i = 0; i < ZVTankShp::kHenchmen; ++i) {
        ZVTankShp* slot = host.GetHenchman(i);
        if (!slot || slot == &host)
            continue;
        // CreateHenchman fills the slots with ZVAITankShp objects, which is what makes this cast
        // valid.
        auto* henchman = static_cast<ZVAITankShp*>(slot);
        int ox = henchman->m_nHenchOffsetX;
        int oy = henchman->m_nHenchOffsetY;
        if (!IsFixedPlacement(hostRow))
            host.RotTransOffset(ox, oy, dir, henchman->GetWidth(), henchman->GetHeight());
        henchman->m_GameBase.x = int16_t(host.m_GameBase.x + ox);
        henchman->m_GameBase.y = int16_t(host.m_GameBase.y + oy);
        // The map's index has to follow the new cell, as in SetPos.
        if (henchman->m_pBattleMap)
            henchman->m_pBattleMap->IndexTank(*henchman);
        // The henchman has its final cell by now, so its own henchmen are placed from the right
        // spot.
        MoveHenchmen(*henchman, henchman->m_GameBase.x, henchman->m_GameBase.y, depth + 1);
    }
}

// Action 5: int32 henchman battle id; int8 weapon direction; int8 1;
// int32 the host's turn speed
void TurnHenchmen(ZVTankShp& host, bt_direction_type dir, int depth)
{
    const Table_TankData* hostRow = host.m_GameBase.pTankData;
    ZVBattleFeildShp* feild = host.GetBattleFeild();
    if (!hostRow || host.m_nHenchmanCount == 0 || !feild || depth >= kMaxHenchmanDepth)
        return;
    for (int i = 0; i < ZVTankShp::kHenchmen; ++i) {
        ZVTankShp* slot = host.GetHenchman(i);
        if (!slot || slot == &host)
            continue;
        auto* henchman = static_cast<ZVAITankShp*>(slot);
        int ox = henchman->m_nHenchOffsetX;
        int oy = henchman->m_nHenchOffsetY;
        if (!IsFixedPlacement(hostRow) && henchman->IsLive()) {
            host.RotTransOffset(ox, oy, dir, henchman->GetWidth(), henchman->GetHeight());
            // Two kinds keep their weapon direction and send no message: those whose own row is
            // fixed and those in the middle of the host.
            if (!IsFixedPlacement(henchman->m_GameBase.pTankData) && !IsCenterHench(*henchman, host)) {
                henchman->m_GameBase.nWeaponDirect =
                    zv_add_direct(bt_direction_type(host.m_GameBase.nWeaponDirect), 1 - int(dir));
                const int turnSpeed = host.GetDirectSpeed();
                // 4 + 1 + 1 + 4 bytes make up the 10 asked for, so the fields and the size must
                // change together.
                if (ZuvaPacket* batch = feild->BeginAction(battle_tank_fire_direct, 10)) {
                    batch->set_int(henchman->m_GameBase.nBattleId);
                    batch->set_int8(int8_t(henchman->m_GameBase.nWeaponDirect));
                    batch->set_int8(1);
                    batch->set_int(turnSpeed);
                }
            }
        }
        henchman->m_GameBase.x = int16_t(host.m_GameBase.x + ox);
        henchman->m_GameBase.y = int16_t(host.m_GameBase.y + oy);
        if (henchman->m_pBattleMap)
            henchman->m_pBattleMap->IndexTank(*henchman);
        // Called even when this henchman kept its weapon direction, because its own henchmen may
        // still have to be placed anew.
        TurnHenchmen(*henchman, dir, depth + 1);
    }
}

} // namespace
