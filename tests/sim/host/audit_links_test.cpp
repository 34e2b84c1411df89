// The battle host's LAN links against what a guest can send and what the
// host sends back: batches and snapshots that must arrive whole on a real
// socket, and guest messages that must be refused without harm.

#include "sim/host/ghost_test_util.h"

#include "foundation/Socket.h"
#include "player/ZVStorageTankPk.h"
#include "sim/host/ZVPlayerTankBasePk.h"
#include "sim/host/ZVTankBasePk.h"
#include "sim/host/zv_host_msg.h"
#include "sim/world/ZVMapRecords.h"

#include <set>

namespace {

using namespace zvghosttest;

class AuditLinksTest : public GhostTest {
protected:
    // The host's battle with one joined guest whose inbox is empty.
    std::unique_ptr<Guest> StartWithGuest(uint64_t guid = 42)
    {
        ZVUserTankShp* host = StartHost();
        EXPECT_NE(host, nullptr);
        Listen();
        auto guest = Join(guid, "guest");
        Settle(*guest);
        return guest;
    }
    // Lets what is under way arrive, then forgets it.
    void Settle(Guest& guest)
    {
        Field().ProcessActionMsgs();
        for (int i = 0; i < 5; ++i)
            Pump();
        guest.Collect();
        guest.m_Frames.clear();
        m_Sink.m_Msgs.clear();
    }
    // Action 21 of a one-row map of `cells` cells: 13 + 2 x cells bytes.
    void AppendReset(int cells)
    {
        std::vector<uint8_t> record(size_t(12 + 2 * cells), 0);
        const int32_t head[3] = {kMap, cells, 1};
        std::memcpy(record.data(), head, sizeof(head));
        ASSERT_TRUE(Field().AppendAction(battle_resetting_map, record.data(), int(record.size())));
    }
    void AppendKill(int32_t id) { ASSERT_TRUE(Field().AppendAction(battle_kill_tank, &id, 4)); }

