/*
 * Runs two logged-in phones against a test server and checks what each message of the account
 * channel changes: the phone's store, the calls its screens log, and the server's record. Most
 * tests change the server's data first, send a request or push, pump until an expected call or
 * value appears, and then check the rest. Calls stay in the log until it is cleared, so a test
 * that waits for the same call twice clears it in between. Where a call must not come, the test
 * first waits until the message has surely been handled. Two parameterised suites cover mission
 * replies and uploads that get no answer.
 */
#include "account_fixture.h"

#include "data/AchieveTableManager.h"
#include "data/WeekGiftMissionTableManager.h"
#include "data/WeekGiftTableManager.h"
#include "player/ZVLikeKey.h"

#include <cstring>
#include <ostream>

namespace {

using namespace apptest;

// Column 3 of the achievement row loaded in SetUp; the friend test expects one friend request to
// raise that achievement to 1.
constexpr int kAchieveFriendKind = 22;

// Logged in on the battle scene of a city map, with a second player online
// for the social messages.
class ChannelTest : public AccountTest {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        // The tables are singletons, so rows left from an earlier test are released before the
        // small tables of this fixture are loaded.
        WeekGiftTableManager::ReleaseInstance();
        WeekGiftMissionTableManager::ReleaseInstance();
        AchieveTableManager::ReleaseInstance();
        ASSERT_TRUE(zvtest::LoadTableRows<WeekGiftTableManager>({zvtest::Row(1, 2, {{1, "100"}, {2, "4_5000"}})}));
        // The row ids match the weekGift.data indexes that tests read: 4 counts crystal draws, 10
        // friend requests and 11 stamina refills.
        ASSERT_TRUE(zvtest::LoadTableRows<WeekGiftMissionTableManager>({
            zvtest::Row(4, 4, {{2, "4"}, {3, "100"}, {4, "10"}}),
            zvtest::Row(10, 4, {{2, "10"}, {3, "100"}, {4, "10"}}),
            zvtest::Row(11, 4, {{2, "11"}, {3, "100"}, {4, "10"}}),
        }));
        ASSERT_TRUE(zvtest::LoadTableRows<AchieveTableManager>(
            {zvtest::Row(22, 5, {{1, "1"}, {2, "22"}, {3, std::to_string(kAchieveFriendKind)}, {4, "5"}, {5, "1"}})}));

        EnterBattle(*phone, true);
        ASSERT_TRUE(LoginInBattle(*phone, "guest-1", "Tanker"));
        other = &AddPhone();
        EnterBattle(*other, true);
        ASSERT_TRUE(LoginInBattle(*other, "guest-2", "Rival"));
        // The guids are known once both logins are through, so they are read here and not earlier.
        me = phone->record().nGuid;
        rival = other->record().nGuid;
        // Calls logged while logging in are dropped, or a test could take one of them for the
        // answer to its own message.
        phone->screens.log.clear();
        other->screens.log.clear();
    }

    // Releases the tables again after the base fixture is down, so the rows do not reach tests
    // that load their own.
    void TearDown() override
    {
        AccountTest::TearDown();
        WeekGiftTableManager::ReleaseInstance();
        WeekGiftMissionTableManager::ReleaseInstance();
        AchieveTableManager::ReleaseInstance();
    }

    // Pumps until the call is in the log and returns false if it does not come. An entry already
    // there satisfies it at once, so callers clear the log before waiting for a repeated call.
    bool Logged(Phone& p, const std::string& call)
    {
        return PumpUntil([&] { return p.screens.Has(call); });
    }
    // Sends one guid as the whole body, eight raw bytes.
    void SendId(Phone& p, int16_t id, uint64_t value)
    {
        Send(p, id, &value, sizeof value);
    }

    Phone* other = nullptr;
    uint64_t me = 0;
    uint64_t rival = 0;
};

