#pragma once

#include <cstdint>

// Small game-wide kinds shared by every layer. Plain enums so that they mix
// with the int fields of records and tables; the fixed 32-bit base makes any
// value read from a record a valid value of the type.

// Also the diagonal meaning where a function takes a diagonal flag:
// 1 up-left, 2 up-right, 3 down-right, 4 down-left.
enum bt_direction_type : int32_t {
    bt_direction_none = 0,
    bt_direction_up = 1,
    bt_direction_right = 2,
    bt_direction_down = 3,
    bt_direction_left = 4,
};

enum bt_map_levelhard : int32_t {
    bt_map_levelhard_normal = 1,
    bt_map_levelhard_nightmare = 2,
    bt_map_levelhard_hell = 3,
};

// Kinds 1 to 4 are the four equipment kinds (with random attributes).
enum itembase_type : int32_t {
    itembase_type_none = 0,
    itembase_type_equip1 = 1,
    itembase_type_equip2 = 2,
    itembase_type_equip3 = 3,
    itembase_type_equip4 = 4,
    itembase_type_material = 5,
    itembase_type_gift = 6,
};

// Mission kinds of the battle mission table. Kinds 0, 1, 2 and 11 are completed
// by mission id (target tank, target building, target door).
enum bt_mission_type : int32_t {
    bt_mission_target0 = 0,
    bt_mission_target1 = 1,
    bt_mission_target2 = 2,
    bt_mission_kill_tanks = 3,
    bt_mission_tank_level3 = 4,
    bt_mission_time_limit = 5,
    bt_mission_death_limit = 6,
    bt_mission_discover = 7,
    bt_mission_survive_time = 8,
    bt_mission_junka = 9,
    bt_mission_keep_bases = 10,
    bt_mission_target11 = 11,
    bt_mission_hostages = 12,
    bt_mission_training = 13,
};