    // The ids of the kill records of the batches, in order.
    static std::vector<int> KillIds(const std::vector<std::vector<uint8_t>>& bodies)
    {
        std::vector<int> ids;
        for (const auto& body : bodies) {
            zvbattletest::DecodedBatch batch = zvbattletest::Decode(body.data(), body.size());
            EXPECT_TRUE(batch.ok);
            for (const ZVActionEntry& e : batch.entries)
                if (e.code == battle_kill_tank)
                    ids.push_back(e.Int(0));
        }
        return ids;
    }
    // The battle ids of the AI tanks and storage entries that message 2
    // carries; false when the body does not hold what its counts say.
    static bool ReadSnapshotIds(const std::string& body, std::vector<int>& ai, std::vector<int>& storage)
    {
        size_t at = 0;
        auto take = [&](size_t n) {
            const bool ok = at + n <= body.size();
            at = ok ? at + n : body.size() + 1;
            return ok;
        };
        auto readInt = [&]() {
            int32_t v = 0;
            if (at + 4 <= body.size())
                std::memcpy(&v, body.data() + at, 4);
            take(4);
            return v;
        };
        auto flag = [&]() { return at < body.size() ? body[at] : 0; };
        take(16);
        const int w = readInt();
        const int h = readInt();
        take(size_t(2 * w * h) + 8);
        for (int n = readInt(); n > 0; --n) {
            take(sizeof(ZVBuildingPk));
            const bool moving = flag() == 1;
            take(1 + (moving ? 8 : 0));
        }
        take(size_t(readInt()) * sizeof(ZVPlayerTankBasePk));
        for (int n = readInt(); n > 0 && at < body.size(); --n) {
            int32_t id = 0;
            if (at + sizeof(ZVTankBasePk) <= body.size())
                std::memcpy(&id, body.data() + at + offsetof(ZVTankBasePk, nBattleId), 4);
            ai.push_back(id);
            take(sizeof(ZVTankBasePk));
            const bool moving = flag() == 1;
            take(1 + (moving ? 8 : 0));
        }
        take(size_t(readInt()) * 9);
        for (int n = readInt(); n > 0 && at < body.size(); --n) {
            int32_t id = 0;
            if (at + sizeof(ZVStorageTankPk) <= body.size())
                std::memcpy(&id, body.data() + at + offsetof(ZVStorageTankPk, nBattleId), 4);
            storage.push_back(id);
            take(sizeof(ZVStorageTankPk));
        }
        take(2 + 4);
        const int ranges = readInt();
        return take(size_t(ranges) * 28) && at == body.size();
    }
    static std::vector<std::vector<uint8_t>> Bodies(const std::vector<const zvtest::PeerFrame*>& frames)
    {
        std::vector<std::vector<uint8_t>> out;
        for (const zvtest::PeerFrame* f : frames)
            out.emplace_back(f->body.begin(), f->body.end());
        return out;
    }
};

// A batch filled up to its limit must still fit a LAN link's send buffer with
// its frame: otherwise the host drops the guest at the first busy tick.
TEST_F(AuditLinksTest, AFullBatchReachesALanGuestWhole)
{
    auto guest = StartWithGuest();
    for (int i = 0; i < 7; ++i)
        AppendReset(4096);
    std::vector<int> sent;
    for (int32_t id = 1;; ++id) {
        const uint32_t before = Field().GetActionPacket().get_msg_len();
        AppendKill(id);
        sent.push_back(id);
        if (Field().GetActionPacket().get_msg_len() < before)
            break; // this record started a fresh batch: the full one went out
    }
    Field().ProcessActionMsgs();

    ASSERT_TRUE(PumpUntil([&] { return KillIds(Bodies(guest->OfType(8))).size() >= sent.size() || guest->ClosedByHost(); }));
    EXPECT_FALSE(guest->ClosedByHost());
    EXPECT_NE(LinkOf(42), nullptr);
    const std::vector<const zvtest::PeerFrame*> batches = guest->OfType(8);
    ASSERT_GE(batches.size(), 2u);
    EXPECT_GT(batches[0]->body.size(), size_t(SEND_BUFFER_SIZE - ZV_FRAME_HEADER_LEN - 5)) << "the batch was full";
    for (const zvtest::PeerFrame* f : batches)
        EXPECT_LE(f->body.size() + ZV_FRAME_HEADER_LEN, size_t(SEND_BUFFER_SIZE));
    EXPECT_EQ(KillIds(Bodies(batches)), sent);

    // The local player got the same batches.
    std::vector<std::vector<uint8_t>> local;
    for (const RecordingSink::Msg* m : m_Sink.OfType(8))
        local.push_back(m->body);
    EXPECT_EQ(KillIds(local), sent);
}

// A world larger than one message reaches a guest on its real link: the
// snapshot, the batch of what did not fit and the storage entries one by one,
// more than the link's send buffer holds at once, nothing lost and the guest
// kept.
TEST_F(AuditLinksTest, ALargeSnapshotReachesALanGuestWhole)
{
    auto guest = StartWithGuest();
    ZVUserTankShp* host = Local().GetControlTank();
    ZVBattleMap* map = host->m_pBattleMap;
    std::set<int> aiIds;
    for (int y = 0; y < kMapH; ++y) {
        for (int x = 0; x < kMapW; ++x) {
            if (map->GetCollisionTiled(ctt_tank, x, y))
                continue;
            ZVTankGameBase state = zvbattletest::TankState(kPlainTank, x, y);
            ZVAITankShp* ai = map->CreateTank(state, "ai", "", 2, ZVAITankShp::AI_Mode_Inert,
                                              ZVAITankShp::AIDirect_Mode_None, nullptr, tank_spwan_none);
            if (ai)
                aiIds.insert(ai->GetBattleId());
        }
    }
    ASSERT_GT(aiIds.size(), 60u);
    ZVUserTankShp* tank = LinkOf(42)->GetControlTank();
    std::set<int> storageIds;
    for (int i = 0; i < 400; ++i) {
        ZVTankGameBase* entry = tank->m_StorageList.create_obj();
        *entry = zvbattletest::TankState(kPlainTank, 0, 0);
        entry->nBattleId = Field().CreateClientObjIdx();
        storageIds.insert(entry->nBattleId);
    }
    Settle(*guest);

    tank->SendAllBattleFieldInfoToClient();
    auto storageSeen = [&] {
        size_t n = guest->OfType(zvhostmsg::kStoreTank).size();
        for (const zvtest::PeerFrame* f : guest->OfType(2)) {
            std::vector<int> ai, storage;
            ReadSnapshotIds(f->body, ai, storage);
            n += storage.size();
        }
        return n;
    };
    ASSERT_TRUE(PumpUntil([&] { return storageSeen() >= storageIds.size() || guest->ClosedByHost(); }));
    EXPECT_FALSE(guest->ClosedByHost());
    EXPECT_NE(LinkOf(42), nullptr);

    size_t bytes = 0;
    for (const zvtest::PeerFrame& f : guest->m_Frames) {
        EXPECT_LE(f.body.size() + ZV_FRAME_HEADER_LEN, size_t(SEND_BUFFER_SIZE / 2)) << "message " << f.type;
        bytes += f.body.size() + ZV_FRAME_HEADER_LEN;
    }
    EXPECT_GT(bytes, size_t(SEND_BUFFER_SIZE)) << "more than one send buffer went out";
    ASSERT_EQ(guest->OfType(2).size(), 1u);
    std::vector<int> ai, storage;
    ASSERT_TRUE(ReadSnapshotIds(guest->OfType(2)[0]->body, ai, storage));
    std::set<int> seenAI(ai.begin(), ai.end());
    std::set<int> seenStorage(storage.begin(), storage.end());
    for (const zvtest::PeerFrame* f : guest->OfType(8)) {
        zvbattletest::DecodedBatch batch = zvbattletest::Decode(reinterpret_cast<const uint8_t*>(f->body.data()), f->body.size());
        ASSERT_TRUE(batch.ok);
        for (const ZVActionEntry& e : batch.entries)
            if (e.code == battle_tank_create && e.Get<int8_t>(0) == kActionCreateTank) {
                EXPECT_TRUE(seenAI.insert(e.Int(1 + offsetof(ZVTankBasePk, nBattleId))).second);
            }
    }
    for (const zvtest::PeerFrame* f : guest->OfType(zvhostmsg::kStoreTank)) {
        ASSERT_EQ(f->body.size(), sizeof(ZVStorageTankPk));
        int32_t id = 0;
        std::memcpy(&id, f->body.data() + offsetof(ZVStorageTankPk, nBattleId), 4);
        EXPECT_TRUE(seenStorage.insert(id).second);
    }
    EXPECT_EQ(seenAI, aiIds);
    EXPECT_EQ(seenStorage, storageIds);
}

// The battle channel has no hello and no keep-alive: a guest's control
// messages are ordinary requests without a handler, like every id outside
// 1..64. None is answered, none changes the link, and the guest still joins.
TEST_F(AuditLinksTest, ControlMessagesAndUnknownIdsFromAGuestDoNothing)
{
    StartHost();
    Listen();
    auto guest = Connect();
    GhostLink* link = *m_Server->GetLinks().begin();
    ASSERT_STREQ(link->GetConnectKey(), ZV_LAN_LINK_KEY);
    const struct {
        int16_t type;
        std::string body;
    } messages[] = {
        {ZV_MSG_SOCKET_HELLO, std::string("otherkey\0", 9)},
        {ZV_MSG_SOCKET_PING, {}},
        {ZV_MSG_SOCKET_HEARTBEAT, {}},
        {ZV_MSG_SOCKET_HEARTBEAT_ANSWER, {}},
        {0, MoveBody(2, 2)},
        {65, MoveBody(2, 2)},
        {-1, MoveBody(2, 2)},
        {2, std::string(64, '\1')},
        {8, std::string(64, '\1')},
    };
    for (const auto& m : messages)
        ASSERT_TRUE(guest->Send(m.type, m.body));
    // Bytes that are no frame are skipped up to the next magic.
    ASSERT_TRUE(guest->SendRaw(std::string("\x01\x02\x55\x00garbage", 11)));
    ASSERT_TRUE(guest->Send(1, JoinBody(42, "guest", 0, nullptr)));
    ASSERT_TRUE(PumpUntil([&] { return !guest->OfType(2).empty(); }));

    EXPECT_EQ(guest->m_Frames.front().type, 2) << "nothing answered before the join";
    EXPECT_STREQ(link->GetConnectKey(), ZV_LAN_LINK_KEY);
    EXPECT_EQ(link->GetHeartBeatTime(), 0u);
    EXPECT_FALSE(link->IsWaitHeartBeat());
    EXPECT_EQ(link->GetClientGuid(), 42u);
    EXPECT_EQ(Field().GetPlayerCount(), 2);

    // Long past the socket's keep-alive time nothing is sent on the link
    // besides the battle, and the guest stays.
    for (int round = 0; round < 3; ++round) {
        ZVClock::Advance(ZV_HEARTBEAT_TIMEOUT_MS + 1);
        Pump();
        Pump();
    }
    for (int16_t type : {ZV_MSG_SOCKET_HELLO, ZV_MSG_SOCKET_PONG, ZV_MSG_SOCKET_HEARTBEAT})
        EXPECT_TRUE(guest->OfType(type).empty()) << type;
    EXPECT_FALSE(guest->ClosedByHost());
    EXPECT_NE(LinkOf(42), nullptr);
}

// A frame that declares a body longer than any packet closes that guest's
// link only; the battle and the other guest go on.
TEST_F(AuditLinksTest, AnOversizedFrameClosesOnlyThatGuest)
{
    auto good = StartWithGuest(42);
    auto bad = Join(43, "bad");
    Settle(*good);
    ASSERT_EQ(Field().GetPlayerCount(), 3);
    ASSERT_TRUE(bad->SendRaw(zvtest::MakeFrameHeader(4, ZV_FRAME_MAX_BODY + 1) + std::string(64, '\0')));
    ASSERT_TRUE(PumpUntil([&] { return bad->ClosedByHost(); }));
    EXPECT_TRUE(PumpUntil([&] { return LinkOf(43) == nullptr; }));
    EXPECT_EQ(Field().GetPlayerCount(), 2);
    EXPECT_NE(LinkOf(42), nullptr);
    EXPECT_FALSE(good->ClosedByHost());
    ASSERT_TRUE(good->Send(18, {}));
    EXPECT_TRUE(PumpUntil([&] { return !good->OfType(19).empty(); }));
}

} // namespace
