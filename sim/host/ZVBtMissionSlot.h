#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One of the four battle missions of a player tank, 16 raw bytes, sent in
// message 23 and kept in the battle save. Slot 0 is the map's main mission.
struct BtMissionSlot {
    enum State : uint8_t {
        State_Running = 0,
        State_Done = 1,
        State_Failed = 2,
        State_Closed = 3, // takes no further progress
    };

    int32_t nMissionId; // 0 = empty
    uint8_t nState;
    uint8_t pad5[3];    // stays 0: the view reads the state as an int32
    int32_t nValue;     // progress
    int32_t nZero;
};

static_assert(sizeof(BtMissionSlot) == 16);
static_assert(std::is_trivially_copyable_v<BtMissionSlot>);
static_assert(offsetof(BtMissionSlot, nState) == 4);
static_assert(offsetof(BtMissionSlot, nValue) == 8);

constexpr int kZVMissionSlots = 4;
static_assert(sizeof(BtMissionSlot) * kZVMissionSlots == 64);

// The battle statistics of a player tank; all zero after ClearGameInfo.
struct ZVUserBattleStats {
    static constexpr int kCounters = 15;
    // Counter indexes.
    enum Counter : int {
        kNormalKills = 0,
        kBuildings = 1,
        kArcWeaponKills = 2,    // weapon column 23 not 0
        kAttachment24Kills = 3,
        kLevelUpFrom3 = 4,
        kLevelUpFrom5 = 5,
        kLevelUpFrom6 = 6,
        kInfantryCrushed = 7,   // death kind 3
        kInfantryDeath1 = 8,
        kInfantryDeath2 = 9,
        kHostages = 10,
        kDiscoveries = 11,
        kFollowersThroughDoor = 12,
        kCategory2Buildings = 13,
        kClass8Kills = 14,
    };

    int32_t nKills;
    int32_t nDeaths;
    int32_t nHostages;
    int32_t nBuildings; // buildings and bases destroyed
    int32_t nScore;
    int32_t nBestTankId;
    uint16_t nCounters[kCounters];
    uint16_t nCarried;  // only restored, saved and cleared
};

static_assert(std::is_trivially_copyable_v<ZVUserBattleStats>);
