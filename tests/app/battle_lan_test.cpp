// A LAN battle end to end on 127.0.0.1: the host phone's battle host with
// its real listener and its own battle client behind the local link, and a
// guest phone whose battle client joins over TCP as the data store starts a
// LAN battle.
#include "battle_fixture.h"
#include "sim/host/ghost_test_util.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace apptest;
using zvghosttest::MoveBody;

struct Record {
    int code;
    std::vector<uint8_t> bytes;
    bool operator==(const Record&) const = default;
};

// Every record of the battle's batches, in order, as the view decodes them.
std::vector<Record> DecodeBatches(const FakeScreens& screens)
{
    std::vector<Record> out;
    for (const SceneMessage* m : screens.Messages("battle.battle_action")) {
        std::vector<ZVActionEntry> entries;
        EXPECT_TRUE(ZVDecodeActionBatch(m->body.data(), m->body.size(), entries));
        for (const ZVActionEntry& e : entries)
            out.push_back({e.code, std::vector<uint8_t>(e.data, e.data + e.size)});
    }
    return out;
}

class LanBattleTest : public zvghosttest::GhostTest {
protected:
    static constexpr uint64_t kGuestGuid = 4242;

    void SetUp() override
    {
        GhostTest::SetUp();
        // The host phone: its battle client is the local link's sink.
        hostScreens.running = ZVRunningSceneLink::Kind::battle;
        hostScreens.hasBattleScene = true;
        hostScreens.localHost = true;
        hostClient->SetDataBase(m_Store.get());
        hostClient->SetAccountClient(hostAccount.get());
        hostClient->SetLinks(hostScreens.Links());
        m_Server->SetLocalClientSink(hostClient.get());

        // The guest phone joins as the data store starts a LAN battle.
        guestScreens.running = ZVRunningSceneLink::Kind::battle;
        guestScreens.hasBattleScene = true;
        guestScreens.localHost = true;
        guestClient->SetDataBase(guestStore.get());
        guestClient->SetAccountClient(guestAccount.get());
        guestClient->SetLinks(guestScreens.Links());
        ZVPlayerLinks links;
        links.scene = &guestScreens;
        links.battleClient = guestClient.get();
        guestStore->SetLinks(links);
        guestStore->m_player->nGuid = kGuestGuid;
        std::strcpy(guestStore->m_player->szNickName, "guest");
        std::strcpy(guestStore->m_battle_host_ip, "127.0.0.1");
        guestStore->m_battle_mode = 2;
    }

