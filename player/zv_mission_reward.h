#pragma once

// Mission rewards: the quality roll of a mission row and one rolled reward
// appended to a battle's reward list (at most 30 entries), at the player's
// chosen difficulty. The player's record and the battle host's view of a
// connected player roll by the same rules.

#include "foundation/zv_types.h"
#include "player/ZV_RewardBase.h"

struct Table_BtMission;
struct Table_MapInfo;
struct ZV_DB_PlayerBasePk;

namespace zvrules {

constexpr int kMaxRewardList = 30;

// What a reward roll reads of the player it rolls for.
class RewardPlayer {
public:
    virtual bt_map_levelhard LevelHard() const = 0;
    virtual int SumTankStep() const = 0;
    // Fragment counts by tank (attachment) id; 0 for an id without an entry.
    virtual int TankStep(int id) const = 0;
    virtual int AttachmentStep(int id) const = 0;

protected:
    ~RewardPlayer() = default;
};

// Quality 1.. by the mission's weights (column 8); 0 without weights.
int GetMissionRewardPinzRand(const Table_BtMission* mission);
// One fragment of a tank or attachment the player has not finished
// collecting, drawn from the first rows of the user tank and attachment
// tables (more rows the more fragments the player has); 1880 junka when
// there is none.
void RollFragmentReward(const RewardPlayer& player, ZV_RewardBase& reward);
void RollFragmentReward(const ZV_DB_PlayerBasePk& rec, ZV_RewardBase& reward);
// Appends at most one reward of the type (1..6; 6 asks for a random one)
// for value (the reward's given amount or code, 0 or less: rolled); halving
// halves given amounts and lowers qualities by chance.
void DoReward2Item(const RewardPlayer& player, ZV_RewardBase* list, int& count, int type,
                   const Table_BtMission* mission, const Table_MapInfo* map, int value, bool halving);
// The same for a player's record at its chosen difficulty.
void DoReward2Item(const ZV_DB_PlayerBasePk& rec, ZV_RewardBase* list, int& count, int type,
                   const Table_BtMission* mission, const Table_MapInfo* map, int value, bool halving);

} // namespace zvrules
