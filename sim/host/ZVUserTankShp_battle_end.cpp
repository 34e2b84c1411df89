// The end of a player's mission: the last mission updates, the score, the
// stamina it costs, the rolled rewards and the battle-end report
// (message 26) that the client turns into the player's gains.
#include "sim/host/ZVUserTankShp.h"

#include "data/BtMissionTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "foundation/ZuvaPacket.h"
#include "player/ZV_RewardBase.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/world/ZVBattleMap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr int16_t kMsgSaveBattleEndReward = 26;
constexpr int kKeptBaseBuilding = 52; // counted for mission kind 10
constexpr int kMaxEndRecords = 100;
constexpr int kExtraMissions = 3;
constexpr int kScoreTimeMs = 480000;

// Rewards of the missions the player has already finished at this
// difficulty are smaller: fragments become a random reward, money halves.
// Fragments on the hardest difficulty are always rolled.
void AdjustReward(int& kind, int& value, bool alreadyDone, bt_map_levelhard levelHard)
{
    if (kind == reward_suipian) {
        if (alreadyDone) {
            kind = reward_random;
            value = 0;
        } else if (levelHard == bt_map_levelhard_hell) {
            value = 0;
        }
    } else if (kind == reward_junka && alreadyDone) {
        value /= 2;
    }
}

int32_t Score(const ZVUserBattleStats& stats, int missionTime)
{
    const int64_t score = 5 * int64_t(stats.nHostages) + 30 * std::max<int64_t>(0, int64_t(stats.nKills) - stats.nDeaths)
        + 50 * int64_t(stats.nBestTankId) + std::max<int64_t>(0, kScoreTimeMs - int64_t(missionTime)) / 100;
    return int32_t(std::clamp<int64_t>(score, INT32_MIN, INT32_MAX));
}

void PutRewards(ZuvaPacket& pk, const ZV_RewardBase* list, int count)
{
    pk.set_int(count);
    if (count > 0)
        pk.set(list, int(sizeof(ZV_RewardBase)) * count);
}

} // namespace

