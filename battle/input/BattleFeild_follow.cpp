// A followed tank keeps to the host's route. The host's AI moves along one
// row or column at a time, and each of its aims is in line with the cell it
// stands on when it sends it; a stop carries that cell itself. So a move
// record tells the view where the host is: on the view's remaining route,
// at the first cell in line with the new aim. A view that is behind first
// drives to that cell (where the host turned) rather than cutting across
// to the new aim, and makes up the distance in shortened steps.

#include "battle/view/BattleFeild.h"
#include "sprites/tank/BattleTank.h"

#include <algorithm>
#include <cstdlib>

namespace {

// More turns than this pending means the view has lost the host's route;
// the oldest go.
constexpr size_t kMaxTurns = 8;
// Route cells searched for the host's cell.
constexpr int kMaxRouteCells = 256;

using Cell = std::pair<int32_t, int32_t>;

int Sign(int v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// One step from a toward b by the movement's own rule (the longer axis
// first, x on a tie).
Cell StepToward(Cell a, Cell b)
{
    const int dx = b.first - a.first, dy = b.second - a.second;
    if (std::abs(dx) < std::abs(dy))
        return {a.first, a.second + Sign(dy)};
    return {a.first + Sign(dx), a.second};
}

} // namespace

void BattleFeild::ForgetHostRoute(BattleTank* tank)
{
    if (!tank)
        return;
    tank->m_vecHostTurns.clear();
    tank->m_nCatchUpMs = 0;
}

bool BattleFeild::NextFollowStep(BattleTank* tank, int& dx, int& dy)
{
    if (!tank)
        return false;
    auto& turns = tank->m_vecHostTurns;
    const Cell at{tank->GetGridX(), tank->GetGridY()};
    while (!turns.empty() && turns.front() == at)
        turns.erase(turns.begin());
    if (turns.empty())
        return false;
    const Cell next = StepToward(at, turns.front());
    dx = next.first - at.first;
    dy = next.second - at.second;
    return true;
}

void BattleFeild::FollowHostAim(BattleTank* tank, int x, int y, bool stop, int stepMs)
{
    if (!tank || tank == pControlTank.get())
        return;
    const Cell at{tank->GetGridX(), tank->GetGridY()};
    const Cell aim{x, y};
    auto hostIsAt = [&](Cell c) { return stop ? c == aim : (c.first == x || c.second == y); };

    // Walk the remaining route: each pending turn, then the old target.
    std::vector<Cell> legs = tank->m_vecHostTurns;
    legs.push_back({tank->m_nMoveTargetX, tank->m_nMoveTargetY});
    Cell c = at;
    int walked = 0;
    size_t leg = 0;
    bool found = hostIsAt(c);
    while (!found && leg < legs.size() && walked < kMaxRouteCells) {
        if (c == legs[leg]) {
            ++leg;
            continue;
        }
        c = StepToward(c, legs[leg]);
        ++walked;
        found = hostIsAt(c);
    }

    std::vector<Cell> turns;
    if (found && walked > 0) {
        // Behind: the turns already passed by the host, then its cell.
        turns.assign(legs.begin(), legs.begin() + std::ptrdiff_t(std::min(leg, legs.size() - 1)));
        if (!stop)
            turns.push_back(c);
        tank->m_nCatchUpMs = walked * std::max(stepMs, 0);
    } else if (found) {
        // In step with the host. An aim along the line the view drives on
        // says nothing of where the host stands: the lead is kept.
        const bool sameLine = (tank->m_nLastStepX != 0 && at.second == y && !stop) ||
                              (tank->m_nLastStepY != 0 && at.first == x && !stop);
        if (!sameLine)
            tank->m_nCatchUpMs = 0;
    } else {
        // Ahead: the view entered the next cell before the host turned on
        // the cell behind it; it goes back to the host's turn.
        const Cell back{at.first - tank->m_nLastStepX, at.second - tank->m_nLastStepY};
        if (back != at && !stop && hostIsAt(back))
            turns.push_back(back);
        tank->m_nCatchUpMs = 0;
    }
    if (turns.size() > kMaxTurns)
        turns.erase(turns.begin(), turns.end() - std::ptrdiff_t(kMaxTurns));
    // The new aim itself is the target; a turn on it is no turn.
    while (!turns.empty() && turns.back() == aim)
        turns.pop_back();
    tank->m_vecHostTurns = std::move(turns);
}
