#pragma once

#include "foundation/zv_types.h"
#include "player/ZV_DB_Achieve.h"
#include "player/ZV_DB_Item.h"
#include "player/ZV_DB_Shop.h"
#include "player/ZV_DB_TankInfo.h"
#include "player/ZV_DB_WeekGiftMission.h"
#include "player/ZV_RewardBase.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct ZV_DB_GhstPlayerBasePk;
struct Table_UserAttachment;
struct Table_UserTankData;

// The player's whole account as the account server keeps it. Copied byte for
// byte (little-endian), so every offset below is part of the format; bytes
// the client does not read are kept as received.
struct ZV_DB_PlayerBasePk {
    static constexpr int kTanks = 50;
    static constexpr int kBagSlots = 100;
    static constexpr int kFlagBits = 2048;
    static constexpr int kShops = 4;

    uint64_t nGuid;
    char szNickName[32];
    uint8_t nServerByte;
    char szHeadIcon[256];
    char szSignature[129];
    uint8_t pad426[2];
    int32_t nServerValue;
    int32_t nLevel;
    int32_t nExp;
    int32_t nJunka;
    int32_t nCooza;
    int32_t nTiLi;
    uint8_t pad452[4];
    uint64_t nTiLiTime; // last stamina refill, seconds since the epoch
    uint8_t unused464[8];
    int32_t nMapId;
    int32_t nLevelHard;
    uint8_t unused480[4];
    int32_t nDearTank;       // user tank id 1..50
    int32_t nDearAttachment; // tank-attachment row id, 0 = none
    int32_t nProfileValue47;
    int32_t nProfileValue48;
    uint8_t nTiLiBuyCount;
    uint8_t nShopFlashCount;
    uint8_t pad502[2];
    int32_t nDianZhan;
    int32_t nXunLianMaxDamage;
    ZV_DB_TankInfo tanks[kTanks];       // entry k: user tank id k + 1
    ZV_DB_TankInfo attachments[kTanks]; // entry k: user attachment id k + 1
    ZV_DB_Item bag[kBagSlots];
    uint8_t flags[kFlagBits / 8];
    ZV_DB_Shop shops[kShops];
    ZV_DB_AchieveData achieve;
    uint8_t unused17860[64];
    uint8_t nShuiJing; // crystals
    uint8_t unused17925;
    ZV_DB_WeekGiftMission weekGift;
    uint8_t nResetWeekday; // 0 = Sunday .. 6
    uint8_t pad17959;

    // Blocks that travel on their own between client and account server.
    enum Block : int { block_tanks, block_attachments, block_bag, block_flags, block_achieve, block_shops, block_count };
    static size_t GetBlockOffset(Block b);
    static size_t GetBlockSize(Block b);
    // Replaces one block from a received body; only a body of the block's
    // exact size is taken.
    bool SetBlock(Block b, const void* body, size_t len);

    // Currencies.
    void AddJunka(int n);
    bool SubJunka(int n);
    void AddCooza(int n);
    void SubCooza(int n);

    // Bag.
    bool AddItem(int id, int n);
    int GetItemCount(int id) const;
    int GetBagItemCount() const;
    int GetBagItemEmptyCount() const;
    void RemoveItem(int id, int n);
    void RemoveEquip(int slot);
    ZV_DB_Item* AddEquip(int id, int mark);

    // Fragments and generations; index k = id - 1.
    ZV_DB_TankInfo* GetTank(int k);
    ZV_DB_TankInfo* GetAttachment(int k);
    void GetTankStep(uint16_t* out) const;
    void GetAttachmentStep(uint16_t* out) const;
    int GetSumTankStep() const;
    int __GetTankStep(int id) const;
    int __GetAttachmentStep(int id) const;
    void __AddTankStep(int id, int n);
    void __AddAttachmentStep(int id, int n);
    int GetGeneration(int k) const;
    int GetAttachmentGeneration(int k) const;
    int AddTankStep(int id, int n);
    int AddAttachmentStep(int id, int n);
    int GetDearAttachmentId() const;

    // Stamina (tili).
    int GetMaxTiLi() const;
    bool AddTiLi(int n);
    void AddTiLiLimitMax(int n);
    bool SubTiLi(int n);
    bool ComputeTiLi();
    int AddBattleJunka() const;

    // Flag set: missions, map unlocks, tutorial steps, one-time events.
    void SetMission(const uint8_t* bytes);
    void SetMissionDone(int n, bool on);
    bool IsMissionDone(int n) const;
    bool IsMissionDone(int missionId, int part, bt_map_levelhard h) const;
    void SetMapUnlock(int mapId, bt_map_levelhard h, bool on);
    bool IsMapUnlock(int mapId, bt_map_levelhard h) const;
    int GetLastUnlockMap(bt_map_levelhard h) const;
    // Bit numbers of the formulas; -1 for a difficulty outside 1..3.
    static int GetMissionBit(int missionId, int part, int h);
    static int GetMapUnlockBit(int mapId, int h);

    // Experience and level.
    int GetMaxExp() const;
    bool AddExp(int n);

    // Scores.
    int GetFightScore() const;
    int GetTankScore() const;

    // Reset.
    void ClearUp();
    void InitData(int playerId);
    void InitAchieve();
    void FlashShopData(int n);
    void FlashAllShopData();

    // Shop: removes entry k (0..15) of shop s + 1 (s 0..3), moving the later
    // entries down; false for an index out of range.
    bool RemoveShopItem(int s, int k);

