/*
 * Turns a battle-end packet into changes of the player record and the reward cache.
 * ZVReadBattleEndRecord parses the body into a plain record, ZVApplyBattleEnd writes it into the
 * store and returns the map row, and ZVSettleBattleMap and ZVShowBattleEndMoney finish the battle
 * and refresh the city screen. When the trusted argument is false, the rewards, experience,
 * mission flags and chosen tank are first checked against the map's tables and the player's own
 * record. The reward cache is static and shared, so each battle end overwrites the previous one's
 * entries.
 */
#include "app/ZVBattleEndReward.h"

#include "app/ZVBattleFeildSceneLink.h"
#include "app/ZVCitySceneLink.h"
#include "app/zv_body_count.h"
#include "data/BtMissionTableManager.h"
#include "data/ItemBaseTableManager.h"
#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Rewards pack an id and a count into one number as id * 1000 + count, so 12003 is id 12 with
// count 3.
constexpr int kPackUnit = 1000;
constexpr int kAttachmentUnit = 1000000;
constexpr int kMissionParts = 4;
// The host's difficulty bonus on junka rewards, per step above normal.
constexpr int kJunkaPerDifficulty = 4000;
constexpr int kDifficulties[] = {bt_map_levelhard_normal, bt_map_levelhard_nightmare, bt_map_levelhard_hell};

// Week-gift mission and achievement kinds the battle end counts.
enum : int {
    // Kinds 2, 7 and 8 are counted once per battle in ZVSettleBattleMap, the other week-gift kinds
    // from the record's counters. kAchieveMap shares the number 13 with kWeekGiftClass8 but goes
    // to the achievement data, so the two do not clash.
    kWeekGiftNormalKills = 1,
    kWeekGiftCityBattles = 2,
    kWeekGiftLevelUps = 5,
    kWeekGiftHostages = 6,
    kWeekGiftMissionBattles = 7,
    kWeekGiftTrainingBattles = 8,
    kWeekGiftFollowers = 9,
    kWeekGiftCategory2 = 12,
    kWeekGiftClass8 = 13,
    kAchieveMap = 13,
};

// List 0 is the main mission; the extra missions start at list 1, hence the minus one; whatever
// lies above them goes to rewards5.
ZV_RewardBase* CacheList(BtEndRewardCache& cache, int list)
{
    if (list == 0)
        return cache.rewards1;
    if (list <= BtEndRewardCache::kExtraMissions)
        return cache.missionRewards[list - 1];
    return cache.rewards5;
}

const Table_BtMission* Mission(int id)
{
    return BtMissionTableManager::GetInstance()->GetDataById(id);
}

// The largest value the map's missions list for a reward kind, 0 when none.
int MissionValueBound(const Table_MapInfo& map, int kind, bool countOnly)
{
    int best = 0;
    for (int id : map.m_vMissions) {
        const Table_BtMission* row = Mission(id);
        if (!row)
            continue;
        // Types and values are parallel columns; the shorter one limits the loop, so a row with
        // uneven columns is not read past its end.
        const size_t n = std::min(row->m_vRewardType.size(), row->m_vRewardValue.size());
        // With countOnly the packed id is stripped first, so 12003 competes as 3, not as 12003.
        for (size_t i = 0; i < n; ++i)
            if (row->m_vRewardType[i] == kind)
                best = std::max(best, countOnly ? row->m_vRewardValue[i] % kPackUnit : row->m_vRewardValue[i]);
    }
    return best;
}

int HardestValue(const Table_MapInfo& map)
{
    int hard = 0;
    for (int h : kDifficulties)
        hard = std::max(hard, map.GetMapHard(bt_map_levelhard(h)));
    return hard;
}

// The material count a gift roll of the map can reach: its level, from a
// mission's value or from the map's drop range.
int MaterialCountBound(const Table_MapInfo& map)
{
    int level = MissionValueBound(map, reward_item, false);
    // A drop range value of 60 stands for level 5 here, since the division drops the remainder.
    for (int h : kDifficulties)
        for (int v : map.getDropRangeByLevelHard(bt_map_levelhard(h)))
            level = std::max(level, v / 12);
    return std::max(1, level);
}

bool IsItemOfKinds(int id, int lowKind, int highKind)
{
    const Table_ItemBase* row = ItemBaseTableManager::GetInstance()->GetDataById(id);
    return row && row->m_nType >= lowKind && row->m_nType <= highKind;
}

