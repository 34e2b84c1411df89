/*
 * Chooses where an AI tank drives when it roams freely or walks a path, then starts the move or
 * the weapon turn that precedes it. StartFreeCWMove tries directions one after another, and
 * GetMoveAimPosByDirect scans each line by line through a ScanFrame, with CheckAimCol judging the
 * cells; StartPathMove takes its aim from the points of m_pPath. Both keep state in m_nTurnPref:
 * its sign is the turning sense in free moves and the walking sense on a path, and its size is a
 * budget in free moves. If the weapon has to turn first, aim and speed are stored for later.
 */
#include "sim/host/ZVAITankShp.h"

#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/zv_ground_rules.h"
#include "foundation/zv_geometry.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kThinkMs = 500;
constexpr int kAiClassPassEnemies1 = 3; // may drive into cells held by enemy tanks
constexpr int kAiClassPassEnemies2 = 4;
constexpr int kEscortLines = 2;         // an escort's free move ends on its third free line

// The geometry of one free-move direction: where line k lies, its cells,
// and the aim of a stop.
struct ScanFrame {
    bt_direction_type dir;
    int x, y, w, h; // the tank's footprint
    int mapW, mapH;

    bool vertical() const { return dir == bt_direction_up || dir == bt_direction_down; }
    // Row (vertical moves) or column of line k.
    int line(int k) const
    {
        switch (dir) {
        case bt_direction_up:
            return y - 1 - k;
        case bt_direction_right:
            return x + w + k;
        case bt_direction_down:
            return y + h + k;
        default:
            return x - 1 - k;
        }
    }
    bool lineInside(int k) const
    {
        const int l = line(k);
        // Lines advance along the move, so a vertical move is bounded by the map's height;
        // sideInside needs the other dimension.
        return l >= 0 && l < (vertical() ? mapH : mapW);
    }
    // Cell i of line k (across the tank's width or height).
    ZVPoint cell(int k, int i) const { return vertical() ? ZVPoint {x + i, line(k)} : ZVPoint {line(k), y + i}; }
    int lineLength() const { return vertical() ? w : h; }
    // The tank's top-left cell advanced k cells.
    ZVPoint advanced(int k) const
    {
        switch (dir) {
        case bt_direction_up:
            return {x, y - k};
        case bt_direction_right:
            return {x + k, y};
        case bt_direction_down:
            return {x, y + k};
        default:
            return {x - k, y};
        }
    }
    // The top-left cell put on line k.
    ZVPoint onLine(int k) const { return vertical() ? ZVPoint {x, line(k)} : ZVPoint {line(k), y}; }
    // The index of the column or row beside the footprint with its front on
    // line k: counter-clockwise side for ccw, clockwise otherwise; its cells
    // run along the tank's depth.
    int side(int k, bool ccw) const
    {
        // y grows downward, so counter-clockwise of up is the smaller x and of right the smaller
        // y; down and left mirror them.
        switch (dir) {
        case bt_direction_up:
            return ccw ? x - 1 : x + w;
        case bt_direction_right:
            return ccw ? y - 1 : y + h;
        case bt_direction_down:
            return ccw ? x + w : x - 1;
        default:
            return ccw ? y + h : y - 1;
        }
    }
    bool sideInside(int s) const { return s >= 0 && s < (vertical() ? mapW : mapH); }
    // The depth range of the footprint with its front on line k.
    int depthStart(int k) const
    {
        switch (dir) {
        case bt_direction_up:
            return line(k);
        case bt_direction_right:
            return line(k) - w + 1;
        case bt_direction_down:
            return line(k) - h + 1;
        default:
            return line(k);
        }
    }
    int depth() const { return vertical() ? h : w; }
    ZVPoint sideCell(int s, int k, int i) const
    {
        return vertical() ? ZVPoint {s, depthStart(k) + i} : ZVPoint {depthStart(k) + i, s};
    }
};

enum class Side { Open, Closed, Outside };

