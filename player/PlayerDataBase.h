#pragma once

#include "foundation/zv_types.h"
#include "player/BtEndRewardCache.h"
#include "player/SettingData.h"
#include "player/ZVPlayerLinks.h"
#include "player/ZVTeamInfo.h"
#include "player/ZV_DB_ActiveMail.h"
#include "player/ZV_DB_Friend.h"
#include "player/ZV_DB_GameSaveTemp.h"
#include "player/ZV_DB_GhstPlayerBasePk.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "player/ZV_OBJ_ATTR.h"
#include "player/ZV_RewardBase.h"
#include "player/zv_player_types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

struct Table_BtMission;
struct Table_MapInfo;
struct Table_TankAttachment;
struct Table_TankData;
struct Table_UserAttachment;
struct Table_UserTankData;
struct Table_Weapon;
struct ZV_DB_TankInfo;

// The one process-wide store of what the client knows about its player
// outside the static tables. Every screen, both network clients and the
// in-process battle host reach it through m_pPlayerDataBase; it is created on
// first use and lives until the process ends. Main thread only.
class PlayerDataBase {
public:
    static constexpr int kTanks = 50;
    static constexpr int kMails = 50;
    static constexpr int kFriends = 100;
    static constexpr int kGiftRewards = 10;
    static constexpr int kBattlePort = 28001;

    static inline PlayerDataBase* m_pPlayerDataBase = nullptr;
    static PlayerDataBase* CreateSingleInstance();

    // Public so that tests can build stores of their own; the game uses the
    // single instance only.
    PlayerDataBase();
    ~PlayerDataBase();
    PlayerDataBase(const PlayerDataBase&) = delete;
    PlayerDataBase& operator=(const PlayerDataBase&) = delete;

    void SetLinks(const ZVPlayerLinks& links) { m_links = links; }
    const ZVPlayerLinks& GetLinks() const { return m_links; }

    // Account server: the server-list row "mainServer<id>", else the first
    // server; no row at all leaves the choice as it was.
    void SelectMainServer(int id);

    // Copy-in of the bodies of the login reply; only a body of the record's
    // exact size is taken, anything else leaves the record as it was.
    bool CopyPlayerFromBody(const void* body, size_t len);
    bool CopyGameSaveFromBody(const void* body, size_t len);

    ZV_DB_ActiveMail* FindActiveMailByGuid(uint64_t guid);
    ZV_DB_Friend* FindFriendByGuid(uint64_t guid);
    ZV_DB_GhstPlayerBasePk* FindGhostPlayerByGuid(uint64_t guid);

    // Players liked in this run (not stored).
    void AddDianZhan(uint64_t guid) { m_liked_guids.insert(guid); }
    bool IsDianZhan(uint64_t guid) const { return m_liked_guids.count(guid) != 0; }

    bool IsNewUser() const;
    void UpdateBtFirstMissionGift(int missionId, bt_map_levelhard levelHard);
    bool IsMissionDone(int missionId, int part, bt_map_levelhard levelHard) const;
    bool IsMissionAllDone(int missionId, bt_map_levelhard levelHard) const;

    void CleanTempGiftReward();
    void ClearBtCacheData();
    // Moves the player record and the battle save into fresh allocations.
    void AllocDB();

    // Sorts the bag; when anything moved, uploads the bag, tank and
    // attachment blocks (request 15) and refreshes the local host's copy.
    bool ArrangeItems();
    // After a local change of equipment or bag: request 15 with the bag,
    // tank and attachment blocks, encrypted with the packet key, and, while
    // this device hosts the battle, the local host's copy refreshed.
    void UploadBagAndTanks();
    // After a change of the achievement progress: request 28 with the 30
    // achievement entries (180 bytes), encrypted with the packet key.
    void UploadAchievements();
    // After a change of a week-gift counter: request 79 with counters 1..15
    // (30 bytes), encrypted with the packet key.
    void UploadWeekGiftCounters();
    // Whether an upload sent now reaches the account server's link; while
    // it is down the account client keeps the upload for the next login.
    bool IsAccountLinkUp() const { return m_links.account && m_links.account->IsLinkUp(); }

