#pragma once

#include "player/zv_player_types.h"

// How the rules treat each attribute kind.
bool is_disc_ttt_isbigint(int kind); // 32-bit over two slots
bool is_disc_ttt_change(int kind);   // replaced, not added (weapon-packed kinds)
bool is_disc_ttt_max(int kind);      // the larger value is kept
bool is_weaponrdv_ttt_add(int kind); // level x 1000 + key over three slots
bool is_disc_ttt_forlv(int kind);    // per level, added without spread
bool is_attt_main(int kind);
// kind is among the first 20 entries of list (null: false).
bool find_technique_base_type(const tank_technique_base_type* list, int kind);
// The kind that excludes this one on the same item, or the kind itself.
int get_ttt_mutual_exclusion(int kind);
// Base attributes of an item kind (itembase_type).
bool is_ttt_equip_prx(int itemType, int kind);
int get_ttt_equip_randvaluemax(int itemType, int kind);

// Random attribute table of items: rows {type, p1, min, max} grouped by
// quality (itembase_pinzi 1..3) and item type (itembase_type 1..4); a seed
// picks row seed % n of its group. Another quality or type gives 0.
int get_attt_byrandv(int quality, int itemType, int seed, int column);
int get_attt_byrandvt(int quality, int itemType, int seed);
int get_attt_byrandvp1(int quality, int itemType, int seed);
int get_attt_byrandvmin(int quality, int itemType, int seed);
int get_attt_byrandvmax(int quality, int itemType, int seed);
