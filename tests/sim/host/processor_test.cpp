/*
 * Sends numbered requests to a battle host and checks what comes out of it in three places: the
 * state of the player's tank, the batch of actions waiting in the field's packet, and the messages
 * recorded by m_Sink. Most tests call Request for the local player and then read these outputs
 * directly; the last one sends through a guest's link, so it has to pump the server before it can
 * look. Output piles up from one request to the next, which is why Flush stands between steps
 * whose messages are counted or indexed from 0.
 */
#include "sim/host/ghost_test_util.h"

#include "data/BtMissionTableManager.h"
#include "data/BuildingTableManager.h"
#include "data/LevelUpTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "sim/host/zv_host_msg.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using namespace zvghosttest;

class ProcessorTest : public HostTankTest {
protected:
    // Decodes the action batch still waiting in the field's packet, so it must run before Flush. A
    // batch that fails to decode marks the test as failed, but the codes are returned all the
    // same, because ASSERT macros can't be used in a function that returns a value.
    std::vector<int> BatchCodes()
    {
        zvbattletest::DecodedBatch batch = zvbattletest::Decode(Field().GetActionPacket());
        EXPECT_TRUE(batch.ok);
        return batch.Codes();
    }
    std::vector<int16_t> MsgTypes() const
    {
        std::vector<int16_t> types;
        for (const RecordingSink::Msg& m : m_Sink.m_Msgs)
            types.push_back(m.type);
        return types;
    }
    // Reads a message body as a T. A wrong size fails the test, yet the copy is limited to the
    // shorter of the two and the rest of T stays zero: a 4-byte body read as int64_t fills four
    // bytes and overruns nothing.
    template <class T>
    static T BodyAs(const RecordingSink::Msg& m)
    {
        T v {};
        EXPECT_EQ(m.body.size(), sizeof(T));
        std::memcpy(&v, m.body.data(), std::min(sizeof(T), m.body.size()));
        return v;
    }
    // Snapshot for the "nothing changed" checks. The defaulted comparison covers these five values
    // and no others, so a request that altered a buff, for instance, would go unnoticed here.
    struct TankView {
        int x, y, weapon, body, hp;
        bool operator==(const TankView&) const = default;
    };
    TankView View() const
    {
        const ZVTankGameBase& g = m_pTank->m_GameBase;
        return {g.x, g.y, int(g.nWeaponDirect), int(g.nBodyDirect), g.nHp};
    }
    // Builds a request body by appending the values in order as int32. The number of values sets
    // the length, so a list of one serves as a cut-off form of a body that needs two.
    static std::string Ints(std::initializer_list<int32_t> values)
    {
        std::string body;
        for (int32_t v : values)
            Put(body, v);
        return body;
    }
    // The player owns tank 1 at level 1 (budget 500), and the map offers
    // mission 101 (kills, goal 5).
    void OfferTanksAndMissions()
    {
        // A failed ASSERT leaves this helper but not the test that called it, which would go on
        // with the tables half loaded.
        ASSERT_TRUE(Load<UserTankDataTableManager>({Row(kTank, 12, {{10, "100"}, {12, "1_5_10"}})}));
        ASSERT_TRUE(Load<LevelUpTableManager>({Row(1, 3, {{1, "100"}, {2, "500"}, {3, "3"}})}));
        ASSERT_TRUE(Load<BtMissionTableManager>({Row(101, 13, {{4, "3"}, {5, "5"}})}));
        uint16_t steps[ZVUserShp::kKinds] = {};
        // Tank ids count from 1 and the array from 0, hence the minus one. The other kinds keep
        // step 0.
        steps[kTank - 1] = 1;
        Local().SetTankStep(steps);
        Local().SetLevel(1);
        m_pTank->m_pBattleMap->GetMapInfo()->m_vMissions = {101};
    }
    // An AI tank beside the player, following it or not.
    ZVAITankShp* AITank(bool follows)
    {
        ZVTankGameBase state = zvbattletest::TankState(kPlainTank, 6, 6);
        ZVAITankShp* ai = m_pTank->m_pBattleMap->CreateTank(
            state, "ai", "", 1, follows ? ZVAITankShp::AI_Mode_Follow : ZVAITankShp::AI_Mode_Free,
            ZVAITankShp::AIDirect_Mode_Random, follows ? m_pTank : nullptr, tank_spwan_none);
        // A failed creation is reported but null is still returned, so callers have to check the
        // pointer before using it.
        EXPECT_NE(ai, nullptr);
        if (ai && follows)
            m_pTank->AdoptFollower(*ai);
        // Drops what the creation put out, so that later checks see the output of requests alone.
        Flush();
        return ai;
    }
};