TEST_F(ChannelTest, RestartAndEndOfABattleTakeTheServersSave)
{
    ZV_DB_GameSaveTemp save{};
    save.nMapId = 42;
    save.nBattleJunka = 9;
    // The save is put on the server alone, so 42 and 9 can reach the phone's store only through
    // the reply.
    ASSERT_TRUE(server->Db().StoreSave(me, save));
    Send(*phone, ZV_ACC_GET_GAMETEMP);
    ASSERT_TRUE(Logged(*phone, "battle.restartBattleFeild 0"));
    EXPECT_EQ(phone->store->m_game_save->nMapId, 42);
    EXPECT_EQ(phone->store->m_game_save->nBattleJunka, 9);

    // Both requests end in the same screen call, so without clearing the log the second wait would
    // be met by the first answer.
    phone->screens.log.clear();
    Send(*phone, ZV_ACC_CLEAR_GAMETEMP);
    ASSERT_TRUE(Logged(*phone, "battle.restartBattleFeild 0"));
    EXPECT_EQ(phone->store->m_game_save->nMapId, 0);
    EXPECT_EQ(ServerSave(me).nMapId, 0);
}

TEST_F(ChannelTest, PlayerUpdatesReplaceTheRecordAndRaiseBadges)
{
    for (int16_t id : {int16_t(ZV_ACC_UPDATE_PLAYER), int16_t(ZV_ACC_UPDATE_PLAYER2)}) {
        SCOPED_TRACE(id);
        // The settings are static and outlive the round, so the badge is reset; otherwise the
        // second message id would pass on the first one's 1.
        PlayerDataBase::m_settingdata.bNewMail = 0;
        phone->screens.log.clear();
        phone->screens.bankVisible = id == ZV_ACC_UPDATE_PLAYER;
        // The id is added to the money so that each round expects another value, and a record left
        // from the first round fails the second.
        server->Db().UpdateRecord(me, [&](ZV_DB_PlayerBasePk& r) {
            r.nJunka = 1200 + id;
            r.nCooza = 30;
            r.nShuiJing = 4;
            return true;
        });
        ZV_DB_ActiveMail mail{};
        mail.nMailId = 1000;
        mail.nOtherGuid = rival;
        // The mail goes straight into the server's data without a mail message, so the badge
        // checked below has to come from the player update.
        ASSERT_TRUE(server->Db().AddMail(me, mail));
        ASSERT_TRUE(server->PushPlayerUpdate(me, id, 7));
        ASSERT_TRUE(Logged(*phone, "city.CheckBtEndTankGet"));
        // Nothing is pumped from here on, so the record and the other screen calls must be in
        // place by the time CheckBtEndTankGet is logged.
        EXPECT_EQ(phone->record().nJunka, 1200 + id);
        EXPECT_EQ(PlayerDataBase::m_settingdata.bNewMail, 1);
        EXPECT_EQ(PlayerDataBase::m_btend_rewardcache_data.nNewTankId, 7);
        EXPECT_TRUE(phone->screens.Has("city.SetJunka " + std::to_string(1200 + id)));
        EXPECT_TRUE(phone->screens.Has("city.SetCooza 30"));
        EXPECT_TRUE(phone->screens.Has("city.SetShuiJingCount 4"));
        // The bank box is shown for the first id and hidden for the second, so its refresh is
        // expected in one round and must be absent in the other.
        EXPECT_EQ(phone->screens.Has("city.updateBankBoxInfo"), id == ZV_ACC_UPDATE_PLAYER);
    }
}

TEST_F(ChannelTest, MoneyAndStaminaPushes)
{
    // Changes the server's record alone; the phone learns of the new stamina through the push that
    // follows.
    server->Db().UpdateRecord(me, [](ZV_DB_PlayerBasePk& r) {
        r.nCooza = 55;
        r.nJunka = 66;
        r.nTiLi = 77;
        return true;
    });
    ASSERT_TRUE(server->PushTili(me));
    ASSERT_TRUE(Logged(*phone, "city.SetTiLi 77"));
    EXPECT_EQ(phone->record().nTiLi, 77);

    // The refill count is the low byte of the fourth value.
    int32_t money[4] = {55, 66, 80, 300};
    ASSERT_TRUE(server->Push(me, ZV_ACC_UPDATE_MONEY, money, sizeof money));
    // 80 differs from the 77 pushed before, so this wait cannot be met by the earlier stamina
    // call.
    ASSERT_TRUE(Logged(*phone, "city.SetTiLi 80"));
    EXPECT_EQ(phone->record().nCooza, 55);
    EXPECT_EQ(phone->record().nJunka, 66);
    // 300 is 256 + 44, so its low byte leaves 44.
    EXPECT_EQ(phone->record().nTiLiBuyCount, 44);
    EXPECT_TRUE(phone->screens.Has("city.SetCooza 55"));
    EXPECT_TRUE(phone->screens.Has("city.SetJunka 66"));
}

