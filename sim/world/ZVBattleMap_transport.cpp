// Transporters: buildings of kind 4 that travel cell by cell along a path
// line of the map and carry the tank standing on them. Shuttles (400) pause
// 4 s at each end; lifts (409) halt until a tank touches them.
#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/zv_clock.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVMapRecords.h"

namespace {

constexpr int kShuttle = 400;
constexpr int kLift = 409;
// Run states (data3) and sink states (data4).
constexpr int kWaiting = 0;
constexpr int kTravelling = 1;
constexpr int kHalted = 2;
constexpr int kSunk = 2;
constexpr uint64_t kShuttlePauseMs = 4000;
// Tank lock move: 1 locks the tank onto the transporter for 500 ms, 2 lets go.
constexpr int kLock = 1;
constexpr int kRelease = 2;
constexpr int kLockMs = 500;
constexpr uint8_t kSinkFirst = 142, kSinkLast = 154;
constexpr uint8_t kRaft = 71; // an upper tile that keeps a transporter afloat

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

class Transport {
public:
    Transport(ZVBattleMap& map, ZVBtObjectShp& t) : m_Map(map), m_T(t) {}

    bool Sinks(int x, int y) const
    {
        const uint8_t ground = m_Map.GetMapTileId(x, y);
        return ground >= kSinkFirst && ground <= kSinkLast && m_Map.GetMapTileId2(x, y) != kRaft;
    }

    bool FootprintSinks() const
    {
        for (int dy = 0; dy < m_T.GetHeight(); ++dy)
            for (int dx = 0; dx < m_T.GetWidth(); ++dx)
                if (Sinks(m_T.x + dx, m_T.y + dy))
                    return true;
        return false;
    }

    // A cell the footprint would enter stops the move: a tile that blocks a
    // mover crossing water, or the map's edge.
    bool Blocks(int x, int y) const
    {
        if (m_Map.CheckGrdAmbit(x, y))
            return true;
        return zv_grd_is_block_move(m_Map.GetMapTileId(x, y), 0, true) ||
            zv_grd_is_block_move(m_Map.GetMapTileId2(x, y), 0, true);
    }

    // Every cell of the footprint after the step that it does not cover
    // now: the leading edge of a straight step, both edges of a diagonal one.
    bool StepBlocked(int dx, int dy) const
    {
        const int w = m_T.GetWidth();
        const int h = m_T.GetHeight();
        for (int cy = m_T.y + dy; cy < m_T.y + dy + h; ++cy) {
            for (int cx = m_T.x + dx; cx < m_T.x + dx + w; ++cx) {
                const bool covered = cx >= m_T.x && cx < m_T.x + w && cy >= m_T.y && cy < m_T.y + h;
                if (!covered && Blocks(cx, cy))
                    return true;
            }
        }
        return false;
    }

    void MarkFootprint(bool on)
    {
        for (int dy = 0; dy < m_T.GetHeight(); ++dy)
            for (int dx = 0; dx < m_T.GetWidth(); ++dx)
                m_Map.SetCollisionTiled(ctt_building, m_T.x + dx, m_T.y + dy, on);
    }

    // Action 15 {map id; client object id; x; y; moving; sunk}
    void SendMove(int x, int y, bool moving, bool sunk)
    {
        ZVBuildingMovePk record {};
        record.nMapId = m_Map.GetMapId();
        record.nClientObjId = m_T.m_nClientObjId;
        record.x = x;
        record.y = y;
        record.nMoving = moving ? 1 : 0;
        record.nSunk = sunk ? 1 : 0;
        m_Map.GetBattleFeild()->AppendAction(battle_building_move, &record, int(sizeof record));
    }

    // Action 4 {tank battle id; x; y; lock flag; lock time ms}
    void SendLock(ZVTankShp& tank, int x, int y, int flag, int ms)
    {
        const int32_t record[5] = {tank.GetBattleId(), x, y, flag, ms};
        m_Map.GetBattleFeild()->AppendAction(battle_tank_lock_move, record, int(sizeof record));
    }

    // The carried tank, when it still points back at this transporter.
    ZVTankShp* Carried() const
    {
        ZVTankShp* tank = m_T.m_pCarryTank;
        return tank && tank->GetBindBuilding() == &m_T ? tank : nullptr;
    }

    // The tank on the current cell boards; another transporter that
    // carried it lets go.
    void Bind()
    {
        ZVTankShp* tank = m_Map.FindTankByPos(ZVPoint {m_T.x, m_T.y}, true, true);
        if (!tank)
            return;
        if (ZVBtObjectShp* other = tank->GetBindBuilding(); other && other != &m_T && other->m_pCarryTank == tank)
            other->m_pCarryTank = nullptr;
        if (ZVTankShp* previous = Carried(); previous && previous != tank)
            previous->SetBindBuilding(nullptr);
        m_T.m_pCarryTank = tank;
        tank->SetBindBuilding(&m_T);
    }

