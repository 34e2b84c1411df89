/*
 * Plays guests joining a running host over its link and checks both ends: the host's link, tank
 * and player count, and the frames the guest gets back. A guest sends a body of type 1 to join or
 * type 3 to refresh its blocks; an accepted join is answered with a type 2 snapshot, and later
 * type 8 batches report who joined. A test starts the host and listens before it connects guests,
 * except where a missing host tank is the point. Since replies arrive only as the loop is pumped,
 * results are mostly awaited with PumpUntil.
 */
#include "sim/host/ghost_test_util.h"

#include <cstring>

namespace {

using namespace zvghosttest;

class GhostJoinTest : public GhostTest {
protected:
    // The reports 14 of the action batches, by the name they carry.
    static std::vector<std::string> JoinReports(const std::vector<std::vector<uint8_t>>& batches)
    {
        // Names keep the order of the batches and of the entries within them, so the result can be
        // compared with the order of joining.
        std::vector<std::string> names;
        for (const auto& body : batches) {
            zvbattletest::DecodedBatch batch = zvbattletest::Decode(body.data(), body.size());
            // A fatal ASSERT needs a void function, so a batch that fails to decode is only
            // recorded here and the loop goes on.
            EXPECT_TRUE(batch.ok);
            for (const ZVActionEntry& e : batch.entries)
                if (e.code == battle_report_update && e.Int(0) == 14)
                    names.push_back(ReportName(e));
        }
        return names;
    }
    // Decodes the guest's whole stored history on each call, so a poll sees a growing list and the
    // same reports can be read again after the wait.
    std::vector<std::string> GuestJoinReports(Guest& guest)
    {
        std::vector<std::vector<uint8_t>> batches;
        for (const zvtest::PeerFrame* f : guest.OfType(8))
            batches.emplace_back(f->body.begin(), f->body.end());
        return JoinReports(batches);
    }
    // The host player has no connection; its batches are taken from the recording sink and go
    // through the same decoding as a guest's.
    std::vector<std::string> LocalJoinReports()
    {
        std::vector<std::vector<uint8_t>> batches;
        for (const RecordingSink::Msg* m : m_Sink.OfType(8))
            batches.push_back(m->body);
        return JoinReports(batches);
    }
};

TEST_F(GhostJoinTest, GuestJoinsWithAndWithoutData)
{
    StartHost();
    Listen();
    struct Case {
        uint64_t guid;
        const char* name;
        int8_t enemy;
        bool withData;
        int team;
    };
    // Only an enemy value of 1 gives team 2: 0 and the out-of-pattern 5 both end in team 1.
    const Case cases[] = {
        {41, "plain", 0, false, 1},
        {42, "enemy", 1, true, 2},
        {43, "other", 5, true, 1},
    };
    JoinData data;
    data.tankAttr[0].attr[8] = 3;
    data.attachmentAttr[4].attr[29] = 15;
    data.tankStep[2] = 11;
    data.attachmentStep[3] = 4;
    data.tili = -5;
    data.level = 17;
    // Missions are bits, lowest first: bit 0 of byte 0 is mission 0, and bit 7 of byte 255 is 255
    // * 8 + 7 = 2047, the last one. Both ends are checked below.
    data.mission[0] = 0x01;
    data.mission[255] = 0x80;

    // Holds the guests for the whole test, as the player count and the later batches need the
    // earlier ones still connected.
    std::vector<std::unique_ptr<Guest>> guests;
    for (const Case& c : cases) {
        guests.push_back(Join(c.guid, c.name, c.enemy, c.withData ? &data : nullptr));
        Guest& guest = *guests.back();
        ASSERT_FALSE(guest.m_Frames.empty());
        EXPECT_EQ(guest.m_Frames.front().type, 2) << "the world snapshot comes first";

        GhostLink* link = LinkOf(c.guid);
        ASSERT_NE(link, nullptr) << c.name;
        EXPECT_EQ(link->GetTeam(), c.team) << c.name;
        EXPECT_EQ(link->GetRoomId(), 1);
        ZVUserTankShp* tank = link->GetControlTank();
        ASSERT_NE(tank, nullptr);
        EXPECT_STREQ(tank->m_szName, c.name);
        EXPECT_EQ(tank->GetUser(), link);
        EXPECT_EQ(tank->m_pBattleMap, Local().GetControlTank()->m_pBattleMap);
        if (c.withData) {
            EXPECT_EQ(link->GetTankAttr()[0].attr[8], 3);
            EXPECT_EQ(link->GetAttachmentAttr()[4].attr[29], 15);
            EXPECT_EQ(link->GetTankStep()[2], 11);
            EXPECT_EQ(link->GetAttachmentStep()[3], 4);
            EXPECT_EQ(link->GetTiLi(), 0) << "negative stamina is stored as 0";
            EXPECT_EQ(link->GetLevel(), 17);
            EXPECT_TRUE(link->IsMissionDone(0));
            EXPECT_TRUE(link->IsMissionDone(2047));
        } else {
            EXPECT_EQ(link->GetLevel(), 0);
            EXPECT_EQ(link->GetTankStep()[2], 0);
        }
    }
    // The host player and three guests.
    EXPECT_EQ(Field().GetPlayerCount(), 4);

    // Batches follow; everybody sees who joined.
    ASSERT_TRUE(PumpUntil([&] { return GuestJoinReports(*guests[0]).size() >= 3; }));
    const std::vector<std::string> all = {"plain", "enemy", "other"};
    EXPECT_EQ(GuestJoinReports(*guests[0]), all);
    EXPECT_EQ(LocalJoinReports(), all);
    ASSERT_TRUE(PumpUntil([&] { return GuestJoinReports(*guests[2]).size() >= 1; }));
    // The third guest gets its own join but not the two before it: reports are not replayed to
    // latecomers.
    EXPECT_EQ(GuestJoinReports(*guests[2]), std::vector<std::string>{"other"});
}

TEST_F(GhostJoinTest, SecondGuestWithTheSameGuidIsDisconnected)
{
    StartHost();
    Listen();
    auto first = Join(42, "first");
    auto second = Connect();
    ASSERT_TRUE(second->Send(1, JoinBody(42, "second", 0, nullptr)));
    EXPECT_TRUE(PumpUntil([&] { return second->ClosedByHost(); }));
    // The refusal comes without a snapshot, so the second guest never sees the world.
    EXPECT_TRUE(second->OfType(2).empty());

    GhostLink* link = LinkOf(42);
    ASSERT_NE(link, nullptr);
    ASSERT_NE(link->GetControlTank(), nullptr);
    EXPECT_STREQ(link->GetControlTank()->m_szName, "first");
    EXPECT_EQ(m_Server->GetLinks().count(), 1);
    EXPECT_EQ(Field().GetPlayerCount(), 2);

    // The first guest keeps playing: a second join only re-sends the snapshot.
    const size_t snapshots = first->OfType(2).size();
    // The new name in this body is ignored; the tank is still called "first" at the end.
    ASSERT_TRUE(first->Send(1, JoinBody(42, "again", 0, nullptr)));
    EXPECT_TRUE(PumpUntil([&] { return first->OfType(2).size() > snapshots; }));
    EXPECT_FALSE(first->ClosedByHost());
    EXPECT_EQ(Field().GetPlayerCount(), 2);
    EXPECT_STREQ(link->GetControlTank()->m_szName, "first");
}

TEST_F(GhostJoinTest, RefusedJoinsCloseTheLinkAndChangeNothing)
{
    StartHost();
    Listen();
    JoinData data;
    data.level = 9;
    const std::string full = JoinBody(50, "guest", 0, &data);
    struct Case {
        const char* what;
        std::string body;
    };
    // The first two bodies are whole but carry a guid that can't be used. The others are too
    // short: 4 bytes can't hold the 8-byte guid, 28 bytes stop 20 past it, and the last lacks a
    // single byte of its data.
    const Case cases[] = {
        {"guid 0", JoinBody(0, "zero", 0, nullptr)},
        {"the host player's guid", JoinBody(kHostGuid, "host2", 0, nullptr)},
        {"no guid", std::string(4, '\1')},
        {"cut after the guid", full.substr(0, 8 + 20)},
        {"data cut short", full.substr(0, full.size() - 1)},
    };
    for (const Case& c : cases) {
        auto guest = Connect();
        ASSERT_TRUE(guest->Send(1, c.body));
        EXPECT_TRUE(PumpUntil([&] { return guest->ClosedByHost(); })) << c.what;
        EXPECT_TRUE(guest->OfType(2).empty()) << c.what;
        EXPECT_EQ(Field().GetPlayerCount(), 1) << c.what;
        // The link may go later than the connection closes, so this is awaited too; the next case
        // then starts with no links.
        EXPECT_TRUE(PumpUntil([&] { return m_Server->GetLinks().count() == 0; })) << c.what;
    }
}

TEST_F(GhostJoinTest, JoinBeforeTheHostTankIsOnAMapIsRefused)
{
    // Listening without StartHost accepts connections while no host tank exists, so even the host
    // is missing from the player count of 0.
    Listen();
    auto early = Connect();
    ASSERT_TRUE(early->Send(1, JoinBody(42, "early", 0, nullptr)));
    EXPECT_TRUE(PumpUntil([&] { return early->ClosedByHost(); }));
    EXPECT_EQ(Field().GetPlayerCount(), 0);

    // A start whose first map could not be made leaves no host tank either.
    ASSERT_FALSE(m_Server->StartBattleFeild(zvbattletest::kMapNoRow, bt_map_levelhard_normal));
    auto late = Connect();
    ASSERT_TRUE(late->Send(1, JoinBody(43, "late", 0, nullptr)));
    EXPECT_TRUE(PumpUntil([&] { return late->ClosedByHost(); }));
    EXPECT_EQ(Field().GetPlayerCount(), 0);
}

TEST_F(GhostJoinTest, GameBaseUpdateRefreshesTheLinksBlocks)
{
    StartHost();
    Listen();

    // Before a join there is no tank: the update is ignored.
    auto idle = Connect();
    JoinData update;
    update.tankAttr[1].attr[3] = 77;
    update.attachmentAttr[2].attr[4] = 66;
    update.tankStep[5] = 55;
    update.attachmentStep[6] = 44;
    ASSERT_TRUE(idle->Send(3, GameBaseBody(update)));
    // An ignored update gives nothing to wait for, so the loop is pumped a fixed number of times
    // before the check.
    Pump();
    Pump();
    // Must be read before the next guest joins: the idle guest's link is the only one now, so the
    // first link is surely its own.
    GhostLink* idleLink = *m_Server->GetLinks().begin();
    EXPECT_EQ(idleLink->GetTankAttr()[1].attr[3], 0);

    auto guest = Join(42, "guest");
    GhostLink* link = LinkOf(42);
    ASSERT_NE(link, nullptr);
    const std::string body = GameBaseBody(update);
    // The same bytes that were ignored above now take effect; the difference is that this link has
    // joined.
    ASSERT_TRUE(guest->Send(3, body));
    ASSERT_TRUE(PumpUntil([&] { return link->GetTankStep()[5] == 55; }));
    EXPECT_EQ(link->GetTankAttr()[1].attr[3], 77);
    EXPECT_EQ(link->GetAttachmentAttr()[2].attr[4], 66);
    EXPECT_EQ(link->GetAttachmentStep()[6], 44);

    // A body cut short changes nothing.
    JoinData other;
    other.tankStep[5] = 1;
    const std::string otherBody = GameBaseBody(other);
    ASSERT_TRUE(guest->Send(3, otherBody.substr(0, 100)));
    Pump();
    Pump();
    // Still 55 from the full update, not the 1 of the cut one.
    EXPECT_EQ(link->GetTankStep()[5], 55);
}

} // namespace