// The experience the map's missions can give in one battle end.
int PointsBound(const Table_MapInfo* map)
{
    if (!map)
        return 0;
    // Summed in 64 bits and capped at INT_MAX, so large point values cannot overflow; negative
    // points count as 0.
    int64_t sum = 0;
    for (int id : map->m_vMissions)
        if (const Table_BtMission* row = Mission(id))
            sum += std::max(0, row->m_nPoints);
    return int(std::min<int64_t>(sum, INT_MAX));
}

// Ids start at 1 and the record's slots at 0. The range check must stay first, because it keeps
// the slot index valid; a negative generation means not owned.
bool IsOwnedTank(const ZV_DB_PlayerBasePk& rec, int id)
{
    return id >= 1 && id <= ZV_DB_PlayerBasePk::kTanks && UserTankDataTableManager::GetInstance()->GetDataById(id) &&
           rec.GetGeneration(id - 1) >= 0;
}

bool IsOwnedAttachment(const ZV_DB_PlayerBasePk& rec, int tankAttachmentId)
{
    // The id names a tank attachment row, but ownership is stored per user attachment, so the slot
    // comes from the linked row.
    const Table_TankAttachment* row = TankAttachmentTableManager::GetInstance()->GetDataById(tankAttachmentId);
    const Table_UserAttachment* user = row ? row->m_pUserAttachment : nullptr;
    return user && user->m_nId >= 1 && user->m_nId <= ZV_DB_PlayerBasePk::kTanks &&
           rec.GetAttachmentGeneration(user->m_nId - 1) >= 0;
}

// A LAN host's flag set only adds the done bits of the map's own missions.
void MergeMissionBits(ZV_DB_PlayerBasePk& rec, const uint8_t* flags, const Table_MapInfo* map, bt_map_levelhard hard)
{
    if (!map)
        return;
    for (int id : map->m_vMissions) {
        for (int part = 0; part < kMissionParts; ++part) {
            const int bit = ZV_DB_PlayerBasePk::GetMissionBit(id, part, hard);
            // Bit 19, for example, is bit 3 of byte 2. The range check comes before the byte is
            // read. Clear bits are ignored, so finished missions stay finished.
            if (bit >= 0 && bit < ZV_DB_PlayerBasePk::kFlagBits && ((flags[bit / 8] >> (bit % 8)) & 1u))
                rec.SetMissionDone(bit, true);
        }
    }
}

// Counter k - 1 feeds achievement k for kinds 1 to 12; counters 12 to 14 feed only week-gift
// missions.
void CountAchievements(ZV_DB_PlayerBasePk& rec, const uint16_t* c, int mapId, bool countFollowers)
{
    ZV_DB_AchieveData& a = rec.achieve;
    ZV_DB_WeekGiftMission& w = rec.weekGift;
    a.AddAchieveValue(1, c[0]);
    w.AddData(kWeekGiftNormalKills, c[0]);
    w.AddData(kWeekGiftClass8, c[14]);
    a.AddAchieveValue(2, c[1]);
    w.AddData(kWeekGiftCategory2, c[13]);
    for (int k = 3; k <= 7; ++k)
        a.AddAchieveValue(k, c[k - 1]);
    // Two 16-bit counters can add up to 131070, so the sum is kept as an int.
    w.AddData(kWeekGiftLevelUps, int(c[5]) + int(c[6]));
    for (int k = 8; k <= 11; ++k)
        a.AddAchieveValue(k, c[k - 1]);
    w.AddData(kWeekGiftHostages, c[10]);
    a.AddAchieveValue(12, c[11]);
    if (countFollowers)
        w.AddData(kWeekGiftFollowers, c[12]);
    a.CheckAchieveValue(kAchieveMap, uint16_t(mapId));
}

} // namespace