// The ends do not count, so a tank standing exactly on a point has finished that leg. Slanted
// segments never match.
bool IsOnSegment(const ZVPoint& a, const ZVPoint& b, int x, int y)
{
    if (a.x == b.x && a.x == x)
        return y > std::min(a.y, b.y) && y < std::max(a.y, b.y);
    if (a.y == b.y && a.y == y)
        return x > std::min(a.x, b.x) && x < std::max(a.x, b.x);
    return false;
}

} // namespace

bool ZVAITankShp::IsCollisionTankForMove(int x, int y)
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map || !map->GetCollisionTiled(ctt_tank, x, y))
        return false;
    const Table_TankData* row = m_GameBase.pTankData;
    const bool passesEnemies = (row && (row->m_nAiClass == kAiClassPassEnemies1 ||
                                        row->m_nAiClass == kAiClassPassEnemies2)) || m_GameBase.isMeleeAttack() != 0;
    if (!passesEnemies)
        return true;
    // Such a unit rams its enemies; only friends are in its way.
    return map->FindEnmyTankByCollision(ZVPoint {x, y}, GetTeamId(), true, false, false) == nullptr;
}

// True means blocked, and one bad tile in either layer is enough. A copter is judged by the tiles
// alone, so tanks do not stop it. Without a map or a usable data row the cell counts as free.
bool ZVAITankShp::CheckAimCol(bt_direction_type, int x, int y)
{
    ZVBattleMap* map = m_pBattleMap;
    const Table_TankData* row = m_GameBase.pTankData;
    if (!map || !row || row->m_nWidth <= 0)
        return false;
    const uint8_t g = map->GetMapTileId(x, y);
    const uint8_t u = map->GetMapTileId2(x, y);
    if (IsCopter())
        return !zv_grd_is_copter_move(g) || !zv_grd_is_copter_move(u);
    return zv_grd_is_block_move_ai_free(g) || zv_grd_is_block_move_ai_free(u) || IsCollisionTankForMove(x, y);
}

// Scans one direction for the aim of a free move: straight on until a wall,
// or, when the roll allows, to a side opening on the turning side.
bool ZVAITankShp::GetMoveAimPosByDirect(bt_direction_type dir, int& x, int& y)
{
    // The outputs start at the tank's own place, so the last line can tell from them whether there
    // is anywhere to go.
    x = m_GameBase.x;
    y = m_GameBase.y;
    ZVBattleMap* map = m_pBattleMap;
    if (!map || !m_GameBase.pTankData || !GetBattleFeild() || dir < bt_direction_up || dir > bt_direction_left)
        return false;
    const ScanFrame f {dir, m_GameBase.x, m_GameBase.y, GetWidth(), GetHeight(), map->GetWidth(), map->GetHeight()};
    // The larger the turn budget, the less likely a side opening is taken. The draw of 0 to 4
    // always passes at a budget of 0, passes in one case of five at 4, and never at 5, so soon
    // after a turn the tank mostly goes straight.
    const bool roll = GetRandom(0, 4) >= std::abs(int(m_nTurnPref));

    auto lineBlocked = [&](int k) {
        for (int i = 0; i < f.lineLength(); ++i) {
            const ZVPoint c = f.cell(k, i);
            if (CheckAimCol(dir, c.x, c.y))
                return true;
        }
        return false;
    };
    // Only the side of the present turning sense is looked at, and it is open only if it is free
    // along the tank's whole depth, so that the tank fits in.
    auto sideAt = [&](int k) {
        if (m_nTurnPref == 0)
            return Side::Closed;
        const int s = f.side(k, m_nTurnPref > 0);
        if (!f.sideInside(s))
            return Side::Outside;
        for (int i = 0; i < f.depth(); ++i) {
            const ZVPoint c = f.sideCell(s, k, i);
            if (CheckAimCol(dir, c.x, c.y))
                return Side::Closed;
        }
        return Side::Open;
    };
    auto takeOpening = [&](int k) {
        const ZVPoint aim = f.onLine(k);
        x = aim.x;
        y = aim.y;
        // The new budget of 4 or 5 gets a random sign, so the next turn may go either way.
        const bool positive = GetRandom(0, 1) != 0;
        const int turns = GetRandom(4, 5);
        m_nTurnPref = int8_t(positive ? turns : -turns);
    };
    auto stopAdvanced = [&](int k) {
        const ZVPoint aim = f.advanced(k);
        x = aim.x;
        y = aim.y;
    };

    int k = 0;
    if (!f.lineInside(0))
        return false;
    for (;;) {
        if (lineBlocked(k)) {
            if (k < 1 || !roll) {
                stopAdvanced(k);
                break;
            }
            const Side side = sideAt(k);
            if (side == Side::Open)
                takeOpening(k);
            else
                stopAdvanced(k);
            break;
        }
        if (m_nAIMode == AI_Mode_Escort && k >= kEscortLines) {
            const ZVPoint aim = f.onLine(k);
            x = aim.x;
            y = aim.y;
            break;
        }
        if (k >= 1 && roll) {
            const Side side = sideAt(k);
            if (side == Side::Open) {
                takeOpening(k);
                break;
            }
            if (side == Side::Outside) {
                stopAdvanced(k);
                break;
            }
        }
        ++k;
        if (!f.lineInside(k)) {
            stopAdvanced(k);
            break;
        }
    }
    return x != m_GameBase.x || y != m_GameBase.y;
}

