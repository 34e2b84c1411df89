#pragma once

// How one attribute value joins an attribute block (or a single number):
// replaced, kept as the larger, OR-ed, packed into weapon slots, rolled into
// the weapon collection, or added (with the item seed's spread when an item
// and a roll counter are given). Every item, gem, suit, skill and table row
// adds its attributes through these.

#include "player/ZV_OBJ_ATTR.h"
#include "player/zv_player_types.h"

struct ZVItem;

// An attribute value spread by the item's seed at *counter (advanced by
// one); never below 1. Without an item the value is returned as it is.
int get_attt_randvalue(const ZVItem* item, int* counter, int value);

// Adds one attribute into a 128-entry block; returns the kind added (the
// rolled kind for a random entry of kind 126), 0 when nothing was added.
// item, counter and rolled are optional: an item with a counter spreads
// plain values and, with the rolled list (20 kinds), resolves kind 126.
int zv_addAttrData2(short* block, int kind, int value, const ZVItem* item = nullptr, int* counter = nullptr,
                    const tank_technique_base_type* rolled = nullptr);
int zv_addAttrData(ZV_OBJ_ATTR& block, int kind, int value, const ZVItem* item = nullptr, int* counter = nullptr,
                   const tank_technique_base_type* rolled = nullptr);
// The same order of rules applied to one number.
int zv_addAttrValue(int& target, int kind, int value, const ZVItem* item = nullptr, int* counter = nullptr);
