/*
 * Carries out the player's requests to move, push and turn the weapon, and applies what the floor
 * does to the tank. DoMove sets the aim cell and turns the tank before it steps, while SetPos lets
 * the base class place the tank and then records the trail and checks conveyors, ice and the city
 * gate. Conveyors and ice put the tank into a forced move, and DoMove refuses requests while that
 * state lasts. Results go out as actions in the battlefield's batch or as messages to the player.
 * Steps and attacks can kill the tank or free the map, so both are checked again afterwards.
 */
#include "sim/host/ZVUserTankShp.h"

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_geometry.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/host/zv_host_msg.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/ZVCollisionEventPk.h"

#include <algorithm>

namespace {

constexpr uint8_t kConveyorUp = 138;
constexpr uint8_t kConveyorRight = 139;
constexpr uint8_t kConveyorDown = 140;
constexpr uint8_t kConveyorLeft = 141;
// The direction a conveyor pushes is its offset from kConveyorUp.
static_assert(kConveyorRight == kConveyorUp + 1 && kConveyorDown == kConveyorUp + 2 && kConveyorLeft == kConveyorUp + 3);
constexpr uint8_t kIce = 180;
constexpr uint8_t kCityGate = 156;
constexpr uint8_t kGateEventFirst = 107;
constexpr uint8_t kGateEventLast = 109;
constexpr int kEnterCityEvent = 7;
constexpr int kLeaveCityEvent = 8;
constexpr int kRamAttachmentKind = 3;
constexpr int kGoHomeAttr = 49;

bool IsConveyor(uint8_t tile)
{
    // Relies on the four conveyor ids being consecutive, which the assertion above ensures.
    return tile >= kConveyorUp && tile <= kConveyorLeft;
}

bt_direction_type ConveyorDirection(uint8_t tile)
{
    // Tile 138 gives direction 1 and tile 141 gives direction 4.
    return bt_direction_type(tile - kConveyorUp + 1);
}

bool IsGateEventTile(uint8_t tile)
{
    return tile >= kGateEventFirst && tile <= kGateEventLast;
}

// Moves the cell one step, with y growing downwards. Any other direction leaves it where it is.
void StepCell(int& x, int& y, bt_direction_type dir)
{
    switch (dir) {
    case bt_direction_up: --y; break;
    case bt_direction_right: ++x; break;
    case bt_direction_down: ++y; break;
    case bt_direction_left: --x; break;
    default: break;
    }
}

// A value read from a player's request, kept inside the map so that no later
// difference of cells can overflow.
void ClampIntoMap(const ZVBattleMap& map, int& x, int& y)
{
    // std::clamp needs its lower bound not to exceed the upper one, so a width of 0 must give 0
    // here and not -1.
    x = std::clamp(x, 0, std::max(map.GetWidth() - 1, 0));
    y = std::clamp(y, 0, std::max(map.GetHeight() - 1, 0));
}

} // namespace

