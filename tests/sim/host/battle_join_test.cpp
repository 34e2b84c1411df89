/*
 * Checks how a guest is taken into a running battle: what a refused join leaves untouched, which
 * team, messages and tank cell an accepted one yields, and how join and attribute bodies are read
 * from a packet. The fixture starts one small battle with a host player on it, and tests add
 * guests as recording users that keep what the battle sends them. A join sends the world snapshot
 * directly to the guest, while the join report and the tank's creation wait in the action packet
 * until ProcessActionMsgs sends them as a batch. Tests therefore call it before they decode
 * anything. The body tests build raw bytes by hand and look for partial writes after a short read.
 */
#include "sim/world/battle_map_test_util.h"

#include "sim/host/ZVBattleJoin.h"
#include "sim/host/battle_user_fake.h"
#include "sim/host/zv_host_msg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zvbattletest {
namespace {

using zvbattleusertest::BodyReader;
using zvbattleusertest::RecordingUser;

constexpr uint64_t kHostGuid = 7001;
// Kind of the report a join makes, read as the first int of a battle_report_update record.
constexpr int kJoinReport = 14;

class BattleJoinTest : public BattleTest {
protected:
    // The order matters: the map exists only after InitGame, and the host's link needs the map
    // before its tank can be initialised on it. Messages from this setup are dropped at the end,
    // so a test sees only what its own joins cause.
    void SetUp() override
    {
        BattleTest::SetUp();
        ASSERT_TRUE(m_Feild.InitGame(BATTLEFEILD_TYPE_BATTLE, kMapSmall, 1, bt_map_levelhard_normal));
        m_pMap = m_Feild.FindMap(kMapSmall);
        m_pHostTank = m_Feild.CreateTankLink();
        m_pHostTank->Link(m_pMap, &m_Host, 1, false);
        ZVTankGameBase game = TankState(kTank, 1, 1);
        // The tank takes its battle id from the battle's own counter before InitTank, so that it
        // shares one id sequence with what the battle creates later.
        game.nBattleId = m_Feild.CreateClientObjIdx();
        m_pHostTank->InitTank(m_pMap, game, 1, false, false, tank_spwan_none);
        m_Host.m_Messages.clear();
    }
    void TearDown() override
    {
        // Frees the battle while m_Host still exists. m_Host is declared after m_Feild and so is
        // destroyed before it; leaving the unlinking to the destructors would reach a dead user.
        m_Feild.DoFree();
        BattleTest::TearDown();
    }

    // The report records of the batch that the players got last.
    static std::vector<ZVActionEntry> Reports(DecodedBatch& batch)
    {
        std::vector<ZVActionEntry> out;
        for (const ZVActionEntry& e : batch.entries)
            if (e.code == battle_report_update)
                out.push_back(e);
        return out;
    }
    static DecodedBatch LastBatch(const RecordingUser& user)
    {
        // Takes the newest batch only, since a user keeps earlier ones too. With no batch at all
        // the result is an empty DecodedBatch, so callers check ok or the entries before relying
        // on it.
        const auto batches = user.MessagesOf(zvhostmsg::kActionBatch);
        if (batches.empty())
            return {};
        return Decode(batches.back().body.data(), batches.back().body.size());
    }

    // Players outlive the battle, which unlinks them when it is freed.
    RecordingUser& NewUser(int team = 0, uint64_t guid = 0)
    {
        // Each user sits in its own heap allocation, so the returned reference and the battle's
        // pointer to the user stay valid when the vector grows.
        m_Users.push_back(std::make_unique<RecordingUser>(team, guid));
        return *m_Users.back();
    }