// Message 26 {int32 score; int32 stamina cost; int32 junka; int32 mission
// time; int32 kills, deaths, buildings, hostages; 15 x uint16 counters;
// int32 tank id; int32 attachment id; int32 n, n x ZVStorageTankPk; int32 c,
// c x ZV_RewardBase for the main mission, each extra mission and the
// discoveries; 256 bytes of mission flags; int32 mission points}
bool ZVUserTankShp::NoticeBattleEnd(int winner)
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    const BtMissionSlot& mainSlot = m_Missions[0];
    if (!m_pUser || !feild || mainSlot.nMissionId == 0 || mainSlot.nState != BtMissionSlot::State_Done)
        return false;
    BtMissionTableManager* missions = BtMissionTableManager::GetInstance();
    const Table_BtMission* main = missions->GetDataById(mainSlot.nMissionId);
    if (!main)
        return false;
    const int mainId = mainSlot.nMissionId;
    const bt_map_levelhard levelHard = feild->GetLevelHard();

    if (winner != GetTeamId()) {
        for (bt_mission_type kind : {bt_mission_survive_time, bt_mission_target0, bt_mission_target1,
                                     bt_mission_target11, bt_mission_target2})
            UpdateMission(kind, BtMissionSlot::State_Failed, false);
        UpdateMissionDataToClient(0);
        return true;
    }

    UpdateMission(bt_mission_keep_bases, m_pBattleMap->GetBuildingCount(kKeptBaseBuilding, GetTeamId(), -1, -1),
                  false);
    if (getMissionState(bt_mission_time_limit) == BtMissionSlot::State_Running)
        setMissionState(bt_mission_time_limit, BtMissionSlot::State_Done);
    if (getMissionState(bt_mission_death_limit) != BtMissionSlot::State_Failed)
        setMissionState(bt_mission_death_limit, BtMissionSlot::State_Done);
    UpdateMissionDataToClient(0);

    const Table_MapInfo* mapInfo = m_pBattleMap->GetMapInfo();
    if (!mapInfo)
        return false;
    if (mapInfo->m_nMainMap == 1)
        SetMapUnlock(mapInfo->m_nId, levelHard, true);

    const int missionTime = GetMissionTime();
    m_Stats.nScore = Score(m_Stats, missionTime);
    const int cost = main->GetTiLiByHard(levelHard);
    m_pUser->SetTiLi(m_pUser->GetTiLi() - cost);
    const bool paid = m_pUser->GetTiLi() > 0;

    ZuvaPacket pk;
    pk.set_msg_type(kMsgSaveBattleEndReward);
    pk.set_int(m_Stats.nScore);
    pk.set_int(cost);
    pk.set_int(m_nJunka);
    pk.set_int(missionTime);
    pk.set_int(m_Stats.nKills);
    pk.set_int(m_Stats.nDeaths);
    pk.set_int(m_Stats.nBuildings);
    pk.set_int(m_Stats.nHostages);
    pk.set(m_Stats.nCounters, int(sizeof m_Stats.nCounters));
    pk.set_int(IsLive() ? m_GameBase.pTankData->m_nId : 0);
    const AttachMentBase& attachment = m_GameBase.attachment;
    const bool ownAttachment = !attachment.IsFree() && m_GameBase.nAttachmentHp >= 1
        && m_pUser->GetAttachmentGeneration(attachment.GetUserAttachmentId() - 1) >= 0;
    pk.set_int(ownAttachment ? attachment.pRow->m_nId : 0);
    const int records = std::min(kMaxEndRecords, 1 + GetStorageObjCount());
    pk.set_int(records);
    const ZVStorageTankPk own = StorageRecord(m_GameBase);
    pk.set(&own, int(sizeof own));
    int written = 1;
    for (const ZVTankGameBase* entry : m_StorageList) {
        if (written++ == records)
            break;
        const ZVStorageTankPk record = StorageRecord(*entry);
        pk.set(&record, int(sizeof record));
    }

    // The main mission.
    ZV_RewardBase list[kMaxRewards] = {};
    int count = 0;
    int points = 0;
    if (paid && !main->m_vRewardType.empty() && main->m_vRewardType.size() == main->m_vRewardValue.size()) {
        points = main->m_nPoints;
        const bool done = m_pUser->IsMissionDone(mainId, 0, levelHard);
        for (size_t j = 0; j < main->m_vRewardType.size(); ++j) {
            int kind = main->m_vRewardType[j];
            int value = main->m_vRewardValue[j];
            AdjustReward(kind, value, done, levelHard);
            DoReward2Item(list, count, kind, main, mapInfo, value);
        }
    }
    SetMissionDone(mainId, 0, levelHard);
    PutRewards(pk, list, count);

    // The extra missions, up to the first slot without a mission row.
    bool rowsGoOn = paid;
    for (int k = 1; k <= kExtraMissions; ++k) {
        count = 0;
        const Table_BtMission* extra = rowsGoOn ? missions->GetDataById(m_Missions[k].nMissionId) : nullptr;
        rowsGoOn = extra != nullptr;
        if (extra) {
            points += extra->m_nPoints;
            if (m_Missions[k].nState == BtMissionSlot::State_Done
                && extra->m_vRewardValue.size() >= extra->m_vRewardType.size()) {
                const bool done = m_pUser->IsMissionDone(mainId, k, levelHard);
                for (size_t j = 0; j < extra->m_vRewardType.size() && count < kMaxRewards; ++j) {
                    int kind = extra->m_vRewardType[j];
                    int value = extra->m_vRewardValue[j];
                    AdjustReward(kind, value, done, levelHard);
                    DoReward2Item(list, count, kind, extra, mapInfo, value);
                }
                SetMissionDone(mainId, k, levelHard);
            }
        }
        PutRewards(pk, list, count);
    }

    // The discoveries of the battle.
    count = 0;
    for (int32_t kind : m_nDescovers) {
        if (!paid || count >= kMaxRewards)
            break;
        if (kind != 0)
            DoReward2Item(list, count, kind, main, mapInfo, -1);
    }
    PutRewards(pk, list, count);

    uint8_t flags[ZVUserShp::kMissionBytes] = {};
    if (const uint8_t* bits = m_pUser->GetMission())
        std::memcpy(flags, bits, sizeof flags);
    pk.set(flags, int(sizeof flags));
    pk.set_int(points);
    m_pUser->SendMsgToClient(&pk);
    return true;
}
