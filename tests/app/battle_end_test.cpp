/*
 * Feeds battle ends, battle saves, discoveries and stages to a phone that hosts its own battle,
 * and checks what they do to the player record, the reward cache, the screens and the account
 * server. Battle messages go in through Deliver; the account server's own battle end is handed
 * straight to the client's packet handler. One phone serves all rounds of a looped test, so each
 * round first resets the values it compares. Uploads need pumping: ServerReceived waits for one to
 * arrive, while ServerHasRead comes before a check that nothing was sent, since otherwise a
 * message still under way would go unnoticed.
 */
#include "battle_end_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace apptest;

std::vector<ZV_RewardBase> Junka(int n, int each)
{
    return std::vector<ZV_RewardBase>(size_t(n), ZV_RewardBase{reward_junka, each});
}

ZVStorageTankPk Tank(int32_t battleId)
{
    // Zeroed first, so the fields not set here go into the message as zeros.
    ZVStorageTankPk e{};
    e.nBattleId = battleId;
    e.nTankId = 1;
    return e;
}

// Two limits are at work: the cache keeps at most kRewards entries of a list and kStorage tanks,
// while the record takes 50 rewards counted over all lists. Three lists of 20 make 60 rewards, of
// which 50 apply, giving 50 x 10 = 500 junka; a single list of 15 applies in full and gives 150.
TEST_F(BattleEndTest, CacheKeepsTheFirstEntriesAndTheRecordTakesTheFirstFiftyRewards)
{
    struct Case {
        const char* what;
        std::vector<int> listSizes; // lists 1..5, 10 junka each
        int storage;
        int applied;
    };
    const Case cases[] = {
        {"fifteen main rewards", {15, 0, 0, 0, 0}, 3, 15},
        {"three lists of twenty", {20, 20, 20, 0, 0}, 0, 50},
        {"every list", {12, 12, 12, 12, 12}, 120, 50},
    };
    for (const Case& c : cases) {
        // Without this, entries from the round before would pass for entries of this one.
        Cache() = {};
        // Slots beyond a list's length keep what they held.
        for (ZV_RewardBase& r : Cache().rewards5)
            r = {9, 9};
        phone->record().nJunka = 0;
        BattleEndMsg msg;
        msg.score = 2410;
        msg.values[0] = 77;
        msg.values[5] = 3;
        // Ids start at 1 so that a filled entry differs from an empty one, which reads 0.
        for (int i = 0; i < c.storage; ++i)
            msg.storage.push_back(Tank(i + 1));
        for (size_t l = 0; l < 5; ++l)
            msg.lists[l] = Junka(c.listSizes[l], 10);
        Deliver(26, msg.body());

        EXPECT_EQ(phone->record().nJunka, 10 * c.applied) << c.what;
        EXPECT_EQ(Cache().nScore, 2410);
        EXPECT_EQ(Cache().nValues[0], 77);
        EXPECT_EQ(Cache().nValues[5], 3);
        for (int i = 0; i < BtEndRewardCache::kStorage; ++i)
            EXPECT_EQ(Cache().storage[i].nBattleId, i < c.storage ? i + 1 : 0) << c.what << " entry " << i;
        const ZV_RewardBase* lists[5] = {Cache().rewards1, Cache().missionRewards[0], Cache().missionRewards[1],
                                         Cache().missionRewards[2], Cache().rewards5};
        for (int l = 0; l < 5; ++l) {
            // Only what fits in the cache is expected there, even when the record took more of the
            // list.
            const int cached = std::min(c.listSizes[size_t(l)], BtEndRewardCache::kRewards);
            for (int i = 0; i < BtEndRewardCache::kRewards; ++i) {
                const bool written = i < cached;
                // Only rewards5 was prefilled with 9, so its unwritten slots must still read 9
                // while those of the other lists read 0 from the clearing above.
                const bool old = l == 4 && !written;
                EXPECT_EQ(lists[l][i].type, written ? reward_junka : old ? 9 : 0) << c.what << " list " << l;
            }
        }
    }
}

