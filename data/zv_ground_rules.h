#pragma once

// What a ground object type does, answered the same way for the battle
// host's simulation, its path search and the client's battle views. Almost
// everything is data from the terrain table (TerrainTableManager); the
// nightmare variants and the hell hazard grounds are fixed rules. A type
// without a terrain row answers false or 0 unless said otherwise.
//
// Types and directions are taken as int so that tile bytes, BtGrdObject_type
// and bt_direction_type values can all be passed.

#include <cstdint>

// Tile (ground object) type: one byte per cell of a battle map's two tile
// layers and the key of the terrain table; 0 is no ground object.
enum BtGrdObject_type : int32_t {
    btgrd_none = 0,
    btgrd_unlock1 = 107, // unlocked by the map's event of column 21
    btgrd_unlock2 = 108, // column 22
    btgrd_unlock3 = 109, // column 23
    btgrd_trigger_area = 183, // painted under trigger buildings; never changes when hit
};

// Hazard-ground modes of hell difficulty, after the map's mode 4 and 5 are
// rolled down to 1..3.
enum bt_map_hellground : int32_t {
    bt_map_hellground_none = 0,
    bt_map_hellground_1 = 1,
    bt_map_hellground_2 = 2,
    bt_map_hellground_3 = 3,
};

// Tile layer of the type (1 ground, 2 upper); 0 for type 0 or no row.
int zv_grd_get_layer(int type);
// Does the type block a move in direction? Move-block mode 0 never, 2..5
// only a move in direction 1..4, any other mode always. A mover that
// crosses water (passesWater) is not blocked by a water type.
bool zv_grd_is_block_move(int type, int direction, bool passesWater);
// The same for the path search, where types 77 and 101 never block.
bool zv_grd_is_block_move_astart(int type, int direction, bool passesWater);
// May a helicopter pass? True for type 0, false without a row.
bool zv_grd_is_copter_move(int type);
// Does the type stop a bullet flying in direction? Bullet-block mode 0
// never; 2..5 let only a bullet flying in direction 1..4 through; any other
// mode stops every bullet. With onlyMetal only metal types stop bullets.
bool zv_grd_is_block_bullet(int type, int direction, bool onlyMetal);
// The type a cell becomes when its object is destroyed by a hit from
// direction: the row's column 7, except the fixed swaps 78 <-> 79 (unless
// hit from direction 2 or 4) and 80 <-> 81 (unless hit from 1 or 3), and 183,
// which stays 183.
int zv_grd_get_destroy_change(int type, int direction);
bool zv_grd_can_push(int type);
bool zv_grd_can_rolling(int type);
bool zv_grd_is_block_push_roll(int type);
bool zv_grd_move_speeddown(int type);
bool zv_grd_is_metal(int type);
bool zv_grd_is_water(int type);
// 1: the tile is kept by the battle host only (the client's map view clears it).
int zv_grd_get_server_or_client(int type);
bool zv_grd_is_block_move_ai_free(int type);
// Power-line kind of the tile: 0 none, 1 vertical, 2 horizontal, 3 left-down,
// 4 right-down, 5 right-up, 6 left-up, 7 junction.
int get_grd_powerlinetype(int type);
bool zv_grd_is_canBurn(int type);
bool zv_grd_is_separate(int type);
// A move between a cell holding a separate-move object and an empty cell:
// true when the object's mode separates a move in direction (modes 2 and 4
// only horizontal moves, 3 and 5 only vertical ones, others every move).
// False when both cells or neither hold such an object.
bool zv_grd_is_separate_move(int typeA, int typeB, int direction);
// The nightmare variant of ground types 1 to 15; every other type unchanged.
int btgrd_change_by_nightmare(int type);
// Is the type the hazard ground of the hell-ground mode? 1: 182; 2: 104;
// 3: 104 or 84; other modes: none.
bool check_map_hellground_bygrid(int type, int hellground);
