#pragma once

#include <cstdint>

// Kinds of a tank's attribute block (index into ZV_OBJ_ATTR). The values are
// fixed by the data tables and the stored records; only the kinds the rules
// read by name are listed, any other 0..127 value is a valid kind as well.
enum tank_technique_base_type : int {
    ttt_none = 0,
    ttt_damage = 1,               // flat weapon damage
    ttt_weapon_special = 6,       // weapon id x 100 + extra damage percent
    ttt_hp = 7,
    ttt_attack_all = 8,           // range bonus of every weapon
    ttt_range_bonus = 13,
    ttt_weapon_range_special = 14,
    ttt_crit = 15,
    ttt_crit_special = 16,        // weapon id x 100 + extra critical chance
    ttt_defence = 18,             // 18 + damage type: defence against that type
    ttt_building_damage = 23,
    ttt_move_speed = 24,
    ttt_turn_speed = 25,
    ttt_packed_26 = 26,
    ttt_exp_bonus = 28,
    ttt_price_cut = 29,
    ttt_ring_a = 42,
    ttt_ring_b = 43,
    ttt_attachment_damage = 46,
    ttt_effect_bits = 50,
    ttt_respawn = 51,
    ttt_toughness = 52,
    ttt_buff2_time = 55,
    ttt_buff3_time = 56,
    ttt_buff6_time = 57,
    ttt_packed_58 = 58,
    ttt_crit_damage = 62,
    ttt_crit_damage_lv = 63,
    ttt_dodge = 66,
    ttt_weapon_change = 78,
    ttt_weapon_damage_pct = 81,
    ttt_ring_c = 86,
    ttt_ring_d = 87,
    ttt_hp_lv = 93,
    ttt_damage_lv = 94,
    ttt_big_hp = 99,              // 32-bit value over slots 99 and 100
    ttt_collect_first = 101,
    ttt_collect_last = 121,
    ttt_random = 126,             // only in item attribute lists
    ttt_count = 128,
};

// The 24 signed buff counters of a simulated tank. Their meaning lives in the
// rules that set them; only the kinds with special handling are named.
enum tank_buff_type : int {
    tank_buff_0 = 0,
    tank_buff_1 = 1,
    tank_buff_2 = 2,   // timer 1
    tank_buff_3 = 3,   // timer 3
    tank_buff_4 = 4,
    tank_buff_5 = 5,   // burning
    tank_buff_6 = 6,   // timer 2
    tank_buff_7 = 7,   // timer 1
    tank_buff_8 = 8,
    tank_buff_9 = 9,   // stops repair
    tank_buff_10 = 10, // counts only while positive
    tank_buff_11 = 11,
    tank_buff_12 = 12,
    tank_buff_13 = 13, // 13..15 stack
    tank_buff_14 = 14,
    tank_buff_15 = 15,
    tank_buff_16 = 16, // 16..20 ring buffs
    tank_buff_17 = 17,
    tank_buff_18 = 18,
    tank_buff_19 = 19,
    tank_buff_20 = 20, // also changes speeds, dodge and critical chance
    tank_buff_21 = 21,
    tank_buff_22 = 22,
    tank_buff_23 = 23,
    tank_buff_max = 24,
};

// Kinds of ZV_RewardBase::type. 6 exists only as a roll request.
enum reward_type : int {
    reward_none = 0,
    reward_suipian = 1,
    reward_equip = 2,
    reward_item = 3,
    reward_junka = 4,
    reward_cooza = 5,
    reward_random = 6,
};

// Damage type of a weapon (weapon column 6). Defence against type t is
// attribute 18 + t; other values are valid types as well.
enum bt_damage_type : int32_t {
    bt_damage_none = 0,
    bt_damage_burn = 3,
    bt_damage_heal = 5,
};
