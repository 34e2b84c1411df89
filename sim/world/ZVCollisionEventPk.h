#pragma once

#include "sim/world/zv_sim_types.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The record of action 9: every world change that has no record of its own.
// Writers zero the whole record first, so a value a kind does not name is 0.
//   int32 map id; int32 kind (bt_collision_event_type 1..14); int32 v[7] by kind
// Kinds and their values (v[0] .. v[6]):
//   1 tile changed: x, y, layer (1 ground, 2 upper), new tile, damage type
//   2 tank hp: battle id, hp, max hp, attachment hp, attachment max hp, attacker id, weapon id
//   3 hit shown: target id, attacker id, damage shown, damage type, result flags, x, y
//   4 building hp: object id, hp, building row id, team, 0, bullet object id
//   5 bullet turned: x, y, new direction, 0, 0, bullet object id
//   6 upper tile pushed: from x, from y, to x, to y, duration ms
//   7 tile lifted: ground x, ground y, upper x, upper y, tile id
//   8 barrier line: start x, start y, end x, end y, upper tile (0 = cleared)
//   9 explosion effect, 10 ground effect: x, y
//  11 event object removed: x, y, event kind
//  12, 13 waterworks switched / back: object id, range id, second value
//  14 ground flame: x, y, 1 starts / 0 ends
struct ZVCollisionEventPk {
    int32_t nMapId;
    int32_t nKind;
    int32_t nValue[7];
};

static_assert(sizeof(ZVCollisionEventPk) == 36);
static_assert(std::is_trivially_copyable_v<ZVCollisionEventPk>);
static_assert(offsetof(ZVCollisionEventPk, nMapId) == 0);
static_assert(offsetof(ZVCollisionEventPk, nKind) == 4);
static_assert(offsetof(ZVCollisionEventPk, nValue) == 8);

// A zeroed record of a kind with its first values; the rest stay 0.
inline ZVCollisionEventPk ZVMakeCollisionEvent(int mapId, bt_collision_event_type kind, int v0 = 0, int v1 = 0,
                                               int v2 = 0, int v3 = 0, int v4 = 0, int v5 = 0, int v6 = 0)
{
    return ZVCollisionEventPk {mapId, int32_t(kind), {v0, v1, v2, v3, v4, v5, v6}};
}