TEST_F(ChannelTest, StaminaRefillCountsTheWeekGiftAndRefreshesTheMoney)
{
    Send(*phone, ZV_ACC_ADD_TILI);
    // Waits for counter 11 in the phone's own record, which shows that the counted refill came
    // back from the server.
    ASSERT_TRUE(PumpUntil([&] { return phone->record().weekGift.data[11] == 1; }));
    ASSERT_TRUE(Logged(*phone, "city.SetTiLi"));
    EXPECT_EQ(phone->record().nTiLiBuyCount, 1);
}

TEST_F(ChannelTest, CollectingAnAchievementReplacesTheRecord)
{
    // The phone's copy is out of date after this change, so 321 on the screen proves that the
    // reply carried the whole record.
    server->Db().UpdateRecord(me, [](ZV_DB_PlayerBasePk& r) {
        r.nCooza = 321;
        return true;
    });
    int32_t achievement = 22;
    Send(*phone, ZV_ACC_GET_ACHIEVE, &achievement, 4);
    ASSERT_TRUE(Logged(*phone, "city.SetCooza 321"));
    EXPECT_TRUE(phone->screens.Has("city.openAchiveBox"));
    EXPECT_EQ(phone->record().nCooza, 321);
}

TEST_F(ChannelTest, GhostPlayersAreCollectedAndSpawnedWhenAllArrived)
{
    int32_t wanted = 10;
    Send(*phone, ZV_ACC_GET_GHOSTS, &wanted, 4);
    ASSERT_TRUE(Logged(*phone, "host.SpawnGhostPlayers"));
    // Ten players are asked for but one other is online, so the expected count drops to 1 and the
    // list is complete with the rival alone.
    EXPECT_EQ(phone->store->m_ghost_count, 1);
    ASSERT_EQ(phone->store->m_ghost_players.size(), 1u);
    EXPECT_EQ(phone->store->m_ghost_players[0].nGuid, rival);
    EXPECT_TRUE(phone->screens.Has("host.SpawnGhostPlayers " + std::to_string(phone->record().nMapId) + " 1"));

    // Without a shown map the full list waits; the next count empties it.
    phone->screens.mapRow = nullptr;
    phone->screens.log.clear();
    Send(*phone, ZV_ACC_GET_GHOSTS, &wanted, 4);
    // No screen call marks the end here. The server's count is cumulative, so 2 means the second
    // request, and PhoneHasRead then makes sure the phone took the answers before the missing call
    // is checked.
    ASSERT_TRUE(PumpUntil([&] { return server->Received(ZV_ACC_GET_GHOSTS) == 2; }));
    ASSERT_TRUE(PhoneHasRead(*phone, me));
    EXPECT_EQ(phone->store->m_ghost_players.size(), 1u);
    EXPECT_FALSE(phone->screens.Has("host.SpawnGhostPlayers"));
}

TEST_F(ChannelTest, ALikeIsRecordedAndUpdatesAKnownProfile)
{
    // Not in the ghost list: the like is kept, no text changes.
    SendId(*phone, ZV_ACC_CHECK_LIKE, rival);
    // The button is offered before the like and withdrawn after it; the differing 1 and 0 keep the
    // two waits apart without clearing the log.
    ASSERT_TRUE(Logged(*phone, "city.ShowLikeButton 1"));
    SendId(*phone, ZV_ACC_LIKE, rival);
    // The reply carries the like key the profile panel tests.
    ASSERT_TRUE(PumpUntil([&] { return phone->store->IsDianZhan(uint64_t(ZVLikeKey(rival, me))); }));
    // Pumps a little longer so that a wrong text call arriving late would still be caught.
    PumpFor(30);
    EXPECT_FALSE(phone->screens.Has("city.SetProfileLikeText"));
    SendId(*phone, ZV_ACC_CHECK_LIKE, rival);
    ASSERT_TRUE(Logged(*phone, "city.ShowLikeButton 0"));

    // A profile in the ghost list takes the new like count.
    phone->store->m_ghost_players.emplace_back().nGuid = rival;
    SendId(*phone, ZV_ACC_LIKE, rival);
    ASSERT_TRUE(Logged(*phone, "city.SetProfileLikeText Likes: 1"));
    // This is the second like for the same player, yet the count stays at 1. The list entry was
    // added with just a guid, so the nickname checked next comes from the reply as well.
    EXPECT_EQ(phone->store->m_ghost_players[0].nDianZhan, 1);
    EXPECT_STREQ(phone->store->m_ghost_players[0].szNickName, "Rival");
}

