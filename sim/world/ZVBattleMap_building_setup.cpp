// The preparation of the buildings right after the map set-up: house draws,
// strike towers, transporter routes, producer timers and the income of each
// team's row-52 buildings.
#include "sim/world/ZVBattleMap.h"

#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "foundation/zv_clock.h"
#include "foundation/zv_random.h"
#include "player/ZVTeamInfo.h"
#include "sim/host/ZVBattleFeildShp.h"

#include <vector>

namespace {

constexpr int kHouseRows[3] = {58, 51, 421};
constexpr int kStrikeTower = 56;
constexpr int kTimedRows[4] = {91, 93, 87, 95}; // due at the next half-second step
constexpr int kIncomeRow = 52;
constexpr int kShuttle = 400;
constexpr int kLift = 409;
constexpr int kTransporterKind = 4;
constexpr int kHouseMapType = 3;
constexpr int kDrawnHouseData1 = 300;
constexpr int kMaxRoutes = 20;
constexpr uint64_t kShuttlePauseMs = 4000;
constexpr int kTowerDelayMs = 5000;

template <size_t N>
bool IsOneOf(int id, const int (&ids)[N])
{
    for (int v : ids)
        if (v == id)
            return true;
    return false;
}

// A route is one of the map's path lines through the transporter's cell,
// picked at random among the first 20; the cell's first place on it is the
// index. Without such a line the transporter keeps no route and its index.
void PickRoute(ZVBtObjectShp& b, const Table_MapInfo& info)
{
    if (!info.m_pPathLines)
        return;
    const std::vector<ZVPoint>* routes[kMaxRoutes] = {};
    int indexes[kMaxRoutes] = {};
    int n = 0;
    for (const zvPlPath& line : *info.m_pPathLines) {
        if (n == kMaxRoutes)
            break;
        for (size_t i = 0; i < line.points.size(); ++i) {
            if (line.points[i].x == b.x && line.points[i].y == b.y) {
                routes[n] = &line.points;
                indexes[n] = int(i);
                ++n;
                break;
            }
        }
    }
    if (n == 0)
        return;
    const int pick = GetRandom(0, n - 1);
    b.m_pWayPoints = routes[pick];
    b.m_nState = indexes[pick];
}

} // namespace

void ZVBattleMap::InitBuildings()
{
    if (!m_pBattleFeild || !m_pMapInfo)
        return;
    const uint64_t now = ZVGetTimeTick();
    std::vector<ZVBtObjectShp*> houses;
    GetBuildingCount();
    for (ZVBtObjectShp* b : m_Buildings) {
        const Table_Building* row = b->m_pBuilding;
        const int id = row->m_nId;
        if (IsOneOf(id, kHouseRows))
            houses.push_back(b);
        if (id == kStrikeTower) {
            b->m_pGodObj = GetGodObj(b->m_nTeam);
            b->m_nTimer = now + uint64_t(kTowerDelayMs + GetRandom(-1000, 4000));
        }
        if (row->m_nKind == kTransporterKind) {
            PickRoute(*b, *m_pMapInfo);
            if (id == kShuttle) {
                b->data3 = 0;
                b->m_nTimer = now + kShuttlePauseMs;
            } else if (id == kLift) {
                b->data3 = 2;
            }
            b->data1 = b->x;
            b->data2 = b->y;
            b->m_nDirect = 0;
            if (b->m_pWayPoints && !b->m_pWayPoints->empty()) {
                const int last = int(b->m_pWayPoints->size()) - 1;
                if (b->m_nState >= last) {
                    b->m_nState = last;
                    b->m_nDirect = 1;
                }
            }
        }
        if (IsOneOf(id, kTimedRows))
            b->m_nTimer = now;
        if (id == kIncomeRow && (b->m_nTeam == 1 || b->m_nTeam == 2)) {
            if (ZVTeamInfo* team = m_pBattleFeild->GetTeamInfo(b->m_nTeam)) {
                team->nIncome += row->m_nData11;
                team->nBaseCount += 1;
            }
        }
    }
    if (houses.empty() || m_pMapInfo->m_nMapType != kHouseMapType)
        return;
    for (int i = 0; i < m_pMapInfo->m_nHouseDraws; ++i)
        houses[size_t(GetRandom(0, int(houses.size()) - 1))]->data1 = kDrawnHouseData1;
}
