/*
 * Prepares the ground for the battle-end tests: SetUp loads small hand-made tables, logs the phone
 * in and wires a GameProcessor to the phone's store, client and screens. A test fills a
 * BattleEndMsg, turns it into bytes with body() and hands them to Deliver; the effects then show
 * in phone->record(), in Cache() and, once ServerReceived has pumped the traffic, on the server.
 * The tables are shared singletons, so they are loaded before use and released in TearDown. The
 * phone starts as its own host on the city map; BecomeGuest and ShowMap change that and must come
 * before the delivery they should affect.
 */
#pragma once

// A logged-in phone on the battle scene whose battle client relays battle
// ends and saves to the local account server. Tables: a city map (main, type
// 2), a mission map (type 3) and a training map (type 4), each offering
// mission 301 (and 302); achievements 1..14 of kinds 1..14; week-gift
// missions 1..15 of kinds 1..15; levels; tanks, attachments and items.

#include "account_fixture.h"
#include "battle_fixture.h"
#include "data/AchieveTableManager.h"
#include "data/BtMissionTableManager.h"
#include "player/player_tables.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

constexpr int kMission = 301;
constexpr int kExtraMission = 302;
constexpr int kMissionPoints = 40;
constexpr int kExtraPoints = 25;
// Far above the counts the tests feed in (the largest is 105 + 106 = 211), so no counted
// achievement or week gift reaches its goal, yet small enough for a uint16_t.
constexpr int kGoal = 60000;
constexpr int kEquipItem = 200;    // type 1
constexpr int kMaterialItem = 300; // type 5
constexpr int kNewTank = 2;        // 5 fragments make it
constexpr int kUserAttachment = 1; // tank-attachment row 101

// Battle message 26 as the host writes it.
struct BattleEndMsg {
    int32_t score = 0;
    int32_t tiliCost = 0;
    int32_t values[6] = {};
    uint16_t counters[15] = {};
    int32_t tankId = 0;
    int32_t attachmentId = 0;
    std::vector<ZVStorageTankPk> storage;
    // List 0 lands in the cache's rewards1, lists 1 to 3 in missionRewards and list 4 in rewards5.
    std::vector<ZV_RewardBase> lists[5];
    // 2048 flags, eight to a byte with the lowest bit first. From a local host they overwrite the
    // record's set, so a test that wants to leave the record's flags alone copies them in here
    // first.
    uint8_t flags[256] = {};
    int32_t exp = 0;

    std::string body() const
    {
        // The order and widths are the message layout. The part before the storage count takes 32
        // + 30 + 8 = 70 bytes, and each list follows its own int32_t count. The test for short
        // messages relies on these offsets.
        Body b;
        b.i32(score).i32(tiliCost);
        for (int32_t v : values)
            b.i32(v);
        b.raw(counters, sizeof counters).i32(tankId).i32(attachmentId).i32(int32_t(storage.size()));
        for (const ZVStorageTankPk& e : storage)
            b.rec(e);
        for (const auto& list : lists) {
            b.i32(int32_t(list.size()));
            for (const ZV_RewardBase& r : list)
                b.rec(r);
        }
        return b.raw(flags, sizeof flags).i32(exp);
    }
};

inline BtEndRewardCache& Cache()
{
    // Returned by reference to the static itself, so a test can clear or prefill the real cache.
    return PlayerDataBase::m_btend_rewardcache_data;
}

inline void ReleaseBattleEndTables()
{
    playertest::ReleaseTables();
    MapInfoTableManager::ReleaseInstance();
    BtMissionTableManager::ReleaseInstance();
}

