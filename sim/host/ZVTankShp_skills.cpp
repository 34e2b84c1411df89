/*
 * Turns a skill number into bullets on the map. UseSpecialSkill takes a snapshot of the tank's
 * place, size and directions in a SkillShots object, and the case for the skill combines its
 * helpers, which all pass through Shot and so stop making bullets once the battle is over. Skills
 * 102 and 112 go to UseTargetedSkill instead, which picks a victim and drops one bullet on it. The
 * weapon row handed back stands for the skill that was used, and null means it was not used, its
 * row was missing or the battle has ended.
 */
#include "sim/host/ZVTankShp.h"

#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "foundation/zv_geometry.h"
#include "foundation/zv_random.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/world/ZVBattleMap.h"

// The special skills: fixed bullet patterns of a tank, mostly the bosses'
// volleys, fans, pairs, diagonals and targeted strikes. Each pattern is a
// list of bullets of weapons looked up by id; a missing weapon row makes no
// bullets of its own.

namespace {

constexpr int kMaxTargets = 10;
constexpr int kFanLeader = 666; // henchman whose weapon direction aims skill 121
constexpr uint8_t kMarkerDown = 116;
constexpr uint8_t kMarkerUp = 16;

constexpr bt_direction_type kUp = bt_direction_up;
constexpr bt_direction_type kRight = bt_direction_right;
constexpr bt_direction_type kDown = bt_direction_down;
constexpr bt_direction_type kLeft = bt_direction_left;

// The result can be null. Some skills give up on a missing row at once, while the others carry on
// with the rows they have.
Table_Weapon* WeaponRow(int id)
{
    return WeaponTableManager::GetInstance()->GetDataById(id);
}

// The shots of one skill call. Every bullet starts from a cell of the tank's
// footprint or around it; the map creates, delays and reports them. Once a
// shot has ended the battle the rest are dropped.
class SkillShots {
public:
    // The numbers are copied once, so all shots of a call share one geometry. The object keeps
    // references to the tank and the map and must not outlive the call that made it.
    SkillShots(ZVTankShp& tank, ZVBattleMap& map)
        : m_Tank(tank), m_Map(map), X(tank.m_GameBase.x), Y(tank.m_GameBase.y), W(tank.m_GameBase.pTankData->m_nWidth),
          H(tank.m_GameBase.pTankData->m_nHeight), Cx(tank.m_GameBase.GetCenterX()), Cy(tank.m_GameBase.GetCenterY()),
          G(tank.m_GameBase.GetWidth()), d(bt_direction_type(tank.m_GameBase.nBodyDirect)),
          r(bt_direction_type(tank.m_GameBase.nWeaponDirect))
    {
    }

    ZVBulletBase* Shot(Table_Weapon* weapon, int x, int y, bt_direction_type dir, int delay = 0, bool diagonal = false,
                       uint8_t marker = 0)
    {
        if (m_Map.IsFree())
            return nullptr;
        // The result may be null, so a visitor given to EdgeVolley or CornerDiagonals has to
        // accept null.
        return m_Map.CreateBullet(weapon, &m_Tank, false, x, y, dir, diagonal, 0, delay, marker, 0);
    }
    ZVBulletBase* Diagonal(Table_Weapon* weapon, int x, int y, int corner, int delay = 0)
    {
        return Shot(weapon, x, y, bt_direction_type(corner), delay, true);
    }