    // Equipment. owner: user tank id 1..50, or user attachment id x 1000.
    // AddTankEquip: 1 done, 0 not possible, -1 over the weight capacity,
    // -2 the same item id is already worn; the record changes only on 1.
    // slot: the wished slot 0..7, any other value lets the rule choose.
    int AddTankEquip(int owner, int bagSlot, int slot);
    // Moves the worn item into the first empty bag slot and returns it; null
    // (nothing changed) for an empty slot or a full bag.
    ZV_DB_Item* RemoveTankEquip(int owner, int slot);
    int GetEquipWeightByTankIdx(int k) const;
    int GetEquipWeightByAttachMentIdx(int k) const;
    // Weight capacity of an entry at generation g: the row's capacity plus
    // what the worn items and the learnt weight skills add; 0 when g is
    // outside the row's list.
    static int GetMaxWeight(const Table_UserTankData* row, const ZV_DB_TankInfo& entry, int g);
    static int GetMaxAttachmentWeight(const Table_UserAttachment* row, const ZV_DB_TankInfo& entry, int g);

    // Bag sort: kinds 6, 5, 1, 2, 3, 4, each by level from the highest, then
    // everything else; true when anything moved.
    bool ArrangeItems();
    // One pass: gathers the items of one kind from *position on; *position
    // ends after them. True when anything moved.
    bool ArrangeItemByPartWork(int* position, int kind);

    // Rewards. AddReward: false for type 0 and when the bag cannot take the
    // item; *out receives the tank (id) or attachment (id x 1000) whose
    // generation rose.
    bool AddReward(const ZV_RewardBase& reward, int* out);
    // One fragment of a tank or attachment not past its last threshold, or
    // kNoFragmentJunka junka when there is none.
    static constexpr int kNoFragmentJunka = 1880;
    void GetRandomTankStepReward(ZV_RewardBase& reward) const;

    void ToGhstData(ZV_DB_GhstPlayerBasePk& profile) const;
};

static_assert(sizeof(ZV_DB_PlayerBasePk) == 17960);
static_assert(std::is_trivially_copyable_v<ZV_DB_PlayerBasePk>);
static_assert(std::is_standard_layout_v<ZV_DB_PlayerBasePk>);
static_assert(offsetof(ZV_DB_PlayerBasePk, nGuid) == 0);
static_assert(offsetof(ZV_DB_PlayerBasePk, szNickName) == 8);
static_assert(offsetof(ZV_DB_PlayerBasePk, nServerByte) == 40);
static_assert(offsetof(ZV_DB_PlayerBasePk, szHeadIcon) == 41);
static_assert(offsetof(ZV_DB_PlayerBasePk, szSignature) == 297);
static_assert(offsetof(ZV_DB_PlayerBasePk, nServerValue) == 428);
static_assert(offsetof(ZV_DB_PlayerBasePk, nLevel) == 432);
static_assert(offsetof(ZV_DB_PlayerBasePk, nExp) == 436);
static_assert(offsetof(ZV_DB_PlayerBasePk, nJunka) == 440);
static_assert(offsetof(ZV_DB_PlayerBasePk, nCooza) == 444);
static_assert(offsetof(ZV_DB_PlayerBasePk, nTiLi) == 448);
static_assert(offsetof(ZV_DB_PlayerBasePk, nTiLiTime) == 456);
static_assert(offsetof(ZV_DB_PlayerBasePk, unused464) == 464);
static_assert(offsetof(ZV_DB_PlayerBasePk, nMapId) == 472);
static_assert(offsetof(ZV_DB_PlayerBasePk, nLevelHard) == 476);
static_assert(offsetof(ZV_DB_PlayerBasePk, unused480) == 480);
static_assert(offsetof(ZV_DB_PlayerBasePk, nDearTank) == 484);
static_assert(offsetof(ZV_DB_PlayerBasePk, nDearAttachment) == 488);
static_assert(offsetof(ZV_DB_PlayerBasePk, nProfileValue47) == 492);
static_assert(offsetof(ZV_DB_PlayerBasePk, nProfileValue48) == 496);
static_assert(offsetof(ZV_DB_PlayerBasePk, nTiLiBuyCount) == 500);
static_assert(offsetof(ZV_DB_PlayerBasePk, nShopFlashCount) == 501);
static_assert(offsetof(ZV_DB_PlayerBasePk, nDianZhan) == 504);
static_assert(offsetof(ZV_DB_PlayerBasePk, nXunLianMaxDamage) == 508);
static_assert(offsetof(ZV_DB_PlayerBasePk, tanks) == 512);
static_assert(offsetof(ZV_DB_PlayerBasePk, attachments) == 7912);
static_assert(offsetof(ZV_DB_PlayerBasePk, bag) == 15312);
static_assert(offsetof(ZV_DB_PlayerBasePk, flags) == 16912);
static_assert(offsetof(ZV_DB_PlayerBasePk, shops) == 17168);
static_assert(offsetof(ZV_DB_PlayerBasePk, achieve) == 17680);
static_assert(offsetof(ZV_DB_PlayerBasePk, unused17860) == 17860);
static_assert(offsetof(ZV_DB_PlayerBasePk, nShuiJing) == 17924);
static_assert(offsetof(ZV_DB_PlayerBasePk, unused17925) == 17925);
static_assert(offsetof(ZV_DB_PlayerBasePk, weekGift) == 17926);
static_assert(offsetof(ZV_DB_PlayerBasePk, nResetWeekday) == 17958);
