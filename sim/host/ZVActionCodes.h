#pragma once

// The action batch (battle message 8): records back to back, each an int8
// action code and the code's record, with no count and no padding. This is
// the one table of the codes, their names and record layouts, shared by the
// writers' checks, the tests and the view's decoder.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

enum bt_action_type : int32_t {
    battle_tank_create = 0,
    battle_tank_destroy = 1,
    battle_tank_move = 2,
    battle_tank_move_aim = 3,
    battle_tank_lock_move = 4,
    battle_tank_fire_direct = 5,
    battle_tank_set_direct = 6,
    battle_tank_onfire = 7,
    battle_bullet_move = 8,
    battle_bullet_collision_event = 9,
    battle_bullet_destroy = 10,
    battle_kill_tank = 11,
    battle_adapter_tank = 12,
    battle_building_destroy = 13,
    battle_building_occupy = 14,
    battle_building_move = 15,
    battle_tank_levelup = 16,
    battle_tank_attachment = 17,
    battle_tank_reset = 18,
    battle_building_create = 19,
    battle_baseupgrade_change = 20,
    battle_resetting_map = 21,
    battle_tank_buff = 22,
    battle_tank_speed = 23,
    battle_tank_event = 24,
    battle_report_update = 25,
    battle_unlockactive_event = 26,
    battle_touch_event = 27,
    battle_playtalk = 28,
    battle_playbgm = 29,
    battle_action_END = 30,
};

// Kinds of action 0.
constexpr int8_t kActionCreatePlayerTank = 1; // uint64 guid, 440-byte player tank record, int8 spawn
constexpr int8_t kActionCreateTank = 2;       // 392-byte tank record, int8 spawn

// One code of the table. The layout lists the record's values in order:
//   i int32, c int8, q uint64, t<N> text of N bytes, r<N> N raw bytes.
// A record whose length depends on its content (codes 0, 21 and 25) has no
// layout; its length comes from its own head.
struct ZVActionEntry;

struct ZVActionCodeInfo {
    int code;
    const char* name;   // the battle scene's handler name without its prefix
    const char* layout; // null for the computed records
    // Computed records only: the length from the record's first bytes (-1
    // while they do not tell), and the debug line's values.
    long (*computeLength)(const uint8_t* record, size_t available);
    void (*print)(std::FILE* stream, const ZVActionEntry& entry);
};

const ZVActionCodeInfo& ZVGetActionCodeInfo(int code);
bool ZVIsActionCode(int code);
const char* ZVGetActionName(int code);
// The fixed record length of a code (bytes after the code), or -1 for a
// computed record or an unknown code.
int ZVGetActionFixedLength(int code);
// The record length of a code from the record's first bytes; -1 when the
// bytes do not hold enough of the record's head to tell, or for an unknown
// code. The length may exceed what is available: callers check.
long ZVGetActionRecordLength(int code, const uint8_t* record, size_t available);
// Length of action 25 for its two teams (names only for teams above 0).
int ZVGetReportRecordLength(int team1, int team2);
// Length of action 21 for a map size.
int ZVGetResetMapRecordLength(int width, int height);

// One decoded record: its code and the record bytes after the code.
struct ZVActionEntry {
    int code = -1;
    const uint8_t* data = nullptr;
    size_t size = 0;

    // A value at a byte offset of the record; 0 past its end.
    template <class T>
    T Get(size_t offset) const
    {
        T v {};
        if (offset + sizeof(T) <= size)
            std::memcpy(&v, data + offset, sizeof(T));
        return v;
    }
    int32_t Int(size_t offset) const { return Get<int32_t>(offset); }
};

// Splits a batch body into its records. False at an unknown code or at a
// record cut short; the entries before it are kept.
bool ZVDecodeActionBatch(const uint8_t* body, size_t size, std::vector<ZVActionEntry>& out);

// While on, every decoded record is printed to the debug stream (stdout
// unless set), one line each, so that host and view can be compared from
// a log.
void ZVSetActionDebugPrint(bool on, std::FILE* stream = nullptr);
bool ZVIsActionDebugPrint();
// One line: the code's name and each value of the record by its layout.
void ZVPrintActionRecord(const ZVActionEntry& entry, std::FILE* stream);
