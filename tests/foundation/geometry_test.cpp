/*
 * Tests grid and view geometry with literal tables, in which 1 to 4 are up, right, down and left,
 * in clockwise order, and 0 is none. Grid cells count y downwards, while the float form of the
 * move test counts it upwards. The direction tests come first; positions, bullets and the
 * collision step then build on the same numbering. Several tables also pass values that are no
 * direction, to fix the neutral result they must give.
 */
#include "foundation/zv_geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <vector>

// googletest finds this by argument-dependent lookup on ZVPoint, so it has to stay outside the
// unnamed namespace below to be used.
void PrintTo(const ZVPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace {

constexpr bt_direction_type kUp = bt_direction_up;
constexpr bt_direction_type kRight = bt_direction_right;
constexpr bt_direction_type kDown = bt_direction_down;
constexpr bt_direction_type kLeft = bt_direction_left;
constexpr bt_direction_type kNone = bt_direction_none;
// The order matches the numbers 1 to 4, and the tables of the footprint test are indexed the same
// way, so neither can be reordered alone.
const bt_direction_type kAll[] = {kUp, kRight, kDown, kLeft};

bt_direction_type Dir(int d)
{
    return bt_direction_type(d);
}

TEST(Direction, ByMoveOnGridCells)
{
    struct Case {
        int x1, y1, x2, y2;
        bt_direction_type d;
    };
    // The longer axis decides. From INT_MAX to INT_MIN the difference does not fit into an int;
    // wrapped around it would be 1 and point right, but the answer must be left.
    const Case cases[] = {
        {0, 0, 3, -3, kUp},   // equal distances: vertical
        {0, 0, 3, 3, kDown},  // equal distances: vertical
        {0, 0, -5, 1, kLeft}, {0, 0, 5, -1, kRight}, {0, 0, 0, -2, kUp},     {0, 0, 1, 2, kDown},
        {4, 4, 4, 4, kNone},  {0, 0, INT_MAX, 0, kRight}, {INT_MAX, 0, INT_MIN, 0, kLeft},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zv_get_direct_by_move(c.x1, c.y1, c.x2, c.y2), c.d) << c.x2 - c.x1 << "," << c.y2 - c.y1;
}

TEST(Direction, ByMoveOnViewCoordinatesWithYUp)
{
    struct Case {
        float x1, y1, x2, y2;
        bt_direction_type d;
    };
    // The float fields select the variant for view coordinates. Fractions are dropped before the
    // axes are compared: (0.5, 0.9) becomes (0, 0) and gives none, and (2.7, -1.2) becomes (2, -1)
    // and gives right. A tie gives none, where the grid variant prefers vertical.
    const Case cases[] = {
        {0, 0, 3, -3, kNone}, // equal whole distances give 0
        {0, 0, 0, 2, kUp},        {0, 0, 0, -2, kDown},    {0, 0, 5, 1, kRight},   {0, 0, -5, 1, kLeft},
        {0, 0, 0.5f, 0.9f, kNone}, {0, 0, 2.7f, -1.2f, kRight}, {0, 0, 0.4f, 2.5f, kUp}, {1.5f, 1.5f, 1.5f, 1.5f, kNone},
        {10.2f, 0, 8.9f, 0, kLeft},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zv_get_direct_by_move(c.x1, c.y1, c.x2, c.y2), c.d) << c.x2 - c.x1 << "," << c.y2 - c.y1;
}

TEST(Direction, ByVectorHorizontalWins)
{
    struct Case {
        int dx, dy;
        bt_direction_type d;
    };
    // A non-zero dx decides alone, however large dy is: (-1, 9) is left, although a grid move by
    // that much would be vertical.
    const Case cases[] = {{-1, 0, kLeft}, {1, 0, kRight}, {0, -1, kUp}, {0, 1, kDown},
                          {-1, 9, kLeft}, {2, -9, kRight}, {0, 0, kNone}};
    for (const Case& c : cases)
        EXPECT_EQ(zv_get_direct_by_vector(c.dx, c.dy), c.d) << c.dx << "," << c.dy;
}

TEST(Direction, TurnsAndOpposites)
{
    struct Case {
        int d, n, result;
    };
    // Turns wrap within 1 to 4, and zero turns give the input back, even 7. Direction 2 turned by
    // -6 is, counted from zero, 1 - 6 = -5, which is 3 modulo 4 and so direction 4. INT_MAX leaves
    // 3 modulo 4 and takes 1 to 4; INT_MIN leaves 0.
    const Case turns[] = {{4, 1, 1}, {1, -1, 4}, {0, 0, 0}, {7, 0, 7}, {1, 4, 1},  {2, -6, 4},
                          {3, 2, 1}, {1, 3, 4},  {0, 1, 1}, {1, INT_MAX, 4}, {4, INT_MIN, 4}};
    for (const Case& c : turns)
        EXPECT_EQ(zv_add_direct(Dir(c.d), c.n), c.result) << c.d << " turned " << c.n;

    const int opposite[][2] = {{1, 3}, {2, 4}, {3, 1}, {4, 2}, {0, 0}, {5, 0}, {-1, 0}};
    for (const auto& c : opposite)
        EXPECT_EQ(zv_get_opposite_direct(Dir(c[0])), c[1]) << c[0];
}

TEST(Direction, QuarterTurnsAndRelation)
{
    // Rows d1 = 1..4, columns d2 = 1..4.
    const int turns[4][4] = {{0, 1, 2, 1}, {1, 0, 1, 2}, {2, 1, 0, 1}, {1, 2, 1, 0}};
    // This table is 2 minus the one above: 2 for the same direction, 1 for a right angle, 0 for
    // opposite ones. Up to left is one turn and not three, because the shorter way round counts.
    const int location[4][4] = {{2, 1, 0, 1}, {1, 2, 1, 0}, {0, 1, 2, 1}, {1, 0, 1, 2}};
    for (int d1 = 1; d1 <= 4; ++d1) {
        for (int d2 = 1; d2 <= 4; ++d2) {
            EXPECT_EQ(zv_getdirectroun_forturnning(Dir(d1), Dir(d2)), turns[d1 - 1][d2 - 1]) << d1 << "," << d2;
            EXPECT_EQ(zv_get_direct_location(Dir(d1), Dir(d2)), location[d1 - 1][d2 - 1]) << d1 << "," << d2;
        }
    }
    // A value outside 1 to 4 on either side gives the same results as two equal directions: 0
    // turns and relation 2.
    for (int bad : {0, 5, -1}) {
        for (int d = 0; d <= 4; ++d) {
            EXPECT_EQ(zv_getdirectroun_forturnning(Dir(bad), Dir(d)), 0);
            EXPECT_EQ(zv_getdirectroun_forturnning(Dir(d), Dir(bad)), 0);
            EXPECT_EQ(zv_get_direct_location(Dir(bad), Dir(d)), 2);
            EXPECT_EQ(zv_get_direct_location(Dir(d), Dir(bad)), 2);
        }
    }
}

TEST(Position, StepByDirectionAndDistance)
{
    struct Case {
        int d, n;
        bool diagonal;
        ZVPoint result;
    };
    // A straight step moves n cells, backwards if n is negative. A diagonal one moves n - 1 cells
    // on both axes, towards the corner counter-clockwise of the direction: up with n = 3 goes from
    // (10, 10) to (8, 8), and n = 1 does not move.
    const Case cases[] = {
        {1, 3, false, {10, 7}},  {2, 3, false, {13, 10}}, {3, 3, false, {10, 13}}, {4, 3, false, {7, 10}},
        {1, 3, true, {8, 8}},    {2, 3, true, {12, 8}},   {3, 3, true, {12, 12}},  {4, 3, true, {8, 12}},
        {1, 1, true, {10, 10}},  {2, 1, true, {10, 10}},  {3, 1, true, {10, 10}},  {4, 1, true, {10, 10}},
        {0, 3, false, {10, 10}}, {5, 3, true, {10, 10}},  {2, -2, false, {8, 10}},
    };
    for (const Case& c : cases) {
        ZVPoint cell{10, 10};
        zv_set_pos_by_directdist(cell, Dir(c.d), c.n, c.diagonal);
        EXPECT_EQ(cell, c.result) << "direction " << c.d << " n " << c.n << " diagonal " << c.diagonal;
    }
}

TEST(Position, ViewOffsets)
{
    struct Case {
        int d;
        int a, b;         // after zv_set_pos_by_directoffset(a = 10, b = 20, d, 3)
        int obliqueA, obliqueB; // after zv_set_rotTransOffsetOblique(10, 20, d, 3)
    };
    // The oblique variant shifts by twice the offset: 3 adds 6 to a for directions 2 and 3, and 6
    // to b for 3 and 4.
    const Case cases[] = {
        {1, 13, 20, 10, 20}, {2, 10, 17, 16, 20}, {3, 7, 20, 16, 26},
        {4, 10, 23, 10, 26}, {0, 10, 20, 10, 20}, {9, 10, 20, 10, 20},
    };
    for (const Case& c : cases) {
        int a = 10, b = 20;
        zv_set_pos_by_directoffset(a, b, Dir(c.d), 3);
        EXPECT_EQ(a, c.a) << c.d;
        EXPECT_EQ(b, c.b) << c.d;
        a = 10, b = 20;
        zv_set_rotTransOffsetOblique(a, b, Dir(c.d), 3);
        EXPECT_EQ(a, c.obliqueA) << c.d;
        EXPECT_EQ(b, c.obliqueB) << c.d;
    }
}

TEST(Position, DistancesAndCentre)
{
    EXPECT_EQ(zv_get_distance_from2point(0, 0, 3, -5), 5);
    EXPECT_EQ(zv_get_distance_from2point(-4, 7, 2, 6), 6);
    EXPECT_EQ(zv_get_distance_from2point(2, 2, 2, 2), 0);

    const ZVPoint p1{3, 10}, p2{7, 4};
    // The gap is measured across the direction: up and down give the x difference of 4, right and
    // left the y difference of 6.
    const int sideways[] = {0, 4, 6, 4, 6, 0};
    for (int d = 0; d <= 5; ++d)
        EXPECT_EQ(zv_get_objdist_effset(p1, p2, Dir(d)), sideways[d]) << d;

    // The centre is (n - 1) / 2 in whole numbers, so an even size has its extra cell on the side
    // of the larger coordinates.
    const int centre[][2] = {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 3}};
    for (const auto& c : centre)
        EXPECT_EQ(zv_get_center(c[0]), c[1]) << c[0];
}

TEST(Bullet, PushPositionTable)
{
    struct Case {
        int d, w, h;
        bool diagonal;
        ZVPoint result;
    };
    const Case cases[] = {
        // 1 x 1 at (5, 5)
        {1, 1, 1, false, {5, 4}}, {2, 1, 1, false, {6, 5}}, {3, 1, 1, false, {5, 6}}, {4, 1, 1, false, {4, 5}},
        {1, 1, 1, true, {4, 4}},  {2, 1, 1, true, {6, 4}},  {3, 1, 1, true, {6, 6}},  {4, 1, 1, true, {4, 6}},
        // 2 x 2 at (5, 5): cells 5 to 6 on both axes
        {1, 2, 2, false, {5, 4}}, {2, 2, 2, false, {7, 5}}, {3, 2, 2, false, {5, 7}}, {4, 2, 2, false, {4, 5}},
        {1, 2, 2, true, {4, 4}},  {2, 2, 2, true, {7, 4}},  {3, 2, 2, true, {7, 7}},  {4, 2, 2, true, {4, 7}},
        // 3 x 3 at (5, 5): cells 4 to 6
        {1, 3, 3, false, {5, 3}}, {2, 3, 3, false, {7, 5}}, {3, 3, 3, false, {5, 7}}, {4, 3, 3, false, {3, 5}},
        // other directions stay at the centre
        {0, 2, 2, false, {5, 5}}, {5, 2, 2, true, {5, 5}},
    };
    for (const Case& c : cases) {
        const int x = 5, y = 5;
        EXPECT_EQ(zv_get_bulletpushpos(Dir(c.d), x, y, c.w, c.h, c.diagonal), c.result)
            << "direction " << c.d << " footprint " << c.w << "x" << c.h << " diagonal " << c.diagonal;
    }
}

// The pushed cell lies just past the footprint edge, with the footprint
// enumerated from its centre cell as zv_get_center counts it.
TEST(Bullet, PushPositionIsTheFirstCellOutsideEveryFootprint)
{
    const int x = 20, y = 30;
    for (int w = 1; w <= 5; ++w) {
        for (int h = 1; h <= 5; ++h) {
            // Example for w = 4 at x = 20: the centre offset is 1, so the footprint covers x 19 to
            // 22 and a straight push to the right lands on 23.
            const int x0 = x - zv_get_center(w), x1 = x0 + w - 1;
            const int y0 = y - zv_get_center(h), y1 = y0 + h - 1;
            const ZVPoint straight[] = {{x, y0 - 1}, {x1 + 1, y}, {x, y1 + 1}, {x0 - 1, y}};
            const ZVPoint corner[] = {{x0 - 1, y0 - 1}, {x1 + 1, y0 - 1}, {x1 + 1, y1 + 1}, {x0 - 1, y1 + 1}};
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(zv_get_bulletpushpos(kAll[i], x, y, w, h, false), straight[i]) << w << "x" << h << " d " << i + 1;
                EXPECT_EQ(zv_get_bulletpushpos(kAll[i], x, y, w, h, true), corner[i]) << w << "x" << h << " d " << i + 1;
            }
        }
    }
}

