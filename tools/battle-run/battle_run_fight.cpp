/*
 * Puts tanks on a battle map and plays the local player by sending requests to the host. Placement
 * draws random cells until a whole footprint is clear, then hands the tank state to the host's own
 * calls. On an acting tick the scripted player first asks for a straight run that was checked cell
 * by cell, then for a turn and a shot at the nearest enemy. Placement and movement share one area
 * test, which makes exceptions only for a tank already on the map.
 */
#include "tools/battle-run/battle_run_fight.h"

#include "data/BuildingTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_random.h"
#include "player/PlayerDataBase.h"
#include "sim/host/GhostServer.h"
#include "sim/host/MovePk.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/host/zv_battle_start.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace zvbattlerun {

namespace {

constexpr int kCellDraws = 4000;
constexpr int kMoveReach = 4; // the scripted player's moves stay this near
constexpr int kPlayerTeam = 1;
constexpr int16_t kRequestMove = 4;
constexpr int16_t kRequestDirect = 6;
constexpr int16_t kRequestFire = 7;
constexpr int16_t kRequestTake = 14;
constexpr int kOwnBaseDoor = 54;
constexpr CollisionTiledType kOccupied[] = {ctt_tank, ctt_copter, ctt_building, ctt_gate};

// Tile 0 counts as open without asking the ground rules. Water is tested apart from the move block
// and closes a cell as well.
bool IsOpenTile(uint8_t tile)
{
    return tile == 0 || (!zv_grd_is_block_move(tile, bt_direction_none, false) && !zv_grd_is_water(tile));
}

void Send(GhostServer& server, int16_t type, const void* body, int size)
{
    ZuvaPacket pk;
    pk.set_msg_type(type);
    if (size > 0)
        pk.set(body, size);
    server.SendMsgByLocalHost(&pk);
}

// Distance is the sum of the x and y gaps between centres, and a tie keeps the tank met first.
// Returns null when no live tank of another side is left.
ZVAITankShp* NearestEnemy(ZVBattleMap& map, const ZVUserTankShp& tank)
{
    ZVAITankShp* best = nullptr;
    int bestDist = INT_MAX;
    for (ZVAITankShp* ai : map.GetAITanks()) {
        if (!ai->IsLive() || ai->GetTeamId() == kPlayerTeam)
            continue;
        const int d = std::abs(ai->m_GameBase.GetCenterX() - tank.m_GameBase.GetCenterX()) +
            std::abs(ai->m_GameBase.GetCenterY() - tank.m_GameBase.GetCenterY());
        if (d < bestDist) {
            bestDist = d;
            best = ai;
        }
    }
    return best;
}

// Faces along the longer gap: dx -3 and dy 2 give left. Equal gaps go to the x axis, and two tanks
// on the same centre give right.
bt_direction_type DirectionTo(const ZVTankGameBase& from, const ZVTankGameBase& to)
{
    const int dx = to.GetCenterX() - from.GetCenterX();
    const int dy = to.GetCenterY() - from.GetCenterY();
    if (std::abs(dx) >= std::abs(dy))
        return dx < 0 ? bt_direction_left : bt_direction_right;
    return dy < 0 ? bt_direction_up : bt_direction_down;
}

// y grows downward, so up is -1. Callers must filter out bt_direction_none, since a step of 0, 0
// would let FreeRun count cells on the spot.
ZVPoint Step(bt_direction_type dir)
{
    switch (dir) {
    case bt_direction_up: return {0, -1};
    case bt_direction_right: return {1, 0};
    case bt_direction_down: return {0, 1};
    case bt_direction_left: return {-1, 0};
    default: return {0, 0};
    }
}

bool IsTransporterCell(const ZVBattleMap& map, int x, int y)
{
    const ZVBtObjectShp* b = const_cast<ZVBattleMap&>(map).FindBuildingByCollisionGrid(ZVPoint {x, y});
    return b && b->m_pBuilding && b->m_pBuilding->m_nId == kOwnBaseDoor;
}

// Every cell of the w x h area at (x, y) lies inside the edge cells, shows
// no tile that blocks a move and holds no tank, copter, building or gate;
// the cells of own's footprint may hold own.
bool IsOpenArea(const ZVBattleMap& map, int x, int y, int w, int h, const ZVTankGameBase* own)
{
    // The edge cells stay closed: on a map 20 wide a tank 2 wide may have x 1..17, so it reaches
    // column 18 at most.
    if (w < 1 || h < 1 || x < 1 || y < 1 || x + w > map.GetWidth() - 1 || y + h > map.GetHeight() - 1)
        return false;
    for (int cy = y; cy < y + h; ++cy) {
        for (int cx = x; cx < x + w; ++cx) {
            if (!IsOpenTile(map.GetMapTileId(cx, cy)) || !IsOpenTile(map.GetMapTileId2(cx, cy)))
                return false;
            // The old and new footprints of a larger tank overlap after one step, so without this
            // it would block itself. Only the tank layer is excused; a copter or gate in these
            // cells still closes them.
            const bool ownCell = own && cx >= own->x && cx < own->x + own->GetWidth() && cy >= own->y &&
                cy < own->y + own->GetHeight();
            for (CollisionTiledType layer : kOccupied) {
                if (!map.GetCollisionTiled(layer, cx, cy) || (ownCell && layer == ctt_tank))
                    continue;
                // Tanks drive off the spawn transporter they were put on.
                if (layer == ctt_building && own && IsTransporterCell(map, cx, cy))
                    continue;
                return false;
            }
        }
    }
    return true;
}

// The host leaves a player's blocking tiles to the view, which only asks for
// moves the tank can make.
bool CanStep(const ZVBattleMap& map, const ZVUserTankShp& tank, int x, int y)
{
    return IsOpenArea(map, x, y, tank.GetWidth(), tank.GetHeight(), &tank.m_GameBase);
}

// How many whole steps the tank can make in a straight line, up to limit.
int FreeRun(const ZVBattleMap& map, const ZVUserTankShp& tank, bt_direction_type dir, int limit)
{
    // Each position on the way is tested with the full footprint and the count ends at the first
    // closed one, so a wall at the third step gives 2.
    const ZVPoint step = Step(dir);
    int cells = 0;
    while (cells < limit &&
           CanStep(map, tank, tank.m_GameBase.x + step.x * (cells + 1), tank.m_GameBase.y + step.y * (cells + 1)))
        ++cells;
    return cells;
}

} // namespace