TEST_F(BattleEndTest, RewardsChangeTheRecordAndRaiseTheirBadges)
{
    ZV_DB_PlayerBasePk& rec = phone->record();
    PlayerDataBase::m_settingdata.bNewTank = 0;
    PlayerDataBase::m_settingdata.bNewItem = 0;
    rec.nCooza = 5;
    BattleEndMsg msg;
    // Values pack an id and a count as id x 1000 + count: 2005 is 5 fragments of tank 2, enough to
    // make it, and 300004 is 4 pieces of item 300.
    msg.lists[0] = {{reward_suipian, kNewTank * 1000 + 5}, {reward_equip, kEquipItem * 1000 + 1},
                    {reward_item, kMaterialItem * 1000 + 4}, {reward_cooza, 20}};
    // The choices of a local host are taken as they come; the guest test sends the same two ids
    // from a LAN host and expects them to be refused.
    msg.tankId = 3;
    msg.attachmentId = 101;
    // A pattern with both set and cleared bits shows that the whole set is copied; the checks
    // below look at its first and last byte.
    std::memset(msg.flags, 0xa5, sizeof msg.flags);
    msg.exp = 350; // past 100 and 300
    Deliver(26, msg.body());

    // Tanks are stored by id - 1.
    EXPECT_EQ(rec.tanks[kNewTank - 1].nStep, 5);
    EXPECT_EQ(Cache().nNewTankId, kNewTank);
    EXPECT_EQ(PlayerDataBase::m_settingdata.bNewTank, 1);
    EXPECT_EQ(PlayerDataBase::m_settingdata.bNewItem, 1);
    EXPECT_EQ(rec.GetItemCount(kMaterialItem), 4);
    EXPECT_EQ(rec.nCooza, 25);
    EXPECT_EQ(rec.nDearTank, 3);
    EXPECT_EQ(rec.nDearAttachment, 101);
    EXPECT_EQ(rec.flags[0], 0xa5) << "the host's flag set";
    EXPECT_EQ(rec.flags[255], 0xa5);
    EXPECT_TRUE(rec.IsMapUnlock(kCityMap, bt_map_levelhard_normal)) << "a main map is unlocked";
    EXPECT_EQ(rec.nLevel, 3);
    EXPECT_EQ(Cache().nNewLevel, 3);
    for (uint8_t mark : Cache().notApplied[0])
        EXPECT_EQ(mark, 0);

    // Ids 0 keep the chosen tank; no level-up leaves the new level alone.
    Cache().nNewLevel = 0;
    BattleEndMsg plain;
    // The message's flags replace the record's, so sending them back unchanged keeps this second
    // message free of side effects.
    std::memcpy(plain.flags, rec.flags, sizeof plain.flags);
    // 350 + 1 = 351 stays below the 600 of the next step, so the level remains 3.
    plain.exp = 1;
    Deliver(26, plain.body());
    EXPECT_EQ(rec.nDearTank, 3);
    EXPECT_EQ(rec.nDearAttachment, 101);
    EXPECT_EQ(Cache().nNewLevel, 0);
}

TEST_F(BattleEndTest, ARewardTheRecordCannotTakeIsSkippedAndMarked)
{
    ZV_DB_PlayerBasePk& rec = phone->record();
    // Every slot is given an item id, which makes the bag full although the counts are 0; the new
    // piece of equipment then finds no place.
    for (ZV_DB_Item& slot : rec.bag) {
        slot.item.nId = kEquipItem;
        slot.nCount = 0;
    }
    PlayerDataBase::m_settingdata.bNewItem = 0;
    rec.nJunka = 0;
    BattleEndMsg msg;
    msg.lists[0] = {{reward_junka, 10}, {reward_equip, kEquipItem * 1000}, {reward_junka, 20}, {reward_none, 5}};
    msg.lists[4] = {{reward_junka, 40}};
    Deliver(26, msg.body());

    // 10 + 20 + 40 = 70: the failed equipment and the reward of type none neither stop their own
    // list nor the last one.
    EXPECT_EQ(rec.nJunka, 70) << "the later rewards still apply";
    EXPECT_EQ(PlayerDataBase::m_settingdata.bNewItem, 1) << "an equipment reward raises its badge anyway";
    // Marks stand at the reward's own index in its list: 1 for the equipment, 3 for the reward of
    // type none.
    const uint8_t expected[12] = {0, 1, 0, 1};
    EXPECT_EQ(std::memcmp(Cache().notApplied[0], expected, sizeof expected), 0);
    EXPECT_EQ(Cache().notApplied[4][0], 0);
    EXPECT_EQ(Cache().rewards1[1].type, reward_equip) << "the panel still lists it";
}