bool ZVReadBattleEndRecord(ZuvaPacket& pk, ZVBattleEndRecord& out)
{
    out = ZVBattleEndRecord{};
    pk.restart();
    // Clears an earlier failure, so the result at the end speaks only for this pass.
    pk.clear_read_failed();
    out.nScore = pk.get_int();
    out.nTiLiCost = pk.get_int();
    for (int32_t& v : out.nValues)
        v = pk.get_int();
    pk.get(out.counters, int(sizeof out.counters));
    out.nTankId = pk.get_int();
    out.nAttachmentId = pk.get_int();

    const int32_t tanks = zv_read_bounded_count(pk, sizeof(ZVStorageTankPk));
    for (int32_t i = 0; i < tanks; ++i) {
        ZVStorageTankPk entry;
        pk.get(&entry, int(sizeof entry));
        // Surplus entries must still be read from the packet, or every later field would be taken
        // from the wrong offset.
        if (i < BtEndRewardCache::kStorage)
            out.storage[i] = entry;
    }
    out.nStorageCount = std::min(tanks, int32_t(BtEndRewardCache::kStorage));

    for (int list = 0; list < ZVBattleEndRecord::kLists; ++list) {
        const int32_t n = zv_read_bounded_count(pk, sizeof(ZV_RewardBase));
        for (int32_t i = 0; i < n; ++i) {
            ZV_RewardBase reward;
            pk.get(&reward, int(sizeof reward));
            if (i < BtEndRewardCache::kRewards)
                out.lists[list][i] = reward;
            // The apply list is wider than the per-list display arrays: of 15 rewards in one list,
            // 12 are stored for display but all 15 are queued, as long as the total stays within
            // 50.
            if (out.nApplyCount < ZVBattleEndRecord::kApplyLimit)
                out.apply[out.nApplyCount++] = {reward, int8_t(list), int16_t(std::min(i, int32_t(INT16_MAX)))};
        }
        // Capped to what was stored, because ZVApplyBattleEnd copies this many entries without
        // checking again.
        out.nListCount[list] = std::min(n, int32_t(BtEndRewardCache::kRewards));
    }
    pk.get(out.flags, int(sizeof out.flags));
    out.nExp = pk.get_int();
    return !pk.read_failed();
}

bool ZVIsRewardInTableBounds(const ZV_RewardBase& reward, const Table_MapInfo* map)
{
    if (!map)
        return false;
    const int value = reward.value;
    if (value <= 0)
        return false;
    switch (reward.type) {
    case reward_suipian: {
        // 7003 is 3 pieces for tank 7. From 1000000 up the value names an attachment instead:
        // 2000005 gives 2000 after the first division, so the attachment id is 2 and the count 5.
        const int count = value % kPackUnit;
        const int bound = std::max(1, MissionValueBound(*map, reward_suipian, true));
        if (count < 1 || count > bound)
            return false;
        const int id = value / kPackUnit;
        if (id >= kPackUnit)
            return UserAttachmentTableManager::GetInstance()->GetDataById(value / kAttachmentUnit) != nullptr;
        return id >= 1 && UserTankDataTableManager::GetInstance()->GetDataById(id) != nullptr;
    }
    case reward_equip:
        // Equipment comes singly, so the count part may be only 0 or 1.
        return value % kPackUnit <= 1 && IsItemOfKinds(value / kPackUnit, 1, 4);
    case reward_item: {
        // A value below 1000 is a bare item id without a count.
        if (value < kPackUnit)
            return IsItemOfKinds(value, 5, 6);
        const int count = value % kPackUnit;
        return count >= 1 && count <= MaterialCountBound(*map) && IsItemOfKinds(value / kPackUnit, 5, 6);
    }
    case reward_junka: {
        const int hard = HardestValue(*map);
        // The base is the largest of three sources, plus two difficulty steps of 4000. With a
        // hardness of 25 the middle source is 100 * 12 = 1200, so if it is the largest, up to 9200
        // passes.
        const int64_t base = std::max<int64_t>({MissionValueBound(*map, reward_junka, false), 100LL * (hard / 2),
                                                ZV_DB_PlayerBasePk::kNoFragmentJunka});
        return value <= base + 2LL * kJunkaPerDifficulty;
    }
    case reward_cooza: {
        const int hard = HardestValue(*map);
        // A hardness of 35 allows 3 + 10 = 13, unless a mission lists more.
        return value <= std::max(MissionValueBound(*map, reward_cooza, false), hard / 10 + 10);
    }
    default:
        return false;
    }
}