TEST(Bullet, MoveVectorSteps)
{
    struct Case {
        int d;
        bool diagonal;
        int vx, vy;
    };
    // Diagonal movement changes both parts by the full step of 2, unlike zv_set_pos_by_directdist,
    // which goes n - 1 cells.
    const Case cases[] = {
        {1, false, 1, 0},  {2, false, 3, 2}, {3, false, 1, 4}, {4, false, -1, 2},
        {1, true, -1, 0},  {2, true, 3, 0},  {3, true, 3, 4},  {4, true, -1, 4},
        {0, false, 1, 2},  {6, true, 1, 2},
    };
    for (const Case& c : cases) {
        int vx = 1, vy = 2;
        zv_get_bullet_movevec(Dir(c.d), vx, vy, 2, c.diagonal);
        EXPECT_EQ(vx, c.vx) << c.d << " diagonal " << c.diagonal;
        EXPECT_EQ(vy, c.vy) << c.d << " diagonal " << c.diagonal;
    }
}

TEST(Rect, ClosedRangesOverlap)
{
    struct Case {
        ZVPoint p1, s1, p2, s2;
        bool overlap;
    };
    // The end, position plus size, still belongs to the range: 0 plus 2 reaches 2, so a rectangle
    // starting at 2 overlaps and one starting at 3 does not. The result must not depend on which
    // rectangle comes first.
    const Case cases[] = {
        {{0, 0}, {2, 2}, {1, 1}, {2, 2}, true},
        {{0, 0}, {2, 2}, {2, 0}, {1, 1}, true},  // touching on x
        {{0, 0}, {2, 2}, {0, 2}, {1, 1}, true},  // touching on y
        {{0, 0}, {2, 2}, {3, 0}, {1, 1}, false},
        {{0, 0}, {2, 2}, {0, 3}, {1, 1}, false},
        {{0, 0}, {9, 9}, {3, 3}, {1, 1}, true},  // contained
        {{5, 5}, {1, 1}, {0, 0}, {4, 9}, false}, // separated on x only
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPosInRect(c.p1, c.s1, c.p2, c.s2), c.overlap);
        EXPECT_EQ(IsPosInRect(c.p2, c.s2, c.p1, c.s1), c.overlap);
    }
}