TEST_F(BattleEndTest, CountersFeedTheirAchievementsAndWeekGiftsExactly)
{
    struct Case {
        const char* what;
        bool battleHost; // message 26, else account reply 65
        int map;
        bt_map_levelhard hard;
        // It follows the map's type: type 2 counts for gift 2, type 3 for gift 7 and type 4 for
        // gift 8.
        int mapTypeGift; // week gift the map type counts
    };
    const Case cases[] = {
        {"battle end on a city map", true, kCityMap, bt_map_levelhard_normal, 2},
        {"battle end on a mission map at nightmare", true, kMissionMap, bt_map_levelhard_nightmare, 7},
        {"battle end on a training map", true, kTrainingMap, bt_map_levelhard_hell, 8},
        {"server's battle end on a mission map at nightmare", false, kMissionMap, bt_map_levelhard_nightmare, 7},
        {"server's battle end on a city map", false, kCityMap, bt_map_levelhard_normal, 2},
    };
    for (const Case& c : cases) {
        ZV_DB_PlayerBasePk& rec = phone->record();
        // Counting adds to what is there, so without the reset the second round would find 200
        // where 100 is expected.
        for (ZV_DB_Achieve& a : rec.achieve.items)
            a.nValue = 0;
        std::memset(rec.weekGift.data, 0, sizeof rec.weekGift.data);
        ShowMap(c.map, c.hard);
        BattleEndMsg msg;
        // Every counter gets a different value, so one that feeds the wrong achievement or gift
        // shows up in the numbers.
        for (int i = 0; i < 15; ++i)
            msg.counters[i] = uint16_t(100 + i);
        std::memcpy(msg.flags, rec.flags, sizeof msg.flags);
        if (c.battleHost) {
            Deliver(26, msg.body());
        } else {
            // The reply goes directly into the client's handler, so the test server plays no part
            // in this path.
            ZuvaPacket pk;
            pk.set_msg_type(ZV_ACC_BATTLE_END_REWARD);
            pk.set(msg.body().data(), int(msg.body().size()));
            phone->client->OnRecvPkMsgProcess(&pk);
        }

        // Achievement k of kind k: kinds 1..12 count c0..c11.
        for (int kind = 1; kind <= 12; ++kind)
            EXPECT_EQ(rec.achieve.items[kind - 1].nValue, 100 + kind - 1) << c.what << " achievement " << kind;
        EXPECT_EQ(rec.achieve.items[12].nValue, c.map == kMissionMap ? 1 : 0) << c.what << " the map's own";
        // Achievement 14 needs all three: the mission map, nightmare difficulty and a battle end
        // from the battle host. The server's reply on the same map and difficulty raises only
        // achievement 13.
        const bool nightmareMap = c.battleHost && c.map == kMissionMap && c.hard == bt_map_levelhard_nightmare;
        EXPECT_EQ(rec.achieve.items[13].nValue, nightmareMap ? 1 : 0) << c.what << " achievement 14";

        // Indexed by gift kind, with entry 0 unused. Kinds not set here must stay 0, so the
        // comparison also catches counts that should not have happened.
        uint16_t expected[16] = {};
        expected[1] = 100;       // c0
        expected[13] = 114;      // c14
        expected[12] = 113;      // c13
        // Two counters share this gift: 105 + 106 = 211.
        expected[5] = 105 + 106; // c5 + c6
        expected[6] = 110;       // c10
        if (c.battleHost)
            expected[9] = 112; // c12, followers through a stage door
        // None of gifts 2, 7 and 8 is fed by a counter, so the one for the map's type ends at
        // exactly 1.
        expected[c.mapTypeGift] += 1;
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(rec.weekGift.data[k], expected[k]) << c.what << " week gift " << k;
    }
}

