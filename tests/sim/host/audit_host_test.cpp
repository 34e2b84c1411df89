// Checks of the battle host against the exact values of its rules: the
// records of requests 5 and 6, the default cap of LAN links, the recycling
// of a closed link by the very next heartbeat, and one tick running every
// player tank, every map and the base-upgrade timers before its batch.

#include "sim/host/ghost_test_util.h"

#include "sim/host/battle_user_fake.h"
#include "sim/host/zv_host_msg.h"

#include <poll.h>

namespace {

using namespace zvghosttest;

class AuditRequestTest : public HostTankTest {};

// Request 6: action 5 {int32 battle id; int8 direction; int8 1; int32 turn
// speed}; direction 0 asks for a random one.
TEST_F(AuditRequestTest, Request6SendsTheTurnRecordOfTheTable)
{
    for (int asked : {int(bt_direction_left), int(bt_direction_down), 0}) {
        SCOPED_TRACE(asked);
        Request(6, std::string(1, char(asked)));
        zvbattletest::DecodedBatch batch = zvbattletest::Decode(Field().GetActionPacket());
        ASSERT_TRUE(batch.ok);
        ASSERT_EQ(batch.Codes(), std::vector<int> {battle_tank_fire_direct});
        const ZVActionEntry& e = batch.entries[0];
        const int dir = m_pTank->m_GameBase.nWeaponDirect;
        if (asked != 0) {
            EXPECT_EQ(dir, asked);
        } else {
            EXPECT_GE(dir, bt_direction_up);
            EXPECT_LE(dir, bt_direction_left);
        }
        EXPECT_EQ(e.Int(0), m_pTank->GetBattleId());
        EXPECT_EQ(e.Get<int8_t>(4), dir);
        EXPECT_EQ(e.Get<int8_t>(5), 1);
        EXPECT_EQ(e.Int(6), m_pTank->GetDirectSpeed());
        EXPECT_EQ(e.Int(6), 100) << "column 9 of the tank row";
        Flush();
    }
}

// Request 5 with the weapon up rams the cells in front of the aim: action 9
// {map, 9, x, y, 0 x 5}, then the hit's records; the tank stays where it is.
TEST_F(AuditRequestTest, Request5RamsTheEnemyInFrontOfTheAim)
{
    ZVBattleMap* map = m_pTank->m_pBattleMap;
    ZVTankGameBase state = zvbattletest::TankState(kPlainTank, 2, 1);
    ZVAITankShp* enemy = map->CreateTank(state, "ai", "", 2, ZVAITankShp::AI_Mode_Inert,
                                         ZVAITankShp::AIDirect_Mode_None, nullptr, tank_spwan_none);
    ASSERT_NE(enemy, nullptr);
    Flush();
    Request(5, MoveBody(0, -1));
    zvbattletest::DecodedBatch batch = zvbattletest::Decode(Field().GetActionPacket());
    ASSERT_TRUE(batch.ok);
    ASSERT_GE(batch.entries.size(), 2u);
    const ZVActionEntry& ram = batch.entries[0];
    ASSERT_EQ(ram.code, battle_bullet_collision_event);
    const int expected[9] = {kMap, bce_explode, 2, 1, 0, 0, 0, 0, 0};
    for (int f = 0; f < 9; ++f)
        EXPECT_EQ(ram.Int(size_t(4 * f)), expected[f]) << "field " << f;
    const ZVActionEntry& hp = batch.entries[1];
    EXPECT_EQ(hp.code, battle_bullet_collision_event);
    EXPECT_EQ(hp.Int(4), bce_tank_hp);
    EXPECT_EQ(hp.Int(8), enemy->GetBattleId());
    EXPECT_EQ(hp.Int(12), enemy->m_GameBase.nHp);
    EXPECT_EQ(hp.Int(28), m_pTank->GetBattleId()) << "the rammer";
    EXPECT_LT(enemy->m_GameBase.nHp, 100);
    EXPECT_GE(enemy->m_GameBase.nHp, 100 - 34) << "the row's ram damage of 30 with its spread";
    EXPECT_EQ(m_pTank->m_GameBase.x, 2);
    EXPECT_EQ(m_pTank->m_GameBase.y, 2);
}

class AuditLinkTest : public GhostTest {};

TEST_F(AuditLinkTest, TheLanLinkCapIsEightByDefault)
{
    Listen();
    EXPECT_EQ(m_Server->GetMaxLanLinks(), 8);
    std::vector<std::unique_ptr<Guest>> guests;
    for (int i = 0; i < 8; ++i)
        guests.push_back(Connect());
    ASSERT_EQ(m_Server->GetLinks().count(), 8);
    Guest ninth(m_nPort);
    ASSERT_TRUE(ninth.ok());
    EXPECT_TRUE(PumpUntil([&] { return ninth.ClosedByHost(); }));
    EXPECT_EQ(m_Server->GetLinks().count(), 8);
    for (auto& guest : guests)
        EXPECT_FALSE(guest->ClosedByHost());
}

// Once the guest's close has reached the host, one heartbeat recycles the
// link and its tank leaves the game.
TEST_F(AuditLinkTest, AClosedLinkGoesAtTheVeryNextHeartBeat)
{
    StartHost();
    Listen();
    auto guest = Join(42, "guest");
    GhostLink* link = LinkOf(42);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(Field().GetPlayerCount(), 2);
    const int fd = link->GetSocket();
    ASSERT_GE(fd, 0);

    guest->Close();
    pollfd p {fd, POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 2000), 0) << "the close reached the host's end";
    m_Server->HeartBeat(10);
    EXPECT_EQ(m_Server->GetLinks().count(), 0);
    EXPECT_EQ(m_Server->GetLinks().pool_count(), 1);
    EXPECT_EQ(Field().GetPlayerCount(), 1);
    EXPECT_EQ(Field().GetPlayerTanks().front(), Local().GetControlTank());
}