TEST(Rect, CellsEnteredOnOneStep)
{
    // Here the position is the upper left cell and not the centre: the object covers x 5 to 6 and
    // y 5 to 7.
    const ZVPoint pos{5, 5}, size{2, 3};
    struct Case {
        ZVPoint target;
        bt_direction_type d;
        std::vector<ZVPoint> cells;
    };
    const Case cases[] = {
        {{2, 5}, kLeft, {{4, 5}, {4, 6}, {4, 7}}},
        {{9, 5}, kRight, {{7, 5}, {7, 6}, {7, 7}}},
        {{5, 1}, kUp, {{5, 4}, {6, 4}}},
        {{5, 9}, kDown, {{5, 8}, {6, 8}}},
        {{2, 1}, kUp, {{5, 4}, {6, 4}}},   // both axes differ: the vertical step wins
        {{9, 9}, kDown, {{5, 8}, {6, 8}}},
        {{5, 5}, kNone, {}},
    };
    for (const Case& c : cases) {
        // Three entries are enough because the longer side has three cells; the function gets no
        // array size, so its caller has to provide the room.
        ZVPoint cells[3] = {{-1, -1}, {-1, -1}, {-1, -1}};
        int count = -1;
        EXPECT_EQ(RetMoveCollisionPoints(pos, size, c.target, cells, count), c.d);
        ASSERT_EQ(count, int(c.cells.size()));
        EXPECT_EQ(std::vector<ZVPoint>(cells, cells + count), c.cells);
    }
}