void ZVAITankShp::StartFreeCWMove(bool directionHandled)
{
    int ax = m_GameBase.x;
    int ay = m_GameBase.y;
    const bt_direction_type start =
        m_GameBase.nWeaponDirect >= bt_direction_up && m_GameBase.nWeaponDirect <= bt_direction_left
        ? bt_direction_type(m_GameBase.nWeaponDirect)
        : bt_direction_up;
    // The turn budget runs down as directions are tried and flips the turning
    // sense when it is spent.
    if (m_nTurnPref > 0) {
        bt_direction_type dir = start;
        // The present direction comes last. Facing up with a budget of 4, the order is right,
        // down, left, up while the budget goes 3, 2, 1 and then flips to -4 or -5. A budget of 2
        // ends the search after down, even if no aim was found.
        do {
            if (--m_nTurnPref == 0)
                m_nTurnPref = int8_t(-GetRandom(4, 5));
            dir = zv_add_direct(dir, 1);
            if (GetMoveAimPosByDirect(dir, ax, ay))
                break;
        } while (dir != start && m_nTurnPref > 0);
    } else if (m_nTurnPref < 0) {
        bt_direction_type dir = start;
        // The same search the other way round, counting up toward zero.
        do {
            if (++m_nTurnPref == 0)
                m_nTurnPref = int8_t(GetRandom(4, 5));
            dir = zv_add_direct(dir, -1);
            if (GetMoveAimPosByDirect(dir, ax, ay))
                break;
        } while (dir != start && m_nTurnPref < 0);
    } else {
        // No direction is tried on this call; it only sets up the budget for a later one.
        m_nTurnPref = GetRandom(0, 1) ? 4 : -4;
    }
    if (ax == m_GameBase.x && ay == m_GameBase.y)
        return;

    int time = GetMoveSpeed();
    if (m_nFirstMvSp > 0 && !m_GameBase.isHaveBuff(tank_buff_2) && !m_GameBase.isHaveBuff(tank_buff_7))
        time = m_nFirstMvSp;
    if (!directionHandled && m_nAutoFireChance == 0) {
        const bt_direction_type moveDir = GetAimMoveDirect(ax, ay);
        if (moveDir == bt_direction_none) {
            MissingTarget();
            DoMove();
            SetActionDelayTim(kThinkMs);
            return;
        }
        if (DoWeaponDirect(moveDir, false, 0, true)) {
            // The move starts after the turn, from state 2.
            m_nAimX = ax;
            m_nAimY = ay;
            m_nMoveSpeed = time;
            return;
        }
    }
    StartMove(ax, ay, time);
}

