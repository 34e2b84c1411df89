// A LAN host is another phone: what it says about this player's account is
// taken only as far as the tables allow, and nothing of its battle is
// relayed to the account server as this player's save.
#include "battle_end_fixture.h"

#include "app/ZVBattleEndReward.h"

#include <gtest/gtest.h>

namespace {

using namespace apptest;

TEST_F(BattleEndTest, LanHostRewardsMustLieWithinWhatTheMapCanGive)
{
    // The city map offers junka 3000 and 500, cooza 20 and 3 fragments of
    // tank 3; its hardest difficulty value is 200 and its drop levels reach
    // 60, so a material gift holds at most 5.
    const Table_MapInfo* map = MapInfoTableManager::GetInstance()->GetDataById(kCityMap);
    ASSERT_NE(map, nullptr);
    struct Case {
        ZV_RewardBase reward;
        bool allowed;
    };
    const Case cases[] = {
        {{reward_junka, 18000}, true},    // 100 x 200 / 2 plus two difficulty steps of 4000
        {{reward_junka, 18001}, false},  {{reward_junka, 0}, false},     {{reward_junka, -5}, false},
        {{reward_cooza, 30}, true},       // 200 / 10 + 10
        {{reward_cooza, 31}, false},
        {{reward_suipian, 3003}, true},   {{reward_suipian, 3004}, false}, // more than any mission gives
        {{reward_suipian, 1001}, true},   {{reward_suipian, 9001}, false}, // no tank 9
        {{reward_suipian, 3000}, false},  {{reward_suipian, 1000002}, true},
        {{reward_suipian, 5000001}, false}, // no attachment 5
        {{reward_equip, kEquipItem * 1000}, true}, {{reward_equip, kEquipItem * 1000 + 1}, true},
        {{reward_equip, kEquipItem * 1000 + 2}, false}, {{reward_equip, kMaterialItem * 1000}, false},
        {{reward_equip, 999000}, false},
        {{reward_item, kMaterialItem * 1000 + 5}, true}, {{reward_item, kMaterialItem * 1000 + 6}, false},
        {{reward_item, kMaterialItem}, true}, {{reward_item, kEquipItem}, false},
        {{reward_random, 1}, false},      {{reward_none, 1}, false},     {{7, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZVIsRewardInTableBounds(c.reward, map), c.allowed) << c.reward.type << ":" << c.reward.value;
    EXPECT_FALSE(ZVIsRewardInTableBounds({reward_junka, 10}, nullptr)) << "nothing is bounded without a map";
}

TEST_F(BattleEndTest, LanHostBattleEndChangesTheRecordOnlyWithinTheTables)
{
    BecomeGuest();
    ZV_DB_PlayerBasePk& rec = phone->record();
    const uint64_t guid = rec.nGuid;
    ASSERT_TRUE(server->Db().UpdateRecord(guid, [](ZV_DB_PlayerBasePk& r) {
        r.nTiLi = 100;
        return true;
    }));
    rec.nJunka = 0;
    rec.nDearTank = 1;
    rec.nDearAttachment = 0;
    rec.SetMissionDone(1500, true); // a flag of the player's own
    const int week = 1307;          // a week-gift mission flag

    BattleEndMsg msg;
    msg.tiliCost = 1000000;
    msg.tankId = 3;          // not owned
    msg.attachmentId = 101;  // not owned
    msg.exp = 100000;
    std::memset(msg.flags, 0, sizeof msg.flags);
    msg.flags[1] = 0xff; // bits 8..15: the map's missions are bits 8..11 at normal
    msg.flags[week / 8] = uint8_t(1u << (week % 8));
    msg.lists[0] = {{reward_junka, 3000}, {reward_junka, 999999}, {reward_cooza, 20}};
    msg.lists[4] = {{reward_random, 4}, {reward_junka, 100}};
    phone->screens.log.clear();
    Deliver(26, msg.body());

    EXPECT_EQ(rec.nJunka, 3100);
    const uint8_t marks[12] = {0, 1, 0};
    EXPECT_EQ(std::memcmp(Cache().notApplied[0], marks, sizeof marks), 0);
    EXPECT_EQ(Cache().notApplied[4][0], 1);
    EXPECT_EQ(Cache().notApplied[4][1], 0);
    EXPECT_EQ(rec.nDearTank, 1);
    EXPECT_EQ(rec.nDearAttachment, 0);
    EXPECT_EQ(rec.nExp, kMissionPoints + kExtraPoints) << "at most the missions' points";
    for (int bit = 8; bit <= 11; ++bit)
        EXPECT_TRUE(rec.IsMissionDone(bit)) << bit;
    for (int bit = 12; bit <= 15; ++bit)
        EXPECT_FALSE(rec.IsMissionDone(bit)) << bit;
    EXPECT_TRUE(rec.IsMissionDone(1500)) << "never cleared";
    EXPECT_FALSE(rec.IsMissionDone(week));
    EXPECT_TRUE(rec.IsMapUnlock(kCityMap, bt_map_levelhard_normal));

    // The upload carries the bounded record and cost.
    ASSERT_TRUE(ServerReceived(ZV_ACC_SAVE_BATTLE_END));
    ASSERT_TRUE(PumpUntil([&] { return !phone->client->HasSavedRequest(ZV_ACC_SAVE_BATTLE_END); }));
    const ZV_DB_PlayerBasePk stored = ServerRecord(guid);
    EXPECT_EQ(stored.nTiLi, 90) << "the mission's cost at normal, not the host's";
    EXPECT_EQ(stored.nJunka, 3100);
    EXPECT_FALSE(stored.IsMissionDone(week));

    // A choice of a tank the player owns is taken.
    BattleEndMsg owned;
    owned.tankId = 1;
    Deliver(26, owned.body());
    EXPECT_EQ(rec.nDearTank, 1);
    EXPECT_TRUE(rec.IsMissionDone(1500)) << "an empty flag set clears nothing";
}

TEST_F(BattleEndTest, LanHostSavesDiscoveriesAndStagesAreKeptToTheirRanges)
{
    BecomeGuest();
    ZV_DB_GameSaveTemp save{};
    save.nMapId = 1000;
    save.nBattleJunka = 5;
    Deliver(30, Body().rec(save));
    EXPECT_EQ(phone->store->m_game_save->nMapId, 1000) << "kept for the battle's mission steps";
    EXPECT_FALSE(phone->client->HasSavedRequest(ZV_ACC_SAVE_GAMETEMP));
    EXPECT_FALSE(phone->record().IsMissionDone(1004));

    int32_t slots[12] = {1, 99, -3, 6, 0, 5};
    Deliver(27, Body().raw(slots, sizeof slots));
    const int32_t kept[12] = {1, 0, 0, 6, 0, 5};
    EXPECT_EQ(std::memcmp(reinterpret_cast<uint8_t*>(phone->store->m_game_save.get()) + 1448, kept, sizeof kept), 0);

    for (int32_t stage : {-1, 2048, 5000})
        Deliver(33, Body().i32(stage));
    Deliver(33, Body().i32(1002));
    EXPECT_TRUE(phone->record().IsMissionDone(1002));
    ASSERT_TRUE(ServerReceived(ZV_ACC_NEW_STAGE));
    ASSERT_TRUE(ServerHasRead(*phone));
    EXPECT_EQ(server->Received(ZV_ACC_NEW_STAGE), 1) << "only the stage inside the flag set";
    EXPECT_EQ(server->Received(ZV_ACC_SAVE_GAMETEMP), 0);
}

} // namespace
