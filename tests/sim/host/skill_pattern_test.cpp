// The special skills: the exact bullets of each pattern (weapon, start cell,
// direction, diagonal flag, delay and marker), the targeted strikes, the
// varied volley, and skills whose rows are missing.

#include "boss_test_util.h"

#include <functional>

namespace zvbosstest {
namespace {

// The directions become plain ints so they fit the int fields of a shot. The fan below counts on
// the values 1 to 4 running clockwise from up.
constexpr int kUp = bt_direction_up, kRight = bt_direction_right, kDown = bt_direction_down,
              kLeft = bt_direction_left;

// The footprint of the skill user: a 10 x 10 tank at (10, 10), or 10 x 8.
struct Body {
    // X and Y are the top left cell, W and H the size, Cx and Cy the cell that centre shots leave
    // from.
    int X, Y, W, H, Cx, Cy;
};
// An even side has no middle cell, so the centre is the lower of the two: 10 + (10 - 1) / 2 = 14,
// and for a height of 8, 10 + 7 / 2 = 13.
constexpr Body kSquare {10, 10, 10, 10, 14, 14};
constexpr Body kTall {10, 10, 10, 8, 14, 13};

using Shots = std::vector<Shot>;

void Add(Shots& out, const Shots& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// Three shots a side, two cells apart, from each edge; the middle one of a
// side with b.
Shots EdgeVolley(const Body& b, int wa, int wb, int t)
{
    const int X = b.X, Y = b.Y, W = b.W, H = b.H;
    // The far edges are the last cells inside the body, X + W - 1 = 19 for the square one. The
    // offsets 0, 2 and 4 count from the top or left end and do not scale with the size, so the
    // upward shots leave columns 10, 12 and 14.
    return {
        {wa, X, Y, kUp, false, t},         {wb, X + 2, Y, kUp, false, t},         {wa, X + 4, Y, kUp, false, t},
        {wa, X + W - 1, Y, kRight, false, t}, {wb, X + W - 1, Y + 2, kRight, false, t},
        {wa, X + W - 1, Y + 4, kRight, false, t}, {wa, X, Y + H - 1, kDown, false, t},
        {wb, X + 2, Y + H - 1, kDown, false, t}, {wa, X + 4, Y + H - 1, kDown, false, t},
        {wa, X, Y, kLeft, false, t},       {wb, X, Y + 2, kLeft, false, t},       {wa, X, Y + 4, kLeft, false, t},
    };
}

// With the diagonal flag set, directions 1 to 4 mean upper left, upper right, lower right and
// lower left. Each shot starts on the corner it flies away from.
Shots Corners(const Body& b, int w, int t)
{
    return {{w, b.X, b.Y, 1, true, t}, {w, b.X + b.W - 1, b.Y, 2, true, t},
            {w, b.X + b.W - 1, b.Y + b.H - 1, 3, true, t}, {w, b.X, b.Y + b.H - 1, 4, true, t}};
}

// The two shots stand k cells to either side of the centre, across the line of flight. On the
// square body k = 4 to the right gives (14, 18) and (14, 10).
Shots Pair(const Body& b, int w, int k, int d, int t = 0)
{
    if (d == kUp || d == kDown)
        return {{w, b.Cx + k, b.Cy, d, false, t}, {w, b.Cx - k, b.Cy, d, false, t}};
    return {{w, b.Cx, b.Cy + k, d, false, t}, {w, b.Cx, b.Cy - k, d, false, t}};
}

// Sets the flag after the delay to true. The shots written as plain braces end before it and keep
// its default, so the two forms are not interchangeable.
Shot R(int w, int x, int y, int dir, int t = 0, int marker = 0)
{
    return {w, x, y, dir, false, t, true, marker};
}

struct SkillCase {
    const char* name;
    int skill;
    int tank;
    // A direction, like the weapon field below. Many rows set the two differently to show which
    // one a skill follows: 107 has the body right and the weapon up, and must fire right.
    int body;
    int weapon;
    // The id of the row that UseSpecialSkill must return, which belongs to one of the weapons in
    // the pattern.
    int lastWeapon;
    // Called only after the skill has fired. The lambdas hold references to locals of the test, so
    // they must not outlive its body.
    std::function<Shots()> expected;
};

class SkillPatternTest : public BossTest {};

TEST_F(SkillPatternTest, EachSkillFiresItsExactBullets)
{
    const Body& s = kSquare;
    // These short names belong to the square body. A row that uses kTallUser has to go through t
    // instead.
    const int X = s.X, Y = s.Y, W = s.W, H = s.H, Cx = s.Cx, Cy = s.Cy;
    const Body& t = kTall;
    // Two shots to each side from rows 13 and 15, starting two cells inside the edge: column 17 to
    // the right, column 12 to the left.
    auto sidePairs1 = [&] {
        return Shots {R(72, X + W - 3, Y + 3, kRight), R(72, X + W - 3, Y + 5, kRight), R(72, X + 2, Y + 3, kLeft),
                      R(72, X + 2, Y + 5, kLeft)};
    };
    // The same pairs turned upright: columns 13 and 15, downward from the third row from the
    // bottom and upward from the third row from the top. The down and up arguments are the markers
    // of the two pairs.
    auto sidePairs2 = [&](const Body& b, int down, int up) {
        return Shots {R(72, b.X + 3, b.Y + b.H - 3, kDown, 0, down), R(72, b.X + 5, b.Y + b.H - 3, kDown, 0, down),
                      R(72, b.X + 3, b.Y + 2, kUp, 0, up), R(72, b.X + 5, b.Y + 2, kUp, 0, up)};
    };
    auto fan = [&](int straight, int diagonal, int e) {
        Shots out;
        // The aim e, its clockwise neighbour and its counterclockwise one. For right (2) that is
        // 2, 3 and 1, so nothing flies backwards.
        const int dirs[3] = {e, e % 4 + 1, (e + 2) % 4 + 1};
        for (int d : dirs) {
            // Five cells is half the body length. From the centre 14 this reaches column 19, the
            // last one inside, or column 9, one outside.
            const int dx = d == kRight ? 5 : d == kLeft ? -5 : 0;
            const int dy = d == kDown ? 5 : d == kUp ? -5 : 0;
            out.push_back({straight, Cx + dx, Cy + dy, d});
        }
        // Entry 0 is a filler so that the diagonal direction can be the index. The corners are not
        // symmetric: the top and left ones lie one cell outside, at 9, the bottom and right ones
        // inside, at 19.
        const ZVPoint corner[5] = {{0, 0}, {X - 1, Y - 1}, {X + 9, Y - 1}, {X + 9, Y + 9}, {X - 1, Y + 9}};
        // Diagonals e and its successor enclose the straight aim: for right (2) they are upper
        // right (2) and lower right (3), and for left (4) the step wraps round to 1.
        for (int c : {e, e % 4 + 1})
            out.push_back({diagonal, corner[c].x, corner[c].y, c, true});
        return out;
    };

    const SkillCase cases[] = {
        {"100: three waves of edge shots and corner fans", 100, kSkillUser, kRight, kRight, 221,
         [&] {
             Shots out;
             // Each wave has 12 edge shots and 12 corner shots.
             for (int w : {0, 350, 700}) {
                 Add(out, EdgeVolley(s, 220, 222, w));
                 // The corner shots follow their own wave by 300 ms, at 300, 650 and 1,000, so
                 // each fan comes 50 ms before the next wave or after the last one.
                 const int d = w + 300;
                 // Every corner fires from three cells, the corner itself and its neighbour along
                 // each edge: the lower right one from (19, 19), (19, 18) and (18, 19).
                 Add(out, {{221, X, Y, 1, true, d}, {221, X + 1, Y, 1, true, d}, {221, X, Y + 1, 1, true, d},
                           {221, X + W - 1, Y, 2, true, d}, {221, X + W - 2, Y, 2, true, d},
                           {221, X + W - 1, Y + 1, 2, true, d}, {221, X + W - 1, Y + H - 1, 3, true, d},
                           {221, X + W - 1, Y + H - 2, 3, true, d}, {221, X + W - 2, Y + H - 1, 3, true, d},
                           {221, X, Y + H - 1, 4, true, d}, {221, X + 1, Y + H - 1, 4, true, d},
                           {221, X, Y + H - 2, 4, true, d}});
             }
             return out;
         }},
        {"101: two waves of eight", 101, kSkillUser, kRight, kRight, 72,
         [&] {
             Shots out;
             // Nothing flies up. The four downward shots use columns 11, 13, 17 and 19 and leave a
             // gap at 15.
             for (int w : {0, 1500})
                 Add(out, {R(72, X + W - 1, Y, kRight, w), R(72, X + W - 1, Y + 4, kRight, w),
                           R(72, X + 1, Y + H - 1, kDown, w), R(72, X + 3, Y + H - 1, kDown, w),
                           R(72, X + 7, Y + H - 1, kDown, w), R(72, X + 9, Y + H - 1, kDown, w),
                           R(72, X, Y, kLeft, w), R(72, X, Y + 4, kLeft, w)});
             return out;
         }},
        {"103: edge volley and corner diagonals", 103, kSkillUser, kRight, kRight, 79,
         [&] {
             // Passing the same weapon twice makes the middle shot of a side like its neighbours.
             Shots out = EdgeVolley(s, 78, 78, 0);
             Add(out, Corners(s, 79, 300));
             return out;
         }},
        {"104 aimed up", 104, kSkillUser, kRight, kUp, 72,
         [&] {
             // The body looks right here, so the upward pair shows that 104 follows the weapon
             // direction.
             Shots out {R(72, X + 1, Y + 2, kUp), R(72, X + 7, Y + 2, kUp)};
             Add(out, sidePairs1());
             return out;
         }},
        {"104 aimed right starts from column X + H - 3", 104, kTallUser, kRight, kRight, 72,
         [&] {
             // Only a body with unequal sides can show this: X + H - 3 is column 15, where X + W -
             // 3 would be 17.
             Shots out {R(72, t.X + t.H - 3, t.Y + 1, kRight), R(72, t.X + t.H - 3, t.Y + 7, kRight)};
             Add(out, sidePairs2(t, 0, 0));
             return out;
         }},
        {"104 aimed down", 104, kSkillUser, kRight, kDown, 72,
         [&] {
             Shots out {R(72, X + 1, Y + H - 3, kDown), R(72, X + 7, Y + H - 3, kDown)};
             Add(out, sidePairs1());
             return out;
         }},
        {"104 aimed left", 104, kSkillUser, kRight, kLeft, 72,
         [&] {
             Shots out {R(72, X + 2, Y + 1, kLeft), R(72, X + 2, Y + 7, kLeft)};
             Add(out, sidePairs2(s, 0, 0));
             return out;
         }},
        {"105: the left pattern with markers, whatever the aim", 105, kSkillUser, kRight, kUp, 72,
         [&] {
             // The weapon points up and the body right, yet the main pair flies left. That pair
             // keeps marker 0; 116 goes to the downward shots and 16 to the upward ones.
             Shots out {R(72, X + 2, Y + 1, kLeft), R(72, X + 2, Y + 7, kLeft)};
             Add(out, sidePairs2(s, 116, 16));
             return out;
         }},
        {"106 up", 106, kSkillUser, kUp, kUp, 226, [&] { return Pair(s, 226, 1, kUp); }},
        {"107 right", 107, kSkillUser, kRight, kUp, 226, [&] { return Pair(s, 226, 4, kRight); }},
        {"108 right, two pairs 750 ms apart", 108, kSkillUser, kRight, kUp, 228,
         [&] {
             // The first pair leaves rows 18 and 10. The second, at k = 7, leaves rows 21 and 7,
             // beyond the body's rows 10 to 19.
             Shots out = Pair(s, 228, 4, kRight);
             Add(out, Pair(s, 228, 7, kRight, 750));
             return out;
         }},
        {"109 down", 109, kSkillUser, kDown, kUp, 231, [&] { return Pair(s, 231, 2, kDown); }},
        {"110 left", 110, kSkillUser, kLeft, kUp, 228, [&] { return Pair(s, 228, 5, kLeft); }},
        {"111 up", 111, kSkillUser, kUp, kUp, 231, [&] { return Pair(s, 231, 3, kUp); }},
        {"114: shots from outside the footprint; the third corner swaps width and height", 114, kTallUser, kRight,
         kRight, 101,
         [&] {
             const int tx = t.X, ty = t.Y, tw = t.W, th = t.H;
             // The middle shot of each side stands two cells farther out than its neighbours, as
             // at (22, 13) between (20, 10) and (20, 16); the top side is uneven, with rows 10, 7
             // and 9. The swapped corner gives (17, 19), two rows below the body, whose last row
             // is 17.
             return Shots {{100, tx - 1, ty, kUp},        {100, tx + 3, ty - 3, kUp},     {100, tx + 6, ty - 1, kUp},
                           {100, tx + tw, ty, kRight},   {100, tx + tw + 2, ty + 3, kRight},
                           {100, tx + tw, ty + 6, kRight}, {100, tx, ty + th, kDown},
                           {100, tx + 3, ty + th + 2, kDown}, {100, tx + 6, ty + th, kDown},
                           {100, tx - 1, ty, kLeft},     {100, tx - 3, ty + 3, kLeft},   {100, tx - 1, ty + 6, kLeft},
                           {101, tx, ty, 1, true, 300},  {101, tx + tw - 1, ty, 2, true, 300},
                           {101, tx + th - 1, ty + tw - 1, 3, true, 300}, {101, tx, ty + th - 1, 4, true, 300}};
         }},
        {"115 up: side shots from rows Cy + 2 and Cy - 4", 115, kSkillUser, kUp, kUp, 236,
         [&] {
             // One shot from the centre at once, then a pair from columns 17 and 11 a second
             // later.
             Shots out {{234, Cx, Cy, kUp}};
             Add(out, Pair(s, 234, 3, kUp, 1000));
             Add(out, {{236, Cx, Cy, kRight}, {236, Cx, Cy, kLeft}});
             // The outer side shots come in both waves, from rows 16 and 10, while the centre ones
             // above come only in the first.
             for (int w : {0, 1000})
                 Add(out, {{236, Cx, Cy + 2, kRight, false, w}, {236, Cx, Cy + 2, kLeft, false, w},
                           {236, Cx, Cy - 4, kRight, false, w}, {236, Cx, Cy - 4, kLeft, false, w}});
             return out;
         }},
        {"115 right: side shots from columns Cx + 3 and Cx - 3", 115, kSkillUser, kRight, kUp, 236,
         [&] {
             // The weapon points up, so firing to the right shows that 115 follows the body.
             Shots out {{234, Cx, Cy, kRight}};
             Add(out, Pair(s, 234, 3, kRight, 1000));
             Add(out, {{236, Cx, Cy, kUp}, {236, Cx, Cy, kDown}});
             for (int w : {0, 1000})
                 Add(out, {{236, Cx + 3, Cy, kUp, false, w}, {236, Cx + 3, Cy, kDown, false, w},
                           {236, Cx - 3, Cy, kUp, false, w}, {236, Cx - 3, Cy, kDown, false, w}});
             return out;
         }},
        {"116: three waves along the top and bottom edges", 116, kSkillUser, kRight, kRight, 221,
         [&] {
             Shots out;
             for (int w : {0, 350, 700}) {
                 // Five shots per edge, two cells apart, from columns 10 to 18. With the four
                 // corners a wave has 14 bullets.
                 for (int k = 0; k <= 4; ++k)
                     out.push_back({121, X + 2 * k, Y, kUp, false, w});
                 for (int k = 0; k <= 4; ++k)
                     out.push_back({121, X + 2 * k, Y + H - 1, kDown, false, w});
                 Add(out, Corners(s, 221, w + 300));
             }
             return out;
         }},
        {"117 right", 117, kSkillUser, kRight, kUp, 227, [&] { return Pair(s, 227, 1, kRight); }},
        {"118 down", 118, kSkillUser, kDown, kUp, 227, [&] { return Pair(s, 227, 4, kDown); }},
        {"120: edge volley and corner diagonals", 120, kSkillUser, kRight, kRight, 79,
         [&] {
             // Only start cells and delays are compared here; the varied flight lengths have their
             // own test below.
             Shots out = EdgeVolley(s, 265, 265, 0);
             Add(out, Corners(s, 79, 300));
             return out;
         }},
        {"121 without its fan leader: the fan of 125 in the body direction", 121, kSkillUser, kRight, kUp, 275,
         [&] { return fan(274, 275, kRight); }},
        {"122: one shot from half a length ahead", 122, kSkillUser, kUp, kRight, 272,
         [&] { return Shots {R(272, Cx, Cy - 5, kUp)}; }},
        {"123", 123, kSkillUser, kDown, kRight, 276, [&] { return Shots {R(276, Cx, Cy + 5, kDown)}; }},
        {"124 left", 124, kSkillUser, kLeft, kUp, 231, [&] { return Pair(s, 231, 2, kLeft); }},
        {"125 left", 125, kSkillUser, kLeft, kUp, 276, [&] { return fan(276, 276, kLeft); }},
    };
    for (const SkillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Bullets of the previous row would otherwise be counted with this one.
        ClearBullets();
        ZVAITankShp* tank = Boss(c.tank, 10, 10, c.body, c.weapon);
        // Taken before the skill is used, because the expected delays count from this moment.
        const uint64_t now = ZVGetTimeTick();
        Table_Weapon* last = tank->UseSpecialSkill(c.skill);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->m_nId, c.lastWeapon);
        ExpectShots(MadeShots(now), c.expected());
        // The next row places its tank on the same cells.
        TakeOff(tank);
    }
}

TEST_F(SkillPatternTest, SkillOneHundredMakesSeventyTwoBullets)
{
    ZVAITankShp* tank = Boss(kSkillUser);
    tank->UseSpecialSkill(100);
    // Three waves of 12 edge and 12 corner bullets: 3 x 24 = 72.
    EXPECT_EQ(m_pMap->GetBullets().count(), 72);
}

TEST_F(SkillPatternTest, UnknownSkillsFireNothing)
{
    ZVAITankShp* tank = Boss(kSkillUser);
    // 99 and 126 lie just outside the numbers used in the table above, and 113 is a gap between
    // them.
    for (int skill : {99, 113, 126, 0, -1}) {
        SCOPED_TRACE(skill);
        EXPECT_EQ(tank->UseSpecialSkill(skill), nullptr);
        EXPECT_EQ(m_pMap->GetBullets().count(), 0);
    }
}

// The fan turns to the weapon direction of the first henchman of type 666.
TEST_F(SkillPatternTest, SkillOneTwentyOneAimsWhereItsFanLeaderLooks)
{
    // Body and weapon both look right, so a fan that points down can only have its aim from the
    // leader.
    ZVAITankShp* tank = Boss(kSkillUser, 10, 10, kRight, kRight);
    ZVAITankShp* leader = tank->CreateHenchman(kFanLeader, 3, 3, bt_direction_up, false);
    ASSERT_NE(leader, nullptr);
    // The leader's body still looks up, which keeps its two directions apart.
    leader->m_GameBase.nWeaponDirect = kDown;
    const uint64_t now = ZVGetTimeTick();
    ASSERT_NE(tank->UseSpecialSkill(121), nullptr);
    // Only the aim comes from the leader. The start cells are still the boss's: (14, 19) is five
    // below its centre (14, 14).
    ExpectShots(MadeShots(now), {{274, 14, 19, kDown}, {274, 9, 14, kLeft}, {274, 19, 14, kRight},
                             {275, 19, 19, 3, true}, {275, 9, 19, 4, true}});
}

TEST_F(SkillPatternTest, SkillOneTwentyVariesEachFlightBySixCellsAtMost)
{
    ZVAITankShp* tank = Boss(kSkillUser);
    // The range is asked from the tank rather than written as a number. All 16 bullets are held to
    // it, including the four corner shots of weapon 79.
    const int range = tank->GetShootDist(WeaponTableManager::GetInstance()->GetDataById(265), false);
    ASSERT_NE(tank->UseSpecialSkill(120), nullptr);
    ASSERT_EQ(m_pMap->GetBullets().count(), 16);
    std::set<int> lengths;
    for (ZVBulletBase* b : m_pMap->GetBullets()) {
        // Nothing has flown yet, so the varied length must be in both counters.
        EXPECT_EQ(b->nCellsLeft, b->nCellsTotal);
        EXPECT_GE(b->nCellsTotal, range - 6);
        EXPECT_LE(b->nCellsTotal, range + 6);
        lengths.insert(b->nCellsTotal);
    }
    // Without this check a skill that never varied its flights would pass the bounds above.
    EXPECT_GT(lengths.size(), 1u);
}

TEST_F(SkillPatternTest, TheAimedShotGoesTowardThePlayerOrAnEnemyOnItsLines)
{
    ZVAITankShp* tank = Boss(kSkillUser, 10, 10, kRight, kRight);
    // On the row of the boss's centre but to its left, against the weapon direction, so the shot
    // has to turn toward the player.
    ZVUserTankShp* player = PlacePlayerOn(m_pMap, 2, 14);
    uint64_t now = ZVGetTimeTick();
    ASSERT_NE(tank->UseSpecialSkill(119), nullptr);
    ExpectShots(MadeShots(now), {{19, 14, 14, kLeft}});

    // Without a player the weapon's lines are searched.
    TakeOff(player);
    ClearBullets();
    // Straight below the centre, in column 14, and on the side opposed to the boss.
    ZVAITankShp* enemy = MakeAI(kGunner, 14, 22, 1);
    now = ZVGetTimeTick();
    ASSERT_NE(tank->UseSpecialSkill(119), nullptr);
    ExpectShots(MadeShots(now), {{19, 14, 14, kDown}});
    TakeOff(enemy);
    ClearBullets();
    EXPECT_EQ(tank->UseSpecialSkill(119), nullptr);
    EXPECT_EQ(m_pMap->GetBullets().count(), 0);
}

// The targeted strikes need the map row, a side and a target; their bullet
// is announced at once.
TEST_F(SkillPatternTest, TargetedStrikesFallOnTheirTarget)
{
    ZVAITankShp* boss = Boss(kSkillUser, 10, 10);
    ZVAITankShp* enemy = MakeAI(kGunner, 20, 14, 1); // centre (20, 14), 6 cells from the boss's centre
    // Placing the two tanks may leave records behind; the count of one below must be the strike's
    // own.
    ClearBatch();
    uint64_t now = ZVGetTimeTick();
    Table_Weapon* weapon = boss->UseSpecialSkill(102);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->m_nId, kStrikeSkillWeapon);
    // The bullet starts on the target's cell, not at the boss, and waits kSkillStepMs there.
    ExpectShots(MadeShots(now), {{75, 20, 14, kRight, false, kSkillStepMs}});
    const auto records = ActionsOf(battle_bullet_move);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Int(16), kStrikeSkillWeapon);

    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing and get all they change as
        // arguments.
        void (*spoil)(ZVBattleMap&, ZVAITankShp& boss, ZVAITankShp& enemy);
    };
    const Case refusals[] = {
        {"no enemy in reach", [](ZVBattleMap&, ZVAITankShp&, ZVAITankShp& e) { e.m_GameBase.nHp = 0; }},
        {"a neutral unit", [](ZVBattleMap&, ZVAITankShp& b, ZVAITankShp&) { b.SetTeamId(0); }},
        {"its side has used up its spawns",
         [](ZVBattleMap& map, ZVAITankShp&, ZVAITankShp&) { map.m_nSpawnCount[1][0] = 1; }},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.name);
        ClearBullets();
        ClearBatch();
        // Each row breaks one condition and leaves the others intact, so the refusal has a single
        // cause.
        c.spoil(*m_pMap, *boss, *enemy);
        EXPECT_EQ(boss->UseSpecialSkill(102), nullptr);
        EXPECT_EQ(m_pMap->GetBullets().count(), 0);
        EXPECT_TRUE(ActionsOf(battle_bullet_move).empty());
        // All three conditions are restored whichever one was broken, since the next row and skill
        // 112 below need a valid start.
        enemy->m_GameBase.nHp = enemy->GetMaxHp();
        boss->SetTeamId(2);
        // Index 1 is the side of team 2, the boss's own.
        m_pMap->m_nSpawnCount[1][0] = 0;
    }

    // Skill 112 aims at a player's cell.
    ClearBullets();
    // The enemy gunner is still alive at (20, 14), yet the strike must land on the player. It
    // carries kRight although the player stands to the left, so the direction does not point at
    // the target.
    ZVUserTankShp* player = PlacePlayerOn(m_pMap, 3, 25);
    now = ZVGetTimeTick();
    ASSERT_NE(boss->UseSpecialSkill(112), nullptr);
    ExpectShots(MadeShots(now), {{99, 3, 25, kRight, false, kSkillStepMs}});
    ClearBullets();
    // The dead player stays on the map, and the live gunner must not be taken in its place.
    player->m_GameBase.nHp = 0;
    EXPECT_EQ(boss->UseSpecialSkill(112), nullptr);
    EXPECT_EQ(m_pMap->GetBullets().count(), 0);
}

// Weapons 226 (skill 106) and 19 (skill 119) are not in the table.
class SkillWithoutRowsTest : public BossTest {
protected:
    // Leaves just the two edge weapons of skill 100, so the other skills tried below find no row.
    std::vector<int> LoadedSkillWeapons() const override { return {220, 222}; }
};

TEST_F(SkillWithoutRowsTest, ASkillWhoseWeaponIsMissingFiresNothing)
{
    ZVAITankShp* tank = Boss(kSkillUser);
    // Gives skill 119 a target in line, so that only the missing row can stop it.
    PlacePlayerOn(m_pMap, 2, 14);
    for (int skill : {106, 119, 120, 121}) {
        SCOPED_TRACE(skill);
        EXPECT_EQ(tank->UseSpecialSkill(skill), nullptr);
        EXPECT_EQ(m_pMap->GetBullets().count(), 0);
    }
    // Skill 100 lacks only its diagonal weapon: its edge shots still fly.
    EXPECT_EQ(tank->UseSpecialSkill(100), nullptr);
    // Three waves of 12 edge shots. The result is null all the same, because the row it would
    // return is that of the missing weapon 221.
    EXPECT_EQ(m_pMap->GetBullets().count(), 36);
}

} // namespace
} // namespace zvbosstest
