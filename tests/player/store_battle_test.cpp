/*
 * Drives the store's battle selection and bag arranging through fakes that write each call into
 * one shared log, so the tests can check both which calls happen and in what order. Battle mode 0
 * hosts: listen, prepare the scene, then start on the chosen map. Mode 2 joins: connect, then send
 * the player's data as one packed message. The static ctl_lock is on before a selection; it stays
 * on when a battle begins and is cleared when hosting or joining fails. The arrange tests sort a
 * bag and decrypt the upload that follows.
 */
#include "data/ItemBaseTableManager.h"
#include "foundation/zv_xxtea.h"
#include "player/PlayerDataBase.h"
#include "player_tables.h"
#include "store_fakes.h"
#include "zv_build_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using storetest::CallLog;
using storetest::WiredStore;

// Both texts are compared whole with log entries, so they must match the logged dialog line letter
// for letter.
constexpr const char* kHostFail = "dialog Host Port used or socket forbidden";
constexpr const char* kJoinFail = "dialog Connect GameServer fail!";

class StoreBattleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlayerDataBase::ctl_lock = true; // the battle scene sets it before selecting
        // An account past its first steps unless a test says otherwise.
        w.store->m_player->SetMissionDone(1004, true);
    }
    // The lock is static and outlives the fixture, so it is reset here to keep one test from
    // affecting the next.
    void TearDown() override { PlayerDataBase::ctl_lock = false; }

    PlayerDataBase& store() { return *w.store; }

    WiredStore w;
};

// One row of the map choice table: the record's map and difficulty, whether the first steps are
// still open, and the saved battle, where map 0 stands for no save.
struct MapCase {
    const char* name;
    int recordMap;
    int recordHard;
    bool newUser;
    int saveMap;
    int saveHard;
    int expectedMap;
    int expectedHard;
};

// GoogleTest finds this by its name and argument types and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }

class StoreHostMapTest : public StoreBattleTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(StoreHostMapTest, HostsOnThePlayersMap)
{
    const MapCase& c = GetParam();
    store().m_player->nMapId = c.recordMap;
    store().m_player->nLevelHard = c.recordHard;
    // Replaces the value set in SetUp; a new user is one whose mission 1004 is not done.
    store().m_player->SetMissionDone(1004, !c.newUser);
    store().m_game_save->nMapId = c.saveMap;
    store().m_game_save->nLevelHard = c.saveHard;

    EXPECT_TRUE(store().SelectBattleFeild());
    // The whole log is compared, so an extra call or a different order fails. Listening comes
    // first, before the old battle view is released.
    const CallLog expected = {
        "host.InitListien 28001",
        "scene.ReleaseBattleView",
        "scene.SetLocalHost 1",
        "host.StartBattleFeild " + std::to_string(c.expectedMap) + " " + std::to_string(c.expectedHard),
    };
    EXPECT_EQ(w.log, expected);
    EXPECT_TRUE(PlayerDataBase::ctl_lock); // cleared by the battle scene once the battle is on
}

