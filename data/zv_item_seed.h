#pragma once

// The rolls on an item's 32-bit random seed that the tables need (the item
// record itself belongs to the player data, above this layer).

#include <cstdint>

// Nibble i mod 8 (taken 0..7) of the seed, from the lowest; 9..15 read as
// -7..-1, so the result is -7..8.
inline int zv_seed_rand_pos(uint32_t seed, int i)
{
    int n = ((i % 8) + 8) % 8;
    int v = int((seed >> (4 * n)) & 0xfu);
    return v >= 9 ? v - 16 : v;
}

inline int zv_seed_double_rand_pos(uint32_t seed, int i)
{
    return zv_seed_rand_pos(seed, (zv_seed_rand_pos(seed, i) + 7) / 2);
}
