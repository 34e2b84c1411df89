/*
 * Keeps mission results and map unlocks as single bits in one shared flag array. Mission and map
 * ids are turned into bit numbers per difficulty, and the bit functions do the reading and
 * writing. An invalid difficulty becomes bit -1, which reads as false and is ignored on writing.
 */
#include "player/ZV_DB_PlayerBasePk.h"

#include <cstring>

namespace {

bool IsValidBit(int n)
{
    return n >= 0 && n < ZV_DB_PlayerBasePk::kFlagBits;
}

bool IsValidHard(int h)
{
    return h >= bt_map_levelhard_normal && h <= bt_map_levelhard_hell;
}

} // namespace

void ZV_DB_PlayerBasePk::SetMission(const uint8_t* bytes)
{
    if (bytes)
        std::memcpy(flags, bytes, sizeof flags);
}

void ZV_DB_PlayerBasePk::SetMissionDone(int n, bool on)
{
    if (!IsValidBit(n))
        return;
    // Bits count from the lowest of each byte: bit 10 is byte 1, mask 4.
    uint8_t mask = uint8_t(1u << (n % 8));
    if (on)
        flags[n / 8] = uint8_t(flags[n / 8] | mask);
    else
        flags[n / 8] = uint8_t(flags[n / 8] & ~mask);
}

bool ZV_DB_PlayerBasePk::IsMissionDone(int n) const
{
    return IsValidBit(n) && (flags[n / 8] >> (n % 8)) & 1u;
}

int ZV_DB_PlayerBasePk::GetMissionBit(int missionId, int part, int h)
{
    if (!IsValidHard(h))
        return -1;
    int base = 4 * (missionId / 100) + part;
    // Each mission takes four bits, one per part. Mission 101 with h = 1 starts at 4 + 400 - 404 =
    // 0, and on hell at 4 + 1496 = 1500.
    return h == bt_map_levelhard_hell ? base + 1496 : base + 400 * h - 404;
}

int ZV_DB_PlayerBasePk::GetMapUnlockBit(int mapId, int h)
{
    if (!IsValidHard(h))
        return -1;
    int base = mapId / 1000;
    // Map 1000 with h = 1 gets bit 1 + 100 + 700 = 801, behind the mission bits of that
    // difficulty; on hell it gets 1901.
    return h == bt_map_levelhard_hell ? base + 1900 : base + 100 * h + 700;
}

bool ZV_DB_PlayerBasePk::IsMissionDone(int missionId, int part, bt_map_levelhard h) const
{
    return IsMissionDone(GetMissionBit(missionId, part, h));
}

void ZV_DB_PlayerBasePk::SetMapUnlock(int mapId, bt_map_levelhard h, bool on)
{
    SetMissionDone(GetMapUnlockBit(mapId, h), on);
}

bool ZV_DB_PlayerBasePk::IsMapUnlock(int mapId, bt_map_levelhard h) const
{
    return IsMissionDone(GetMapUnlockBit(mapId, h));
}

int ZV_DB_PlayerBasePk::GetLastUnlockMap(bt_map_levelhard h) const
{
    // Searches from the highest map down, so gaps below do not matter. Map 1000 is the answer even
    // when its own bit is not set.
    for (int map = 45000; map >= 1000; map -= 1000)
        if (IsMapUnlock(map, h))
            return map;
    return 1000;
}