bool IsFreeArea(const ZVBattleMap& map, int x, int y, int w, int h)
{
    // Without an own tank neither exception of the area test applies, and any occupied cell
    // refuses the spot.
    return IsOpenArea(map, x, y, w, h, nullptr);
}

bool FindFreeCell(const ZVBattleMap& map, int w, int h, int& x, int& y)
{
    // Keeps the draw range from being empty: a tank 2 wide needs a map at least 4 wide, where x
    // can only be 1. x and y are written only on success.
    if (map.GetWidth() - 2 < w || map.GetHeight() - 2 < h)
        return false;
    for (int draw = 0; draw < kCellDraws; ++draw) {
        const int cx = GetRandom(1, map.GetWidth() - 1 - w);
        const int cy = GetRandom(1, map.GetHeight() - 1 - h);
        if (IsFreeArea(map, cx, cy, w, h)) {
            x = cx;
            y = cy;
            return true;
        }
    }
    return false;
}

int PlaceAITanks(GhostServer& server, ZVBattleMap& map, int count, Table_SpwanAIRule* rule)
{
    GhostBattleFeild& field = server.GetBattleFeild();
    int placed = 0;
    for (int i = 0; i < count && !map.IsFree(); ++i) {
        ZVTankGameBase game {};
        // A failed setup uses up one of the count tries, while a failed cell search ends the loop.
        // The data pointer is checked before the footprint is asked for.
        if (!field.SetupAITank(&map, nullptr, game, kEnemyTeam, rule) || !game.pTankData)
            continue;
        int x = 0;
        int y = 0;
        if (!FindFreeCell(map, game.GetWidth(), game.GetHeight(), x, y))
            break;
        game.x = int16_t(x);
        game.y = int16_t(y);
        game.nBodyDirect = GetRandom(bt_direction_up, bt_direction_left);
        game.nWeaponDirect = game.nBodyDirect;
        if (map.CreateTank(game, "", "", kEnemyTeam, ZVAITankShp::AI_Mode_Free, ZVAITankShp::AIDirect_Mode_Random,
                           nullptr, tank_spwan_appear))
            ++placed;
    }
    return placed;
}

bool PlacePlayerTank(GhostServer& server, ZVUserTankShp& tank, ZVBattleMap& map)
{
    if (tank.IsLive() || map.IsFree())
        return false;
    const ZV_DB_PlayerBasePk& record = *PlayerDataBase::CreateSingleInstance()->m_player;
    ZVTankGameBase* stored = nullptr;
    for (ZVTankGameBase* entry : tank.m_StorageList) {
        stored = entry;
        break;
    }
    ZVTankGameBase state {};
    if (stored) {
        state = *stored;
        state.nOwnerGuid = record.nGuid;
    } else {
        state = ZVChosenTankState(server.GetLocalLink(), record, {0, 0},
                                  server.GetBattleFeild().CreateClientObjIdx());
    }
    int x = 0;
    int y = 0;
    // The cell is found before the storage is touched, so a failure here leaves the stored tank
    // where it was.
    if (!state.pTankData || !FindFreeCell(map, state.GetWidth(), state.GetHeight(), x, y))
        return false;
    state.x = int16_t(x);
    state.y = int16_t(y);
    // A stored tank leaves the storage as it goes onto the field.
    if (stored)
        tank.m_StorageList.remove_obj(stored);
    tank.InitTankTake(&map, state, kPlayerTeam, true, tank_spwan_none);
    return tank.IsLive();
}

