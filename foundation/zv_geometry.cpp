/*
 * Computes directions, distances and cells on a grid where directions run clockwise from up (1)
 * through right (2) and down (3) to left (4), with 0 for none. Turns are arithmetic on these
 * numbers and tables are indexed by them, so renumbering the enum breaks both. In diagonal mode a
 * direction stands for a corner, up being top-left and right top-right, and the push position,
 * step vector and cell shift agree on that. The functions keep no state; results go to the return
 * value or the caller's variables.
 */
#include "foundation/zv_geometry.h"

#include <cmath>
#include <cstdlib>

namespace {

bool IsDirection(int d)
{
    return d >= 1 && d <= 4;
}

int64_t Abs64(int64_t v)
{
    return v < 0 ? -v : v;
}

} // namespace

bt_direction_type zv_get_direct_by_move(int x1, int y1, int x2, int y2)
{
    // From (5, 5) to (3, 4) dx is 2 and dy is 1, hence left. The strict comparison below sends
    // ties to the vertical branch, and 64-bit differences cannot overflow.
    int64_t dx = int64_t(x1) - x2;
    int64_t dy = int64_t(y1) - y2;
    if (Abs64(dx) > Abs64(dy))
        return dx > 0 ? bt_direction_left : bt_direction_right;
    if (dy > 0)
        return bt_direction_up;
    if (dy < 0)
        return bt_direction_down;
    return bt_direction_none;
}

bt_direction_type zv_get_direct_by_move(float x1, float y1, float x2, float y2)
{
    float dx = x1 - x2;
    float dy = y1 - y2;
    // Whole parts compared as floats: the same as an int cast for every
    // reachable view coordinate, without the cast's overflow.
    float wx = std::fabs(std::trunc(dx));
    float wy = std::fabs(std::trunc(dy));
    if (wx > wy) {
        if (dx > 0)
            return bt_direction_left;
        return dx < 0 ? bt_direction_right : bt_direction_none;
    }
    // Ties include both parts truncating to zero, so a move of less than one unit on each axis has
    // no direction.
    if (wx == wy)
        return bt_direction_none;
    if (dy > 0)
        return bt_direction_down;
    return dy < 0 ? bt_direction_up : bt_direction_none;
}

bt_direction_type zv_get_direct_by_vector(int dx, int dy)
{
    if (dx < 0)
        return bt_direction_left;
    if (dx > 0)
        return bt_direction_right;
    if (dy < 0)
        return bt_direction_up;
    if (dy > 0)
        return bt_direction_down;
    return bt_direction_none;
}

bt_direction_type zv_add_direct(bt_direction_type d, int n)
{
    if (n == 0)
        return d;
    // Counting from 0 makes a turn a remainder: left plus 1 is (3 + 1) % 4 = 0, which is up. C++
    // remainders can be negative, so up minus 1 gives -1, raised to 3, which is left.
    int64_t r = (int64_t(d) - 1 + n) % 4;
    if (r < 0)
        r += 4;
    return bt_direction_type(r + 1);
}

bt_direction_type zv_get_opposite_direct(bt_direction_type d)
{
    static const bt_direction_type kOpposite[5] = {bt_direction_none, bt_direction_down, bt_direction_left,
                                                   bt_direction_up, bt_direction_right};
    return IsDirection(d) ? kOpposite[d] : bt_direction_none;
}

int zv_getdirectroun_forturnning(bt_direction_type d1, bt_direction_type d2)
{
    if (!IsDirection(d1) || !IsDirection(d2) || d1 == d2)
        return 0;
    // Opposite directions differ by 2 and perpendicular ones by 1 or 3, so parity tells them
    // apart.
    return (d1 - d2) % 2 == 0 ? 2 : 1;
}

int zv_get_direct_location(bt_direction_type d1, bt_direction_type d2)
{
    static const int kLocation[4][4] = {
        {2, 1, 0, 1},
        {1, 2, 1, 0},
        {0, 1, 2, 1},
        {1, 0, 1, 2},
    };
    if (!IsDirection(d1) || !IsDirection(d2))
        return 2;
    return kLocation[d1 - 1][d2 - 1];
}

void zv_set_pos_by_directdist(ZVPoint& cell, bt_direction_type d, int n, bool diagonal)
{
    if (!diagonal) {
        switch (d) {
        case bt_direction_up: cell.y -= n; break;
        case bt_direction_right: cell.x += n; break;
        case bt_direction_down: cell.y += n; break;
        case bt_direction_left: cell.x -= n; break;
        default: break;
        }
        return;
    }
    // One step fewer than the straight case, so n = 1 leaves the cell where it is.
    int k = n - 1;
    switch (d) {
    case bt_direction_up: cell.x -= k; cell.y -= k; break;
    case bt_direction_right: cell.x += k; cell.y -= k; break;
    case bt_direction_down: cell.x += k; cell.y += k; break;
    case bt_direction_left: cell.x -= k; cell.y += k; break;
    default: break;
    }
}

// Up and down change only a, right and left only b, with opposite signs, so the same n in the
// opposite direction undoes a shift.
void zv_set_pos_by_directoffset(int& a, int& b, bt_direction_type d, int n)
{
    switch (d) {
    case bt_direction_up: a += n; break;
    case bt_direction_right: b -= n; break;
    case bt_direction_down: a -= n; break;
    case bt_direction_left: b += n; break;
    default: break;
    }
}