// A new player goes to map 501 from any map up to 1000, while others are raised to at least 1000.
// A saved battle is stronger than both rules and brings its own difficulty.
INSTANTIATE_TEST_SUITE_P(
    Maps, StoreHostMapTest,
    ::testing::Values(MapCase{"new_player_on_1000_starts_on_501", 1000, 1, true, 0, 0, 501, 1},
                      MapCase{"new_player_below_1000_starts_on_501", 0, 2, true, 0, 0, 501, 2},
                      MapCase{"new_player_on_2000_stays", 2000, 1, true, 0, 0, 2000, 1},
                      MapCase{"map_below_1000_raised", 0, 2, false, 0, 0, 1000, 2},
                      MapCase{"map_1000_kept", 1000, 3, false, 0, 0, 1000, 3},
                      MapCase{"saved_battle_overrides", 2000, 1, false, 3000, 2, 3000, 2},
                      MapCase{"saved_battle_overrides_new_player", 1000, 1, true, 3000, 2, 3000, 2}),
    [](const ::testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

TEST_F(StoreBattleTest, HostListensOnTheStoresBattlePort)
{
    store().m_battle_port = 28005;
    store().m_player->nMapId = 2000;
    EXPECT_TRUE(store().SelectBattleFeild());
    ASSERT_FALSE(w.log.empty());
    EXPECT_EQ(w.log.front(), "host.InitListien 28005");
}

TEST_F(StoreBattleTest, ListenerFailureShowsTheDialogAndUnlocks)
{
    w.host.listenOk = false;
    w.scene.localHost = false;
    EXPECT_FALSE(store().SelectBattleFeild());
    // After a failed listen the log ends with the dialog, so the scene was neither released nor
    // marked as local host.
    EXPECT_EQ(w.log, (CallLog{"host.InitListien 28001", kHostFail}));
    EXPECT_FALSE(PlayerDataBase::ctl_lock);
    EXPECT_FALSE(w.scene.localHost);
}

TEST_F(StoreBattleTest, BattleThatDoesNotStartUnlocks)
{
    w.host.startOk = false;
    store().m_player->nMapId = 2000;
    store().m_player->nLevelHard = 1;
    EXPECT_FALSE(store().SelectBattleFeild());
    EXPECT_EQ(w.log.back(), "host.StartBattleFeild 2000 1");
    EXPECT_FALSE(PlayerDataBase::ctl_lock);
}

TEST_F(StoreBattleTest, UnwiredStoreStartsNothingAndUnlocks)
{
    PlayerDataBase bare;
    for (int mode : {0, 2}) {
        // Set again in each round, because the failed selection before it has cleared the lock.
        PlayerDataBase::ctl_lock = true;
        bare.m_battle_mode = mode;
        EXPECT_FALSE(bare.SelectBattleFeild());
        EXPECT_FALSE(PlayerDataBase::ctl_lock);
    }
}

TEST_F(StoreBattleTest, OtherModesStartNothingButClearTheBattleCache)
{
    for (int mode : {1, 3, -1}) {
        // The reward cache is static and each selection clears it, so both values are dirtied
        // again for every mode.
        PlayerDataBase::m_btend_rewardcache_data.nNewLevel = 9;
        store().m_first_gift[2] = 1;
        store().m_battle_mode = mode;
        EXPECT_FALSE(store().SelectBattleFeild());
        EXPECT_TRUE(w.log.empty()) << "mode " << mode;
        EXPECT_EQ(PlayerDataBase::m_btend_rewardcache_data.nNewLevel, 0);
        EXPECT_EQ(store().m_first_gift[2], 0);
        // Unlike a failed host or join, a mode that starts nothing leaves the lock as it was.
        EXPECT_TRUE(PlayerDataBase::ctl_lock);
    }
}

// Copies the bytes out, since fields in the packed body may be unaligned: 26098 is not a multiple
// of 4. A read past the end is reported and returns zero instead of touching memory beyond the
// body.
template <class T>
T At(const std::vector<uint8_t>& body, size_t offset)
{
    T v{};
    EXPECT_LE(offset + sizeof v, body.size());
    if (offset + sizeof v <= body.size())
        std::memcpy(&v, body.data() + offset, sizeof v);
    return v;
}

bool SameBytes(const std::vector<uint8_t>& body, size_t offset, const void* expected, size_t n)
{
    // The length is checked first, so a short body gives false and memcmp never reads past it.
    return offset + n <= body.size() && std::memcmp(body.data() + offset, expected, n) == 0;
}

TEST_F(StoreBattleTest, JoinSendsThePlayersDataToTheHost)
{
    ZV_DB_PlayerBasePk& p = *store().m_player;
    p.nGuid = 0x1122334455667788ull;
    // Filling the arrays to the last byte, without a terminator, shows that their full fixed
    // length is sent.
    std::memset(p.szNickName, 'N', sizeof p.szNickName);
    std::memset(p.szHeadIcon, 'H', sizeof p.szHeadIcon);
    p.tanks[0].nStep = 12;
    p.tanks[49].nStep = 3;
    p.attachments[5].nStep = 9;
    p.nTiLi = 66;
    p.nLevel = 23;
    p.flags[0] = 0x81;
    p.flags[255] = 0x7f;
    store().m_tank_attr[0].attr[7] = 1234;
    store().m_tank_attr[49].attr[127] = -5;
    store().m_attachment_attr[10].attr[3] = 77;
    store().m_battle_mode = 2;
    // The low byte of 256 is zero, so simply narrowing it to the one-byte field would send 0; byte
    // 296 must still be 1.
    store().m_join_as_enemy = 256; // any non-zero value asks for the opposing side

    EXPECT_TRUE(store().SelectBattleFeild());
    EXPECT_EQ(w.log, (CallLog{"client.ConnectToServer", "scene.SetLocalHost 0", "client.send_msg 1"}));
    ASSERT_EQ(w.client.sent.size(), 1u);
    const std::vector<uint8_t>& body = w.client.sent[0].body;
    // The fields follow each other without padding: 8 + 32 + 256 + 2 = 298, two attribute arrays
    // of 50 * 256 = 12800 bytes, two step lists of 100, two ints, and 256 flag bytes make 26362.
    ASSERT_EQ(body.size(), 26362u);

    EXPECT_EQ(At<uint64_t>(body, 0), p.nGuid);
    EXPECT_TRUE(SameBytes(body, 8, p.szNickName, 32));
    EXPECT_TRUE(SameBytes(body, 40, p.szHeadIcon, 256));
    EXPECT_EQ(At<int8_t>(body, 296), 1);
    EXPECT_EQ(At<int8_t>(body, 297), 1);
    EXPECT_EQ(At<int16_t>(body, 298 + 7 * 2), 1234);
    // Block 49 starts 49 * 256 bytes in and its last value lies 127 * 2 bytes further, so this
    // checks the far end of the array.
    EXPECT_EQ(At<int16_t>(body, 298 + 49 * 256 + 127 * 2), -5);
    EXPECT_EQ(At<int16_t>(body, 13098 + 10 * 256 + 3 * 2), 77);
    EXPECT_TRUE(SameBytes(body, 298, store().m_tank_attr, 12800));
    EXPECT_TRUE(SameBytes(body, 13098, store().m_attachment_attr, 12800));
    EXPECT_EQ(At<uint16_t>(body, 25898), 12);
    EXPECT_EQ(At<uint16_t>(body, 25898 + 49 * 2), 3);
    EXPECT_EQ(At<uint16_t>(body, 25998 + 5 * 2), 9);
    EXPECT_EQ(At<int32_t>(body, 26098), 66);
    EXPECT_EQ(At<int32_t>(body, 26102), 23);
    EXPECT_TRUE(SameBytes(body, 26106, p.flags, 256));
}

TEST_F(StoreBattleTest, JoinOnOwnSideAndWithoutBattleScene)
{
    // Without a battle scene the local host mark is not touched, so it stays true even though this
    // player joins.
    w.scene.hasScene = false;
    w.scene.localHost = true;
    store().m_battle_mode = 2;
    store().m_join_as_enemy = 0;
    EXPECT_TRUE(store().SelectBattleFeild());
    EXPECT_EQ(w.log, (CallLog{"client.ConnectToServer", "client.send_msg 1"}));
    EXPECT_TRUE(w.scene.localHost);
    ASSERT_EQ(w.client.sent.size(), 1u);
    EXPECT_EQ(At<int8_t>(w.client.sent[0].body, 296), 0);
}

TEST_F(StoreBattleTest, JoinFailureShowsTheDialogAndSendsNothing)
{
    w.client.connectOk = false;
    store().m_battle_mode = 2;
    EXPECT_FALSE(store().SelectBattleFeild());
    EXPECT_EQ(w.log, (CallLog{"client.ConnectToServer", kJoinFail}));
    EXPECT_TRUE(w.client.sent.empty());
    EXPECT_FALSE(PlayerDataBase::ctl_lock);
}

class StoreArrangeTest : public StoreBattleTest {
protected:
    void SetUp() override
    {
        StoreBattleTest::SetUp();
        // The tables are shared singletons, so rows left over from other tests are dropped before
        // loading and again in TearDown.
        playertest::ReleaseTables();
        using playertest::Row;
        ASSERT_TRUE(playertest::Load<ItemBaseTableManager>({
            Row(200, 17, {{6, "1"}, {7, "1"}, {8, "10"}}),
            Row(300, 17, {{6, "5"}, {7, "1"}, {8, "1"}}),
            Row(400, 17, {{6, "6"}, {7, "1"}, {8, "1"}}),
        }));
    }
    void TearDown() override
    {
        playertest::ReleaseTables();
        StoreBattleTest::TearDown();
    }

    // Items 200, 300 and 400 have 1, 5 and 6 in column 6; sorting puts the highest first, which
    // reverses this order.
    void PutOutOfOrder()
    {
        ZV_DB_PlayerBasePk& p = *store().m_player;
        p.bag[0].item.nId = 200;
        p.bag[0].nCount = 1;
        p.bag[1].item.nId = 300;
        p.bag[1].nCount = 5;
        p.bag[2].item.nId = 400;
        p.bag[2].nCount = 2;
    }

    // The decrypted body of the one upload sent so far.
    std::vector<uint8_t> UploadedBody()
    {
        // ASSERT macros need a function returning void, so this one uses EXPECT and returns an
        // empty body by hand.
        EXPECT_EQ(w.account.sent.size(), 1u);
        if (w.account.sent.empty())
            return {};
        EXPECT_EQ(w.account.sent[0].type, 15);
        const std::vector<uint8_t>& cipher = w.account.sent[0].body;
        std::vector<uint8_t> plain(cipher.size());
        size_t plainLen = 0;
        EXPECT_TRUE(zv_xxtea_decrypt(cipher.data(), cipher.size(), reinterpret_cast<const uint8_t*>(ZV_PACKET_KEY),
                                     ZV_PACKET_KEY_LEN, plain.data(), plain.size(), plainLen));
        // The buffer is as large as the cipher text; cutting it to the length reported by the
        // decryption lets callers check the exact body size.
        plain.resize(plainLen);
        return plain;
    }
};

TEST_F(StoreArrangeTest, SortedBagIsUploadedAndTheLocalHostRefreshed)
{
    PutOutOfOrder();
    w.scene.localHost = true;
    EXPECT_TRUE(store().ArrangeItems());
    EXPECT_EQ(w.log, (CallLog{"account.send_msg 15", "host.UpdateGameBase"}));

    const ZV_DB_PlayerBasePk& p = *store().m_player;
    EXPECT_EQ(p.bag[0].item.nId, 400);
    EXPECT_EQ(p.bag[1].item.nId, 300);
    EXPECT_EQ(p.bag[2].item.nId, 200);

    const std::vector<uint8_t> body = UploadedBody();
    ASSERT_EQ(body.size(), 1600u + 7400u + 7400u);
    // Compared with the record after sorting, so an upload packed before the sort would fail. The
    // bag takes 1600 bytes, and the attachments begin at 1600 + 7400 = 9000.
    EXPECT_TRUE(SameBytes(body, 0, p.bag, 1600));
    EXPECT_TRUE(SameBytes(body, 1600, p.tanks, 7400));
    EXPECT_TRUE(SameBytes(body, 9000, p.attachments, 7400));
}

TEST_F(StoreArrangeTest, NoRefreshWhenAnotherPhoneHosts)
{
    PutOutOfOrder();
    w.scene.localHost = false;
    EXPECT_TRUE(store().ArrangeItems());
    EXPECT_EQ(w.log, (CallLog{"account.send_msg 15"}));
}

TEST_F(StoreArrangeTest, SortedBagSendsNothing)
{
    PutOutOfOrder();
    EXPECT_TRUE(store().ArrangeItems());
    // Forgets the first upload, so that whatever is logged afterwards comes from the second call.
    w.log.clear();
    w.account.sent.clear();
    // With the local host on, a refresh would appear in the log if the call made one, so the empty
    // log shows that an already sorted bag triggers neither upload nor refresh.
    w.scene.localHost = true;
    EXPECT_FALSE(store().ArrangeItems());
    EXPECT_TRUE(w.log.empty());
}

} // namespace