    std::vector<std::unique_ptr<RecordingUser>> m_Users;
    ZVBattleFeildShp m_Feild;
    ZVBattleMap* m_pMap = nullptr;
    RecordingUser m_Host {1, kHostGuid};
    ZVUserTankShp* m_pHostTank = nullptr;
};

TEST_F(BattleJoinTest, JoinIsRefusedWithoutTheHostOnAMapAndForBadGuids)
{
    ZVUserTankShp* unplaced = m_Feild.CreateTankLink();
    struct Case {
        const char* name;
        ZVUserTankShp* host;
        uint64_t guid;
    };
    // Each row breaks one precondition and keeps the others valid: guid 55 is acceptable, so the
    // first two rows can fail only because of the host tank.
    const Case cases[] = {
        {"no host tank", nullptr, 55},
        {"host tank on no map", unplaced, 55},
        {"guid 0", m_pHostTank, 0},
        {"the host's own guid", m_pHostTank, kHostGuid},
    };
    // Counted after the unplaced link is created, so that link cannot upset the comparison; only a
    // refused join that still added a player would.
    const int players = m_Feild.GetPlayerCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingUser& guest = NewUser();
        EXPECT_FALSE(m_Feild.JoinPlayer(guest, c.host, c.guid, "g", "", 0));
        EXPECT_EQ(guest.GetControlTank(), nullptr);
        EXPECT_TRUE(guest.m_Messages.empty());
        EXPECT_EQ(m_Feild.GetPlayerCount(), players);
    }
    EXPECT_EQ(m_Feild.GetActionPacket().get_msg_len(), 0u) << "no report for a refused join";
}

TEST_F(BattleJoinTest, JoinGivesTheTeamTheSnapshotAndReport14ToEveryone)
{
    struct Case {
        int enemyFlag;
        int team;
    };
    uint64_t guid = 500;
    // Only flag 1 puts the guest on team 2. Flag 5 shows that another nonzero value still gives
    // team 1, so the flag is not a plain true or false.
    for (const Case& c : {Case {0, 1}, Case {1, 2}, Case {5, 1}}) {
        SCOPED_TRACE(c.enemyFlag);
        RecordingUser& guest = NewUser();
        ++guid;
        ASSERT_TRUE(m_Feild.JoinPlayer(guest, m_pHostTank, guid, "Guest Name", "head.png", c.enemyFlag));
        ZVUserTankShp* tank = guest.GetControlTank();
        ASSERT_NE(tank, nullptr);
        EXPECT_EQ(tank->GetUser(), &guest);
        EXPECT_EQ(guest.GetTeam(), c.team);
        EXPECT_EQ(guest.GetRoomId(), 1);
        EXPECT_EQ(guest.GetClientGuid(), guid);
        EXPECT_EQ(tank->GetTeamId(), c.team);
        EXPECT_EQ(tank->m_pBattleMap, m_pMap);
        EXPECT_STREQ(tank->m_szName, "Guest Name");

        const auto snapshots = guest.MessagesOf(zvhostmsg::kWorldSnapshot);
        ASSERT_EQ(snapshots.size(), 1u);
        // The reader moves forward with each Int(), so these checks must stay in body order;
        // removing one would shift every value after it.
        BodyReader r(snapshots[0].body);
        EXPECT_EQ(r.Int(), BATTLEFEILD_TYPE_BATTLE);
        EXPECT_EQ(r.Int(), c.team);
        EXPECT_EQ(r.Int(), 0); // battle money
        EXPECT_EQ(r.Int(), kMapSmall);
        EXPECT_EQ(r.Int(), kSmallW);
        EXPECT_EQ(r.Int(), kSmallH);

        // Without this, a batch left from the preceding round could stand in for one the host
        // failed to get in this round.
        m_Host.m_Messages.clear();
        m_Feild.ProcessActionMsgs();
        for (const RecordingUser* user : {&m_Host, &guest}) {
            DecodedBatch batch = LastBatch(*user);
            ASSERT_TRUE(batch.ok);
            const auto reports = Reports(batch);
            // Exactly one report per join, and the joining guest receives its own as well. Guests
            // of earlier rounds are still in the battle, but their reports went out with earlier
            // batches.
            ASSERT_EQ(reports.size(), 1u);
            const ZVActionEntry& e = reports[0];
            EXPECT_EQ(e.size, size_t(ZVGetReportRecordLength(c.team, 0)));
            EXPECT_EQ(e.Int(0), kJoinReport);
            EXPECT_EQ(e.Int(4), c.team);
            EXPECT_STREQ(reinterpret_cast<const char*>(e.data + 8), "Guest Name");
            EXPECT_EQ(e.Int(41), 0);
        }
    }
}