using zvbattleusertest::RecordingUser;

class AuditTickTest : public zvbattletest::BattleTest {
protected:
    void TearDown() override
    {
        m_Tick.DoFree();
        BattleTest::TearDown();
    }
    ZVUserTankShp* Join(RecordingUser& user, ZVBattleMap* map, int x, int y)
    {
        ZVUserTankShp* tank = m_Tick.CreateTankLink();
        tank->Link(map, &user, user.GetTeam(), false);
        ZVTankGameBase game = zvbattletest::TankState(zvbattletest::kTank, x, y);
        game.nBattleId = m_Tick.CreateClientObjIdx();
        tank->InitTank(map, game, user.GetTeam(), false, false, tank_spwan_none);
        return tank;
    }
    ZVAITankShp* Summon(ZVBattleMap* map, int x, int y)
    {
        ZVTankGameBase game = zvbattletest::TankState(zvbattletest::kSummoned, x, y);
        game.nBattleId = m_Tick.CreateClientObjIdx();
        return map->CreateTank(game, "ai", "", 2, ZVAITankShp::AI_Mode_Free, ZVAITankShp::AIDirect_Mode_None,
                               nullptr, tank_spwan_none);
    }

    // Players outlive the battle, which unlinks them when it is freed.
    RecordingUser m_First {1, 11};
    RecordingUser m_Second {1, 12};
    ZVBattleFeildShp m_Tick;
};

// Two players on two maps, each with a step due, a summon on each map at the
// end of its life and a base-upgrade slot that has run out: one tick moves
// both players, removes both summons (lower map id first) and tells the
// expired slot before the batch goes out.
TEST_F(AuditTickTest, OneTickRunsEveryPlayerEveryMapAndTheBaseUpgradeTimers)
{
    using namespace zvbattletest;
    const uint64_t start = ZVGetTimeTick();
    ASSERT_TRUE(m_Tick.InitGame(BATTLEFEILD_TYPE_BATTLE, kMapSmall, 1, bt_map_levelhard_normal));
    ZVBattleMap* small = m_Tick.FindMap(kMapSmall);
    ZVBattleMap* full = m_Tick.CreateMap(kMapFull, -1);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(full, nullptr);
    RecordingUser& first = m_First;
    RecordingUser& second = m_Second;
    ZVUserTankShp* a = Join(first, small, 1, 1);
    ZVUserTankShp* b = Join(second, full, 10, 10);
    for (ZVUserTankShp* t : {a, b}) {
        t->m_nAimX = t->m_GameBase.x + 3;
        t->m_nAimY = t->m_GameBase.y;
        t->m_nNextStepTime = start + 500;
    }
    ZVAITankShp* s1 = Summon(small, 6, 6);
    ZVAITankShp* s2 = Summon(full, 30, 30);
    ASSERT_NE(s1, nullptr);
    ASSERT_NE(s2, nullptr);
    const int id1 = s1->GetBattleId(), id2 = s2->GetBattleId();
    m_Tick.GetTeamInfo(1)->workers[1] = {42, 901, start + 60'000};
    m_Tick.ProcessActionMsgs();
    first.m_Messages.clear();
    second.m_Messages.clear();

    ZVClock::Drive(start + 500);
    m_Tick.ProcessTick(10);
    EXPECT_EQ(a->m_GameBase.x, 2);
    EXPECT_EQ(b->m_GameBase.x, 11);
    EXPECT_EQ(small->GetAITanks().count(), 0);
    EXPECT_EQ(full->GetAITanks().count(), 0);
    for (RecordingUser* user : {&first, &second}) {
        ASSERT_EQ(user->Types(), (std::vector<int16_t> {zvhostmsg::kBaseBuilding, zvhostmsg::kActionBatch}));
        const RecordingUser::Message& m = user->m_Messages[1];
        DecodedBatch batch = Decode(m.body.data(), m.body.size());
        ASSERT_TRUE(batch.ok);
        std::vector<int> gone;
        for (const ZVActionEntry& e : batch.entries)
            if (e.code == battle_tank_destroy)
                gone.push_back(e.Int(0));
        EXPECT_EQ(gone, (std::vector<int> {id1, id2}));
    }
    EXPECT_EQ(m_Tick.GetTeamInfo(1)->workers[1].ownerId, 0);
}

} // namespace
