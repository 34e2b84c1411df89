#pragma once

#include <cstdint>

// Kinds shared by the battle world and the battle units. Plain enums with a
// fixed 32-bit base, like foundation/zv_types.h: values travel in int fields
// of records and tables, and any value read from a record is a valid value.

// The seven collision bit layers of a battle map.
enum CollisionTiledType : int32_t {
    ctt_tank = 0,       // footprints of ground tanks
    ctt_copter = 1,     // footprints of copters (tank-data kind 8)
    ctt_item = 2,       // item pickups
    ctt_building = 3,   // buildings' footprints
    ctt_gate = 4,       // gate areas (sluices and terrain passes)
    ctt_bullet = 5,     // bullets
    ctt_power_line = 6, // power lines
    ctt_count = 7,
};

// Kind of a map event object; 0 = none (never sent to clients). The values
// are the map file's; only those with fixed handling are named.
enum obj_map_event : int32_t {
    obj_map_event_none = 0,
    obj_map_event_shield = 2,
    obj_map_event_air_strike = 5,
};

// Kind of a collision event record (action 9).
enum bt_collision_event_type : int32_t {
    bce_barrier = 1,       // tile changed
    bce_tank_hp = 2,       // tank hit points
    bce_tank_hit = 3,      // hit shown on a tank
    bce_building_hp = 4,   // building hit points
    bce_bullet_turn = 5,   // bullet turned
    bce_tile_push = 6,     // upper tile pushed
    bce_tile_lift = 7,     // tile lifted onto the upper layer
    bce_barrier_line = 8,  // barrier line
    bce_explode = 9,       // explosion effect
    bce_ground_effect = 10,
    bce_event_removed = 11,
    bce_waterworks_on = 12,
    bce_waterworks_off = 13,
    bce_ground_flame = 14,
};

// Key of the base-upgrade table; upgrade k is bit k - 1 of a building's
// other-data bits.
enum bt_BaseUpgradeInfo : int32_t {
    bt_baseupgrade_none = 0,
};

// How a tank appears (action 0's spawn kind).
enum tank_spwan_type : int32_t {
    tank_spwan_none = 0,
    tank_spwan_appear = 1,
    tank_spwan_city = 2,
    tank_spwan_copter_drop = 3,
};

// Why a tank leaves the field (action 1's destroy kind).
enum bt_tank_destroy_type : int32_t {
    bt_tank_destroy_killed = 0,
    bt_tank_destroy_removed = 1,
    bt_tank_destroy_stopped = 2,
    bt_tank_destroy_wreck = 3,
    bt_tank_destroy_follow_saved = 4,
    bt_tank_destroy_summon_end = 4, // a summoned unit's lifetime is over
};

// Infantry death animation kind; 3 = crushed.
enum bt_infantry_deathtype : int32_t {
    bt_infantry_death_none = 0,
    bt_infantry_death_1 = 1,
    bt_infantry_death_2 = 2,
    bt_infantry_death_crushed = 3,
};

// Battle kind of a battlefield; 0 = no battle running.
enum BATTLEFEILD_TYPE : int32_t {
    BATTLEFEILD_TYPE_NONE = 0,
    BATTLEFEILD_TYPE_BATTLE = 1,
};