// Echo: action 2 {int32 battle id; MovePk as received}
void ZVUserTankShp::DoMove(MovePk& move)
{
    ZVBattleMap* map = m_pBattleMap;
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!map || !feild || !IsLive())
        return;
    if (m_nMoveState == 1 || m_nMoveState == kMoveStateAsAI)
        return;
    // The aim uses clamped copies, because the request itself is echoed unchanged at the end.
    int aimX = move.x;
    int aimY = move.y;
    ClampIntoMap(*map, aimX, aimY);
    m_nAimX = aimX;
    m_nAimY = aimY;

    // The collision layer is asked first, so the building search runs only when a building covers
    // the tank's cell.
    if (move.event == MovePk::MoveEvent_Transport && map->GetCollisionTiled(ctt_building, m_GameBase.x, m_GameBase.y)) {
        ZVBtObjectShp* building = map->FindBuildingByGrid(ZVPoint {m_GameBase.x, m_GameBase.y});
        if (building && building->m_pBuilding && building->m_pBuilding->m_nKind == 4) {
            TransPortTouch(building);
            // The transport may have ended the map or the tank, and the rest of the move needs
            // both.
            if (map->IsFree() || !IsLive())
                return;
        }
    }

    int dx = 0;
    int dy = 0;
    // Without a way to the aim nothing is turned or echoed, but the new aim stays stored.
    if (!GetMoveVecByAimPos(dx, dy))
        return;
    const bt_direction_type dir = zv_get_direct_by_vector(dx, dy);
    if (dir != bt_direction_none) {
        m_GameBase.nBodyDirect = dir;
        // With m_nWeaponPic below 1 the weapon turns with the body. Otherwise its direction is
        // left alone here.
        if (m_GameBase.pTankData->m_nWeaponPic < 1)
            m_GameBase.nWeaponDirect = dir;
    }
    int speed = GetMoveSpeed();
    // A next step time of 0 means that no step is due yet, so the first one is set one step
    // duration ahead. A negative speed counts as 0, as the cast to unsigned would turn it into a
    // huge delay.
    if (m_nNextStepTime == 0)
        m_nNextStepTime = ZVGetTimeTick() + uint64_t(std::max(speed, 0));
    VectorMove(dx, dy, speed, true, nullptr);
    if (!IsLive() || map->IsFree())
        return;
    if (ZuvaPacket* batch = feild->BeginAction(battle_tank_move, 4 + int(sizeof move))) {
        batch->set_int(m_GameBase.nBattleId);
        batch->set(&move, int(sizeof move));
    }
}

void ZVUserTankShp::DoBull(MovePk& move)
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map || !GetBattleFeild() || !IsLive())
        return;
    // Push offsets are a step: anything else would aim far across the map.
    const int ax = m_GameBase.x + std::clamp(move.x, -1, 1);
    const int ay = m_GameBase.y + std::clamp(move.y, -1, 1);
    m_nAimX = ax;
    m_nAimY = ay;
    const int w = GetWidth();
    const int h = GetHeight();
    ZVPoint probes[2] = {{0, 0}, {0, 0}};
    // The two probes are the front edge of the tank after the step, seen in the direction of the
    // weapon. A tank two cells wide at (10, 5) that pushes right by 1 has ax 11 and probes (12, 5)
    // and (12, 6).
    switch (m_GameBase.nWeaponDirect) {
    case bt_direction_up: probes[0] = {ax, ay}; probes[1] = {ax + 1, ay}; break;
    case bt_direction_right: probes[0] = {ax + w - 1, ay}; probes[1] = {ax + w - 1, ay + 1}; break;
    case bt_direction_down: probes[0] = {ax, ay + h - 1}; probes[1] = {ax + 1, ay + h - 1}; break;
    case bt_direction_left: probes[0] = {ax, ay}; probes[1] = {ax, ay + 1}; break;
    default: break;
    }
    for (const ZVPoint& cell : probes) {
        if (!map->GetCollisionTiled(ctt_tank, cell))
            continue;
        // False means that the attack ended the map or this tank, so the second cell must not be
        // tried.
        if (!BullAt(cell))
            return;
    }
}