const Table_MapInfo* ZVApplyBattleEnd(const ZVBattleEndRecord& r, PlayerDataBase& store,
                                      ZVBattleFeildSceneLink* battle, bool trusted, bool countFollowers)
{
    BtEndRewardCache& cache = PlayerDataBase::m_btend_rewardcache_data;
    ZV_DB_PlayerBasePk& rec = *store.m_player;
    ZVBattleFeildViewLink* view = battle ? battle->GetBattleFeild() : nullptr;
    const Table_MapInfo* map = view ? view->GetMapRow() : nullptr;
    const bt_map_levelhard hard = view ? view->GetLevelHard() : bt_map_levelhard(0);

    cache.nScore = r.nScore;
    std::memcpy(cache.nValues, r.nValues, sizeof cache.nValues);
    // Id 0 leaves the player's current choice unchanged.
    if (r.nTankId != 0 && (trusted || IsOwnedTank(rec, r.nTankId)))
        rec.nDearTank = r.nTankId;
    if (r.nAttachmentId != 0 && (trusted || IsOwnedAttachment(rec, r.nAttachmentId)))
        rec.nDearAttachment = r.nAttachmentId;
    std::copy_n(r.storage, r.nStorageCount, cache.storage);
    for (int list = 0; list < ZVBattleEndRecord::kLists; ++list) {
        std::copy_n(r.lists[list], r.nListCount[list], CacheList(cache, list));
        // The marks must be cleared before the reward loop below, which sets them again for
        // rewards that fail.
        std::fill_n(cache.notApplied[list], r.nListCount[list], uint8_t(0));
    }
    if (trusted)
        rec.SetMission(r.flags);
    else
        MergeMissionBits(rec, r.flags, map, hard);
    // Without a map row the bound is 0, so such a record gives no experience unless trusted is
    // set.
    const int exp = trusted ? r.nExp : std::clamp(r.nExp, 0, PointsBound(map));
    if (rec.AddExp(exp))
        cache.nNewLevel = rec.nLevel;

    SettingData& setting = PlayerDataBase::m_settingdata;
    bool badges = false;
    int newTank = 0;
    for (int i = 0; i < r.nApplyCount; ++i) {
        const ZVBattleEndRecord::ApplyEntry& e = r.apply[i];
        bool applied = false;
        if (trusted || ZVIsRewardInTableBounds(e.reward, map)) {
            if (e.reward.type == reward_equip) {
                setting.bNewItem = 1;
                badges = true;
            }
            int risen = 0;
            applied = rec.AddReward(e.reward, &risen);
            if (applied && risen > 0)
                newTank = risen;
        }
        // Rewards past the 12 display slots have no mark in the cache, so their failure leaves no
        // trace there.
        if (!applied && e.position < BtEndRewardCache::kRewards)
            cache.notApplied[e.list][e.position] = 1;
    }
    // When several rewards raise a tank, only the last one is announced.
    if (newTank > 0) {
        cache.nNewTankId = newTank;
        setting.bNewTank = 1;
        badges = true;
    }
    // Saved once after the loop, however many rewards set a badge.
    if (badges)
        store.SaveSetting();

    // Rewards and experience are already applied at this point; null tells the caller that the map
    // steps were skipped.
    if (!map)
        return nullptr;
    if (map->m_nMainMap == 1)
        rec.SetMapUnlock(map->m_nId, hard, true);
    // A map row can only have come through battle, so the pointer is not null here.
    battle->SetMissionRecord();
    CountAchievements(rec, r.counters, map->m_nId, countFollowers);
    return map;
}

void ZVSettleBattleMap(PlayerDataBase& store, const Table_MapInfo& map, bt_map_levelhard hard)
{
    ZV_DB_PlayerBasePk& rec = *store.m_player;
    switch (map.m_nMapType) {
    case 2:
        rec.weekGift.AddData(kWeekGiftCityBattles, 1);
        break;
    case 3:
        rec.weekGift.AddData(kWeekGiftMissionBattles, 1);
        break;
    case 4:
        rec.weekGift.AddData(kWeekGiftTrainingBattles, 1);
        break;
    default:
        break;
    }
    *store.m_game_save = ZV_DB_GameSaveTemp{};
    if (map.m_nMainMap == 1 && map.m_nMapType == 2)
        rec.nMapId = map.m_nId;
    // A difficulty outside the three known ones leaves the stored one as it was.
    if (hard >= bt_map_levelhard_normal && hard <= bt_map_levelhard_hell)
        rec.nLevelHard = hard;
}

void ZVShowBattleEndMoney(ZVCitySceneLink* city, const ZV_DB_PlayerBasePk& rec)
{
    if (!city)
        return;
    city->SetTiLi(rec.nTiLi);
    city->SetCooza(rec.nCooza, false);
    city->SetJunka(rec.nJunka, false);
    city->UpdateInitMoney();
    city->UpdateMyCostMoney();
}
