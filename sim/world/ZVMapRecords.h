#pragma once

// The building records the battle map sends to clients (snapshot and the
// building actions of the batch). Raw little-endian bytes.

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A building as the clients see it (snapshot, action 19).
//   0 int32 map id; 4 int32 client object id; 8 char[32] name; 40 uint8 the
//   name's 33rd byte; 41 3 zero; 44 int32 building id; 48 int32 cell index
//   (y * width + x); 52 uint8 state; 53 int8 team; 54 uint8 team code (teams
//   1, 2; else 0); 55 zero; 56 int16 data1..data4; 64 uint64 other-data bits
struct ZVBuildingPk {
    int32_t nMapId;
    int32_t nClientObjId;
    char szName[32];
    uint8_t nNameEnd;
    uint8_t pad41[3];
    int32_t nBuildingId;
    int32_t nCellIndex;
    uint8_t nState;
    int8_t nTeam;
    uint8_t nTeamCode;
    uint8_t pad55;
    int16_t nData1;
    int16_t nData2;
    int16_t nData3;
    int16_t nData4;
    uint64_t nOtherData;
};

static_assert(sizeof(ZVBuildingPk) == 72);
static_assert(std::is_trivially_copyable_v<ZVBuildingPk>);
static_assert(offsetof(ZVBuildingPk, szName) == 8);
static_assert(offsetof(ZVBuildingPk, nNameEnd) == 40);
static_assert(offsetof(ZVBuildingPk, nBuildingId) == 44);
static_assert(offsetof(ZVBuildingPk, nCellIndex) == 48);
static_assert(offsetof(ZVBuildingPk, nState) == 52);
static_assert(offsetof(ZVBuildingPk, nTeam) == 53);
static_assert(offsetof(ZVBuildingPk, nTeamCode) == 54);
static_assert(offsetof(ZVBuildingPk, nData1) == 56);
static_assert(offsetof(ZVBuildingPk, nData4) == 62);
static_assert(offsetof(ZVBuildingPk, nOtherData) == 64);

// Action 13, a building leaves the map.
//   int32 map id; int32 client object id; int32 building id (the taker's
//   battle id for a taken item); int32 flag (1 freed, 0 destroyed or taken)
struct ZVBuildingDestroyPk {
    int32_t nMapId;
    int32_t nClientObjId;
    int32_t nBuildingId;
    int32_t nFreed;
};

static_assert(sizeof(ZVBuildingDestroyPk) == 16);
static_assert(std::is_trivially_copyable_v<ZVBuildingDestroyPk>);
static_assert(offsetof(ZVBuildingDestroyPk, nFreed) == 12);

// Action 14, a building changes team or building id.
//   int32 map id; int32 client object id; int32 new building id; int32 team;
//   int32 team 1 level; int32 team 2 level (0 except for capture point 57)
struct ZVBuildingOccupyPk {
    int32_t nMapId;
    int32_t nClientObjId;
    int32_t nBuildingId;
    int32_t nTeam;
    int32_t nTeam1Level;
    int32_t nTeam2Level;
};

static_assert(sizeof(ZVBuildingOccupyPk) == 24);
static_assert(std::is_trivially_copyable_v<ZVBuildingOccupyPk>);
static_assert(offsetof(ZVBuildingOccupyPk, nTeam) == 12);
static_assert(offsetof(ZVBuildingOccupyPk, nTeam2Level) == 20);

// Action 15, a transporter's move.
//   int32 map id; int32 client object id; int32 x; int32 y; uint8 moving
//   (1 heads for x, y; 0 stopped there); uint8 sunk; 2 zero
struct ZVBuildingMovePk {
    int32_t nMapId;
    int32_t nClientObjId;
    int32_t x;
    int32_t y;
    uint8_t nMoving;
    uint8_t nSunk;
    uint8_t pad18[2];
};

static_assert(sizeof(ZVBuildingMovePk) == 20);
static_assert(std::is_trivially_copyable_v<ZVBuildingMovePk>);
static_assert(offsetof(ZVBuildingMovePk, x) == 8);
static_assert(offsetof(ZVBuildingMovePk, nMoving) == 16);
static_assert(offsetof(ZVBuildingMovePk, nSunk) == 17);