TEST_F(ChannelTest, MailsArriveAsAPushAndAsAList)
{
    // The body is the receiver's guid in the first 8 bytes and then the text; the zero fill ends
    // the text and clears the rest of the field.
    char body[8 + ZV_ACC_MAIL_TEXT_LEN] = {};
    std::memcpy(body, &me, 8);
    std::strcpy(body + 8, "meet at the bridge");
    Send(*other, ZV_ACC_SEND_MAIL, body, sizeof body);
    ASSERT_TRUE(Logged(*phone, "city.stopActionByTag 6"));
    EXPECT_EQ(PlayerDataBase::m_settingdata.bNewMail, 1);
    // The badge flag is not just held in memory: the settings are also written to the phone's
    // defaults.
    EXPECT_EQ(phone->defaults.data.count(PlayerDataBase::kSettingKey), 1u);

    Send(*phone, ZV_ACC_GET_MAILS);
    ASSERT_TRUE(Logged(*phone, "city.updateMailBox"));
    EXPECT_STREQ(phone->store->m_mails[0].szText, "meet at the bridge");
    EXPECT_STREQ(phone->store->m_mails[0].szNickName, "Rival");
    // Sender at offset 8, receiver at 16.
    EXPECT_EQ(phone->store->m_mails[0].nMailId, rival);
    // In a listed mail nMailId holds the sender's guid and nOtherGuid the receiver's, so the rival
    // stands in the first and this player in the second.
    EXPECT_EQ(phone->store->m_mails[0].nOtherGuid, me);
    // One mail was sent, so the next entry has to be zero.
    EXPECT_EQ(phone->store->m_mails[1].nMailId, 0u);
}

TEST_F(ChannelTest, ChatLinesGoToEveryoneWithTheSendersKind)
{
    char text[ZV_ACC_CHAT_TEXT_LEN] = "hold the line";
    Send(*phone, ZV_ACC_CHAT, text, sizeof text);
    // The sender gets its own line back as kind 2, while the other phone shows the same line as
    // kind 3.
    ASSERT_TRUE(Logged(*phone, "battle.ReportChat 2 Tanker:hold the line"));
    ASSERT_TRUE(Logged(*other, "battle.ReportChat 3 Tanker:hold the line"));

    // A text filling its whole field is cut at its width, not read beyond.
    ZVChatBody line{};
    // Built by hand and pushed directly, because both fields are filled to the last byte and leave
    // no terminating zero. The rival's guid as sender makes it kind 3.
    line.nSenderGuid = rival;
    std::memset(line.szNickName, 'N', sizeof line.szNickName);
    std::memset(line.szText, 'x', sizeof line.szText);
    ASSERT_TRUE(server->Push(me, ZV_ACC_CHAT_RET, &line, sizeof line));
    std::string expected = "battle.ReportChat 3 " + std::string(32, 'N') + ":" + std::string(100, 'x');
    ASSERT_TRUE(Logged(*phone, expected));
}

TEST_F(ChannelTest, NoticesShowTheirChatText)
{
    // Notice 500 has a text and is shown like a chat line of kind 2. Notice 12345 adds no line, so
    // the count stays at 1 once the phone has read it.
    ASSERT_TRUE(server->PushNotice(me, 500));
    ASSERT_TRUE(Logged(*phone, "battle.ReportChat 2 maintenance at noon"));
    ASSERT_TRUE(server->PushNotice(me, 12345));
    ASSERT_TRUE(PhoneHasRead(*phone, me));
    EXPECT_EQ(phone->screens.Count("battle.ReportChat"), 1);
}

