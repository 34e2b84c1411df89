#include "data/TerrainTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/ZVBattleMap_steps.h"
#include "sim/world/ZVEventObjectShp.h"

// Ground flames left by explosions and dying tanks, the delayed blast of a
// destroyed cell, and the ring auras that tanks with a ring technique give to
// friends nearby.

namespace {

constexpr int8_t kGroundFlameKind = 9;
constexpr int32_t kDelayedBlastId = 105;
constexpr int kMaxRingHolders = 20;
constexpr int kRingReach = 8;

// Ring techniques in the order the ring step casts them, with their buffs.
struct RingKind {
    int attr;
    int buff;
};
constexpr RingKind kRings[] = {{42, tank_buff_16}, {43, tank_buff_17}, {86, tank_buff_18}, {87, tank_buff_19}};

bool IsLiveTank(const ZVTankShp& tank)
{
    const ZVTankGameBase& g = tank.m_GameBase;
    return g.nHp > 0 && g.pTankData && g.nBattleId != 0;
}

// A cell may burn unless one of its tiles always stops movement or stops
// bullets; a non-zero tile without a terrain row never burns.
bool CanBurn(const ZVBattleMap& map, int x, int y)
{
    for (uint8_t tile : {map.GetMapTileId(x, y), map.GetMapTileId2(x, y)}) {
        if (tile == 0)
            continue;
        const Table_Terrain* row = TerrainTableManager::GetInstance()->GetDataById(tile);
        if (!row || row->m_nBlockMove == 1 || row->m_nBlockBullet != 0)
            return false;
    }
    return true;
}

// Clears the ring buffs still marked for removal; one buff message per buff.
void ClearMarkedRings(ZVTankShp& tank)
{
    for (int buff = tank_buff_16; buff <= tank_buff_20; ++buff) {
        if (tank.m_GameBase.CheckRemoveRingBuff(buff))
            tank.UpdateBuffToClient();
    }
}

} // namespace

void ZVBattleMap::CreateGroundFlame(int x, int y, int ownerId, int damage, int durationMs)
{
    // CheckGrdAmbit answers whether the cell lies outside the map.
    if (CheckGrdAmbit(x, y))
        return;
    const uint64_t expiry = ZVGetTimeTick() + uint64_t(durationMs > 0 ? durationMs : 0);
    bool relit = false;
    for (ZVEventObjectShp* event : m_EventObjs) {
        if (event->kind == kGroundFlameKind && event->x == x && event->y == y) {
            event->value1 = ownerId;
            event->value2 = damage;
            event->timer = expiry;
            relit = true;
        }
    }
    if (relit)
        return;
    ZVEventObjectShp* flame = m_EventObjs.create_obj();
    if (!flame)
        return;
    flame->id = 0;
    flame->kind = kGroundFlameKind;
    flame->x = x;
    flame->y = y;
    flame->value1 = ownerId;
    flame->value2 = damage;
    flame->timer = expiry;
    zvmapstep::AppendEvent(*this, ZVMakeCollisionEvent(GetMapId(), bce_ground_flame, x, y, 1));
}

void ZVBattleMap::CreateGroundFlameByTankBody(int x, int y, int w, int h, int ownerId, int damage, bool checker,
                                              int minSeconds, int maxSeconds)
{
    // A checker pattern: the parity flips after every cell and, where a row
    // would start on the same parity as the last one, once more.
    int parity = GetRandom(0, 1);
    int rowParity = parity;
    for (int cy = y; cy < y + h; ++cy) {
        for (int cx = x; cx < x + w; ++cx) {
            if (!(checker && parity == 0) && CanBurn(*this, cx, cy))
                CreateGroundFlame(cx, cy, ownerId, damage, GetRandom(minSeconds, maxSeconds) * 1000);
            parity ^= 1;
        }
        if (parity == rowParity) {
            parity ^= 1;
            rowParity = parity;
        }
    }
}

void ZVBattleMap::TouchChaObjEvent(int x, int y)
{
    ZVEventObjectShp* blast = m_EventObjs.create_obj();
    if (!blast)
        return;
    const bool harder = m_pBattleFeild && int(m_pBattleFeild->GetLevelHard()) > 1;
    blast->id = kDelayedBlastId;
    blast->kind = 0;
    blast->x = x;
    blast->y = y;
    blast->timer = ZVGetTimeTick() + (harder ? 5000 : 6000);
}

void ZVBattleMap::ProcessRingEffect(ZVTankShp** players, int count)
{
    // Player tanks are marked like the AI tanks, so a player who left every
    // ring loses the buff in the next second too.
    for (int i = 0; i < count; ++i) {
        if (players[i])
            for (int buff = tank_buff_16; buff <= tank_buff_20; ++buff)
                players[i]->m_GameBase.SetRemoveRingBuff(buff);
    }
    ZVTankShp* holders[kMaxRingHolders];
    int held = 0;
    for (int i = 0; i < count && held < kMaxRingHolders; ++i) {
        if (players[i] && players[i]->m_GameBase.IsHaveRingCom())
            holders[held++] = players[i];
    }
    const bool walkAI = held < kMaxRingHolders;
    if (walkAI) {
        for (ZVAITankShp* tank : m_AITanks) {
            if (!IsLiveTank(*tank))
                continue;
            for (int buff = tank_buff_16; buff <= tank_buff_20; ++buff)
                tank->m_GameBase.SetRemoveRingBuff(buff);
            if (held < kMaxRingHolders && tank->m_GameBase.IsHaveRingCom())
                holders[held++] = tank;
        }
    }
    for (int i = 0; i < held; ++i) {
        ZVTankShp* holder = holders[i];
        for (const RingKind& ring : kRings) {
            const int strength = holder->m_GameBase.GetAttributeCom(ring.attr, 1);
            if (strength > 0)
                ProcessRingToPlayers(ring.attr, short(strength), holder->GetTeamId(), holder->m_GameBase, players,
                                     count);
            if (IsFree())
                return;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (players[i])
            ClearMarkedRings(*players[i]);
    }
    if (walkAI && held < kMaxRingHolders) {
        for (ZVAITankShp* tank : m_AITanks) {
            if (IsLiveTank(*tank))
                ClearMarkedRings(*tank);
        }
    }
}

void ZVBattleMap::ProcessRingToPlayers(int attr, short strength, int team, const ZVTankGameBase& source,
                                       ZVTankShp** players, int count)
{
    int buff = -1;
    for (const RingKind& ring : kRings) {
        if (ring.attr == attr)
            buff = ring.buff;
    }
    if (buff < 0)
        return;
    const int8_t value = int8_t(strength > 127 ? 127 : strength);
    auto reach = [&](ZVTankShp& tank) {
        if (!IsLiveTank(tank) || tank.GetTeamId() != team)
            return;
        if (ZVBattleFeildShp::GetObjsDistn(tank.m_GameBase, source) > kRingReach)
            return;
        if (tank.m_GameBase.addBuff(buff, value))
            tank.UpdateBuffToClient();
    };
    for (int i = 0; i < count; ++i) {
        if (players[i])
            reach(*players[i]);
    }
    for (ZVAITankShp* tank : m_AITanks)
        reach(*tank);
}