TEST_F(BattleEndTest, BattleEndIsUploadedAndKeptUntilAcknowledged)
{
    ZV_DB_PlayerBasePk& rec = phone->record();
    const uint64_t guid = rec.nGuid;
    // Read from the server before the battle, because the server's own value is the one the cost
    // is taken from.
    const int staminaBefore = ServerRecord(guid).nTiLi;
    // Both map ids start at values the battle end must change: the save's goes to 0 and the
    // record's from 5000 to the city map.
    phone->store->m_game_save->nMapId = kCityMap;
    rec.nMapId = 5000;
    ShowMap(kCityMap, bt_map_levelhard_nightmare);

    BattleEndMsg msg;
    msg.tiliCost = 2;
    msg.tankId = 3;
    msg.lists[0] = {{reward_junka, 1234}, {reward_equip, kEquipItem * 1000}};
    std::memcpy(msg.flags, rec.flags, sizeof msg.flags);
    msg.flags[200] = 0x3c;
    msg.exp = 150;
    msg.counters[0] = 4;
    // Drops the calls made during login and setup, so the list compared below holds only those of
    // this battle end.
    phone->screens.log.clear();
    Deliver(26, msg.body());

    EXPECT_EQ(phone->store->m_game_save->nMapId, 0) << "the battle is over";
    EXPECT_EQ(rec.nMapId, kCityMap) << "a main city map becomes the player's map";
    EXPECT_EQ(rec.nLevelHard, bt_map_levelhard_nightmare);
    // Checked before any pumping, while no acknowledgement can have been handled yet.
    EXPECT_TRUE(phone->client->HasSavedRequest(ZV_ACC_SAVE_BATTLE_END));
    const std::vector<std::string> hud = {"city.SetTiLi " + std::to_string(rec.nTiLi),
                                          "city.SetCooza " + std::to_string(rec.nCooza),
                                          "city.SetJunka " + std::to_string(rec.nJunka), "city.UpdateInitMoney",
                                          "city.UpdateMyCostMoney"};
    std::vector<std::string> city;
    // Only the city calls are picked out, then compared as a whole: an extra call, a missing one
    // or another order fails.
    for (const std::string& call : phone->screens.log)
        if (call.rfind("city.", 0) == 0)
            city.push_back(call);
    EXPECT_EQ(city, hud);

    ASSERT_TRUE(ServerReceived(ZV_ACC_SAVE_ACHIEVE));
    ASSERT_TRUE(ServerReceived(ZV_ACC_SAVE_WEEKGIFT));
    ASSERT_TRUE(ServerReceived(ZV_ACC_SAVE_BATTLE_END));
    // Arrival at the server is not enough: the saved request goes away only when the phone has
    // handled the answer, which takes more pumping.
    ASSERT_TRUE(PumpUntil([&] { return !phone->client->HasSavedRequest(ZV_ACC_SAVE_BATTLE_END); }))
        << "acknowledged by reply 24";

    const ZV_DB_PlayerBasePk stored = ServerRecord(guid);
    EXPECT_EQ(stored.nJunka, rec.nJunka);
    // 150 lies between 100 and 300, so this also means level 2. Experience is a running total and
    // is not reduced by a level-up.
    EXPECT_EQ(stored.nExp, 150);
    EXPECT_EQ(stored.nLevel, rec.nLevel);
    EXPECT_EQ(stored.nDearTank, 3);
    EXPECT_EQ(stored.flags[200], 0x3c);
    EXPECT_EQ(std::memcmp(stored.bag, rec.bag, sizeof rec.bag), 0);
    EXPECT_EQ(stored.achieve.items[0].nValue, 4);
    EXPECT_EQ(std::memcmp(stored.weekGift.data + 1, rec.weekGift.data + 1, 30), 0);
    EXPECT_EQ(stored.nTiLi, std::max(0, staminaBefore - 2)) << "the server charges the stamina cost";
}