class BattleEndTest : public AccountTest {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        // The managers are singletons, so rows left by an earlier test have to go before new ones
        // are loaded.
        ReleaseBattleEndTables();
        using zvtest::Row;
        const std::string missions = std::to_string(kMission) + "_" + std::to_string(kExtraMission);
        const std::map<int, std::string> drops = {{17, "24_36"}, {18, "36_48"}, {19, "48_60"}};
        // The maps differ only in type and in cell 10, the main flag. The reward bounds in the
        // guest test follow from these cells: 200 as the hardest difficulty value and 60 as the
        // highest drop level.
        auto map = [&](int id, const char* type, const char* main) {
            std::map<int, std::string> cells = drops;
            cells.insert({{4, type}, {5, "100"}, {6, "150"}, {7, "200"}, {10, main}, {16, missions}});
            return Row(id, 25, cells);
        };
        ASSERT_TRUE(playertest::Load<MapInfoTableManager>(
            {map(kCityMap, "2", "1"), map(kMissionMap, "3", "0"), map(kTrainingMap, "4", "1")}));
        // Rewards: junka 3000, cooza 20, 3 fragments of tank 3.
        ASSERT_TRUE(playertest::Load<BtMissionTableManager>({
            Row(kMission, 13, {{6, "4_5_1"}, {7, "3000_20_3003"}, {8, "1"}, {10, std::to_string(kMissionPoints)},
                               {11, "10"}, {12, "20"}, {13, "30"}}),
            Row(kExtraMission, 13, {{6, "4"}, {7, "500"}, {8, "1"}, {10, std::to_string(kExtraPoints)}, {11, "5"}}),
        }));
        std::vector<std::string> achievements;
        for (int kind = 1; kind <= 14; ++kind) {
            // For these two kinds cell 4 names a map instead of a goal, so a battle on the mission
            // map is what counts for them.
            const bool byMap = kind == 13 || kind == 14;
            achievements.push_back(Row(kind, 5, {{3, std::to_string(kind)},
                                                 {4, std::to_string(byMap ? kMissionMap : kGoal)}}));
        }
        ASSERT_TRUE(playertest::Load<AchieveTableManager>(achievements));
        std::vector<std::string> weekGifts;
        for (int kind = 1; kind <= 15; ++kind)
            weekGifts.push_back(Row(kind, 4, {{2, std::to_string(kind)}, {3, std::to_string(kGoal)}}));
        ASSERT_TRUE(playertest::Load<WeekGiftMissionTableManager>(weekGifts));
        std::vector<std::string> levels;
        // Totals add up to 100, 300, 600, 1000 and so on: 350 experience passes two of them and
        // takes level 1 to level 3.
        for (int level = 1, total = 0; level <= 10; ++level)
            levels.push_back(Row(level, 3, {{1, std::to_string(total += 100 * level)}}));
        ASSERT_TRUE(playertest::Load<LevelUpTableManager>(levels));
        ASSERT_TRUE(playertest::Load<UserTankDataTableManager>({
            Row(1, 14, {{12, "1_10_20"}}), Row(kNewTank, 14, {{12, "5_10_20"}}), Row(3, 14, {{12, "5_10_20"}}),
        }));
        ASSERT_TRUE(playertest::Load<UserAttachmentTableManager>({Row(kUserAttachment, 14, {{3, "101"}, {12, "1_5"}})}));
        ASSERT_TRUE(playertest::Load<TankAttachmentTableManager>({Row(101, 13, {{3, "1"}, {5, "101"}})}));
        ASSERT_TRUE(playertest::Load<ItemBaseTableManager>({
            Row(kEquipItem, 17, {{6, "1"}, {7, "1"}, {8, "10"}, {9, "1"}}),
            Row(kMaterialItem, 17, {{6, "5"}, {7, "1"}, {8, "1"}, {9, "1"}}),
        }));

        ASSERT_TRUE(LoginInBattle(*phone));
        EnterBattle(*phone, true);
        phone->screens.localHost = true;
        phone->screens.mapRow = MapInfoTableManager::GetInstance()->GetDataById(kCityMap);
        ZV_DB_PlayerBasePk& rec = phone->record();
        // Achievement k sits in slot k - 1, which is how the tests look it up.
        for (int kind = 1; kind <= 14; ++kind)
            rec.achieve.items[kind - 1] = ZV_DB_Achieve{uint16_t(kind), 0, 0};
        std::memset(rec.weekGift.data, 0, sizeof rec.weekGift.data);
        // A known start, so that the experience in a message alone decides the level a test
        // expects.
        rec.nLevel = 1;
        rec.nExp = 0;

        battle->SetDataBase(phone->store.get());
        battle->SetAccountClient(phone->client.get());
        battle->SetLinks(phone->screens.Links());
    }
    void TearDown() override
    {
        // The processor was given raw pointers to the phone's store and client, so it goes before
        // the base class tears down.
        battle.reset();
        ReleaseBattleEndTables();
        AccountTest::TearDown();
    }

    void ShowMap(int mapId, bt_map_levelhard hard = bt_map_levelhard_normal)
    {
        phone->screens.mapRow = MapInfoTableManager::GetInstance()->GetDataById(mapId);
        phone->screens.levelHard = hard;
    }
    void Deliver(int16_t id, const std::string& body) { DeliverTo(*battle, id, body); }
    // As a guest of another phone's host: messages come over the battle socket.
    void BecomeGuest() { phone->screens.localHost = false; }
    // Sends what the clients queued and waits until the server took it.
    bool ServerReceived(int16_t id, int count = 1)
    {
        // The count runs over the whole test and more than count also passes; a test that needs an
        // exact number compares Received itself.
        return PumpUntil([&] { return server->Received(id) >= count; });
    }

    // Created with the fixture and not in SetUp, so it exists even when a failed table load ends
    // SetUp early.
    std::unique_ptr<GameProcessor> battle = std::make_unique<GameProcessor>();
};

} // namespace apptest
