#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One tank of the player's base storage inside the battle save. Hit points
// are not saved. Empty when tank id and attachment row id are both <= 0.
struct ZV_DB_GameSaveTankEntry {
    int32_t nTankId;
    int16_t nLevel;
    uint8_t pad6[2];
    int32_t nExp;
    int16_t nGeneration;
    int8_t buffs[24];
    int16_t nBuffTimer27; // buffs 2 and 7
    int16_t nBuffTimer6;
    int16_t nBuffTimer3;
    int16_t nTankAttachmentId;
    int16_t nAttachmentGeneration;

    bool IsEmpty() const { return nTankId <= 0 && nTankAttachmentId <= 0; }
};

static_assert(sizeof(ZV_DB_GameSaveTankEntry) == 48);
static_assert(std::is_trivially_copyable_v<ZV_DB_GameSaveTankEntry>);
static_assert(offsetof(ZV_DB_GameSaveTankEntry, nLevel) == 4);
static_assert(offsetof(ZV_DB_GameSaveTankEntry, nExp) == 8);
static_assert(offsetof(ZV_DB_GameSaveTankEntry, nGeneration) == 12);
static_assert(offsetof(ZV_DB_GameSaveTankEntry, buffs) == 14);
static_assert(offsetof(ZV_DB_GameSaveTankEntry, nBuffTimer27) == 38);
static_assert(offsetof(ZV_DB_GameSaveTankEntry, nBuffTimer6) == 40);
static_assert(offsetof(ZV_DB_GameSaveTankEntry, nBuffTimer3) == 42);
static_assert(offsetof(ZV_DB_GameSaveTankEntry, nTankAttachmentId) == 44);
static_assert(offsetof(ZV_DB_GameSaveTankEntry, nAttachmentGeneration) == 46);

// The temporary save of a running battle: written by the battle host's player
// tank, kept by the data store and relayed to the account server. Only the
// host's player tank gives meaning to the counters and 64-bit values.
struct ZV_DB_GameSaveTemp {
    static constexpr int kStoredTanks = 28;

    int32_t nMapId; // 0 = no saved battle
    int32_t nLevelHard;
    int32_t nBattleJunka;
    int32_t counters[6];
    int16_t nCounter36;
    uint8_t pad38[2];
    ZV_DB_GameSaveTankEntry tanks[kStoredTanks];
    // The base state block, copied whole; it holds the four 16-byte mission
    // entries (int32 mission id, uint8 state, int32 value at 8).
    uint8_t baseState[64];
    uint64_t values[6];
    uint64_t values1496[3];
    int32_t nValue1520;
    int16_t nValue1524;
    uint8_t pad1526[2];
    // Some writers store the mission time as 64 bits over 1,528..1,535; the
    // upper half then lands in pad1532, which is kept as written.
    int32_t nMissionTime;
    uint8_t pad1532[4];
};

static_assert(sizeof(ZV_DB_GameSaveTemp) == 1536);
static_assert(std::is_trivially_copyable_v<ZV_DB_GameSaveTemp>);
static_assert(offsetof(ZV_DB_GameSaveTemp, nMapId) == 0);
static_assert(offsetof(ZV_DB_GameSaveTemp, nLevelHard) == 4);
static_assert(offsetof(ZV_DB_GameSaveTemp, nBattleJunka) == 8);
static_assert(offsetof(ZV_DB_GameSaveTemp, counters) == 12);
static_assert(offsetof(ZV_DB_GameSaveTemp, nCounter36) == 36);
static_assert(offsetof(ZV_DB_GameSaveTemp, tanks) == 40);
static_assert(offsetof(ZV_DB_GameSaveTemp, baseState) == 1384);
static_assert(offsetof(ZV_DB_GameSaveTemp, values) == 1448);
static_assert(offsetof(ZV_DB_GameSaveTemp, values1496) == 1496);
static_assert(offsetof(ZV_DB_GameSaveTemp, nValue1520) == 1520);
static_assert(offsetof(ZV_DB_GameSaveTemp, nValue1524) == 1524);
static_assert(offsetof(ZV_DB_GameSaveTemp, nMissionTime) == 1528);
