// The map's script: the stage counter (active index) and what wakes at a
// new stage, the one-time touch tiles 107..109, the map-reset tile 116, and
// the plates and doors a tank steps on.
#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVTiledMapManagerShp.h"

#include <cstring>

namespace {

constexpr int kTransporterKind = 4;
constexpr int kPlateKind = 1;
constexpr int kDoorKind = 3;
constexpr int kPlateRow = 88;
constexpr uint8_t kMapResetTile = 116;
constexpr uint64_t kTransporterWakeMs = 1000;
// Unlock-slot event kinds of the touch tiles.
constexpr int kEventNextStage = 6;
constexpr int kEventNetBomb = 4;
constexpr int kEventTraining = 10;

// Takes a building row id, not a kind. These rows get their wake time from data3.
bool IsTankProducer(int id)
{
    return id == 87 || id == 93 || id == 95;
}

// A building without a row has no kind, so callers need no null test of their own.
bool HasKind(const ZVBtObjectShp& b, int kind)
{
    return b.m_pBuilding && b.m_pBuilding->m_nKind == kind;
}

} // namespace

// Action 26 {int32 map id; int8 new active index}
void ZVBattleMap::DoNextActiveIdxToAllObject(int steps)
{
    if (!m_pBattleFeild)
        return;
    // The index must change before the wake below, which compares each lock with the new value. It
    // is kept in 8 bits, so 255 plus 1 gives 0.
    m_nActiveIdx = uint8_t(m_nActiveIdx + steps);
    ProcessEventsByActiveUnlockReady();
    // Waking objects may end the map, in which case nothing more is sent.
    if (IsFree())
        return;
    if (ZuvaPacket* batch = m_pBattleFeild->BeginAction(battle_unlockactive_event, 5)) {
        batch->set_int(GetMapId());
        batch->set_int8(int8_t(m_nActiveIdx));
    }
}

void ZVBattleMap::ProcessEventsByActiveUnlockReady()
{
    const uint64_t now = ZVGetTimeTick();
    GetBuildingCount();
    for (ZVBtObjectShp* b : m_Buildings) {
        // Only an exact match wakes. A step of 2 from stage 1 wakes what is locked at 3, not what
        // is locked at 2.
        if (b->m_nLockActiveIdx != m_nActiveIdx)
            continue;
        if (IsTankProducer(b->m_pBuilding->m_nId)) {
            const int delay = b->data3;
            // The delay is data3 plus a random part of up to half of it: 4000 gives a wait between
            // 4000 and 6000 ms. The sum is made in 64 bits so that a large delay cannot overflow,
            // and a negative result becomes no wait.
            const int64_t wait = int64_t(delay) + GetRandom(0, delay / 2);
            b->m_nTimer = now + uint64_t(wait > 0 ? wait : 0);
        } else if (HasKind(*b, kTransporterKind) && b->m_pWayPoints && !b->m_pWayPoints->empty()) {
            b->m_nTimer = now + kTransporterWakeMs;
        }
    }
    for (ZVAITankShp* tank : m_AITanks)
        if (tank->IsLive() && tank->GetLockActiveIdx() == m_nActiveIdx)
            tank->InitByActivePass();
}

// Action 27 {int32 map id; int32 touch kind}
void ZVBattleMap::SetActiveIdxToAllObject(int touchKind, ZVTankShp* toucher, int x, int y)
{
    // The touch kind, 1 to 3, picks row 0 to 2 of the unlock table, so other values must not get
    // past this line.
    if (!m_pMapInfo || !m_pBattleFeild || touchKind < 1 || touchKind > 3)
        return;
    const int event = m_pMapInfo->m_nUnlockEvent[touchKind - 1][0];
    const int value = m_pMapInfo->m_nUnlockEvent[touchKind - 1][1];
    if (event == kEventNextStage) {
        DoNextActiveIdxToAllObject(value);
    } else if (event == kEventNetBomb) {
        const int team = toucher ? toucher->GetTeamId() : 0;
        // The bomb belongs to the side opposing the toucher: team 1 gets the object of team 2, and
        // every other case, a missing toucher included, that of team 1.
        ZVTankShp* owner = GetGodObj(team == 1 ? 2 : 1);
        Table_Weapon* weapon = WeaponTableManager::GetInstance()->GetDataById(value);
        const int bx = x + GetRandom(-1, 1);
        const int by = y + GetRandom(-1, 1);
        ProcessPlaneFightNetBomb(owner, weapon, bx, by, 0, false);
        if (IsFree())
            return;
        DoNextActiveIdxToAllObject(value);
    } else if (event == kEventTraining) {
        auto* player = toucher && !toucher->IsAI() ? dynamic_cast<ZVUserTankShp*>(toucher) : nullptr;
        // The training event advances the stage only for a player whose first mission slot is
        // empty, then starts the training mission.
        if (player && player->m_Missions[0].nMissionId < 1) {
            DoNextActiveIdxToAllObject(value);
            if (IsFree())
                return;
            player->StartXunLianeMission();
        }
    }
    if (IsFree())
        return;
    // The touch is reported even when its event matched none of the cases above, as long as the
    // map is still in use.
    const int32_t record[2] = {GetMapId(), touchKind};
    AppendAction(battle_touch_event, record, int(sizeof record));
}