    // Starts the next battle by m_battle_mode; true when a battle was started
    // on the local host or the join was sent.
    bool SelectBattleFeild();

    // Computed attribute blocks, rebuilt after login and after every change
    // to equipment, skills, fragments or the chosen tank.
    void UpdateAttrByEquipSkill();
    static void UpdateOneAttrByEquipSkill(int id, ZV_OBJ_ATTR& block, const ZV_DB_TankInfo& entry);
    int GetAttrValueByTankIdAndType(int id, tank_technique_base_type kind, int weapon) const;
    int GetAttrValueByAttachmentIdAndType(int id, tank_technique_base_type kind, int weapon) const;

    // Stat formulas over a row and a block.
    static int GetMaxHp(const Table_TankData* tank, const ZV_OBJ_ATTR& a);
    static int GetAttachmentMaxHp(const Table_TankAttachment* attachment, const ZV_OBJ_ATTR& a);
    static int GetSpeed(const Table_TankData* tank, const ZV_OBJ_ATTR& a);
    static int GetDirectSpeed(const Table_TankData* tank, const ZV_OBJ_ATTR& a);
    static int GetTankWeight(const Table_UserTankData* user, const ZV_OBJ_ATTR& a, int i);
    static int GetAttachmentWeight(const Table_UserAttachment* user, const ZV_OBJ_ATTR& a, int i);
    static int GetMaxWeight(const Table_UserTankData* user, const ZV_OBJ_ATTR& a, int generation);
    static int GetMaxAttachmentWeight(const Table_UserAttachment* user, const ZV_OBJ_ATTR& a, int generation);
    static int GetTankCrit(const ZV_OBJ_ATTR& a);
    static int GetTankDodge(const ZV_OBJ_ATTR& a);
    static int GetTankRenXing(const ZV_OBJ_ATTR& a);
    // Lowered at the player's chosen difficulty.
    int GetTankDefine1(const ZV_OBJ_ATTR& a) const;
    int GetTankDefine2(const ZV_OBJ_ATTR& a) const;
    int GetTankDefine3(const ZV_OBJ_ATTR& a) const;
    int GetTankDefine4(const ZV_OBJ_ATTR& a) const;
    static Table_Weapon* GetChangeWeapon(const ZV_OBJ_ATTR& a);
    static int GetWeaponDamage(const Table_TankData* tank, const Table_Weapon* weapon, int generation,
                               const ZV_OBJ_ATTR& a, int level);
    static int GetAttachmentWeaponDamage(const Table_TankAttachment* attachment, const Table_Weapon* weapon,
                                         int generation, const ZV_OBJ_ATTR& a, int level);
    static int GetShootCDTank(const Table_TankData* tank, const Table_Weapon* weapon, const ZV_OBJ_ATTR& a);
    static int GetShootCDAttachment(const Table_UserAttachment* user, const Table_Weapon* weapon, const ZV_OBJ_ATTR& a);
    static int GetShootDist(const Table_Weapon* weapon, const ZV_OBJ_ATTR& a);

    // Battle-money prices under the computed blocks' discounts.
    int GetTankPrice(int id) const;
    int GetAttachmentPrice(int id, int level) const;
    int GetMyCost() const;
    int GetMyCostOnTank(int id) const;
    int GetMyCostOnTankAttachment(int id, int level) const;

    // Mission rewards at the player's chosen difficulty.
    static int GetMissionRewardPinzRand(const Table_BtMission* mission);
    void DoReward2Item(ZV_RewardBase* list, int& count, int type, const Table_BtMission* mission,
                       const Table_MapInfo* map, int value, bool halving) const;

    // Settings record, stored encrypted under "SettingData".
    void LoadSetting();
    void SaveSetting();
    static float GetMusicVolume();
    static float GetEffectVolume();