// Ids out of range and slots with no handler (2, 8, 62, 64); requests 9 and
// 14 have their own tests (processor_storage_test.cpp).
TEST_F(ProcessorTest, IdsWithoutWorkDoNothing)
{
    const TankView before = View();
    const int16_t ids[] = {0, 65, -1, 2, 8, 62, 82, 85, 64, 200};
    for (int16_t id : ids) {
        // The body starts with a complete move and has bytes to spare, so silence can't be put
        // down to a body that was empty or too short.
        Request(id, MoveBody(3, 2) + std::string(16, '\1'));
        EXPECT_TRUE(m_Sink.m_Msgs.empty()) << id;
        EXPECT_EQ(Field().GetActionPacket().get_msg_len(), 0u) << id;
        EXPECT_TRUE(View() == before) << id;
    }
    EXPECT_EQ(Field().GetPlayerCount(), 1);
    // The same path answers a request that has work: message 19.
    Request(18);
    EXPECT_EQ(MsgTypes(), std::vector<int16_t> {19});
}

TEST_F(ProcessorTest, RequestsGiveTheirMessages)
{
    // 6: the weapon turns, action 5.
    Request(6, std::string(1, char(bt_direction_left)));
    EXPECT_EQ(m_pTank->m_GameBase.nWeaponDirect, bt_direction_left);
    EXPECT_EQ(BatchCodes(), std::vector<int>{battle_tank_fire_direct});
    Flush();

    // 18 twice: message 19 with 1, then 0.
    Request(18);
    Request(18);
    // The inner parentheses are needed: the preprocessor doesn't group by braces, and the comma in
    // {19, 19} would split the macro's arguments. ASSERT is used because the next lines index the
    // messages.
    ASSERT_EQ(MsgTypes(), (std::vector<int16_t>{19, 19}));
    EXPECT_EQ(BodyAs<int8_t>(m_Sink.m_Msgs[0]), 1);
    EXPECT_EQ(BodyAs<int8_t>(m_Sink.m_Msgs[1]), 0);
    Flush();

    // 24: message 25, the mission time as int64.
    ZVClock::Advance(1234);
    Request(24);
    ASSERT_EQ(MsgTypes(), std::vector<int16_t>{25});
    EXPECT_EQ(BodyAs<int64_t>(m_Sink.m_Msgs[0]), int64_t(m_pTank->GetMissionTime()));
    EXPECT_GE(BodyAs<int64_t>(m_Sink.m_Msgs[0]), 1234);
    Flush();

    // 55 then 57: message 56 with 0, then 1.
    Request(55);
    // The flag and the message run opposite ways: switching on sets m_bAutoAtk and sends 0,
    // switching off clears it and sends 1.
    EXPECT_NE(m_pTank->m_bAutoAtk, 0);
    Request(57);
    EXPECT_EQ(m_pTank->m_bAutoAtk, 0);
    ASSERT_EQ(MsgTypes(), (std::vector<int16_t>{56, 56}));
    EXPECT_EQ(BodyAs<int32_t>(m_Sink.m_Msgs[0]), 0);
    EXPECT_EQ(BodyAs<int32_t>(m_Sink.m_Msgs[1]), 1);
    Flush();

    // 59: message 60 with the team's 216 bytes.
    Field().GetTeamInfo(1)->nTeamCode = 1;
    Request(59);
    ASSERT_EQ(MsgTypes(), std::vector<int16_t>{60});
    ASSERT_EQ(m_Sink.m_Msgs[0].body.size(), sizeof(ZVTeamInfo));
    EXPECT_EQ(std::memcmp(m_Sink.m_Msgs[0].body.data(), Field().GetTeamInfo(1), sizeof(ZVTeamInfo)), 0);
    Flush();
    Local().SetTeam(0);
    Request(59);
    EXPECT_TRUE(m_Sink.m_Msgs.empty()) << "a player of team 0 gets nothing";
    Local().SetTeam(1);
    Flush();

    // 7 while the automatic attack is on: the shot ends it (message 56 with 1).
    Request(55);
    Flush();
    // A fire body is one byte for the slot followed by an int32 distance; here both are 0.
    std::string fire(1, '\0');
    Put(fire, int32_t(0));
    Request(7, fire);
    EXPECT_EQ(m_pTank->m_bAutoAtk, 0);
    ASSERT_EQ(m_Sink.OfType(56).size(), 1u);
    EXPECT_EQ(BodyAs<int32_t>(*m_Sink.OfType(56)[0]), 1);
    Flush();
    ZVClock::Advance(5000);
    // The same shot again, now with nothing to switch off, shows that message 56 comes from the
    // change of state and not from firing.
    Request(7, fire);
    EXPECT_TRUE(m_Sink.OfType(56).empty()) << "with the automatic attack off";
}

