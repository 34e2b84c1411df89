#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The move record of battle requests 4 (aim cell) and 5 (push offsets) and of
// actions 2 and 3: four little-endian int32. `extra` is carried unchanged.
struct MovePk {
    enum MoveEvent : int32_t {
        MoveEvent_None = 0,
        MoveEvent_Aim = 3,       // an aimed move: the view shows the aim range
        MoveEvent_Transport = 4, // the move also triggers the transporter under the tank
        // Action 3 of an AI tank: a move to its aim, a stop, a dash.
        MoveEvent_AIMove = 1,
        MoveEvent_AIStop = 2,
        MoveEvent_AIDash = 3,
    };

    int32_t x;
    int32_t y;
    int32_t event;
    int32_t extra;
};

static_assert(sizeof(MovePk) == 16);
static_assert(std::is_trivially_copyable_v<MovePk>);
static_assert(offsetof(MovePk, x) == 0);
static_assert(offsetof(MovePk, y) == 4);
static_assert(offsetof(MovePk, event) == 8);
static_assert(offsetof(MovePk, extra) == 12);
