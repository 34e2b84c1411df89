#pragma once

// The battle-end record (battle message 26 of the battle host, account reply
// 65 of the account server) and the steps both of its handlers share: the
// record and the battle-end reward cache are filled, the rewards applied,
// the map unlocked and the achievements and week-gift missions counted.

#include "foundation/zv_types.h"
#include "player/BtEndRewardCache.h"
#include "player/ZVStorageTankPk.h"
#include "player/ZV_RewardBase.h"

#include <cstdint>

class PlayerDataBase;
class ZVBattleFeildSceneLink;
class ZVCitySceneLink;
struct ZV_DB_PlayerBasePk;
class ZuvaPacket;
struct Table_MapInfo;

struct ZVBattleEndRecord {
    static constexpr int kLists = 5;
    static constexpr int kCounters = 15;
    // Rewards beyond these are read but never applied.
    static constexpr int kApplyLimit = 50;
    static constexpr int kFlagBytes = 256;

    struct ApplyEntry {
        ZV_RewardBase reward;
        int8_t list;     // 0..4
        int16_t position; // within its list
    };

    int32_t nScore = 0;
    int32_t nTiLiCost = 0;
    // battle junka, mission time (ms), kills, deaths, buildings destroyed,
    // hostages rescued
    int32_t nValues[6] = {};
    uint16_t counters[kCounters] = {};
    int32_t nTankId = 0;
    int32_t nAttachmentId = 0;
    // The first 100 tank entries; further ones are read and dropped.
    int32_t nStorageCount = 0;
    ZVStorageTankPk storage[BtEndRewardCache::kStorage] = {};
    // The first 12 rewards of each list (main mission, the three extra
    // missions, discoveries).
    int32_t nListCount[kLists] = {};
    ZV_RewardBase lists[kLists][BtEndRewardCache::kRewards] = {};
    // Every reward in reading order, at most 50.
    int32_t nApplyCount = 0;
    ApplyEntry apply[kApplyLimit] = {};
    uint8_t flags[kFlagBytes] = {};
    int32_t nExp = 0;
};

// Body, in order: int score; int stamina cost of the main mission; six int
// results; 15 uint16 counters; int tank id; int attachment id; int n, n x
// ZVStorageTankPk (64); five times int n, n x ZV_RewardBase (8); 256-byte
// flag set; int account experience. Every count is bounded by the bytes that
// remain (a negative count is 0). False, and out unusable, when the body is
// shorter than its fields.
bool ZVReadBattleEndRecord(ZuvaPacket& pk, ZVBattleEndRecord& out);

// Steps shared by both handlers: the cache, the chosen tank and attachment,
// the flag set and the experience; every reward in order (one the record
// cannot take is skipped and marked in the cache, the later ones still
// apply); then, with the battle scene's map row, the map unlock, the mission
// record panel and the achievements and week-gift counters (week gift 9 only
// when countFollowers). The map row, or null when the handler ends here.
//
// A record from a host this phone does not trust (a LAN guest's host) is
// applied bounded by the tables: only rewards of kinds 1..5 that the map and
// its missions can give, the flag set only gains the mission bits of the
// map's missions, the experience at most the missions' points, the chosen
// tank only one the player owns.
const Table_MapInfo* ZVApplyBattleEnd(const ZVBattleEndRecord& record, PlayerDataBase& store,
                                      ZVBattleFeildSceneLink* battle, bool trusted, bool countFollowers);

// The rest of a battle end both handlers do: the week-gift mission of the
// map type (2 city, 3 mission, 4 training), the battle save emptied, the
// record's map id (a main map of type 2) and difficulty (1..3) taken from
// the battle.
void ZVSettleBattleMap(PlayerDataBase& store, const Table_MapInfo& map, bt_map_levelhard hard);
// The city screen's money, stamina and cost displays after a battle end.
void ZVShowBattleEndMoney(ZVCitySceneLink* city, const ZV_DB_PlayerBasePk& rec);

// Whether a LAN host's reward can come from the map and its missions: kinds
// 1..5 only, ids that the tables know, amounts no larger than the map's rows
// give at any difficulty. Without a map row nothing is bounded, so nothing is.
bool ZVIsRewardInTableBounds(const ZV_RewardBase& reward, const Table_MapInfo* map);