    void PumpBoth()
    {
        Pump();
        guestClient->update(0);
    }
    template <class Pred>
    bool PumpBothUntil(Pred pred, int rounds = 500)
    {
        for (int i = 0; i < rounds; ++i) {
            ZVClock::Advance(20);
            PumpBoth();
            if (pred())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The guest reads what the host has written, while the host stands still.
    void DrainGuest()
    {
        for (int quiet = 0; quiet < 20;) {
            const size_t before = guestScreens.messages.size();
            guestClient->update(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            quiet = guestScreens.messages.size() == before ? quiet + 1 : 0;
        }
    }

    // Starts the host's battle and lets the guest join it.
    bool JoinGuest()
    {
        StartHost(2, 2);
        Listen();
        guestStore->m_battle_port = m_nPort;
        if (!guestStore->SelectBattleFeild())
            return false;
        if (guestScreens.localHost || !guestClient->isConnect())
            return false;
        return PumpBothUntil([&] { return !guestScreens.Messages("battle.start_battle_game").empty(); });
    }

    FakeScreens hostScreens;
    std::unique_ptr<ClientProcessor> hostAccount = std::make_unique<ClientProcessor>();
    std::unique_ptr<GameProcessor> hostClient = std::make_unique<GameProcessor>();
    FakeScreens guestScreens;
    std::unique_ptr<PlayerDataBase> guestStore = std::make_unique<PlayerDataBase>();
    std::unique_ptr<ClientProcessor> guestAccount = std::make_unique<ClientProcessor>();
    std::unique_ptr<GameProcessor> guestClient = std::make_unique<GameProcessor>();
};

TEST_F(LanBattleTest, GuestJoinsReceivesTheWorldAndPlaysTheSameBattleAsTheHost)
{
    ASSERT_TRUE(JoinGuest());
    GhostLink* link = LinkOf(kGuestGuid);
    ASSERT_NE(link, nullptr) << "the host linked the guest by its player id";
    ZVUserTankShp* tank = link->GetControlTank();
    ASSERT_NE(tank, nullptr);
    EXPECT_STREQ(tank->m_szName, "guest");
    const auto snapshots = guestScreens.Messages("battle.start_battle_game");
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0]->type, 2);
    EXPECT_GT(snapshots[0]->body.size(), 0u);

    // The guest's tank is placed on the map (spawning is the map set-up's).
    ZVTankGameBase state = zvbattletest::TankState(zvghosttest::kTank, 6, 5);
    state.nBattleId = Field().CreateClientObjIdx();
    tank->InitTank(tank->m_pBattleMap, state, 1, false, false, tank_spwan_none);
    DrainGuest();
    hostScreens.messages.clear();
    guestScreens.messages.clear();

    // The guest moves and fires through its battle client's socket.
    const int32_t battleId = tank->m_GameBase.nBattleId;
    ZuvaPacket move;
    move.set_msg_type(4);
    const std::string moveBody = MoveBody(7, 5);
    move.set(moveBody.data(), int(moveBody.size()));
    guestClient->send_msg(&move);
    ASSERT_TRUE(PumpBothUntil([&] { return tank->m_GameBase.x == 7; }));
    ZuvaPacket fire;
    fire.set_msg_type(7);
    fire.set_int8(0);
    fire.set_int(0);
    guestClient->send_msg(&fire);
    ASSERT_TRUE(PumpBothUntil([&] {
        for (const Record& r : DecodeBatches(guestScreens))
            if (r.code == battle_tank_onfire)
                return true;
        return false;
    }));
    for (int i = 0; i < 10; ++i)
        PumpBoth();
    DrainGuest();

    const std::vector<Record> seenByHost = DecodeBatches(hostScreens);
    const std::vector<Record> seenByGuest = DecodeBatches(guestScreens);
    ASSERT_FALSE(seenByGuest.empty());
    EXPECT_TRUE(seenByHost == seenByGuest) << seenByHost.size() << " records on the host, " << seenByGuest.size()
                                           << " on the guest";
    bool moved = false;
    for (const Record& r : seenByGuest) {
        int32_t id = 0;
        std::memcpy(&id, r.bytes.data(), 4);
        moved = moved || (r.code == battle_tank_move && id == battleId);
    }
    EXPECT_TRUE(moved) << "the guest's move is in the batches";
    EXPECT_FALSE(guestScreens.dialogs.size()) << "the link stays up";
}

TEST_F(LanBattleTest, AGuestRelaysNothingItsHostSendsAboutTheAccount)
{
    ASSERT_TRUE(JoinGuest());
    // Even with the view's flag wrong, what comes over the socket is a LAN
    // host's: its battle save never becomes this player's request 3.
    guestScreens.localHost = true;
    GhostLink* link = LinkOf(kGuestGuid);
    ASSERT_NE(link, nullptr);
    ZV_DB_GameSaveTemp save{};
    save.nMapId = 1000;
    ZuvaPacket pk;
    pk.set_msg_type(30);
    pk.set(&save, int(sizeof save));
    link->SendMsgToClient(&pk);
    ASSERT_TRUE(PumpBothUntil([&] { return guestStore->m_game_save->nMapId == 1000; }));
    EXPECT_FALSE(guestAccount->HasSavedRequest(3));
    EXPECT_FALSE(guestStore->m_player->IsMissionDone(1004));

    // The same message through the host's local link is this phone's own.
    m_Server->GetLocalLink().SendMsgToClient(&pk);
    EXPECT_TRUE(hostAccount->HasSavedRequest(3));
}

TEST_F(LanBattleTest, JoinFailuresAndTheHostGoingAway)
{
    // Nothing listens: the join fails, closed and silent.
    guestStore->m_battle_port = 1; // a privileged port nothing here listens on
    EXPECT_FALSE(guestClient->ConnectToServer());
    EXPECT_LT(guestClient->GetSocket(), 0);
    EXPECT_TRUE(guestScreens.dialogs.empty());

    ASSERT_TRUE(JoinGuest());
    EXPECT_EQ(guestClient->GetConnectKey(), std::string(ZV_LAN_LINK_KEY)) << "connected without a hello";
    EXPECT_EQ(guestClient->GetHeartBeatTime(), 0u) << "no heartbeat on the battle channel";
    m_Server.reset();
    for (int i = 0; i < 500 && guestClient->GetSocket() >= 0; ++i) {
        guestClient->update(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_LT(guestClient->GetSocket(), 0);
    ASSERT_EQ(guestScreens.dialogs.size(), 1u);
    EXPECT_EQ(guestScreens.dialogs[0].text, "Disconnect server!");
    guestScreens.log.clear();
    guestScreens.Press(1);
    EXPECT_EQ(guestScreens.log, std::vector<std::string>{"battle.exitGameScene"});
}

} // namespace

namespace {

// The LAN scanner asks the host link whether this phone can take a guest.
TEST_F(LanBattleTest, TheHostLinkTellsWhenABattleRuns)
{
    ZVGhostServerLink link(m_Server.get());
    EXPECT_FALSE(link.IsBattleRunning()) << "no battle yet";
    EXPECT_FALSE(link.CanTakeLanGuest());
    StartHost(2, 2);
    EXPECT_TRUE(link.IsBattleRunning());
    EXPECT_TRUE(link.CanTakeLanGuest()) << "the host's player is on the map";
    Field().SetType(BATTLEFEILD_TYPE_NONE);
    EXPECT_FALSE(link.IsBattleRunning()) << "no battle type";
    EXPECT_FALSE(link.CanTakeLanGuest());
    EXPECT_FALSE(ZVGhostServerLink(nullptr).IsBattleRunning());
    EXPECT_FALSE(ZVGhostServerLink(nullptr).CanTakeLanGuest());
}

} // namespace