TEST_F(ChannelTest, FriendRequestsAndTheFriendList)
{
    SendId(*phone, ZV_ACC_ADD_FRIEND, rival);
    ASSERT_TRUE(Logged(*other, "city.stopActionByTag 7"));
    EXPECT_EQ(PlayerDataBase::m_settingdata.bNewFriend, 1);
    // One request has effects on both sides: the badge for the receiver, and weekly counter 10 and
    // achievement 22 for the sender.
    ASSERT_TRUE(PumpUntil([&] { return phone->record().weekGift.data[10] == 1; }));
    ZV_DB_Achieve* achieve = phone->record().achieve.GetAchieveById(22);
    ASSERT_NE(achieve, nullptr);
    EXPECT_EQ(achieve->nValue, 1);

    SendId(*other, ZV_ACC_ACCEPT_FRIEND, me);
    // The acceptance and the list request travel on different connections, so the list is not
    // asked for until the server has the acceptance; otherwise it could be answered first.
    ASSERT_TRUE(PumpUntil([&] { return server->Received(ZV_ACC_ACCEPT_FRIEND) == 1; }));
    Send(*phone, ZV_ACC_GET_FRIENDS);
    ASSERT_TRUE(Logged(*phone, "city.updateFriendsBox"));
    EXPECT_EQ(phone->store->m_friends[0].nGuid, rival);
    EXPECT_STREQ(phone->store->m_friends[0].szNickName, "Rival");
    EXPECT_EQ(phone->store->m_friends[0].nOnline, 2);
    EXPECT_NE(phone->store->m_friends[0].nAccepted, 0);
    EXPECT_EQ(phone->store->m_friends[1].nGuid, 0u);
}

TEST_F(ChannelTest, ProfileAndRanking)
{
    SendId(*phone, ZV_ACC_LOOK_PLAYER, rival);
    ASSERT_TRUE(Logged(*phone, "city.openPlayerInfoBox " + std::to_string(rival)));

    // Raising the rival to level 9 puts it above this player, so the order of the first two rows
    // is certain and the score equals the level.
    server->Db().UpdateRecord(rival, [](ZV_DB_PlayerBasePk& r) {
        r.nLevel = 9;
        return true;
    });
    int32_t kindPage[2] = {0, 0};
    Send(*phone, ZV_ACC_GET_TOP, kindPage, sizeof kindPage);
    ASSERT_TRUE(Logged(*phone, "city.updateTopBox"));
    // The page has 20 rows even with two players; row 2 is the first unused one and has guid 0.
    ASSERT_EQ(phone->screens.topRows.size(), 20u);
    EXPECT_EQ(phone->screens.topRows[0].nGuid, rival);
    EXPECT_EQ(phone->screens.topRows[0].nScore, 9);
    EXPECT_STREQ(phone->screens.topRows[0].szNickName, "Rival");
    EXPECT_EQ(phone->screens.topRows[1].nGuid, me);
    EXPECT_EQ(phone->screens.topRows[2].nGuid, 0u);
}

TEST_F(ChannelTest, CrystalDrawsFillTheTemporaryGifts)
{
    struct Case {
        int16_t id;
        int draws;
    } cases[] = {{ZV_ACC_CRYSTAL_DRAW, 1}, {ZV_ACC_CRYSTAL_DRAW10, 10}};
    int counted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Crystals are set back to 20 for each round, so one draw leaves 19 and ten draws leave
        // 10. The weekly counter is not reset and runs from 1 to 11.
        server->Db().UpdateRecord(me, [](ZV_DB_PlayerBasePk& r) {
            r.nShuiJing = 20;
            return true;
        });
        phone->screens.log.clear();
        Send(*phone, c.id);
        ASSERT_TRUE(Logged(*phone, "city.giftShuiJing"));
        counted += c.draws;
        EXPECT_EQ(phone->store->m_gift_reward_count, c.draws);
        // Checks the last reward filled: index 0 after a single draw, index 9 after ten.
        EXPECT_EQ(phone->store->m_gift_rewards[c.draws - 1].type, 4);
        // The record is waited for separately, since the gift call alone does not show that the
        // new crystal count has arrived.
        ASSERT_TRUE(PumpUntil([&] { return phone->record().nShuiJing == 20 - c.draws; }));
        EXPECT_EQ(phone->record().weekGift.data[4], counted);
    }
}