TEST_F(BattleJoinTest, AJoinedGuestsTankIsPlacedOnAFreeCellBesideTheHostPlayer)
{
    // The host player stands at (1, 1); a building holds (0, 0), the first
    // cell of the nearest ring, so the first guest takes the next one.
    PlaceBuilding(*m_pMap, kItem, 0, 0, 1);
    struct Case {
        const char* name;
        int dearTank; // the link's chosen tank (0: none, as a LAN join)
        int row;      // the tank row placed
        int enemyFlag;
    };
    const Case cases[] = {
        {"no chosen tank: the starter tank", 0, kTank, 0},
        {"the link's chosen tank", kBigTank, kBigTank, 0},
        {"an enemy guest", 0, kTank, 1},
    };
    // The host's tank takes index 0, so the overlap check covers it too and placed[1] is the first
    // guest's tank.
    std::vector<ZVUserTankShp*> placed {m_pHostTank};
    uint64_t guid = 900;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingUser& guest = NewUser();
        // Set before the join, because the join itself picks the tank row: the chosen one if there
        // is one, otherwise the starter tank.
        guest.SetTankId(c.dearTank);
        ASSERT_TRUE(m_Feild.JoinPlayer(guest, m_pHostTank, ++guid, "Guest", "", c.enemyFlag));
        ZVUserTankShp* tank = guest.GetControlTank();
        ASSERT_NE(tank, nullptr);
        ASSERT_TRUE(tank->IsLive());
        ASSERT_NE(tank->m_GameBase.pTankData, nullptr);
        EXPECT_EQ(tank->m_GameBase.pTankData->m_nId, c.row);
        EXPECT_EQ(tank->m_GameBase.nOwnerGuid, guid);
        EXPECT_EQ(tank->m_GameBase.nHp, tank->m_GameBase.GetBaseHp()) << "full hit points";
        const int x = tank->m_GameBase.x, y = tank->m_GameBase.y;
        EXPECT_FALSE(x == 0 && y == 0) << "not on the building";
        // The cell may lie at most three away on each axis. With the host at 1, that allows x and
        // y up to 4.
        EXPECT_LE(std::abs(x - 1), 3);
        EXPECT_LE(std::abs(y - 1), 3);
        for (const ZVUserTankShp* other : placed) {
            const int ox = other->m_GameBase.x, oy = other->m_GameBase.y;
            const int ow = other->GetWidth(), oh = other->GetHeight();
            // Rectangles are half-open, so touching edges do not count. One-cell tanks at (1, 0)
            // and (1, 1) share the column, but 1 < 0 + 1 is false for the rows, hence no overlap.
            const bool overlap = x < ox + ow && ox < x + tank->GetWidth() && y < oy + oh && oy < y + tank->GetHeight();
            EXPECT_FALSE(overlap) << "on another player's tank at (" << ox << ", " << oy << ")";
        }
        placed.push_back(tank);
        // The snapshot comes first; the tank's creation, naming the guest
        // as its owner, follows in the next batch: the guest's view takes it
        // as its own.
        ASSERT_FALSE(guest.m_Messages.empty());
        EXPECT_EQ(guest.m_Messages.front().type, zvhostmsg::kWorldSnapshot);
        m_Feild.ProcessActionMsgs();
        DecodedBatch batch = LastBatch(guest);
        ASSERT_TRUE(batch.ok);
        bool created = false;
        for (const ZVActionEntry& e : batch.entries) {
            // Byte 0 of the record is the kind of creation and the owner's guid starts at byte 1.
            // Matching the guid matters, since a creation for another player would not give this
            // guest a tank.
            if (e.code == battle_tank_create && e.Get<int8_t>(0) == kActionCreatePlayerTank)
                created = created || e.Get<uint64_t>(1) == guid;
        }
        EXPECT_TRUE(created);
    }
    // The first guest takes the nearest free cell.
    EXPECT_EQ(placed[1]->m_GameBase.x, 1);
    EXPECT_EQ(placed[1]->m_GameBase.y, 0);
}