    // Three shots up, right, down and left from the footprint's edges, two
    // cells apart, the middle one of each side with b. visit sees each
    // bullet made.
    template <class Visit>
    void EdgeVolley(Table_Weapon* a, Table_Weapon* b, int delay, Visit visit)
    {
        // For a 5 by 5 tank at (10,10) the upward shots start at x 10, 12 and 14 on y 10, and the
        // rightward ones at y 10, 12 and 14 on x 14. The offsets are fixed, so the three shots
        // span exactly a side of 5 cells, and on a longer side they sit towards its top or left
        // end.
        const struct {
            int x, y, dx, dy;
            bt_direction_type dir;
        } sides[4] = {{X, Y, 2, 0, kUp}, {X + W - 1, Y, 0, 2, kRight}, {X, Y + H - 1, 2, 0, kDown}, {X, Y, 0, 2, kLeft}};
        for (const auto& side : sides)
            for (int i = 0; i < 3; ++i)
                visit(Shot(i == 1 ? b : a, side.x + i * side.dx, side.y + i * side.dy, side.dir, delay));
    }
    void EdgeVolley(Table_Weapon* a, Table_Weapon* b, int delay = 0)
    {
        EdgeVolley(a, b, delay, [](ZVBulletBase*) {});
    }
    template <class Visit>
    void CornerDiagonals(Table_Weapon* weapon, int delay, Visit visit)
    {
        // Corners are numbered clockwise from the top left: 1 top left, 2 top right, 3 bottom
        // right, 4 bottom left. The number also travels as the bullet's direction, with the
        // diagonal flag telling it from a straight one.
        visit(Diagonal(weapon, X, Y, 1, delay));
        visit(Diagonal(weapon, X + W - 1, Y, 2, delay));
        visit(Diagonal(weapon, X + W - 1, Y + H - 1, 3, delay));
        visit(Diagonal(weapon, X, Y + H - 1, 4, delay));
    }
    void CornerDiagonals(Table_Weapon* weapon, int delay = 0)
    {
        CornerDiagonals(weapon, delay, [](ZVBulletBase*) {});
    }
    // Two shots in direction d side by side, k cells either way of the
    // centre across d.
    void Pair(Table_Weapon* weapon, int k, int delay = 0)
    {
        // With the centre at x 12 and k 1, a tank facing up shoots from x 13 and x 11. A direction
        // other than the four makes no shots.
        if (d == kUp || d == kDown) {
            Shot(weapon, Cx + k, Cy, d, delay);
            Shot(weapon, Cx - k, Cy, d, delay);
        } else if (d == kRight || d == kLeft) {
            Shot(weapon, Cx, Cy + k, d, delay);
            Shot(weapon, Cx, Cy - k, d, delay);
        }
    }
    // Three straight shots from the centre moved W/2 ahead in e, e+1 and
    // e-1, then two diagonal ones from the corners of the square around the
    // footprint.
    void Fan(Table_Weapon* straight, Table_Weapon* diagonal, bt_direction_type e)
    {
        for (const bt_direction_type dir : {e, zv_add_direct(e, 1), zv_add_direct(e, -1)}) {
            // The cell is set back to the centre for each direction because the move changes it in
            // place. With W 9 the move is 4 cells, as the division drops the half.
            ZVPoint cell {Cx, Cy};
            zv_set_pos_by_directdist(cell, dir, W / 2, false);
            Shot(straight, cell.x, cell.y, dir);
        }
        // The direction value doubles as the corner number that Diagonal takes. Both passes start
        // from the cell outside the top left corner, and the call turns x and y in place to the
        // wanted corner.
        for (const bt_direction_type corner : {e, zv_add_direct(e, 1)}) {
            int x = X - 1;
            int y = Y - 1;
            zv_set_rotTransOffsetOblique(x, y, corner, W / 2);
            Diagonal(diagonal, x, y, corner);
        }
    }
    // The six shots of skill 104 for a weapon direction.
    void SideShots(Table_Weapon* weapon, bt_direction_type dir, uint8_t downMarker = 0, uint8_t upMarker = 0)
    {
        // Offsets 3 and 5 lie evenly about the middle of a 9 cell side, and with W 9 the columns
        // are X + 6 and X + 2, each two cells inside its edge. Every shot draws its own delay, so
        // the six do not leave together.
        auto sidePairsUpright = [&] {
            Shot(weapon, X + W - 3, Y + 3, kRight, GetRandom(0, 1000));
            Shot(weapon, X + W - 3, Y + 5, kRight, GetRandom(0, 1000));
            Shot(weapon, X + 2, Y + 3, kLeft, GetRandom(0, 1000));
            Shot(weapon, X + 2, Y + 5, kLeft, GetRandom(0, 1000));
        };
        // The same four shots turned to go down and up. Only these carry the markers, so markers
        // have no effect when dir is up or down.
        auto sidePairsAcross = [&] {
            Shot(weapon, X + 3, Y + H - 3, kDown, GetRandom(0, 1000), false, downMarker);
            Shot(weapon, X + 5, Y + H - 3, kDown, GetRandom(0, 1000), false, downMarker);
            Shot(weapon, X + 3, Y + 2, kUp, GetRandom(0, 1000), false, upMarker);
            Shot(weapon, X + 5, Y + 2, kUp, GetRandom(0, 1000), false, upMarker);
        };
        // Two shots go the way of dir and the side pairs go across it, so nothing is fired
        // backwards.
        switch (dir) {
        case kUp:
            Shot(weapon, X + 1, Y + 2, kUp, GetRandom(0, 1000));
            Shot(weapon, X + 7, Y + 2, kUp, GetRandom(0, 1000));
            sidePairsUpright();
            break;
        case kRight:
            Shot(weapon, X + H - 3, Y + 1, kRight, GetRandom(0, 1000));
            Shot(weapon, X + H - 3, Y + 7, kRight, GetRandom(0, 1000));
            sidePairsAcross();
            break;
        case kDown:
            Shot(weapon, X + 1, Y + H - 3, kDown, GetRandom(0, 1000));
            Shot(weapon, X + 7, Y + H - 3, kDown, GetRandom(0, 1000));
            sidePairsUpright();
            break;
        case kLeft:
            Shot(weapon, X + 2, Y + 1, kLeft, GetRandom(0, 1000));
            Shot(weapon, X + 2, Y + 7, kLeft, GetRandom(0, 1000));
            sidePairsAcross();
            break;
        default:
            break;
        }
    }