TEST_F(BattleEndTest, TwoBattleEndsBeforeTheAnswerLeaveTheNewerSaved)
{
    // With answers withheld, the first upload is still open when the second battle end arrives.
    server->SetAckSaves(false);
    BattleEndMsg first;
    std::memcpy(first.flags, phone->record().flags, sizeof first.flags);
    first.lists[0] = {{reward_junka, 100}};
    Deliver(26, first.body());
    Deliver(26, first.body());
    ASSERT_TRUE(ServerReceived(ZV_ACC_SAVE_BATTLE_END, 2));
    // The two numbers differ on purpose: a second save of the same kind takes the place of the
    // kept one, while each send still waits for its own answer.
    EXPECT_EQ(phone->client->GetTempDataListSize(), 1);
    EXPECT_EQ(phone->client->GetUnackedSends(ZV_ACC_SAVE_BATTLE_END), 2);
}

TEST_F(BattleEndTest, WithoutAMapRowTheRecordChangesButNothingIsSent)
{
    // Rewards need no map, but counting, clearing the save and uploading do, so only the junka may
    // change here.
    phone->screens.mapRow = nullptr;
    phone->store->m_game_save->nMapId = kCityMap;
    const int junka = phone->record().nJunka;
    BattleEndMsg msg;
    std::memcpy(msg.flags, phone->record().flags, sizeof msg.flags);
    msg.lists[0] = {{reward_junka, 50}};
    // Would show up in achievement 1 if counters were applied without a map.
    msg.counters[0] = 9;
    Deliver(26, msg.body());
    ASSERT_TRUE(ServerHasRead(*phone));

    EXPECT_EQ(phone->record().nJunka, junka + 50);
    EXPECT_EQ(phone->record().achieve.items[0].nValue, 0) << "no map, no counting";
    EXPECT_EQ(phone->store->m_game_save->nMapId, kCityMap) << "the save stays";
    EXPECT_EQ(server->Received(ZV_ACC_SAVE_BATTLE_END), 0);
    EXPECT_EQ(server->Received(ZV_ACC_SAVE_ACHIEVE), 0);
    EXPECT_EQ(server->Received(ZV_ACC_SAVE_WEEKGIFT), 0);
    EXPECT_FALSE(phone->client->HasSavedRequest(ZV_ACC_SAVE_BATTLE_END));
}

TEST_F(BattleEndTest, AShortBattleEndIsDroppedWhole)
{
    BattleEndMsg msg;
    msg.lists[0] = {{reward_junka, 50}};
    msg.exp = 500;
    const std::string body = msg.body();
    const int junka = phone->record().nJunka;
    // The cuts leave nothing at all, end 8 bytes into the counters (32 + 8 = 40), lose the whole
    // experience field, or lose just its last byte. The junka must not change even in the last
    // two, where the rewards are complete: the length has to be settled before anything is
    // applied.
    for (size_t cut : {size_t(0), size_t(40), body.size() - 4, body.size() - 1}) {
        Deliver(26, body.substr(0, cut));
        EXPECT_EQ(phone->record().nJunka, junka) << cut;
        EXPECT_EQ(phone->record().nExp, 0) << cut;
    }
    // A count claiming more entries than the body holds swallows the fields
    // after it, so the message is short and dropped too.
    Body lying;
    // 70 bytes of fixed fields, a count of 3 but only one tank, then room for five empty list
    // counts, the flags and the experience. With a count of 1 this would be a complete message.
    lying.zeros(4 * 8 + 30 + 8).i32(3).rec(Tank(7)).zeros(20 + 256 + 4);
    Deliver(26, lying);
    // 0 and not 7: the one tank that was really there must not reach the cache either.
    EXPECT_EQ(Cache().storage[0].nBattleId, 0);
    EXPECT_EQ(phone->record().nJunka, junka);
    ASSERT_TRUE(ServerHasRead(*phone));
    EXPECT_EQ(server->Received(ZV_ACC_SAVE_BATTLE_END), 0);
}

