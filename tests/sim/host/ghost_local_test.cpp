/*
 * Drives the host through the local player's link: requests enter by SendMsgByLocalHost, and
 * answers are read from the sink or straight from the battlefield's action packet. The echo of a
 * move reaches the sink at the next heartbeat, not during the request. Tests that count entries or
 * messages first flush with ProcessActionMsgs, so that what was queued while placing the tank does
 * not mix in.
 */
#include "sim/host/ghost_test_util.h"

#include "player/PlayerDataBase.h"

namespace {

using namespace zvghosttest;

class GhostLocalTest : public GhostTest {};

// The local sink checks, while the batch is being handed over, that it is the
// battlefield's own packet and holds the echo.
class BatchCheckSink : public RecordingSink {
public:
    // Compares addresses to show that the field hands over its own packet and not a copy. The base
    // call copies the bytes first, since the field empties the packet after delivery.
    void OnRecvPkMsgProcess(ZuvaPacket* pk) override
    {
        RecordingSink::OnRecvPkMsgProcess(pk);
        if (pk->get_msg_type() == 8)
            m_bBatchWasFieldPacket = m_pField && pk == &m_pField->GetActionPacket();
    }
    ZVBattleFeildShp* m_pField = nullptr;
    bool m_bBatchWasFieldPacket = false;
};

TEST_F(GhostLocalTest, MoveEchoArrivesInThatTicksBatchAtTheSink)
{
    BatchCheckSink sink;
    sink.m_pField = &Field();
    m_Server->SetLocalClientSink(&sink);
    ZVUserTankShp* tank = StartHost(1, 1);
    ASSERT_NE(tank, nullptr);
    Field().ProcessActionMsgs();
    // StartHost empties the fixture's sink, not this one.
    sink.m_Msgs.clear();

    // The goal is three cells to the right of (1, 1); one step is made now, so x goes from 1 to 2.
    Request(4, MoveBody(4, 1, MovePk::MoveEvent_Aim, 9));
    EXPECT_EQ(tank->m_GameBase.x, 2) << "the first step is made at once";
    EXPECT_TRUE(sink.OfType(8).empty()) << "the echo waits for the tick";

    m_Server->HeartBeat(10);
    auto batches = sink.OfType(8);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_TRUE(sink.m_bBatchWasFieldPacket);
    EXPECT_EQ(Field().GetActionPacket().get_msg_len(), 0u) << "emptied once every player has it";
    zvbattletest::DecodedBatch batch = zvbattletest::Decode(batches[0]->body.data(), batches[0]->body.size());
    ASSERT_TRUE(batch.ok);
    int echoes = 0;
    for (const ZVActionEntry& e : batch.entries) {
        if (e.code != battle_tank_move)
            continue;
        ++echoes;
        EXPECT_EQ(e.Int(0), tank->GetBattleId());
        EXPECT_EQ(e.Int(4), 4);
        EXPECT_EQ(e.Int(8), 1);
        EXPECT_EQ(e.Int(12), MovePk::MoveEvent_Aim);
        EXPECT_EQ(e.Int(16), 9);
    }
    EXPECT_EQ(echoes, 1);
    // The local sink dies with this test, before TearDown destroys the server.
    m_Server->SetLocalClientSink(&m_Sink);
}

TEST_F(GhostLocalTest, LocalJoinOnlyAsksForTheSnapshot)
{
    Request(1, JoinBody(kHostGuid, "me", 0, nullptr));
    EXPECT_TRUE(m_Sink.m_Msgs.empty()) << "before the battle started";

    StartHost();
    // The enemy flag is 1 this time, yet the team and the player count must stay as they were.
    Request(1, JoinBody(kHostGuid, "me", 1, nullptr));
    EXPECT_EQ(m_Sink.OfType(2).size(), 1u);
    EXPECT_EQ(Local().GetTeam(), 1) << "the local link is not joined again";
    EXPECT_EQ(Field().GetPlayerCount(), 1);
}

TEST_F(GhostLocalTest, UpdateGameBaseRefreshesTheLocalLinkFromTheStore)
{
    ZVUserTankShp* tank = StartHost();
    ASSERT_NE(tank, nullptr);
    auto store = std::make_unique<PlayerDataBase>();
    store->m_tank_attr[0].attr[8] = 4;
    store->m_attachment_attr[2].attr[29] = 12;
    store->m_player->tanks[3].nStep = 12;
    store->m_player->attachments[4].nStep = 6;
    store->m_player->nTiLi = -3;
    store->m_player->nLevel = 21;
    Field().ProcessActionMsgs();
    const int hp = tank->m_GameBase.nHp;

    // The global store is swapped just for the update and put back before the checks, so it does
    // not stay pointed at a local object.
    PlayerDataBase* saved = PlayerDataBase::m_pPlayerDataBase;
    PlayerDataBase::m_pPlayerDataBase = store.get();
    m_Server->UpdateGameBase();
    PlayerDataBase::m_pPlayerDataBase = saved;

    EXPECT_EQ(Local().GetTankAttr()[0].attr[8], 4);
    EXPECT_EQ(Local().GetAttachmentAttr()[2].attr[29], 12);
    EXPECT_EQ(Local().GetTankStep()[3], 12);
    EXPECT_EQ(Local().GetAttachmentStep()[4], 6);
    EXPECT_EQ(Local().GetTiLi(), 0);
    EXPECT_EQ(Local().GetLevel(), 21);
    EXPECT_EQ(tank->m_GameBase.nHp, hp) << "hit points are kept";
    // No heartbeat has run, so the packet still holds what the update wrote; it was flushed
    // beforehand, which makes one entry the exact count.
    zvbattletest::DecodedBatch batch = zvbattletest::Decode(Field().GetActionPacket());
    ASSERT_TRUE(batch.ok);
    ASSERT_EQ(batch.entries.size(), 1u);
    EXPECT_EQ(batch.entries[0].code, battle_bullet_collision_event);
    EXPECT_EQ(batch.entries[0].Int(4), 2) << "the hit-point record with the new maxima";
}

} // namespace