bool DeployFromStorage(GhostServer& server, ZVUserTankShp& tank, ZVBattleMap& map)
{
    if (tank.IsLive() || map.IsFree())
        return false;
    // The list is walked to its end, so the last entry with tank data wins and entries without it
    // are skipped.
    const ZVTankGameBase* newest = nullptr;
    for (const ZVTankGameBase* entry : tank.m_StorageList)
        if (entry->pTankData)
            newest = entry;
    if (!newest)
        return false;
    // The body is the battle id and a door's object id, or -1 and then x and y. With a door only
    // the first 8 bytes are sent, without one all 16. The stored entry is not removed here.
    int32_t body[4] = {newest->nBattleId, -1, 0, 0};
    int size = 8;
    if (const ZVBtObjectShp* door = map.GetBuildingByDataType(kOwnBaseDoor, 0, kPlayerTeam, -1)) {
        body[1] = door->m_nClientObjId;
    } else {
        int x = 0;
        int y = 0;
        if (!FindFreeCell(map, newest->GetWidth(), newest->GetHeight(), x, y))
            return false;
        body[2] = x;
        body[3] = y;
        size = 16;
    }
    Send(server, kRequestTake, body, size);
    return true;
}

int DrivePlayer(GhostServer& server, ZVUserTankShp& tank, int tick, int period)
{
    ZVBattleMap* map = tank.m_pBattleMap;
    if (period < 1 || tick % period != 0 || !tank.IsLive() || !map || map->IsFree())
        return 0;
    // A straight run of a few cells toward the nearest enemy: along the
    // longer axis, else the shorter one, else a random side.
    ZVAITankShp* enemy = NearestEnemy(*map, tank);
    // The random side is drawn on every acting tick, even when an earlier choice works, so this
    // draw does not depend on the terrain or the enemy.
    bt_direction_type choices[3] = {bt_direction_none, bt_direction_none,
                                    bt_direction_type(GetRandom(bt_direction_up, bt_direction_left))};
    if (enemy) {
        const int dx = enemy->m_GameBase.x - tank.m_GameBase.x;
        const int dy = enemy->m_GameBase.y - tank.m_GameBase.y;
        const bt_direction_type alongX = dx < 0 ? bt_direction_left : dx > 0 ? bt_direction_right : bt_direction_none;
        const bt_direction_type alongY = dy < 0 ? bt_direction_up : dy > 0 ? bt_direction_down : bt_direction_none;
        // An enemy at dx -6, dy 2 gives left, then down. With dy 0 the second choice is none and
        // gets skipped.
        choices[0] = std::abs(dx) >= std::abs(dy) ? alongX : alongY;
        choices[1] = std::abs(dx) >= std::abs(dy) ? alongY : alongX;
    }
    int sent = 0;
    for (bt_direction_type dir : choices) {
        const int cells = dir == bt_direction_none ? 0 : FreeRun(*map, tank, dir, kMoveReach);
        if (cells < 1)
            continue;
        const ZVPoint step = Step(dir);
        // The request names the target cell, not the step: from x 10, a run of 3 cells left asks
        // for x 7.
        MovePk move {tank.m_GameBase.x + step.x * cells, tank.m_GameBase.y + step.y * cells,
                     MovePk::MoveEvent_None, 0};
        Send(server, kRequestMove, &move, int(sizeof move));
        ++sent;
        break;
    }

    // The state is read again after the move request, so the turn and the shot do not rely on
    // positions or an enemy pointer from before it.
    enemy = tank.IsLive() && !map->IsFree() ? NearestEnemy(*map, tank) : nullptr;
    if (!enemy)
        return sent;
    const int8_t dir = int8_t(DirectionTo(tank.m_GameBase, enemy->m_GameBase));
    Send(server, kRequestDirect, &dir, int(sizeof dir));
    // A byte array keeps the int32 directly behind the int8, where a plain struct would normally
    // insert padding.
    uint8_t fire[5] = {0, 0, 0, 0, 0}; // int8 slot 0, int32 landing distance 0
    Send(server, kRequestFire, fire, int(sizeof fire));
    return sent + 2;
}

} // namespace zvbattlerun