TEST_F(ProcessorTest, MissionsAreAcceptedAndGivenUp)
{
    OfferTanksAndMissions();
    Request(38);
    // Compares the whole list, so the order of the four messages is checked as well as their
    // presence.
    EXPECT_EQ(MsgTypes(), (std::vector<int16_t> {zvhostmsg::kUpdateMyData, zvhostmsg::kStoreTankList,
                                                  zvhostmsg::kUpdateBattleMission, zvhostmsg::kAcceptMission}));
    EXPECT_EQ(m_pTank->m_Missions[0].nMissionId, 101);
    Flush();

    // Giving up clears the battle and goes on with the tank in play.
    m_pTank->m_Stats.nKills = 3;
    const int before = m_pTank->GetBattleId();
    Request(40);
    EXPECT_EQ(m_pTank->m_Missions[0].nMissionId, 0);
    EXPECT_EQ(m_pTank->m_Stats.nKills, 0);
    ASSERT_EQ(m_Sink.OfType(zvhostmsg::kBestTankUse).size(), 1u);
    EXPECT_EQ((BodyAs<std::array<int32_t, 2>>(*m_Sink.OfType(zvhostmsg::kBestTankUse)[0])),
              (std::array<int32_t, 2> {kTank, 0}));
    EXPECT_NE(m_pTank->GetBattleId(), before) << "the tank was placed anew";
    EXPECT_EQ(Local().GetDearTank(), kTank);
}

TEST_F(ProcessorTest, TheBestTankIsChosenOrTheDeadTankRevived)
{
    OfferTanksAndMissions();
    const int before = m_pTank->GetBattleId();
    // Each body spoils one part of the pair {kTank, 0} accepted below: the first value is 51, -1
    // or 0, or the second is 51 or absent. An unchanged battle id shows that the tank wasn't
    // placed again.
    for (const std::string& body : {Ints({51, 0}), Ints({-1, 0}), Ints({kTank, 51}), Ints({kTank}), Ints({0, 0})}) {
        Request(48, body);
        EXPECT_TRUE(m_Sink.m_Msgs.empty());
        EXPECT_EQ(m_pTank->GetBattleId(), before);
    }
    Request(48, Ints({kTank, 0}));
    ASSERT_EQ(m_Sink.OfType(zvhostmsg::kBestTankUse).size(), 1u);
    EXPECT_EQ((BodyAs<std::array<int32_t, 2>>(*m_Sink.OfType(zvhostmsg::kBestTankUse)[0])),
              (std::array<int32_t, 2> {kTank, 0}));
    EXPECT_NE(m_pTank->GetBattleId(), before);
    Flush();

    // A dead tank comes back as the favourite at the map's start building.
    ASSERT_TRUE(Load<BuildingTableManager>({Row(418, 16, {{3, "1"}, {4, "1"}})}));
    ZVBtObjectShp* start = m_pTank->m_pBattleMap->GetBuildings().create_obj();
    // The record comes from the table loaded just above, so the load has to come first.
    start->m_pBuilding = BuildingTableManager::GetInstance()->GetDataById(418);
    start->m_nClientObjId = Field().CreateClientObjIdx();
    start->x = 5;
    start->y = 4;
    // Taken afresh, since the accepted request has already replaced the id held in before.
    const int dead = m_pTank->GetBattleId();
    m_pTank->ClearFromMap();
    m_pTank->m_GameBase.nHp = 0;
    // The same body as the accepted request; the tank's death alone sends it down the other path.
    // The tank must then stand at 5, 4, the cell given to the building.
    Request(48, Ints({kTank, 0}));
    EXPECT_TRUE(m_Sink.OfType(zvhostmsg::kBestTankUse).empty()) << "a dead tank is revived instead";
    EXPECT_TRUE(m_pTank->IsLive());
    EXPECT_NE(m_pTank->GetBattleId(), dead);
    EXPECT_EQ(m_pTank->m_GameBase.pTankData->m_nId, kTank);
    EXPECT_EQ((std::array<int, 2> {m_pTank->m_GameBase.x, m_pTank->m_GameBase.y}), (std::array<int, 2> {5, 4}));
}