void ZVAITankShp::StartPathMove(bool directionHandled)
{
    if (!m_pPath || m_pPath->points.empty()) {
        SetActionDelayTim(kThinkMs);
        return;
    }
    const std::vector<ZVPoint>& c = m_pPath->points;
    const int n = int(c.size());
    // The stored index need not fit the present path, so it is brought into range before it is
    // used.
    int i = std::clamp(m_nPathIdx, 0, n - 1);
    int p = m_nTurnPref;
    const int x = m_GameBase.x;
    const int y = m_GameBase.y;

    bool keep = false;
    // With no walking sense yet, point 0 leads forward, and point 1 of three or more leads back to
    // point 0; elsewhere chance decides.
    if (p == 0) {
        if (i == 0)
            p = 1;
        else if (i == 1 && n >= 3)
            p = -1;
        else
            p = GetRandom(0, 1) ? 1 : -1;
    } else if (p > 0 && i >= 1) {
        keep = IsOnSegment(c[i - 1], c[i], x, y);
    } else if (p < 0 && i < n - 1) {
        keep = IsOnSegment(c[i + 1], c[i], x, y);
    }
    // A tank strictly between two points was stopped on its way and keeps its target. Otherwise
    // the point counts as reached and the next one is chosen.
    if (!keep) {
        // A closed path repeats its first point at the end, and this skips the copy. With points A
        // B C D A, going on from index 4 leads to 1 and going back from index 0 leads to 3. Such a
        // path has no end, so AI_Mode_PathOnce does not finish on it.
        const bool closed = n >= 2 && c.front() == c.back();
        if (closed && (i >= n - 1 || i < 1)) {
            i = p > 0 ? 1 : n - 2;
        } else {
            i += p > 0 ? 1 : -1;
            bool end = false;
            // At an open end the index stays and the sense turns. Of 4 points, going on from index
            // 3 gives 4, which is put back to 3 with sense -1. A tank standing on that point then
            // waits 500 ms, and the next decision heads for index 2.
            if (i > n - 1) {
                i = n - 1;
                p = -1;
                end = true;
            } else if (i < 0) {
                i = 0;
                p = 1;
                end = true;
            }
            if (end && m_nAIMode == AI_Mode_PathOnce) {
                // The free move that follows reads this 1 or -1 as a nearly spent budget, so it
                // tries one direction and flips its turning sense.
                m_nTurnPref = int8_t(p);
                SetAIMode(AI_Mode_Free);
                SetActionDelayTim(kThinkMs);
                return;
            }
        }
    }
    i = std::clamp(i, 0, n - 1);
    m_nPathIdx = i;
    m_nTurnPref = int8_t(p);
    const ZVPoint aim = c[size_t(i)];
    if (aim.x == x && aim.y == y) {
        SetActionDelayTim(kThinkMs);
        return;
    }

    int time = GetMoveSpeed();
    if (m_nFirstMvSp > 0 && !m_GameBase.isHaveBuff(tank_buff_2) && !m_GameBase.isHaveBuff(tank_buff_7))
        time = m_nFirstMvSp;
    if (!directionHandled && m_nAutoFireChance == 0) {
        const bt_direction_type moveDir = GetAimMoveDirect(aim.x, aim.y);
        if (moveDir == bt_direction_none) {
            MissingTarget();
            DoMove();
            SetActionDelayTim(kThinkMs);
            return;
        }
        // True means that the weapon is turning first, so the aim and speed are kept for the move
        // to come instead of being used now.
        if (DoWeaponDirect(moveDir, false, 0, true)) {
            m_nAimX = aim.x;
            m_nAimY = aim.y;
            m_nMoveSpeed = time;
            return;
        }
    }
    StartMove(aim.x, aim.y, time);
}
