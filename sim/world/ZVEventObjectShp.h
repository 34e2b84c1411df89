#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A map event cell (door, strike point, marker, hazard, ground flame) in a
// battle map's event-object pool; handed out zero-filled.
struct ZVEventObjectShp {
    int32_t id;     // the tile id of its cell for doors; 124 for markers made on tile 124
    int32_t x;
    int32_t y;
    int8_t kind;    // obj_map_event; 0 = none, never sent to clients
    int32_t value1; // data1 of the map file
    int32_t value2; // data2 of the map file
    uint64_t timer; // ground flames: expiry; delayed blasts (id 105): firing time
};

static_assert(sizeof(ZVEventObjectShp) == 32);
static_assert(std::is_trivially_copyable_v<ZVEventObjectShp>);
static_assert(std::is_trivially_default_constructible_v<ZVEventObjectShp>);
static_assert(offsetof(ZVEventObjectShp, kind) == 12);
static_assert(offsetof(ZVEventObjectShp, value1) == 16);
static_assert(offsetof(ZVEventObjectShp, timer) == 24);
