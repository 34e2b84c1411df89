/*
 * Checks how the host listens, accepts LAN guests and lets links go, over real sockets on
 * 127.0.0.1. Network events take effect when the host is pumped, so tests wait with PumpUntil,
 * while the join timeout runs on the driven clock and passes without real waiting. A closed link
 * leaves the list, takes its tank off the field and is parked in a pool for the next guest. The
 * local player's link is not in that list, so a count of 0 still leaves the host playing.
 */
#include "sim/host/ghost_test_util.h"

namespace {

using namespace zvghosttest;

class GhostServerTest : public GhostTest {};

TEST_F(GhostServerTest, ListenTwiceOnTheSamePortAndAcceptAtOnce)
{
    Listen();
    const int port = m_Server->GetListenPort();
    auto first = Connect();
    // The old listener is closed first; the address is reusable although an
    // accepted connection still uses the port.
    ASSERT_TRUE(m_Server->InitListien(port));
    EXPECT_EQ(m_Server->GetListenPort(), port);
    auto second = Connect();
    // Both guests count: listening anew keeps the connection accepted before.
    ASSERT_EQ(m_Server->GetLinks().count(), 2);

    for (GhostLink* link : m_Server->GetLinks()) {
        EXPECT_TRUE(link->isConnect()) << "LAN links count as connected without a hello";
        EXPECT_FALSE(link->IsLocal());
        EXPECT_EQ(link->GetHeartBeatTime(), 0u) << "no heartbeat on the battle channel";
    }
    Pump();
    first->Collect();
    second->Collect();
    EXPECT_TRUE(first->m_Frames.empty() && second->m_Frames.empty()) << "nothing is sent before a join";
    EXPECT_FALSE(first->ClosedByHost());
}

TEST_F(GhostServerTest, ListenFailsOnAPortInUse)
{
    zvtest::LoopbackListener other;
    ASSERT_NE(other.port(), 0);
    auto second = std::make_unique<GhostServer>();
    second->SetListenAddress("127.0.0.1");
    // SO_REUSEADDR does not allow two listeners on one port.
    EXPECT_FALSE(second->InitListien(other.port()));
    EXPECT_FALSE(second->IsListening());
    // Port numbers end at 65535, so this one fails whatever ports are in use.
    EXPECT_FALSE(second->InitListien(70000));
}

TEST_F(GhostServerTest, LinkCapAndJoinTimeOut)
{
    Listen();
    m_Server->SetMaxLanLinks(2);
    auto a = Connect();
    auto b = Connect();
    // Made directly: Connect waits for the link count to grow, which the cap prevents.
    Guest c(m_nPort);
    ASSERT_TRUE(c.ok());
    EXPECT_TRUE(PumpUntil([&] { return c.ClosedByHost(); })) << "beyond the cap the connection is closed";
    EXPECT_EQ(m_Server->GetLinks().count(), 2);

    // One millisecond short of the limit both links stay; the next one reaches it, so the limit
    // itself counts as expired.
    ZVClock::Advance(GhostServer::kJoinTimeoutMs - 1);
    Pump();
    EXPECT_EQ(m_Server->GetLinks().count(), 2);
    EXPECT_FALSE(a->ClosedByHost());

    ZVClock::Advance(1);
    Pump();
    EXPECT_EQ(m_Server->GetLinks().count(), 0) << "guests that did not join in 30 s are closed and recycled";
    EXPECT_EQ(m_Server->GetLinks().pool_count(), 2);
    EXPECT_TRUE(PumpUntil([&] { return a->ClosedByHost() && b->ClosedByHost(); }));

    // The parked links serve the next guests.
    auto d = Connect();
    EXPECT_EQ(m_Server->GetLinks().pool_count(), 1);
}

TEST_F(GhostServerTest, ClosedLinkIsRecycledAtTheNextHeartBeatAndItsTankLeaves)
{
    StartHost();
    Listen();
    auto guest = Join(42, "guest");
    ASSERT_NE(LinkOf(42), nullptr);
    ASSERT_EQ(Field().GetPlayerCount(), 2);

    guest->Close();
    // The close arrives over the socket, so it may take several rounds.
    ASSERT_TRUE(PumpUntil([&] { return m_Server->GetLinks().count() == 0; }));
    EXPECT_EQ(Field().GetPlayerCount(), 1) << "only the host player's tank is left";
    EXPECT_EQ(Field().GetPlayerTanks().front(), Local().GetControlTank());
    EXPECT_EQ(m_Server->GetLinks().pool_count(), 1);

    // A link closed by the host (a refused join) goes the same way, tankless.
    auto refused = Connect();
    // A join with guid 0 is refused and gets no tank, so the player count stays at 1.
    ASSERT_TRUE(refused->Send(1, JoinBody(0, "nobody", 0, nullptr)));
    EXPECT_TRUE(PumpUntil([&] { return m_Server->GetLinks().count() == 0; }));
    EXPECT_TRUE(refused->ClosedByHost());
    EXPECT_EQ(Field().GetPlayerCount(), 1);
}

TEST_F(GhostServerTest, JoinedGuestOutlivesTheJoinTime)
{
    StartHost();
    Listen();
    auto guest = Join(42, "guest");
    // Three timeouts pass at once: a join ends the limit rather than starting it anew.
    ZVClock::Advance(GhostServer::kJoinTimeoutMs * 3);
    Pump();
    EXPECT_NE(LinkOf(42), nullptr);
    EXPECT_FALSE(guest->ClosedByHost());
}

TEST_F(GhostServerTest, StartRefusesAMapThatCannotBeMade)
{
    EXPECT_FALSE(m_Server->StartBattleFeild(zvbattletest::kMapNoRow, bt_map_levelhard_normal));
    EXPECT_EQ(Field().FindMap(zvbattletest::kMapNoRow), nullptr);
    // Map 1000 on a harder difficulty is map 1002, which has no row here.
    EXPECT_FALSE(m_Server->StartBattleFeild(kMap, bt_map_levelhard_nightmare));
    EXPECT_EQ(Field().FindMap(kMap), nullptr);
    // The same id now succeeds, so the refused start left nothing behind that blocks it.
    EXPECT_TRUE(m_Server->StartBattleFeild(kMap, bt_map_levelhard_normal));
    EXPECT_NE(Field().FindMap(kMap), nullptr);
}

} // namespace