// Action 17 {int32 battle id; int32 attachment id; int32 level; int32 hp;
// int32 max hp} (all 0 after a removal); action 9 kind 9 at the cell.
bool ZVUserTankShp::BullAt(const ZVPoint& cell)
{
    // Pushes against one occupied cell. A push without damage or without an enemy in the cell also
    // returns true, since the caller may go on.
    ZVBattleMap* map = m_pBattleMap;
    ZVBattleFeildShp* feild = GetBattleFeild();
    int damage = m_GameBase.pTankData->m_nPush;
    const Table_TankAttachment* row = m_GameBase.attachment.pRow;
    if (!m_GameBase.attachment.IsFree() && m_GameBase.nAttachmentHp > 0 && row->m_nKind == kRamAttachmentKind) {
        // A ram attachment replaces the tank's own push with half of its current hit points, taken
        // before the wear below. At 200 of 200 hit points and a cost of 10 percent it deals 100
        // and drops to 180.
        damage = m_GameBase.nAttachmentHp / 2;
        if (row->m_nCostPercent > 0) {
            const int attachmentId = row->m_nId;
            // The wear is a share of the maximum, not of what is left, and is cut to a whole
            // number: 15 percent of 150 takes 22.
            m_GameBase.nAttachmentHp -= int(float(GetAttchmentMaxHp()) * float(row->m_nCostPercent) / 100.0f);
            const bool removed = m_GameBase.nAttachmentHp <= 0;
            if (removed) {
                // A used-up attachment leaves no level, attributes, charge or ready time behind.
                m_GameBase.attachment.pRow = nullptr;
                m_GameBase.attachment.nLevel = 0;
                m_GameBase.attachment.attr.Clear();
                m_GameBase.nAttachmentHp = 0;
                m_GameBase.nAttachmentCharge = 0;
                m_GameBase.nAttachmentReadyTime = 0;
            }
            if (ZuvaPacket* batch = feild->BeginAction(battle_tank_attachment, 20)) {
                batch->set_int(m_GameBase.nBattleId);
                batch->set_int(removed ? 0 : attachmentId);
                batch->set_int(removed ? 0 : m_GameBase.attachment.nLevel);
                batch->set_int(removed ? 0 : m_GameBase.nAttachmentHp);
                batch->set_int(removed ? 0 : GetAttchmentMaxHp());
            }
        }
    }
    if (damage <= 0)
        return true;
    ZVTankShp* enemy = map->FindEnmyTankByCollision(cell, GetTeamId(), true, false, false);
    if (!enemy)
        return true;
    const ZVCollisionEventPk pk = ZVMakeCollisionEvent(map->GetMapId(), bce_explode, cell.x, cell.y);
    // The explosion is appended before the attack, so it comes ahead of anything the attack adds
    // to the batch.
    feild->AppendAction(battle_bullet_collision_event, &pk, int(sizeof pk));
    map->DoAttack(damage, *enemy, this, false, bt_infantry_death_crushed);
    return !map->IsFree() && IsLive();
}

// Action 5 {int32 battle id; int8 direction; int8 1; int32 turn speed}
void ZVUserTankShp::DoWeaponDirect(bt_direction_type dir)
{
    if (dir < bt_direction_none || dir > bt_direction_left)
        return;
    // No direction asks for a random one, so the direction stored and sent is one of the four real
    // ones.
    if (dir == bt_direction_none)
        dir = bt_direction_type(GetRandom(1, 4));
    m_GameBase.nWeaponDirect = dir;
    HenchmanDirect(dir);
    ZVBattleFeildShp* feild = GetBattleFeild();
    if (!feild)
        return;
    const int turnSpeed = GetDirectSpeed();
    // The size is the sum of the fields below: 4 + 1 + 1 + 4 bytes.
    if (ZuvaPacket* batch = feild->BeginAction(battle_tank_fire_direct, 10)) {
        batch->set_int(m_GameBase.nBattleId);
        batch->set_int8(int8_t(dir));
        batch->set_int8(1);
        batch->set_int(turnSpeed);
    }
}

void ZVUserTankShp::DoFireCooding(int value)
{
    zvhostmsg::SendInts(m_pUser, zvhostmsg::kFireCooding, {value});
}

void ZVUserTankShp::DoGoHomeCooding()
{
    // The base time is shortened by attribute 49 of the tank and of its mounted attachment.
    // Bonuses of 10 and 5 make it 15 seconds shorter.
    int seconds = kGoHomeSeconds;
    if (m_pUser && m_GameBase.pTankData) {
        const int tankId = m_GameBase.pTankData->m_nId;
        // The player's blocks cover ids 1..50 only.
        if (tankId >= 1 && tankId <= ZVUserShp::kKinds)
            seconds -= m_pUser->GetTankAttr()[tankId - 1].Get(kGoHomeAttr);
        if (!m_GameBase.attachment.IsFree()) {
            const int attachmentId = m_GameBase.attachment.GetUserAttachmentId();
            if (attachmentId >= 1 && attachmentId <= ZVUserShp::kKinds)
                seconds -= m_pUser->GetAttachmentAttr()[attachmentId - 1].Get(kGoHomeAttr);
        }
    }
    // Bonuses can push the seconds below 0, so the sum is signed and held at 0 before the cast. A
    // clock of 2000 and -5 seconds give -3000, which is stored as 0.
    const int64_t ready = int64_t(ZVGetTimeTick()) + int64_t(seconds) * 1000;
    m_nHelicopterReadyTime = uint64_t(std::max<int64_t>(ready, 0));
    zvhostmsg::SendInts(m_pUser, zvhostmsg::kGoBaseResetCD, {seconds});
}