TEST_F(ProcessorTest, FollowersAreDismissedSentOutAndControlled)
{
    ZVAITankShp* follower = AITank(true);
    ZVAITankShp* stranger = AITank(false);
    ASSERT_TRUE(follower && stranger);

    // 54: the follower moves out; a tank that does not follow is left alone.
    Request(54, Ints({stranger->GetBattleId()}));
    EXPECT_EQ(stranger->GetAIMode(), ZVAITankShp::AI_Mode_Free);
    Request(54, Ints({follower->GetBattleId()}));
    EXPECT_EQ(follower->GetAIMode(), ZVAITankShp::AI_Mode_Escort);
    EXPECT_TRUE(m_Sink.m_Msgs.empty());

    // 53: the follow control type, reports 311 and 312.
    Request(53, Ints({1}));
    EXPECT_EQ(m_pTank->GetAIFollowControlType(), 1);
    Request(53, Ints({0}));
    EXPECT_EQ(m_pTank->GetAIFollowControlType(), 0);
    // Three bytes are too few for an int32, so this request must add no third report to the two
    // counted next.
    Request(53, std::string(3, '\1'));
    ASSERT_EQ(m_Sink.OfType(zvhostmsg::kSingleReport).size(), 2u);
    EXPECT_EQ(BodyAs<int32_t>(*m_Sink.OfType(zvhostmsg::kSingleReport)[0]), 311);
    EXPECT_EQ(BodyAs<int32_t>(*m_Sink.OfType(zvhostmsg::kSingleReport)[1]), 312);
    Flush();

    // 51: a stranger, an unknown id and a short body change nothing.
    Request(51, Ints({stranger->GetBattleId()}));
    Request(51, Ints({9999}));
    Request(51, std::string(2, '\0'));
    EXPECT_TRUE(m_Sink.m_Msgs.empty());
    // The follower was sent out by request 54 above, yet it still has its host: escorting doesn't
    // end the tie, request 51 does.
    EXPECT_EQ(follower->GetHost(), m_pTank);
    // The release's wait of 500 ms keeps a later deadline.
    follower->SetActionDelay(3000);
    Request(51, Ints({follower->GetBattleId()}));
    EXPECT_EQ(follower->GetHost(), nullptr);
    // Of the two deadlines the later wins: 3000 ms against 500 ms gives now + 3000.
    EXPECT_EQ(follower->m_nActionTime, ZVGetTimeTick() + 3000);
    EXPECT_EQ(follower->GetAIMode(), ZVAITankShp::AI_Mode_Free);
    EXPECT_FALSE(follower->m_GameBase.isHaveBuff(tank_buff_12));
    EXPECT_EQ(BatchCodes(), std::vector<int> {battle_tank_buff});
    ASSERT_EQ(MsgTypes(), (std::vector<int16_t> {52, zvhostmsg::kSingleReport}));
    EXPECT_EQ(BodyAs<int32_t>(m_Sink.m_Msgs[0]), follower->GetBattleId());
    EXPECT_EQ(BodyAs<int32_t>(m_Sink.m_Msgs[1]), 310);
}

TEST_F(ProcessorTest, PushRamsTheEnemyInFront)
{
    ZVBattleMap* map = m_pTank->m_pBattleMap;
    // The enemy is on team 2, inert and without a direction mode, so it should add no moves of its
    // own to the batch.
    ZVTankGameBase enemy = zvbattletest::TankState(kPlainTank, 2, 1);
    ASSERT_NE(map->CreateTank(enemy, "ai", "", 2, ZVAITankShp::AI_Mode_Inert, ZVAITankShp::AIDirect_Mode_None,
                              nullptr, tank_spwan_none),
              nullptr);
    Flush();
    // A push carries an offset, not a cell: (0, -1) means one cell towards smaller y. The batch
    // may hold other codes too, so the collision is searched for instead of comparing the whole
    // list.
    Request(5, MoveBody(0, -1));
    const std::vector<int> codes = BatchCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), int(battle_bullet_collision_event)), codes.end());
}