TEST_F(BattleJoinTest, AGuestWithoutAFreeCellNearTheHostStaysLinkedWithoutAPlace)
{
    // Every cell of the small map but the host player's holds a building.
    for (int y = 0; y < kSmallH; ++y)
        for (int x = 0; x < kSmallW; ++x)
            if (x != 1 || y != 1)
                PlaceBuilding(*m_pMap, kItem, x, y, 1);
    RecordingUser& guest = NewUser();
    // A full surrounding does not refuse the join. It still returns true with a linked tank, so
    // code that needs a tank on the field must ask IsLive() and not rely on the result.
    ASSERT_TRUE(m_Feild.JoinPlayer(guest, m_pHostTank, 77, "Guest", "", 0));
    ASSERT_NE(guest.GetControlTank(), nullptr);
    EXPECT_FALSE(guest.GetControlTank()->IsLive());
    EXPECT_EQ(guest.MessagesOf(zvhostmsg::kWorldSnapshot).size(), 1u);
}

TEST_F(BattleJoinTest, ASecondJoinOnlySendsTheSnapshotAgain)
{
    RecordingUser& guest = NewUser();
    ASSERT_TRUE(m_Feild.JoinPlayer(guest, m_pHostTank, 900, "g", "", 0));
    // Sends off the first join's records, so that the empty action packet at the end proves the
    // second join queued nothing.
    m_Feild.ProcessActionMsgs();
    ZVUserTankShp* tank = guest.GetControlTank();
    const int players = m_Feild.GetPlayerCount();

    // Guid, name and flag all differ from the first join, yet the link keeps guid 900 and team 1.
    // The call still returns true because the snapshot is sent again.
    EXPECT_TRUE(m_Feild.JoinPlayer(guest, m_pHostTank, 901, "other", "", 1));
    EXPECT_EQ(guest.GetControlTank(), tank);
    EXPECT_EQ(guest.GetClientGuid(), 900u);
    EXPECT_EQ(guest.GetTeam(), 1);
    EXPECT_EQ(m_Feild.GetPlayerCount(), players);
    EXPECT_EQ(guest.MessagesOf(zvhostmsg::kWorldSnapshot).size(), 2u);
    EXPECT_EQ(m_Feild.GetActionPacket().get_msg_len(), 0u) << "no second report";
}

// Message 1 after the guid, as a guest writes it.
std::string JoinBody(const std::string& name, int8_t enemy, int8_t withData, const RecordingUser* data)
{
    std::string body = name;
    // Pads a short name with zeros and cuts a long one. A name of 32 bytes or more therefore fills
    // the field with no terminator.
    body.resize(32, '\0');
    std::string icon = "icon";
    icon.resize(256, '\0');
    body += icon;
    body += char(enemy);
    body += char(withData);
    if (data) {
        body.append(reinterpret_cast<const char*>(data->m_TankAttr), sizeof data->m_TankAttr);
        body.append(reinterpret_cast<const char*>(data->m_AttachAttr), sizeof data->m_AttachAttr);
        body.append(reinterpret_cast<const char*>(data->m_TankStep), sizeof data->m_TankStep);
        body.append(reinterpret_cast<const char*>(data->m_AttachStep), sizeof data->m_AttachStep);
        // Negative on purpose, to exercise the reader's lower limit of 0.
        const int32_t tili = -5;
        const int32_t level = 12;
        body.append(reinterpret_cast<const char*>(&tili), 4);
        body.append(reinterpret_cast<const char*>(&level), 4);
        body.append(reinterpret_cast<const char*>(data->m_Mission), sizeof data->m_Mission);
    }
    return body;
}

void Fill(ZuvaPacket& pk, const std::string& body)
{
    pk.clear();
    pk.set(body.data(), int(body.size()));
    // Rewinds after loading, so the next reader starts at the first byte.
    pk.restart();
}