void ZVBattleMap::CheckTrrigleTouch(int x, int y, ZVTankShp* tank)
{
    if (!tank || !tank->m_GameBase.pTankData || !m_pBattleFeild)
        return;
    // Script tiles react to players only, while plates and doors further down also react to AI
    // tanks.
    if (!tank->IsAI() && dynamic_cast<ZVUserTankShp*>(tank)) {
        const uint8_t ground = GetMapTileId(x, y);
        if (ground >= btgrd_unlock1 && ground <= btgrd_unlock3) {
            // Tile 108 gives 108 - 107 + 1 = 2, whose flag is at index 1.
            const int kind = ground - btgrd_unlock1 + 1;
            if (m_bTouchFlags[kind - 1])
                return;
            // Marked before the event runs, so the tile stays used whatever the event does, even
            // if it ends up changing nothing.
            m_bTouchFlags[kind - 1] = 1;
            SetActiveIdxToAllObject(kind, tank, x, y);
            return;
        }
        if (ground == kMapResetTile) {
            const ZVMapDataInfo* data = ZVTiledMapManagerShp::GetInstance()->GetMapInfoById(GetMapId());
            if (!data || !zv_map_size_is_valid(data->nWidth, data->nHeight))
                return;
            // Size and both tile layers are restored together from the stored map. The terrain and
            // event updates and the record sent to clients all read them, so they come after the
            // copy.
            m_nWidth = data->nWidth;
            m_nHeight = data->nHeight;
            std::memcpy(m_btGround, data->btGround, sizeof(m_btGround));
            std::memcpy(m_btUpper, data->btUpper, sizeof(m_btUpper));
            m_bPathStepsStale = true;
            UpdateMapTerrain(true);
            UpdateMapEvents();
            SendResetMapData();
            return;
        }
    }
    const ZVPoint cell {x, y};
    GetBuildingCount();
    for (auto it = m_Buildings.begin(); it != m_Buildings.end();) {
        ZVBtObjectShp* b = *it++;
        if (HasKind(*b, kPlateKind) && CollisionToBuilding(cell, *b)) {
            // A plate reacts when the cell collides with any part of it. A door needs both the
            // touched cell and the tank's own position to equal the door's position.
            TrrigleTouch(b);
        } else if (HasKind(*b, kDoorKind) && b->x == x && b->y == y && tank->m_GameBase.x == x &&
                   tank->m_GameBase.y == y) {
            tank->NextDoorTouch(b);
            // A door may take the tank to another map.
            if (IsFree() || tank->m_pBattleMap != this || !tank->IsLive())
                return;
        }
        if (IsFree())
            return;
    }
}

// The counterpart of CheckTrrigleTouch for a cell the tank leaves. Only plates react; doors and
// script tiles have no release.
void ZVBattleMap::CheckTrrigleRelease(int x, int y, ZVTankShp* tank)
{
    if (!tank || !tank->m_GameBase.pTankData || !m_pBattleFeild)
        return;
    const ZVPoint cell {x, y};
    GetBuildingCount();
    for (auto it = m_Buildings.begin(); it != m_Buildings.end();) {
        ZVBtObjectShp* b = *it++;
        if (HasKind(*b, kPlateKind) && CollisionToBuilding(cell, *b))
            TriggleRelease(b);
        if (IsFree())
            return;
    }
}

void ZVBattleMap::TrrigleTouch(ZVBtObjectShp* building)
{
    // Callers select by kind, but only this one row acts as a button; other plates are ignored.
    if (!building || !building->m_pBuilding || building->m_pBuilding->m_nId != kPlateRow)
        return;
    // data2 holds the pressed state and is set before ProcessRedButton, which is handed nothing
    // but the building.
    building->data2 = 1;
    ProcessRedButton(building);
}

void ZVBattleMap::TriggleRelease(ZVBtObjectShp* building)
{
    if (!building || !building->m_pBuilding || building->m_pBuilding->m_nId != kPlateRow)
        return;
    building->data2 = 0;
    ProcessRedButton(building);
}
