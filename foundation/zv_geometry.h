#pragma once

#include "foundation/zv_types.h"

#include <cstdint>

// Grid rules shared by the battle host and the battle view, so both agree on
// every cell. Cells grow to the right (x) and downward (y).
struct ZVPoint {
    int32_t x;
    int32_t y;
};

inline bool operator==(const ZVPoint& a, const ZVPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// Direction of a move from cell 1 to cell 2; equal distances give the vertical
// direction, the same cell 0.
bt_direction_type zv_get_direct_by_move(int x1, int y1, int x2, int y2);
// The same on view coordinates (y grows upward), compared by whole units;
// equal whole distances give 0.
bt_direction_type zv_get_direct_by_move(float x1, float y1, float x2, float y2);
// The horizontal part of the vector wins.
bt_direction_type zv_get_direct_by_vector(int dx, int dy);
// n quarter turns clockwise (negative n turns back); n = 0 returns d as it is.
bt_direction_type zv_add_direct(bt_direction_type d, int n);
bt_direction_type zv_get_opposite_direct(bt_direction_type d);
// 0 same, 1 perpendicular, 2 opposite; 0 when either is not a direction.
int zv_getdirectroun_forturnning(bt_direction_type d1, bt_direction_type d2);
// 0 opposite, 1 perpendicular, 2 same; 2 when either is not a direction.
int zv_get_direct_location(bt_direction_type d1, bt_direction_type d2);

// Moves the cell n cells, or with the diagonal flag n - 1 cells on both axes.
void zv_set_pos_by_directdist(ZVPoint& cell, bt_direction_type d, int n, bool diagonal);
void zv_set_pos_by_directoffset(int& a, int& b, bt_direction_type d, int n);
void zv_set_rotTransOffsetOblique(int& a, int& b, bt_direction_type d, int n);
// King moves between two cells.
int zv_get_distance_from2point(int x1, int y1, int x2, int y2);
// Sideways distance of two cells across the direction's axis.
int zv_get_objdist_effset(const ZVPoint& p1, const ZVPoint& p2, bt_direction_type d);
// Index of the centre cell of n cells (the left one of the middle pair).
int zv_get_center(int n);

// First cell outside a w x h footprint centred (zv_get_center) on (x, y) in the
// direction; with the diagonal flag the corner cell.
ZVPoint zv_get_bulletpushpos(bt_direction_type d, const int& x, const int& y, int w, int h, bool diagonal);
void zv_get_bullet_movevec(bt_direction_type d, int& vx, int& vy, int n, bool diagonal);
// Closed ranges [p, p + s] on both axes: touching rectangles overlap.
bool IsPosInRect(const ZVPoint& p1, const ZVPoint& s1, const ZVPoint& p2, const ZVPoint& s2);
// Cells that a size.x x size.y rectangle with top-left cell pos enters on one
// step toward target; the vertical step wins. cells must hold
// max(size.x, size.y) entries.
bt_direction_type RetMoveCollisionPoints(const ZVPoint& pos, const ZVPoint& size, const ZVPoint& target, ZVPoint* cells, int& count);

// Bit cell.x * stride + cell.y, least significant bit first. The caller's array
// must cover that bit; a negative bit number reads false and writes nothing.
bool get_bit_bypos(const unsigned char* bytes, const ZVPoint& cell, int stride);
void set_bit_bypos(unsigned char* bytes, const ZVPoint& cell, int stride, bool value);
