/*
 * Keeps the single player data store of the process: the player record, the game save and the
 * caches around a battle. Records come in as raw bodies through zv_accept_record_body, lookups by
 * guid return pointers into the stored lists, and mission questions are answered from the player
 * record, in part checked against the mission table.
 */
#include "player/PlayerDataBase.h"

#include "data/BtMissionTableManager.h"
#include "player/zv_record_body.h"

#include <cstring>

namespace {
constexpr int kNewUserFlag = 1004;
constexpr int kFirstMission = 101;
// Parts run from 0 to 3, and part p of mission m has its table row at id m + p.
constexpr int kMissionParts = 4;
} // namespace

// Made on first use, without a lock. The destructor does not reset the pointer, so code that
// deletes the store must set it to null before calling this again.
PlayerDataBase* PlayerDataBase::CreateSingleInstance()
{
    if (!m_pPlayerDataBase)
        m_pPlayerDataBase = new PlayerDataBase();
    return m_pPlayerDataBase;
}

PlayerDataBase::PlayerDataBase()
    : m_training_damage(std::make_unique<int32_t>(0))
    , m_player(std::make_unique<ZV_DB_PlayerBasePk>())
    , m_game_save(std::make_unique<ZV_DB_GameSaveTemp>())
{
    m_team_info.clearAllForSession();
    m_player->ClearUp();
    m_btend_rewardcache_data = {};
}

PlayerDataBase::~PlayerDataBase() = default;

bool PlayerDataBase::CopyPlayerFromBody(const void* body, size_t len)
{
    return zv_accept_record_body(*m_player, body, len);
}

bool PlayerDataBase::CopyGameSaveFromBody(const void* body, size_t len)
{
    return zv_accept_record_body(*m_game_save, body, len);
}

// Returns the stored mail itself, the first one on a repeated guid, or null when there is none.
ZV_DB_ActiveMail* PlayerDataBase::FindActiveMailByGuid(uint64_t guid)
{
    for (ZV_DB_ActiveMail& mail : m_mails) {
        if (mail.nGuid == guid)
            return &mail;
    }
    return nullptr;
}

ZV_DB_Friend* PlayerDataBase::FindFriendByGuid(uint64_t guid)
{
    for (ZV_DB_Friend& f : m_friends) {
        if (f.nGuid == guid)
            return &f;
    }
    return nullptr;
}

ZV_DB_GhstPlayerBasePk* PlayerDataBase::FindGhostPlayerByGuid(uint64_t guid)
{
    for (ZV_DB_GhstPlayerBasePk& profile : m_ghost_players) {
        if (profile.nGuid == guid)
            return &profile;
    }
    return nullptr;
}

bool PlayerDataBase::IsNewUser() const
{
    int32_t savedMission = 0;
    // The saved mission is the first four bytes of baseState; memcpy reads them without needing
    // alignment. All three signs of progress must be absent for a new user.
    std::memcpy(&savedMission, m_game_save->baseState, sizeof savedMission);
    return !m_player->IsMissionDone(kNewUserFlag) &&
           !m_player->IsMissionDone(kFirstMission, 0, bt_map_levelhard_normal) && savedMission == 0;
}

// Only sets flags: a part that is not done keeps its old value, so marks of an earlier mission
// stay until ClearBtCacheData.
void PlayerDataBase::UpdateBtFirstMissionGift(int missionId, bt_map_levelhard levelHard)
{
    for (int part = 0; part < kMissionParts; ++part) {
        if (m_player->IsMissionDone(missionId, part, levelHard))
            m_first_gift[part] = 1;
    }
}

bool PlayerDataBase::IsMissionDone(int missionId, int part, bt_map_levelhard levelHard) const
{
    return m_player->IsMissionDone(missionId, part, levelHard);
}

bool PlayerDataBase::IsMissionAllDone(int missionId, bt_map_levelhard levelHard) const
{
    const BtMissionTableManager* missions = BtMissionTableManager::GetInstance();
    for (int part = 0; part < kMissionParts; ++part) {
        // A part without a table row is skipped. For mission 101 with rows 101 and 102 only, parts
        // 0 and 1 decide; with no rows at all the result is true.
        if (missions->GetDataById(missionId + part) && !IsMissionDone(missionId, part, levelHard))
            return false;
    }
    return true;
}

void PlayerDataBase::CleanTempGiftReward()
{
    std::memset(m_gift_rewards, 0, sizeof m_gift_rewards);
    m_gift_reward_count = 0;
}

// The gift rewards are not touched here; CleanTempGiftReward clears them together with their
// count.
void PlayerDataBase::ClearBtCacheData()
{
    std::memset(m_first_gift, 0, sizeof m_first_gift);
    std::memset(m_music_name, 0, sizeof m_music_name);
    m_btend_rewardcache_data = {};
}

// Moves both records to new heap objects with the same contents. The old ones are freed by the
// assignments, so pointers or references taken before the call must be fetched again.
void PlayerDataBase::AllocDB()
{
    auto player = std::make_unique<ZV_DB_PlayerBasePk>(*m_player);
    m_player = std::move(player);
    auto save = std::make_unique<ZV_DB_GameSaveTemp>(*m_game_save);
    m_game_save = std::move(save);
}