TEST_F(BattleJoinTest, JoinBodyIsReadWholeOrNotAtAll)
{
    // The marks sit in different blocks, so a block read in the wrong order or size shows up. The
    // step 300 does not fit in one byte; cut to 8 bits it would come back as 44.
    RecordingUser sent;
    sent.m_TankAttr[3].attr[17] = 9;
    sent.m_AttachAttr[49].attr[0] = -2;
    sent.m_TankStep[7] = 300;
    sent.m_AttachStep[0] = 4;
    sent.m_Mission[255] = 0x80;
    const std::string full = JoinBody("a name that is longer than thirty-two bytes", 1, 1, &sent);
    ZuvaPacket pk;

    RecordingUser user;
    ZVJoinRequest request;
    Fill(pk, full);
    ASSERT_TRUE(ZVReadJoinRequest(pk, user, request));
    // The field arrives full and unterminated, so building a string from szNickName works only if
    // the reader ends the name itself. The expected text is "a name that is longer than thirt".
    EXPECT_EQ(std::string(request.szNickName), std::string("a name that is longer than thirty-two bytes").substr(0, 32));
    EXPECT_STREQ(request.szHeadIcon, "icon");
    EXPECT_EQ(request.Team(), 2);
    EXPECT_EQ(std::memcmp(user.m_TankAttr, sent.m_TankAttr, sizeof sent.m_TankAttr), 0);
    EXPECT_EQ(std::memcmp(user.m_AttachAttr, sent.m_AttachAttr, sizeof sent.m_AttachAttr), 0);
    EXPECT_EQ(user.m_TankStep[7], 300);
    EXPECT_EQ(user.m_AttachStep[0], 4);
    EXPECT_EQ(user.GetTiLi(), 0) << "negative stamina is stored as 0";
    EXPECT_EQ(user.GetLevel(), 12);
    EXPECT_EQ(user.m_Mission[255], 0x80);
    EXPECT_EQ(pk.remaining(), 0u);

    struct Case {
        const char* name;
        std::string body;
        bool ok;
    };
    // 289 bytes is one short of the head and loses the withData flag. The other short body lacks
    // only its final mission byte, so a reader that stored blocks as it went would already have
    // changed the user before failing.
    const Case cases[] = {
        {"without data", JoinBody("b", 0, 0, nullptr), true},
        {"head cut short", JoinBody("b", 0, 0, nullptr).substr(0, 289), false},
        {"data cut short", full.substr(0, full.size() - 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingUser fresh;
        // Neither the default nor the 12 in the sent body, so any write to the level is noticed.
        fresh.m_nLevel = 3;
        Fill(pk, c.body);
        EXPECT_EQ(ZVReadJoinRequest(pk, fresh, request), c.ok);
        EXPECT_EQ(fresh.GetLevel(), 3) << "the link's data stay as they were";
        EXPECT_EQ(fresh.m_TankAttr[3].attr[17], 0);
    }
}

TEST_F(BattleJoinTest, GameBaseUpdateNeedsATankAndAWholeBody)
{
    RecordingUser sent;
    sent.m_TankAttr[0].attr[5] = 77;
    sent.m_AttachStep[49] = 6;
    // The same four blocks, in the same order, that open the data part of a join body, but without
    // stamina, level and missions.
    std::string body;
    body.append(reinterpret_cast<const char*>(sent.m_TankAttr), sizeof sent.m_TankAttr);
    body.append(reinterpret_cast<const char*>(sent.m_AttachAttr), sizeof sent.m_AttachAttr);
    body.append(reinterpret_cast<const char*>(sent.m_TankStep), sizeof sent.m_TankStep);
    body.append(reinterpret_cast<const char*>(sent.m_AttachStep), sizeof sent.m_AttachStep);
    ASSERT_EQ(body.size(), size_t(kZVGameBaseBlockBytes));
    ZuvaPacket pk;

    RecordingUser& guest = NewUser();
    Fill(pk, body);
    // The body is complete here, so the missing tank is the only ground for refusal.
    EXPECT_FALSE(ZVApplyGameBaseUpdate(guest, pk)) << "no tank yet";
    EXPECT_EQ(guest.m_TankAttr[0].attr[5], 0);

    ASSERT_TRUE(m_Feild.JoinPlayer(guest, m_pHostTank, 902, "g", "", 0));
    // Now the guest has a tank and only the length is wrong. The mark in the very first block must
    // still read 0, which shows that nothing is stored before the whole body is known to be there.
    Fill(pk, body.substr(0, body.size() - 2));
    EXPECT_FALSE(ZVApplyGameBaseUpdate(guest, pk));
    EXPECT_EQ(guest.m_TankAttr[0].attr[5], 0);

    // Loaded afresh, since the packet still holds the shortened body from the refused call.
    Fill(pk, body);
    EXPECT_TRUE(ZVApplyGameBaseUpdate(guest, pk));
    EXPECT_EQ(guest.m_TankAttr[0].attr[5], 77);
    EXPECT_EQ(guest.m_AttachStep[49], 6);
}

} // namespace
} // namespace zvbattletest