TEST(Bits, CellBitsLeastSignificantFirst)
{
    unsigned char bytes[4] = {0, 0, 0, 0};
    // The bit number is x times the stride plus y: (1, 2) is 1 * 5 + 2 = 7, the top bit of byte 0,
    // and (1, 3) is 8, the lowest bit of byte 1.
    const int stride = 5;
    set_bit_bypos(bytes, {1, 2}, stride, true); // bit 7
    set_bit_bypos(bytes, {1, 3}, stride, true); // bit 8
    set_bit_bypos(bytes, {0, 0}, stride, true); // bit 0
    EXPECT_EQ(bytes[0], 0x81);
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_TRUE(get_bit_bypos(bytes, {1, 2}, stride));
    EXPECT_TRUE(get_bit_bypos(bytes, {1, 3}, stride));
    EXPECT_FALSE(get_bit_bypos(bytes, {1, 1}, stride));

    set_bit_bypos(bytes, {1, 2}, stride, false);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_FALSE(get_bit_bypos(bytes, {1, 2}, stride));

    // Negative coordinates must leave the bits as they are, and reading at one gives false.
    set_bit_bypos(bytes, {-1, 0}, stride, true);
    EXPECT_FALSE(get_bit_bypos(bytes, {0, -1}, stride));
    EXPECT_EQ(bytes[0], 0x01);
}

} // namespace