TEST_F(ChannelTest, WeekGiftMissionAndDayGift)
{
    int32_t index = 4;
    Send(*phone, ZV_ACC_WEEKGIFT_MISSION, &index, 4);
    ASSERT_TRUE(Logged(*phone, "city.HideWeekGiftMissionPrize 4"));
    EXPECT_TRUE(phone->screens.Has("city.updateWeekGiftPro"));
    // Claiming mission 4 raises the weekly progress, kept in entry 0, to 10.
    EXPECT_EQ(phone->record().weekGift.data[0], 10);

    int32_t day = 0;
    Send(*phone, ZV_ACC_WEEKGIFT, &day, 4);
    // Day 0 finds the one gift row, and its "4_5000" comes back as type 4 with amount 5000.
    ASSERT_TRUE(Logged(*phone, "city.openGiftBox 1 4:5000"));
    EXPECT_EQ(phone->store->m_gift_reward_count, 1);

    // A day without a gift row refreshes the progress only.
    phone->screens.log.clear();
    day = 6;
    Send(*phone, ZV_ACC_WEEKGIFT, &day, 4);
    ASSERT_TRUE(Logged(*phone, "city.updateWeekGiftPro"));
    // The progress call does not rule out a gift box after it, so the test pumps on before
    // checking that none was opened.
    PumpFor(30);
    EXPECT_FALSE(phone->screens.Has("city.openGiftBox"));
}

// Reply 66 against the saved mission block: ids and done flags per entry.
struct MissionCase {
    // A block has four entries of 16 bytes, each with its id in bytes 0 to 3 and its done flag in
    // byte 4. The saved arrays describe the phone's block before the reply, the new ones the block
    // pushed.
    const char* name;
    int32_t notify;
    int32_t savedIds[4];
    uint8_t savedDone[4];
    int32_t newIds[4];
    uint8_t newDone[4];
    const char* call; // null: neither call
};

void PrintTo(const MissionCase& c, std::ostream* os) { *os << c.name; }

class MissionUpdateTest : public ChannelTest, public ::testing::WithParamInterface<MissionCase> {};

TEST_P(MissionUpdateTest, TheFirstChangedEntryDecides)
{
    const MissionCase& c = GetParam();
    uint8_t saved[64] = {};
    uint8_t block[64] = {};
    for (int e = 0; e < 4; ++e) {
        std::memcpy(saved + 16 * e, &c.savedIds[e], 4);
        saved[16 * e + 4] = c.savedDone[e];
        std::memcpy(block + 16 * e, &c.newIds[e], 4);
        block[16 * e + 4] = c.newDone[e];
        block[16 * e + 8] = uint8_t(e + 1); // carried unchanged
    }
    // Writes the old block straight into the phone's store, so each case compares the reply with a
    // known state.
    std::memcpy(phone->store->m_game_save->baseState, saved, 64);
    ASSERT_TRUE(server->PushMission(me, block, c.notify));
    // Byte 8 of each entry is zero in the saved block and 1 to 4 in the pushed one, so the two
    // differ in every case and the wait cannot end before the reply is stored.
    ASSERT_TRUE(PumpUntil([&] { return std::memcmp(phone->store->m_game_save->baseState, block, 64) == 0; }));
    EXPECT_EQ(phone->screens.Count("battle.doneMissionOK"), c.call && std::strstr(c.call, "done") ? 1 : 0);
    EXPECT_EQ(phone->screens.Count("battle.acceptMissionOK"), c.call && std::strstr(c.call, "accept") ? 1 : 0);
}

