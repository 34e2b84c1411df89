#include "sim/host/ZVAITankShp.h"

#include "data/TankDataTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_geometry.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"

// Training rooms: the gates of an instructor send trainees down their lanes
// toward the player while the instructor is hit. And the helicopter pad of a
// big unit that calls in a helicopter when its host is hit.

namespace {

constexpr int kVerticalGate = 621;
constexpr int kHorizontalGate = 624;
constexpr uint64_t kGateRestMs = 20'000;
constexpr uint64_t kNextGateMs = 2'000;
constexpr uint8_t kBuildingFloor = 183;
constexpr int kTraineeRun = 4; // cells a trainee runs beyond its own length
constexpr uint64_t kPadRestMs = 20'000;
constexpr int kHelicopters[2] = {526, 527};

} // namespace

void ZVAITankShp::InformHenchTrainroomWork()
{
    if (m_nAIState == zv_ai_state_move)
        return;
    for (int i = 0; i < kHenchmen; ++i) {
        ZVAITankShp* gate = ZVAsAITank(GetHenchman(i));
        if (!gate || !gate->IsLive() || (gate->BossTankId() != kVerticalGate && gate->BossTankId() != kHorizontalGate))
            continue;
        gate->SpwanTankForTrainroom();
        if (!m_pBattleMap || m_pBattleMap->IsFree())
            return;
    }
}

// The first cell of a lane, from a cell on in a step direction, whose tiles
// block a move or whose ground is a building floor; the map's edge counts as
// blocking.
int ZVAITankShp::FirstLaneBlock(int x, int y, int dx, int dy) const
{
    const ZVBattleMap& map = *m_pBattleMap;
    while (!map.CheckGrdAmbit(x, y)) {
        const uint8_t ground = map.GetMapTileId(x, y);
        if (zv_grd_is_block_move(ground, 0, false) || zv_grd_is_block_move(map.GetMapTileId2(x, y), 0, false) ||
            ground == kBuildingFloor)
            break;
        x += dx;
        y += dy;
    }
    return dx != 0 ? x : y;
}

void ZVAITankShp::SpwanTankForTrainroom()
{
    ZVBattleMap* map = m_pBattleMap;
    ZVTankShp* host = GetHost();
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!map || !host || !feild)
        return;
    uint64_t* ready = m_GameBase.nWeaponReadyTime;
    const uint64_t now = ZVGetTimeTick();
    int slot = 0;
    while (slot < kSlots && ready[slot] > now)
        ++slot;
    if (slot == kSlots)
        return;
    ready[slot] = now + kGateRestMs;
    ZVUserTankShp* player = feild->GetOnePlayer(map, nullptr, 1);
    if (!player)
        return;
    const int ux = m_GameBase.GetCenterX();
    const int uy = m_GameBase.GetCenterY();
    const int px = player->m_GameBase.GetCenterX();
    const int py = player->m_GameBase.GetCenterY();
    if (zv_get_direct_by_move(ux, uy, px, py) == bt_direction_none)
        return;
    for (int next = slot + 1; next < kSlots; ++next) {
        if (ready[next] <= now) {
            ready[next] = now + kNextGateMs;
            break;
        }
    }

    const bool vertical = BossTankId() == kVerticalGate;
    int x = host->m_GameBase.x + m_nHenchOffsetX;
    int y = host->m_GameBase.y + m_nHenchOffsetY;
    if (vertical)
        x += GetRandom(1, 3);
    else
        y += GetRandom(1, 3);
    const int w = GetWidth();
    const int h = GetHeight();
    ZVPoint spawn {x, y};
    ZVPoint target {0, 0};
    const bool ahead = vertical ? py >= uy : px >= ux;
    if (ahead) {
        // Down the column (or along the row) from below (beside) the gate.
        const int s = vertical ? y + h : x + w;
        const int size = vertical ? h : w;
        spawn = vertical ? ZVPoint {x, s - 2} : ZVPoint {s - 2, y};
        const int block = vertical ? FirstLaneBlock(x, s, 0, 1) : FirstLaneBlock(s, y, 1, 0);
        if (block - s - size > 1)
            target = vertical ? ZVPoint {x, s + size + 2} : ZVPoint {s + size + 2, y};
    } else {
        // A player above (to the left): the trainee runs up (left) its lane
        // as far as a trainee running down would, when the lane is open that
        // far.
        const int size = vertical ? h : w;
        const int block = vertical ? FirstLaneBlock(x, y - 1, 0, -1) : FirstLaneBlock(x - 1, y, -1, 0);
        const int end = (vertical ? y : x) - size - kTraineeRun;
        if (end > block)
            target = vertical ? ZVPoint {x, end} : ZVPoint {end, y};
    }
    map->GetSpwanPointForAI(GetTeamId(), AI_Mode_Free);
    ZVAITankShp* trainee =
        map->SpawnAITankByRandomId(spawn.x, spawn.y, GetTeamId(), AI_Mode_Free, nullptr, tank_spwan_none);
    if (!trainee || map->IsFree())
        return;
    trainee->StartMove(target.x, target.y, 0);
    trainee->m_nNoTargetSteps = 2;
}

// int32 pad battle id; int32 event 5; int32 x; int32 y; int32 body direction
void ZVAITankShp::SpwanHelicopterForAutoS()
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map || !IsBossTimerDue(0))
        return;
    SetBossTimer(0, kPadRestMs);
    if (!GetHost())
        return;
    const int type = kHelicopters[GetRandom(1, 2) == 1 ? 0 : 1];
    if (map->SpawnAITank(m_GameBase.x, m_GameBase.y, GetTeamId(), type, AI_Mode_Free, tank_spwan_city))
        SendTankEvent(5);
}