    static constexpr const char* kSettingKey = "SettingData";

    char m_server_host[66]{};
    int32_t m_server_port = 0; // the connect uses its low 16 bits
    int32_t m_server_no = 0;   // the digits after "mainServer"
    char m_battle_host_ip[66]{};
    char m_local_ip[198]{};
    uint8_t m_login_done = 0; // the first login reply of this run was handled
    int32_t m_battle_port = kBattlePort;
    int32_t m_battle_budget = 0;
    // Owned; the battle scene puts a fresh zeroed counter in at battle start.
    std::unique_ptr<int32_t> m_training_damage;
    int32_t m_camera_grid[2]{};
    int32_t m_control_fire[2]{};
    int32_t m_spawn_grid[2]{};
    uint8_t m_version_checked = 0;
    uint8_t m_bank_mode = 0; // 0: a paid bank row offers an advert
    std::unique_ptr<ZV_DB_PlayerBasePk> m_player;
    std::unique_ptr<ZV_DB_GameSaveTemp> m_game_save;
    ZV_DB_ActiveMail m_mails[kMails]{};
    ZV_DB_Friend m_friends[kFriends]{};
    ZVTeamInfo m_team_info{};
    int64_t m_mission_time_left = 0;
    std::vector<ZV_DB_GhstPlayerBasePk> m_ghost_players;
    int32_t m_ghost_count = 0;
    std::set<uint64_t> m_liked_guids;
    ZV_OBJ_ATTR m_tank_attr[kTanks]{};       // entry k: user tank id k + 1
    ZV_OBJ_ATTR m_attachment_attr[kTanks]{}; // entry k: user attachment id k + 1
    uint8_t m_use_check_version = 0;
    // 0 host the battle on this phone, 1 nothing to start, 2 join m_battle_host_ip
    int32_t m_battle_mode = 0;
    int32_t m_join_as_enemy = 0;
    uint8_t m_first_gift[4]{};
    char m_music_name[32]{};
    int32_t m_music_id = 0;
    ZV_DB_ActiveMail m_mail_edit{};
    ZV_DB_GhstPlayerBasePk m_view_profile{};
    uint8_t m_auto_attack = 0;
    ZV_RewardBase m_gift_rewards[kGiftRewards]{};
    int32_t m_gift_reward_count = 0;

    // The names the battle scene and the city screen use for the same members.
    int32_t& nBattleMode = m_battle_mode;
    char (&szBattleHostIp)[66] = m_battle_host_ip;
    int32_t& nBattleHostPort = m_battle_port;
    int32_t& nEnemyJoin = m_join_as_enemy;
    uint8_t& bUseCheckVersion = m_use_check_version;
    int32_t& nBattleJunka = m_battle_budget;
    uint64_t& nBattleStartTick = reinterpret_cast<uint64_t&>(m_mission_time_left);
    int32_t& nBgmAudioId = m_music_id;
    int32_t& nInputStepX = m_control_fire[0];
    int32_t& nInputStepY = m_control_fire[1];
    uint8_t& bAutoAttack = m_auto_attack;
    int32_t& nCameraCellX = m_camera_grid[0];
    int32_t& nCameraCellY = m_camera_grid[1];
    int32_t& nStaySpawnX = m_spawn_grid[0];
    int32_t& nStaySpawnY = m_spawn_grid[1];
    std::unique_ptr<int32_t>& nXunLianDamage = m_training_damage;
    ZV_DB_GhstPlayerBasePk& m_viewedPlayer = m_view_profile;
    ZV_DB_ActiveMail& m_curMail = m_mail_edit;

    static inline SettingData m_settingdata{};
    static inline BtEndRewardCache m_btend_rewardcache_data{};
    // A battle is being started or restarted.
    static inline bool ctl_lock = false;
    static inline int32_t SingleObjectId = 0;
    static inline int64_t net_time = 0;

private:
    bool HostBattle();
    bool JoinBattle();

    ZVPlayerLinks m_links;
};