// In completion_before_accept entry 0 turns done and entry 1 gains id 7, yet the first change wins
// and only "done" is called. In already_done entry 0 is unchanged, so entry 1 decides and gives
// "accept". no_notify has changes of both kinds but makes no call.
INSTANTIATE_TEST_SUITE_P(
    Missions, MissionUpdateTest,
    ::testing::Values(
        MissionCase{"no_notify", 0, {101, 0, 0, 0}, {0}, {101, 7, 0, 0}, {1, 0, 0, 0}, nullptr},
        MissionCase{"completed", 1, {101, 0, 0, 0}, {0}, {101, 0, 0, 0}, {1, 0, 0, 0}, "done"},
        MissionCase{"nothing_new", 1, {0, 0, 0, 0}, {0}, {0, 0, 0, 0}, {0}, nullptr},
        MissionCase{"accepted_in_first", 1, {0, 0, 0, 0}, {0}, {205, 0, 0, 0}, {0}, "accept"},
        MissionCase{"completion_before_accept", 1, {101, 0, 0, 0}, {0}, {101, 7, 0, 0}, {1, 0, 0, 0}, "done"},
        MissionCase{"already_done", 1, {101, 0, 0, 0}, {1, 0, 0, 0}, {101, 7, 0, 0}, {1, 0, 0, 0}, "accept"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChannelTest, WithoutTheBattleSceneOnlyTheStoreChanges)
{
    phone->screens.hasBattleScene = false;
    server->Db().UpdateRecord(me, [](ZV_DB_PlayerBasePk& r) {
        r.nTiLi = 12;
        return true;
    });
    ASSERT_TRUE(server->PushTili(me));
    ASSERT_TRUE(PumpUntil([&] { return phone->record().nTiLi == 12; }));
    // The first byte is 1, so a mission block taken into the store would show up in baseState[0],
    // which is checked to be 0 at the end.
    uint8_t block[64] = {1};
    ASSERT_TRUE(server->PushMission(me, block, 1));
    ASSERT_TRUE(server->PushNotice(me, 500));
    // Stamina pushed last proves the two before it were handled.
    server->Db().UpdateRecord(me, [](ZV_DB_PlayerBasePk& r) {
        r.nTiLi = 13;
        return true;
    });
    ASSERT_TRUE(server->PushTili(me));
    ASSERT_TRUE(PumpUntil([&] { return phone->record().nTiLi == 13; }));
    EXPECT_EQ(phone->store->m_game_save->baseState[0], 0);
    // The stamina reached the record twice, yet no screen was called for it, for the mission or
    // for the notice.
    EXPECT_TRUE(phone->screens.log.empty());
}

TEST_F(ChannelTest, SaveNewStageMarksTheFlagOnceAndReportsIt)
{
    // The phone acts as local host, and the host call for the finished stage is expected in that
    // role.
    phone->screens.localHost = true;
    phone->client->saveNewStage(zv_newstage_city);
    phone->client->saveNewStage(zv_newstage_city);
    EXPECT_TRUE(phone->record().IsMissionDone(zv_newstage_city));
    EXPECT_EQ(phone->screens.Count("host.SetLocalPlayerMissionDone 1001"), 1);
    ASSERT_TRUE(PumpUntil([&] { return ServerRecord(me).IsMissionDone(zv_newstage_city); }));
    // Both calls to saveNewStage must have had their chance to arrive; a second message would
    // otherwise be missed and the count of 1 would prove nothing.
    ASSERT_TRUE(ServerHasRead(*phone));
    EXPECT_EQ(server->Received(ZV_ACC_NEW_STAGE), 1);
}

// Requests without a reply, each with what the server keeps of it.
struct UploadCase {
    // One upload: the body sent under id, encrypted or plain, and a check of the server's record.
    // kept is a plain function pointer, so the lambdas used for it cannot capture anything.
    const char* name;
    int16_t id;
    bool encrypted;
    std::vector<uint8_t> body;
    bool (*kept)(const ZV_DB_PlayerBasePk& r);
};

void PrintTo(const UploadCase& c, std::ostream* os) { *os << c.name; }

// Packs the values as consecutive four-byte integers, so Ints(2004, 3) gives an 8-byte body.
template <class... T>
std::vector<uint8_t> Ints(T... values)
{
    std::vector<uint8_t> out(sizeof...(T) * 4);
    size_t at = 0;
    for (int32_t v : {int32_t(values)...}) {
        std::memcpy(out.data() + at, &v, 4);
        at += 4;
    }
    return out;
}

// Puts n bytes of one value after the head: 512 bytes after Ints(258) make a body of 516.
std::vector<uint8_t> Filled(size_t n, uint8_t value, const std::vector<uint8_t>& head = {})
{
    std::vector<uint8_t> out = head;
    out.resize(head.size() + n, value);
    return out;
}

class UploadTest : public ChannelTest, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(UploadTest, TheServerKeepsWhatWasUploaded)
{
    const UploadCase& c = GetParam();
    Send(*phone, c.id, c.body.data(), c.body.size(), c.encrypted);
    // Uploads get no answer to wait for, so the server's count of received messages marks the
    // moment to look at its record.
    ASSERT_TRUE(PumpUntil([&] { return server->Received(c.id) == 1; }));
    EXPECT_TRUE(c.kept(ServerRecord(me)));
}

// The bodies are chosen to show where the fields lie and end. The signature sends 129 characters
// and 128 are kept, which leaves room for the terminating zero.
INSTANTIATE_TEST_SUITE_P(
    Uploads, UploadTest,
    ::testing::Values(
        UploadCase{"enter_map", ZV_ACC_ENTER_MAP, false, Ints(2004, 3),
                   [](const ZV_DB_PlayerBasePk& r) { return r.nMapId == 2004 && r.nLevelHard == 3; }},
        UploadCase{"best_tank_set", ZV_ACC_SELECT_TANK, true, Ints(5, 9),
                   [](const ZV_DB_PlayerBasePk& r) { return r.nDearTank == 5 && r.nDearAttachment == 9; }},
        UploadCase{"bag_and_tanks", ZV_ACC_SAVE_BAG_TANKS, true, Filled(16400, 3),
                   [](const ZV_DB_PlayerBasePk& r) {
                       // With each byte 3, a two-byte field reads 0x0303. Looking at high bag and
                       // attachment indexes shows that the later parts of the body were stored
                       // too.
                       return r.bag[99].item.nId == 0x0303 && r.tanks[0].nStep == 0x0303 &&
                              r.attachments[49].nStep == 0x0303;
                   }},
        UploadCase{"money", ZV_ACC_SAVE_MONEY, true, Ints(70, 80),
                   [](const ZV_DB_PlayerBasePk& r) { return r.nCooza == 70 && r.nJunka == 80; }},
        UploadCase{"shops", ZV_ACC_SAVE_SHOPS, true, Filled(512, 1, Ints(258)),
                   [](const ZV_DB_PlayerBasePk& r) {
                       // 258 is 0x0102 and the count keeps its low byte, 2. Byte 511 shows that
                       // the shop data was copied to its end.
                       return r.nShopFlashCount == 2 && reinterpret_cast<const uint8_t*>(r.shops)[511] == 1;
                   }},
        UploadCase{"signature", ZV_ACC_SAVE_SIGNATURE, false, Filled(129, 'z'),
                   [](const ZV_DB_PlayerBasePk& r) { return std::string(r.szSignature) == std::string(128, 'z'); }},
        UploadCase{"achievements", ZV_ACC_SAVE_ACHIEVE, true, Filled(180, 0),
                   [](const ZV_DB_PlayerBasePk& r) { return r.achieve.items[0].nId == 0; }},
        UploadCase{"training_damage", ZV_ACC_TRAINING_DAMAGE, true, Ints(4321),
                   [](const ZV_DB_PlayerBasePk& r) { return r.nXunLianMaxDamage == 4321; }},
        UploadCase{"week_gift_counters", ZV_ACC_SAVE_WEEKGIFT, true, Filled(30, 2),
                   [](const ZV_DB_PlayerBasePk& r) {
                       // The 30 bytes are 15 two-byte counters for entries 1 to 15. Entry 0, the
                       // weekly progress, is not part of the upload and keeps the server's 0.
                       return r.weekGift.data[0] == 0 && r.weekGift.data[1] == 0x0202 &&
                              r.weekGift.data[15] == 0x0202;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