// Up adds nothing; right, down and left add (2n, 0), (2n, 2n) and (0, 2n), the other corners of a
// square of side 2n.
void zv_set_rotTransOffsetOblique(int& a, int& b, bt_direction_type d, int n)
{
    switch (d) {
    case bt_direction_right: a += 2 * n; break;
    case bt_direction_down: a += 2 * n; b += 2 * n; break;
    case bt_direction_left: b += 2 * n; break;
    default: break;
    }
}

int zv_get_distance_from2point(int x1, int y1, int x2, int y2)
{
    int64_t dx = Abs64(int64_t(x1) - x2);
    int64_t dy = Abs64(int64_t(y1) - y2);
    return int(dx > dy ? dx : dy);
}

int zv_get_objdist_effset(const ZVPoint& p1, const ZVPoint& p2, bt_direction_type d)
{
    switch (d) {
    case bt_direction_up:
    case bt_direction_down: return int(Abs64(int64_t(p1.x) - p2.x));
    case bt_direction_right:
    case bt_direction_left: return int(Abs64(int64_t(p1.y) - p2.y));
    default: return 0;
    }
}

int zv_get_center(int n)
{
    return n % 2 != 0 ? n / 2 : n / 2 - 1;
}

ZVPoint zv_get_bulletpushpos(bt_direction_type d, const int& x, const int& y, int w, int h, bool diagonal)
{
    if (!IsDirection(d))
        return {x, y};
    // Cells before the centre: ceil(size / 2) - 1; after it: floor(size / 2).
    int above = y - (h + 1) / 2;
    // For h = 4 the footprint covers y - 1 to y + 2, so above is y - 2 and below is y + 3.
    int below = y + h / 2 + 1;
    int left = x - (w + 1) / 2;
    int right = x + w / 2 + 1;
    if (!diagonal) {
        switch (d) {
        case bt_direction_up: return {x, above};
        case bt_direction_right: return {right, y};
        case bt_direction_down: return {x, below};
        default: return {left, y};
        }
    }
    switch (d) {
    case bt_direction_up: return {left, above};
    case bt_direction_right: return {right, above};
    case bt_direction_down: return {right, below};
    default: return {left, below};
    }
}

// Adds to vx and vy instead of setting them, so the caller must initialise both; an invalid
// direction leaves them unchanged.
void zv_get_bullet_movevec(bt_direction_type d, int& vx, int& vy, int n, bool diagonal)
{
    static const int kStep[5][2] = {{0, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    static const int kDiagonal[5][2] = {{0, 0}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    if (!IsDirection(d))
        return;
    const int* step = diagonal ? kDiagonal[d] : kStep[d];
    vx += step[0] * n;
    vy += step[1] * n;
}

bool IsPosInRect(const ZVPoint& p1, const ZVPoint& s1, const ZVPoint& p2, const ZVPoint& s2)
{
    return int64_t(p1.y) + s1.y >= p2.y && int64_t(p2.y) + s2.y >= p1.y && int64_t(p1.x) + s1.x >= p2.x &&
           int64_t(p2.x) + s2.x >= p1.x;
}

bt_direction_type RetMoveCollisionPoints(const ZVPoint& pos, const ZVPoint& size, const ZVPoint& target, ZVPoint* cells, int& count)
{
    bt_direction_type d = bt_direction_none;
    count = 0;
    int w = size.x > 0 ? size.x : 0;
    int h = size.y > 0 ? size.y : 0;
    if (target.x != pos.x) {
        // A 2 x 3 rectangle at (2, 3) moving left enters column 1, rows 3 to 5.
        int column = target.x < pos.x ? pos.x - 1 : pos.x + w;
        for (int i = 0; i < h; ++i)
            cells[i] = {column, pos.y + i};
        count = h;
        d = target.x < pos.x ? bt_direction_left : bt_direction_right;
    }
    // Runs after the horizontal case and overwrites its cells, count and direction, so a diagonal
    // target reports only the row.
    if (target.y != pos.y) {
        int row = target.y < pos.y ? pos.y - 1 : pos.y + h;
        for (int i = 0; i < w; ++i)
            cells[i] = {pos.x + i, row};
        count = w;
        d = target.y < pos.y ? bt_direction_up : bt_direction_down;
    }
    return d;
}

bool get_bit_bypos(const unsigned char* bytes, const ZVPoint& cell, int stride)
{
    // x is the major index, so y must stay below stride for cells to have distinct bits. Cell (1,
    // 3) with stride 10 is bit 13: byte 1, bit 5.
    int64_t i = int64_t(cell.x) * stride + cell.y;
    if (i < 0)
        return false;
    return (bytes[i / 8] >> (i % 8)) & 1;
}

void set_bit_bypos(unsigned char* bytes, const ZVPoint& cell, int stride, bool value)
{
    int64_t i = int64_t(cell.x) * stride + cell.y;
    if (i < 0)
        return;
    unsigned char mask = (unsigned char)(1u << (i % 8));
    if (value)
        bytes[i / 8] |= mask;
    else
        bytes[i / 8] &= (unsigned char)~mask;
}