    ZVTankShp& m_Tank;
    ZVBattleMap& m_Map;
    const int X, Y, W, H, Cx, Cy, G;
    const bt_direction_type d, r;
};

} // namespace

// The targeted strikes need a map row and a side; the strike is reported at
// once so the clients see where it will fall.
Table_Weapon* ZVTankShp::UseTargetedSkill(Table_Weapon* weapon, bool atPlayer)
{
    ZVBattleMap* map = m_pBattleMap;
    ZVBattleFeildShp* feild = GetBattleFeild();
    const Table_MapInfo* info = map->GetMapInfo();
    const int team = GetTeamId();
    // The team has to be 1 or 2 because 3 - team gives the other side and team - 1 indexes the
    // spawn counters below.
    if (!weapon || !info || (team != 1 && team != 2))
        return nullptr;
    ZVTankShp* target = nullptr;
    if (atPlayer) {
        target = feild->GetOnePlayer(map, nullptr, 3 - team);
    } else {
        ZVTankShp* found[kMaxTargets] = {};
        const ZVPoint centre {m_GameBase.GetCenterX(), m_GameBase.GetCenterY()};
        const int n = map->FindEnemyTankByRangeCenter(centre, team, weapon->m_nDistance, found, kMaxTargets, nullptr,
                                                      false);
        // GetRandom picks among the enemies in range, of which at most kMaxTargets are gathered;
        // with n 3 the index runs from 0 to 2.
        if (n > 0)
            target = found[GetRandom(0, n - 1)];
    }
    // The team's first spawn counter (the spawn cursor) against the first
    // value of column 14, as the rule names them (docs/decisions.md).
    const int cursor = map->m_nSpawnCount[team - 1][ZVBattleMap::kSpawnCursor];
    // A cursor equal to the limit still allows the strike: with a limit of 3 the skill works at 3
    // and is refused at 4.
    if (!target || !target->IsLive() || cursor > info->m_nAIParams[0])
        return nullptr;
    // A strike at a player falls on the top left cell of the target, one at an enemy in range on
    // its centre.
    const int x = atPlayer ? target->m_GameBase.x : target->m_GameBase.GetCenterX();
    const int y = atPlayer ? target->m_GameBase.y : target->m_GameBase.GetCenterY();
    ZVBulletBase* b = map->CreateBullet(weapon, this, false, x, y, kRight, false, 0, weapon->m_nStepTime, 0, 0);
    // The bullet is read only while the battle goes on. The weapon is returned even if no bullet
    // was made, so the result does not prove that one exists.
    if (b && !map->IsFree())
        feild->AppendAction(battle_bullet_move, &b->GetPk(), int(sizeof(ZVBulletBasePk)));
    return weapon;
}