    // The carried tank is released where the transporter stands.
    void Drop()
    {
        if (ZVTankShp* tank = Carried()) {
            SendLock(*tank, m_T.x, m_T.y, kRelease, 0);
            tank->SetBindBuilding(nullptr);
        }
        m_T.m_pCarryTank = nullptr;
    }

    // Heading for the target: the record, and the carried tank locked on.
    void Announce()
    {
        SendMove(m_T.data1, m_T.data2, true, false);
        if (ZVTankShp* tank = Carried())
            SendLock(*tank, m_T.data1, m_T.data2, kLock, kLockMs);
        Flush();
    }

    // Stopped where it stands: the record, and the carried tank let go.
    void Stop()
    {
        SendMove(m_T.x, m_T.y, false, false);
        Drop();
    }

    void Pause()
    {
        const int id = m_T.m_pBuilding->m_nId;
        if (id == kShuttle) {
            m_T.data3 = kWaiting;
            m_T.m_nTimer = ZVGetTimeTick() + kShuttlePauseMs;
        } else if (id == kLift) {
            m_T.data3 = kHalted;
        }
    }

    void Flush() { m_Map.GetBattleFeild()->ProcessActionMsgs(); }

    void SetTarget(int index)
    {
        const std::vector<ZVPoint>& route = *m_T.m_pWayPoints;
        if (index >= 0 && index < int(route.size())) {
            m_T.data1 = route[size_t(index)].x;
            m_T.data2 = route[size_t(index)].y;
        }
    }

private:
    ZVBattleMap& m_Map;
    ZVBtObjectShp& m_T;
};

} // namespace

void ZVBattleMap::ProcessTransport(ZVBtObjectShp* t)
{
    // Without a route (a transporter on no path line) there is nowhere to go.
    if (!t || !t->m_pBuilding || !m_pBattleFeild || !t->m_pWayPoints || t->m_pWayPoints->empty())
        return;
    if (t->m_nLockActiveIdx != 0 && m_nActiveIdx < t->m_nLockActiveIdx)
        return;
    if (t->m_nReLockActiveIdx != 0 && m_nActiveIdx >= t->m_nReLockActiveIdx)
        return;
    if (t->data3 == kHalted)
        return;
    if (t->data3 == kWaiting && t->m_nTimer != 0 && ZVGetTimeTick() < t->m_nTimer)
        return;

    Transport move(*this, *t);
    if (t->data4 == kSunk) {
        if (move.FootprintSinks())
            return;
        t->data4 = 0;
        move.SendMove(t->data1, t->data2, true, false);
        move.Flush();
        return;
    }

    const int n = int(t->m_pWayPoints->size());
    if (t->x == t->data1 && t->y == t->data2) {
        int& i = t->m_nState;
        if (i >= 0 && i < n) {
            i += t->m_nDirect == 0 ? 1 : -1;
            move.SetTarget(i);
            if (t->data3 == kWaiting) {
                t->data3 = kTravelling;
                move.Bind();
            }
            move.Announce();
        } else if (t->data3 == kTravelling) {
            move.Stop();
            move.Pause();
            move.Flush();
        } else {
            t->data3 = kTravelling;
            move.Bind();
            if (i >= n) {
                i = n - 1;
                t->m_nDirect = 1;
            }
            if (i < 0) {
                i = 0;
                t->m_nDirect = 0;
            }
            move.SetTarget(i);
            move.Announce();
        }
    } else {
        const int dx = Sign(t->data1 - t->x);
        const int dy = Sign(t->data2 - t->y);
        if (move.StepBlocked(dx, dy)) {
            t->m_nDirect ^= 1;
            move.Pause();
            t->data1 = t->x;
            t->data2 = t->y;
            move.Stop();
            move.Flush();
        } else {
            move.MarkFootprint(false);
            t->x += dx;
            t->y += dy;
            move.MarkFootprint(true);
            if (ZVTankShp* tank = move.Carried()) {
                const int clientId = t->m_nClientObjId;
                int speed = tank->GetMoveSpeed();
                tank->SetPos(t->x, t->y, speed, false);
                // The ground under the rider may burn it, and its death end
                // the battle.
                if (IsFree() || t->m_nClientObjId != clientId)
                    return;
            }
        }
    }

    if (t->data4 == 0 && move.FootprintSinks()) {
        t->data4 = kSunk;
        move.SendMove(t->x, t->y, true, true);
        move.Flush();
    }
}
