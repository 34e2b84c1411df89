/*
 * Checks how the client keeps, loses and regains its link to the account server. Each test starts
 * with a phone logged in on the battle scene and one heartbeat counted, because SetUp waits for
 * both. The link then ends through silence, a drop by the server or a direct OnClose, and the
 * outcome is read from the recorded dialogs, delayed calls and log.
 */
#include "account_fixture.h"

namespace {

using namespace apptest;

class AccountLinkTest : public AccountTest {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        EnterBattle(*phone);
        ASSERT_TRUE(LoginInBattle(*phone));
        // Waiting for the login's own heartbeat fixes the baseline at 1, so it cannot arrive late
        // and pass for a timed one.
        ASSERT_TRUE(PumpUntil([&] { return server->HeartbeatsReceived() == 1; }));
    }

    // Moves the game clock on and gives the link time to act.
    void Advance(uint64_t ms)
    {
        ZVClock::Advance(ms);
        PumpFor(30);
    }

    std::vector<std::string> DialogTexts() const
    {
        std::vector<std::string> texts;
        for (const OpenDialog& d : phone->screens.dialogs)
            texts.push_back(d.text);
        return texts;
    }
};

TEST_F(AccountLinkTest, AHeartbeatGoesEveryFiftySecondsWhileAnswered)
{
    // One second short of the interval; the next 1,000 ms reach 50,000 exactly.
    Advance(49'000);
    EXPECT_EQ(server->HeartbeatsReceived(), 1);
    Advance(1'000);
    ASSERT_TRUE(PumpUntil([&] { return server->HeartbeatsReceived() == 2; }));
    Advance(50'000);
    ASSERT_TRUE(PumpUntil([&] { return server->HeartbeatsReceived() == 3; }));
    EXPECT_TRUE(phone->client->isConnect());
    EXPECT_TRUE(phone->screens.dialogs.empty());
}

TEST_F(AccountLinkTest, AnUnansweredHeartbeatClosesTheLinkWithOneDialog)
{
    // The server still counts heartbeats while it leaves them unanswered, which shows that the
    // second one arrived.
    server->SetAnswerHeartbeats(false);
    Advance(50'000);
    ASSERT_TRUE(PumpUntil([&] { return server->HeartbeatsReceived() == 2; }));
    EXPECT_TRUE(phone->client->isConnect());
    // The heartbeat sent at 50,000 ms has another 50,000 to be answered: the link holds at 49,999
    // and closes one millisecond later.
    Advance(49'999);
    EXPECT_TRUE(phone->client->isConnect());
    Advance(1);
    EXPECT_FALSE(phone->client->isConnect());
    EXPECT_EQ(DialogTexts(), std::vector<std::string>{"heartbeat lost"});
    // Replacing works by this name, so both disconnection texts have to share it.
    EXPECT_EQ(phone->screens.dialogs.back().name, "zvDialogBox337");
    EXPECT_EQ(phone->screens.dialogs.back().kind, 2);

    // A second disconnection replaces the dialog rather than stacking one.
    phone->client->OnClose(en_disconnet_socket_error, true);
    EXPECT_EQ(DialogTexts(), std::vector<std::string>{"link lost"});
}

TEST_F(AccountLinkTest, OnlyASendOverflowClosesSilently)
{
    // A null text marks a reason that must open no dialog.
    struct Case {
        en_disconnet_ret reason;
        const char* text;
    } cases[] = {
        {en_disconnet_send_overflow, nullptr},  {en_disconnet_socket_error, "link lost"},
        {en_disconnet_recv_overflow, "link lost"}, {en_disconnet_bad_sign, "link lost"},
        {en_disconnet_heartbeat_timeout, "heartbeat lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.reason));
        phone->screens.dialogs.clear();
        phone->client->OnClose(c.reason, true);
        if (!c.text) {
            EXPECT_TRUE(phone->screens.dialogs.empty());
            continue;
        }
        EXPECT_EQ(DialogTexts(), std::vector<std::string>{c.text});
    }
    // Without a running scene nothing can be shown.
    phone->screens.dialogs.clear();
    phone->screens.running = ZVRunningSceneLink::Kind::none;
    phone->client->OnClose(en_disconnet_socket_error, true);
    EXPECT_TRUE(phone->screens.dialogs.empty());
}

TEST_F(AccountLinkTest, ADroppedLinkOffersAReconnectThatIsScheduledOnce)
{
    server->DropLinks();
    ASSERT_TRUE(PumpUntil([&] { return !phone->screens.dialogs.empty(); }));
    EXPECT_EQ(DialogTexts(), std::vector<std::string>{"link lost"});

    phone->screens.Press(1);
    // Plays a second tap while the first reconnect is still pending; it must not add another
    // delayed call.
    ClientProcessor::reconnectOk(phone->client.get());
    ASSERT_EQ(phone->screens.scheduled.size(), 1u);
    EXPECT_EQ(phone->screens.scheduled[0].tag, 103);
    EXPECT_FLOAT_EQ(phone->screens.scheduled[0].seconds, 0.1f);

    // Zeroed so that a later non-zero guid can come only from a new login reply.
    phone->record().nGuid = 0;
    phone->screens.RunScheduled();
    ASSERT_TRUE(PumpUntil([&] { return phone->record().nGuid != 0; }));
    EXPECT_EQ(server->Received(ZV_ACC_LOGIN), 2);
    EXPECT_TRUE(phone->client->isConnect());
}

TEST_F(AccountLinkTest, ReloginLeavesTheBattleLogsOutAndClicks)
{
    PlayerDataBase::m_settingdata.fEffectVolume = 0.5f;
    server->DropLinks();
    ASSERT_TRUE(PumpUntil([&] { return !phone->screens.dialogs.empty(); }));
    phone->screens.log.clear();
    phone->screens.Press(2);
    // Comparing the whole log checks the order too, and fails on any extra call.
    EXPECT_EQ(phone->screens.log, (CallLog{"battle.exitGameScene", "sdk.Logout",
                                           "sound.playAudio audio/effect/move_click.mp3 0.500000"}));

    // With effects switched off the click plays at volume 0.
    PlayerDataBase::m_settingdata.bEffectOn = 0;
    phone->screens.hasBattleScene = false;
    phone->client->OnClose(en_disconnet_socket_error, true);
    phone->screens.log.clear();
    phone->screens.Press(2);
    EXPECT_EQ(phone->screens.log, (CallLog{"sdk.Logout", "sound.playAudio audio/effect/move_click.mp3 0.000000"}));
}

} // namespace
