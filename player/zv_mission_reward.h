#pragma once

// Mission rewards: the quality roll of a mission row and one rolled reward
// appended to a battle's reward list (at most 30 entries), at the player's
// chosen difficulty.

#include "player/ZV_RewardBase.h"

struct Table_BtMission;
struct Table_MapInfo;
struct ZV_DB_PlayerBasePk;

namespace zvrules {

constexpr int kMaxRewardList = 30;

// Quality 1.. by the mission's weights (column 8); 0 without weights.
int GetMissionRewardPinzRand(const Table_BtMission* mission);
// Appends at most one reward of the type (1..6; 6 asks for a random one)
// for value (the reward's given amount or code, 0 or less: rolled); halving
// halves given amounts and lowers qualities by chance.
void DoReward2Item(const ZV_DB_PlayerBasePk& rec, ZV_RewardBase* list, int& count, int type,
                   const Table_BtMission* mission, const Table_MapInfo* map, int value, bool halving);

} // namespace zvrules