bool ZVUserTankShp::IsCanUseHolicapterGoBack() const
{
    // The comparison is strict: at the very tick of the ready time the answer is still no.
    return m_nHelicopterReadyTime < ZVGetTimeTick();
}

void ZVUserTankShp::SetPos(int x, int y, int& moveTime, bool touch)
{
    // The old cell has to be saved first, because the base class call overwrites it. The floor
    // check derives the direction of the step from it.
    const int oldX = m_GameBase.x;
    const int oldY = m_GameBase.y;
    ZVTankShp::SetPos(x, y, moveTime, touch);
    if (!IsLive() || !m_pBattleMap || m_pBattleMap->IsFree())
        return;
    // The position is read back from m_GameBase, so the trail holds the cell the tank really ended
    // on.
    PushTrail(m_GameBase.x, m_GameBase.y);
    ApplyFloorEffects(oldX, oldY);
}

void ZVUserTankShp::PushTrail(int x, int y)
{
    // The newest cell is at index 0. Shifting from the far end copies each cell before it is
    // overwritten, and the oldest one drops out.
    for (int i = kTrailCells - 1; i > 0; --i)
        m_Trail[i] = m_Trail[i - 1];
    m_Trail[0] = {x, y};
}

// Action 4 {int32 battle id; int32 aim x; int32 aim y; int32 5; int32 250}
void ZVUserTankShp::StartForcedMove(int x, int y)
{
    // While this state lasts DoMove returns early, so a request of the player cannot replace the
    // aim set here.
    m_nMoveState = kMoveStateAsAI;
    m_nAimX = x;
    m_nAimY = y;
    m_nMoveSpeed = kForcedMoveMs;
    // A tank set down on a conveyor without a move of its own would
    // otherwise wait in the forced state for ever, refusing every move.
    if (m_nNextStepTime == 0)
        m_nNextStepTime = ZVGetTimeTick() + kForcedMoveMs;
    if (ZVBattleFeildShp* feild = GetBattleFeild()) {
        if (ZuvaPacket* batch = feild->BeginAction(battle_tank_lock_move, 20)) {
            batch->set_int(m_GameBase.nBattleId);
            batch->set_int(x);
            batch->set_int(y);
            batch->set_int(kMoveStateAsAI);
            batch->set_int(kForcedMoveMs);
        }
    }
}

void ZVUserTankShp::ApplyFloorEffects(int oldX, int oldY)
{
    ZVBattleMap* map = m_pBattleMap;
    const int x = m_GameBase.x;
    const int y = m_GameBase.y;
    const int w = GetWidth();
    const int h = GetHeight();

    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            const uint8_t tile = map->GetMapTileId(x + col, y + row);
            if (!IsConveyor(tile))
                continue;
            // A belt running up or down is paired with a cell beside it in x, and one running
            // sideways with a cell in y.
            const bool vertical = tile == kConveyorUp || tile == kConveyorDown;
            const bool first = col == 0 && row == 0;
            const bool second = vertical ? (col == 0 && row == 1) : (col == 1 && row == 0);
            if (!first && !second)
                continue;
            const uint8_t neighbour = first ? (vertical ? map->GetMapTileId(x + 1, y) : map->GetMapTileId(x, y + 1))
                                            : map->GetMapTileId(x + col + 1, y + row + 1);
            if (neighbour != tile)
                continue;
            int ax = x;
            int ay = y;
            // The aim is one cell along the belt from the tank's position: at (10, 5) on tile 139
            // it is (11, 5). As each SetPos checks the floor again, a longer belt carries the tank
            // on step by step.
            StepCell(ax, ay, ConveyorDirection(tile));
            StartForcedMove(ax, ay);
            break;
        }
    }

    const bt_direction_type moveDir = zv_get_direct_by_move(oldX, oldY, x, y);
    // Ice counts only when every cell under the tank is ice. A tank with a conveyor under it
    // therefore fails this test, and the two effects never compete for the aim.
    bool onIce = true;
    for (int row = 0; row < h && onIce; ++row)
        for (int col = 0; col < w && onIce; ++col)
            onIce = map->GetMapTileId(x + col, y + row) == kIce;
    if (onIce) {
        int ax = m_nAimX;
        int ay = m_nAimY;
        // The tank slides one cell on in the direction of its last step. Without such a direction
        // the earlier aim is kept.
        if (moveDir >= bt_direction_up && moveDir <= bt_direction_left) {
            ax = x;
            ay = y;
            StepCell(ax, ay, moveDir);
        }
        StartForcedMove(ax, ay);
    }

    CheckCityGate(moveDir);
}