TEST_F(BattleEndTest, ServerBattleEndShowsThePanelAndSendsNothing)
{
    ShowMap(kMissionMap);
    BattleEndMsg msg;
    std::memcpy(msg.flags, phone->record().flags, sizeof msg.flags);
    msg.lists[0] = {{reward_junka, 70}};
    const int junka = phone->record().nJunka;
    // Set so that the 0 expected below proves the save was cleared.
    phone->store->m_game_save->nMapId = kMissionMap;
    phone->screens.log.clear();
    ZuvaPacket pk;
    pk.set_msg_type(ZV_ACC_BATTLE_END_REWARD);
    pk.set(msg.body().data(), int(msg.body().size()));
    phone->client->OnRecvPkMsgProcess(&pk);

    EXPECT_EQ(phone->record().nJunka, junka + 70);
    EXPECT_EQ(phone->store->m_game_save->nMapId, 0);
    ASSERT_GE(phone->screens.log.size(), 3u);
    // Has looks for a call anywhere in the log, so the order of these three is not tested.
    EXPECT_TRUE(phone->screens.Has("battle.SetGameOverResult 1"));
    EXPECT_TRUE(phone->screens.Has("battle.BattleEndDalay"));
    EXPECT_TRUE(phone->screens.Has("city.UpdateMyCostMoney"));
    ASSERT_TRUE(ServerHasRead(*phone));
    EXPECT_EQ(server->Received(ZV_ACC_SAVE_BATTLE_END), 0);
    EXPECT_EQ(server->Received(ZV_ACC_SAVE_ACHIEVE), 0);
    EXPECT_TRUE(phone->client->isConnect()) << "the reply is not a fault of the link";
}

TEST_F(BattleEndTest, BattleSaveIsRelayedAndTheFirstBattleSaveClearsIt)
{
    struct Case {
        int map;
        bool cleared;
    };
    // Map 1000 is the first battle: its save is dropped on the phone and flag 1004 is set instead.
    // A save of another map is kept and leaves the flag alone.
    const Case cases[] = {{kMissionMap, false}, {1000, true}};
    int sent = 0;
    for (const Case& c : cases) {
        ZV_DB_GameSaveTemp save{};
        save.nMapId = c.map;
        save.nBattleJunka = 4321;
        // Cleared each round so that the flag found afterwards comes from this save.
        phone->record().SetMissionDone(1004, false);
        Deliver(30, Body().rec(save));
        EXPECT_EQ(phone->store->m_game_save->nMapId, c.cleared ? 0 : c.map);
        EXPECT_EQ(phone->record().IsMissionDone(1004), c.cleared) << c.map;
        EXPECT_TRUE(phone->client->HasSavedRequest(ZV_ACC_SAVE_GAMETEMP));
        ASSERT_TRUE(ServerReceived(ZV_ACC_SAVE_GAMETEMP, ++sent));
        const ZV_DB_GameSaveTemp stored = ServerSave(phone->record().nGuid);
        // For map 1000 the phone's copy already reads 0 here, so the upload must take its data
        // before the save is cleared.
        EXPECT_EQ(stored.nMapId, c.map) << "the server has the save as it came";
        EXPECT_EQ(stored.nBattleJunka, 4321);
    }
}

TEST_F(BattleEndTest, DiscoveriesAndStagesReachTheSaveAndTheRecord)
{
    // All values are ones the guest test also lets through, and they stay in their slots, gaps
    // included.
    int32_t slots[12] = {1, 6, 3, 0, 5};
    Deliver(27, Body().raw(slots, sizeof slots));
    // The twelve slots are compared as raw bytes at offset 1448 of the save, so a change to the
    // layout of that structure needs a change here and in the guest test.
    EXPECT_EQ(std::memcmp(reinterpret_cast<uint8_t*>(phone->store->m_game_save.get()) + 1448, slots, sizeof slots), 0);

    Deliver(33, Body().i32(1002));
    EXPECT_TRUE(phone->record().IsMissionDone(1002));
    ASSERT_TRUE(ServerReceived(ZV_ACC_NEW_STAGE));
    EXPECT_TRUE(phone->screens.Has("host.SetLocalPlayerMissionDone 1002")) << "the local host's copy too";
}

} // namespace