// Skill numbers without a case, such as 113, return null. For the patterns, last is the weapon
// reported to the caller, and skills with two weapons choose one of them for it.
Table_Weapon* ZVTankShp::UseSpecialSkill(int skill)
{
    ZVBattleMap* map = m_pBattleMap;
    if (!map || map->IsFree() || !m_GameBase.pTankData)
        return nullptr;
    SkillShots s(*this, *map);
    const int X = s.X, Y = s.Y, W = s.W, H = s.H, Cx = s.Cx, Cy = s.Cy;
    const bt_direction_type d = s.d;
    Table_Weapon* last = nullptr;
    switch (skill) {
    case 100: {
        Table_Weapon* a = WeaponRow(220);
        Table_Weapon* b = WeaponRow(222);
        last = WeaponRow(221);
        // Each wave makes 12 edge shots and, with 300 more delay, 3 diagonals per corner, so 24
        // bullets a wave and 72 in all. The diagonals of one wave, at 300, come just before the
        // edge shots of the next, at 350.
        for (const int t : {0, 350, 700}) {
            s.EdgeVolley(a, b, t);
            const int t2 = t + 300;
            for (const auto& [x, y] : {ZVPoint {X, Y}, ZVPoint {X + 1, Y}, ZVPoint {X, Y + 1}})
                s.Diagonal(last, x, y, 1, t2);
            for (const auto& [x, y] : {ZVPoint {X + W - 1, Y}, ZVPoint {X + W - 2, Y}, ZVPoint {X + W - 1, Y + 1}})
                s.Diagonal(last, x, y, 2, t2);
            for (const auto& [x, y] :
                 {ZVPoint {X + W - 1, Y + H - 1}, ZVPoint {X + W - 1, Y + H - 2}, ZVPoint {X + W - 2, Y + H - 1}})
                s.Diagonal(last, x, y, 3, t2);
            for (const auto& [x, y] : {ZVPoint {X, Y + H - 1}, ZVPoint {X + 1, Y + H - 1}, ZVPoint {X, Y + H - 2}})
                s.Diagonal(last, x, y, 4, t2);
        }
        break;
    }
    case 101:
        last = WeaponRow(72);
        // Each salvo has two shots right, four down and two left, and none up. The first spreads
        // over delays 0 to 1000 and the second over 1500 to 2500, so they stay apart.
        for (const int t : {0, 1500}) {
            s.Shot(last, X + W - 1, Y, kRight, t + GetRandom(0, 1000));
            s.Shot(last, X + W - 1, Y + 4, kRight, t + GetRandom(0, 1000));
            for (const int dx : {1, 3, 7, 9})
                s.Shot(last, X + dx, Y + H - 1, kDown, t + GetRandom(0, 1000));
            s.Shot(last, X, Y, kLeft, t + GetRandom(0, 1000));
            s.Shot(last, X, Y + 4, kLeft, t + GetRandom(0, 1000));
        }
        break;
    case 102:
        return UseTargetedSkill(WeaponRow(75), false);
    case 103:
        last = WeaponRow(79);
        s.EdgeVolley(WeaponRow(78), WeaponRow(78));
        s.CornerDiagonals(last, 300);
        break;
    case 104:
        last = WeaponRow(72);
        // Aims by the weapon's direction, unlike the pairs below, which follow the body.
        s.SideShots(last, s.r);
        break;
    case 105:
        last = WeaponRow(72);
        // The direction is fixed to left whatever way the tank faces, which brings in the up and
        // down pairs and with them both markers.
        s.SideShots(last, kLeft, kMarkerDown, kMarkerUp);
        break;
    case 106:
        s.Pair(last = WeaponRow(226), 1);
        break;
    case 107:
        s.Pair(last = WeaponRow(226), 4);
        break;
    case 108:
        last = WeaponRow(228);
        s.Pair(last, 4);
        // The outer pair follows the inner one by 750, so the volley widens from 4 to 7 cells
        // either side.
        s.Pair(last, 7, 750);
        break;
    case 109:
        s.Pair(last = WeaponRow(231), 2);
        break;
    case 110:
        s.Pair(last = WeaponRow(228), 5);
        break;
    case 111:
        s.Pair(last = WeaponRow(231), 3);
        break;
    case 112:
        return UseTargetedSkill(WeaponRow(99), true);
    case 114: {
        Table_Weapon* a = WeaponRow(100);
        last = WeaponRow(101);
        // The twelve straight shots start outside the footprint, with the middle one of each group
        // set furthest out; the diagonals follow 300 later from its corners.
        for (const auto& [x, y] : {ZVPoint {X - 1, Y}, ZVPoint {X + 3, Y - 3}, ZVPoint {X + 6, Y - 1}})
            s.Shot(a, x, y, kUp);
        for (const auto& [x, y] : {ZVPoint {X + W, Y}, ZVPoint {X + W + 2, Y + 3}, ZVPoint {X + W, Y + 6}})
            s.Shot(a, x, y, kRight);
        for (const auto& [x, y] : {ZVPoint {X, Y + H}, ZVPoint {X + 3, Y + H + 2}, ZVPoint {X + 6, Y + H}})
            s.Shot(a, x, y, kDown);
        for (const auto& [x, y] : {ZVPoint {X - 1, Y}, ZVPoint {X - 3, Y + 3}, ZVPoint {X - 1, Y + 6}})
            s.Shot(a, x, y, kLeft);
        s.Diagonal(last, X, Y, 1, 300);
        s.Diagonal(last, X + W - 1, Y, 2, 300);
        // The third corner is taken with width and height swapped (the
        // pattern's own rule); a square footprint does not tell.
        s.Diagonal(last, X + H - 1, Y + W - 1, 3, 300);
        s.Diagonal(last, X, Y + H - 1, 4, 300);
        break;
    }
    case 115: {
        Table_Weapon* first = WeaponRow(234);
        last = WeaponRow(236);
        s.Shot(first, Cx, Cy, d);
        s.Pair(first, 3, 1000);
        // The second weapon fires across the body's direction, so a and b are right and left for
        // an upright tank and up and down for one lying across.
        const bool upright = d == kUp || d == kDown;
        const bt_direction_type a = upright ? kRight : kUp;
        const bt_direction_type b = upright ? kLeft : kDown;
        s.Shot(last, Cx, Cy, a);
        s.Shot(last, Cx, Cy, b);
        // The two extra starting points lie along the body's axis, before and behind the centre.
        // Both fire both ways at delays 0 and 1000, which gives 8 shots on top of the 2 from the
        // centre.
        const ZVPoint sides[2] = {upright ? ZVPoint {Cx, Cy + 2} : ZVPoint {Cx + 3, Cy},
                                  upright ? ZVPoint {Cx, Cy - 4} : ZVPoint {Cx - 3, Cy}};
        for (const int t : {0, 1000})
            for (const ZVPoint& p : sides)
                for (const bt_direction_type dir : {a, b})
                    s.Shot(last, p.x, p.y, dir, t);
        break;
    }
    case 116: {
        Table_Weapon* line = WeaponRow(121);
        last = WeaponRow(221);
        for (const int t : {0, 350, 700}) {
            // Offsets 0 to 8 in steps of 2 span a 9 cell wide tank. With 5 up, 5 down and 4
            // diagonals a wave has 14 bullets, and the three waves 42.
            for (int k = 0; k <= 4; ++k)
                s.Shot(line, X + 2 * k, Y, kUp, t);
            for (int k = 0; k <= 4; ++k)
                s.Shot(line, X + 2 * k, Y + H - 1, kDown, t);
            s.CornerDiagonals(last, t + 300);
        }
        break;
    }
    case 117:
        s.Pair(last = WeaponRow(227), 1);
        break;
    case 118:
        s.Pair(last = WeaponRow(227), 4);
        break;
    case 119: {
        last = WeaponRow(19);
        if (!last)
            return nullptr;
        bt_direction_type dir = bt_direction_none;
        ZVTankShp* player = GetBattleFeild() ? GetBattleFeild()->GetOnePlayer(map, nullptr, 3 - GetTeamId()) : nullptr;
        // A live player of the other side is aimed at first. Only without one is the cross
        // searched for an enemy, and if that finds none the skill is not used.
        if (player && player->IsLive()) {
            dir = zv_get_direct_by_move(Cx, Cy, player->m_GameBase.GetCenterX(), player->m_GameBase.GetCenterY());
        } else if (!CheckEnemyOnCross(dir, GetWidth(), GetShootDist(last, false), 0, last->m_nWallMode != 0, false,
                                      false, false)) {
            return nullptr;
        }
        // If no direction came out of the search, the body's direction is used.
        s.Shot(last, Cx, Cy, dir == bt_direction_none ? d : dir);
        break;
    }
    case 120: {
        Table_Weapon* edge = WeaponRow(265);
        last = WeaponRow(79);
        if (!edge || !last)
            return nullptr;
        // Every bullet of this volley flies a random few cells shorter or
        // further.
        auto vary = [](ZVBulletBase* b) {
            if (!b)
                return;
            const int change = GetRandom(-6, 6);
            // Both counters move by the same amount, so their difference, the cells already flown,
            // stays as it was. Each of the 16 bullets draws its own change.
            b->nCellsLeft += change;
            b->nCellsTotal += change;
        };
        s.EdgeVolley(edge, edge, 0, vary);
        s.CornerDiagonals(last, 300, vary);
        break;
    }
    case 121: {
        Table_Weapon* straight = WeaponRow(274);
        last = WeaponRow(275);
        if (!straight || !last)
            return nullptr;
        bt_direction_type e = d;
        ZVTankShp* leader = nullptr;
        // The first henchman of that type is enough; without one the fan follows the tank's own
        // body.
        if (FindHechmanByType(kFanLeader, &leader, 1) > 0)
            e = bt_direction_type(leader->m_GameBase.nWeaponDirect);
        s.Fan(straight, last, e);
        break;
    }
    case 122:
    case 123: {
        last = WeaponRow(skill == 122 ? 272 : 276);
        if (!last)
            return nullptr;
        ZVPoint cell {Cx, Cy};
        // Moves the start half the width ahead of the centre, so a width of 9 gives 4 cells.
        zv_set_pos_by_directdist(cell, d, s.G / 2, false);
        s.Shot(last, cell.x, cell.y, d, GetRandom(0, 1000));
        break;
    }
    case 124:
        s.Pair(last = WeaponRow(231), 2);
        break;
    case 125:
        last = WeaponRow(276);
        s.Fan(last, last, d);
        break;
    default:
        return nullptr;
    }
    // A battle ended by one of the shots gives null, even though bullets may have been made before
    // that.
    return map->IsFree() ? nullptr : last;
}