// Message 37 {int32 1 entered, 0 left}
void ZVUserTankShp::CheckCityGate(bt_direction_type moveDir)
{
    ZVBattleMap* map = m_pBattleMap;
    const Table_MapInfo* row = map->GetMapInfo();
    if (!row)
        return;
    const int x = m_GameBase.x;
    const int y = m_GameBase.y;
    // The gate is read from a block of two by two cells. For a tank moving up to (10, 5) the
    // trailing cells are (10, 6) and (11, 6), and the leading ones (10, 5) and (11, 5).
    const ZVPoint topLeft {x, y}, topRight {x + 1, y}, bottomLeft {x, y + 1}, bottomRight {x + 1, y + 1};
    ZVPoint trailing[2];
    ZVPoint leading[2];
    switch (moveDir) {
    case bt_direction_up: trailing[0] = bottomLeft; trailing[1] = bottomRight; leading[0] = topLeft; leading[1] = topRight; break;
    case bt_direction_right: trailing[0] = topLeft; trailing[1] = bottomLeft; leading[0] = topRight; leading[1] = bottomRight; break;
    case bt_direction_down: trailing[0] = topLeft; trailing[1] = topRight; leading[0] = bottomLeft; leading[1] = bottomRight; break;
    case bt_direction_left: trailing[0] = topRight; trailing[1] = bottomRight; leading[0] = topLeft; leading[1] = bottomLeft; break;
    default: return;
    }
    // Both trailing cells must be gate tiles, while one event tile in front is enough.
    if (map->GetMapTileId(trailing[0]) != kCityGate || map->GetMapTileId(trailing[1]) != kCityGate)
        return;
    const uint8_t lead0 = map->GetMapTileId(leading[0]);
    const uint8_t lead1 = map->GetMapTileId(leading[1]);
    if (!IsGateEventTile(lead0) && !IsGateEventTile(lead1))
        return;

    // m_bIgnore remembers on which side of the gate the tank is. At 0 only an enter event counts
    // and at 1 only a leave event, so further steps over the same tiles do not repeat the message.
    if (!m_bIgnore) {
        if (!row->GetUnlockEvent(lead0, kEnterCityEvent) && !row->GetUnlockEvent(lead1, kEnterCityEvent))
            return;
        m_bIgnore = 1;
        zvhostmsg::SendInts(m_pUser, zvhostmsg::kEnterCity, {1});
        // Entering is also noted with the battlefield, along with the main mission's id, which is
        // 0 when there is none. Leaving only tells the player.
        if (ZVBattleFeildShp* feild = GetBattleFeild())
            feild->NoteGameOver(1, m_Missions[0].nMissionId, 0);
        return;
    }
    if (!row->GetUnlockEvent(lead0, kLeaveCityEvent) && !row->GetUnlockEvent(lead1, kLeaveCityEvent))
        return;
    m_bIgnore = 0;
    zvhostmsg::SendInts(m_pUser, zvhostmsg::kEnterCity, {0});
}
