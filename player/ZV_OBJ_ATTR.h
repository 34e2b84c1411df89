#pragma once

#include "player/zv_player_types.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// One tank's or attachment's attribute block: 128 signed 16-bit values
// indexed by tank_technique_base_type. Kind 99 is one 32-bit value over slots
// 99 and 100 (little-endian, only 2-byte aligned, hence the memcpy).
struct ZV_OBJ_ATTR {
    int16_t attr[128];

    static constexpr bool IsValidKind(int kind) { return kind >= 0 && kind < 128; }

    int32_t GetBigInt() const
    {
        int32_t v;
        std::memcpy(&v, &attr[ttt_big_hp], sizeof v);
        return v;
    }
    void SetBigInt(int32_t v) { std::memcpy(&attr[ttt_big_hp], &v, sizeof v); }
    void AddBigInt(int32_t n) { SetBigInt(int32_t(uint32_t(GetBigInt()) + uint32_t(n))); }

    // The value of a kind as the rules read it: 32-bit for kind 99, 0 for a
    // kind outside the block.
    int Get(int kind) const
    {
        if (kind == ttt_big_hp)
            return GetBigInt();
        return IsValidKind(kind) ? attr[kind] : 0;
    }
    // The 16-bit slot itself, 0 outside the block (index arithmetic such as
    // weapon class + 81 may leave it).
    int Raw(int kind) const { return IsValidKind(kind) ? attr[kind] : 0; }
    // Adds n to a kind (16-bit wrap like the stored field; 32-bit for kind 99).
    void Add(int kind, int n)
    {
        if (kind == ttt_big_hp)
            AddBigInt(n);
        else if (IsValidKind(kind))
            attr[kind] = int16_t(attr[kind] + n);
    }
    void Clear() { std::memset(attr, 0, sizeof attr); }
};

static_assert(sizeof(ZV_OBJ_ATTR) == 256);
static_assert(std::is_trivially_copyable_v<ZV_OBJ_ATTR>);
static_assert(std::is_standard_layout_v<ZV_OBJ_ATTR>);