TEST_F(ProcessorTest, MalformedBodiesChangeNothing)
{
    const TankView before = View();
    struct Case {
        const char* what;
        int16_t id;
        std::string body;
    };
    // Each fire body has a single bad part, here slot 6 with a valid distance of 0, so a rejection
    // can be traced to that part.
    std::string fireBadSlot(1, char(6));
    Put(fireBadSlot, int32_t(0));
    std::string fireNegative(1, '\0');
    Put(fireNegative, int32_t(-1));
    std::string fireFar(1, '\0');
    Put(fireFar, int32_t(1 << 20));
    const Case cases[] = {
        {"move without a body", 4, {}},
        {"move cut short", 4, MoveBody(3, 2).substr(0, 15)},
        {"move off the map", 4, MoveBody(kMapW, 2)},
        {"move to a negative cell", 4, MoveBody(-1, 2)},
        {"push of two cells", 5, MoveBody(2, 0)},
        {"push cut short", 5, MoveBody(1, 0).substr(0, 8)},
        {"turn without a body", 6, {}},
        {"turn beyond left", 6, std::string(1, char(5))},
        {"turn negative", 6, std::string(1, char(-1))},
        {"fire cut short", 7, std::string(3, '\0')},
        {"fire slot 6", 7, fireBadSlot},
        {"fire a negative distance", 7, fireNegative},
        {"fire beyond the map", 7, fireFar},
    };
    // The snapshot is taken once for the whole table, so a case that slips through also fails the
    // cases after it; the first label reported is the one to look at.
    for (const Case& c : cases) {
        Request(c.id, c.body);
        EXPECT_TRUE(View() == before) << c.what;
        EXPECT_EQ(Field().GetActionPacket().get_msg_len(), 0u) << c.what;
        EXPECT_TRUE(m_Sink.m_Msgs.empty()) << c.what;
    }
}

TEST_F(ProcessorTest, GuestRequestsAreGatedAndChecked)
{
    Listen();
    auto guest = Connect();
    // Before a join the link has no tank: nothing answers.
    ASSERT_TRUE(guest->Send(18, {}));
    ASSERT_TRUE(guest->Send(24, {}));
    // A missing answer can't be waited for, so a fixed two rounds of pumping give the host its
    // chance to reply.
    Pump();
    Pump();
    EXPECT_TRUE(guest->OfType(19).empty());
    EXPECT_TRUE(guest->OfType(25).empty());

    guest->Close();
    // Waits until the host has dropped the first link, so the join below starts with none left
    // over.
    ASSERT_TRUE(PumpUntil([&] { return m_Server->GetLinks().count() == 0; }));
    auto player = Join(42, "guest");
    GhostLink* link = LinkOf(42);
    ASSERT_NE(link, nullptr);
    ZVUserTankShp* tank = link->GetControlTank();
    ZVTankGameBase state = zvbattletest::TankState(kTank, 6, 5);
    state.nBattleId = Field().CreateClientObjIdx();
    tank->InitTank(tank->m_pBattleMap, state, 1, false, false, tank_spwan_none);
    const int weapon = tank->m_GameBase.nWeaponDirect;
    Field().ProcessActionMsgs();

    ASSERT_TRUE(player->Send(4, MoveBody(kMapW + 3, 5)));
    ASSERT_TRUE(player->Send(4, MoveBody(6, 5).substr(0, 10)));
    ASSERT_TRUE(player->Send(6, std::string(1, char(9))));
    // Works as a marker: requests on one link arrive in order, so once message 19 is back, the
    // three bad ones sent before it have been handled and the tank can be checked.
    ASSERT_TRUE(player->Send(18, {}));
    ASSERT_TRUE(PumpUntil([&] { return !player->OfType(19).empty(); }));
    EXPECT_EQ(tank->m_GameBase.x, 6);
    EXPECT_EQ(tank->m_GameBase.y, 5);
    // The aim is checked besides the position because a move takes time: an accepted one could
    // show in the aim while x is still 6.
    EXPECT_EQ(tank->m_nAimX, 6);
    EXPECT_EQ(tank->m_GameBase.nWeaponDirect, weapon);
    EXPECT_FALSE(player->ClosedByHost());

    // A valid step from 6 to 7 on the same link shows that the bad requests didn't block the
    // player. The tank arrives only after some pumping, hence the wait.
    ASSERT_TRUE(player->Send(4, MoveBody(7, 5)));
    ASSERT_TRUE(PumpUntil([&] { return tank->m_GameBase.x == 7; }));
}

} // namespace
