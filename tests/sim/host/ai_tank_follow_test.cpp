// AI tanks that follow a player: who counts as following, the step toward
// the follower's place on the player's trail, waiting there, leaving when
// the place cannot be reached or the player died, a helicopter beside its
// host, and the eighth follower that is no longer guided.

#include "ai_tank_test_util.h"

#include "sim/host/battle_user_fake.h"

namespace zvaitest {
namespace {

// Sent to the player's user when a follower is released; its body begins with the follower's
// battle id.
constexpr int16_t kLeaveFollowMsg = 52;

// Adds to the AI tank fixture a player at (8, 12) whose user records messages, so a test can see
// both what the map is told and what the player is told.
class FollowTest : public AITankTest {
protected:
    void SetUp() override
    {
        AITankTest::SetUp();
        m_pPlayer = PlacePlayerOn(m_pMap, 8, 12);
        // Tank and user have to point at each other: the tank reaches the recorder through
        // m_pUser, and the user knows its tank through SetControlTank.
        m_pPlayer->m_pUser = &m_User;
        m_User.SetControlTank(m_pPlayer);
    }
    void TearDown() override
    {
        // The user is a member of this fixture, so the tank's pointer to it is cut before the base
        // fixture clears the map.
        m_pPlayer->m_pUser = nullptr;
        AITankTest::TearDown();
    }

    // Makes a team 1 tank in follow mode with the player as its host. Buff 12 is set by hand so
    // that a test can see it removed when the tank leaves. Followers get their places in the order
    // they are made: the first uses trail position 1, the second position 2.
    ZVAITankShp* Follower(int tankId, int x, int y)
    {
        ZVAITankShp* tank = MakeAI(tankId, x, y, 1, ZVAITankShp::AI_Mode_Follow, m_pPlayer);
        tank->m_GameBase.buffs[tank_buff_12] = 1;
        return tank;
    }
    // Overwrites one trail cell directly, so the player need not drive to lay a trail.
    void SetTrail(int position, int x, int y) { m_pPlayer->m_Trail[position] = {x, y}; }
    size_t LeaveMessages() const { return m_User.MessagesOf(kLeaveFollowMsg).size(); }

    zvbattleusertest::RecordingUser m_User {1, 5};
    ZVUserTankShp* m_pPlayer = nullptr;
};

// The first case meets all the conditions and each later one breaks a single condition, so a
// failure points at the condition concerned.
TEST_F(FollowTest, FollowingNeedsModeEightAPlayerHostWhoseFollowersComeAlong)
{
    struct Case {
        const char* name;
        int tankId;
        ZVAITankShp::AI_Mode mode;
        bool playerHost;
        int controlType;
        bool following;
    };
    const Case cases[] = {
        {"a follower of the player", kGunner, ZVAITankShp::AI_Mode_Follow, true, 0, true},
        {"the player keeps its followers", kGunner, ZVAITankShp::AI_Mode_Follow, true, 1, false},
        {"not in mode 8", kGunner, ZVAITankShp::AI_Mode_Free, true, 0, false},
        {"an AI host", kGunner, ZVAITankShp::AI_Mode_Follow, false, 0, false},
        {"a summoned unit", kSummon, ZVAITankShp::AI_Mode_Follow, true, 0, false},
    };
    ZVAITankShp* aiHost = MakeAI(kGunner, 2, 2, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_pPlayer->m_nFollowControlType = uint8_t(c.controlType);
        // The cast gives both branches of the conditional a common base type; without it the two
        // unrelated pointer types would not compile.
        ZVAITankShp* tank = MakeAI(c.tankId, 10, 2, 1, c.mode, c.playerHost ? static_cast<ZVTankShp*>(m_pPlayer) : aiHost);
        EXPECT_EQ(tank->IsFollowing(), c.following);
        // Removing the host has to end the following in every case, including the one that was
        // following before.
        tank->SetHost(nullptr);
        EXPECT_FALSE(tank->IsFollowing()) << "without a host";
        // The next case puts its tank on the same cell.
        TakeOff(tank);
    }
}

TEST_F(FollowTest, AFollowerStepsTowardItsPlaceAndWaitsThere)
{
    ZVAITankShp* first = Follower(kGunner, 4, 4);
    ZVAITankShp* second = Follower(kGunner, 4, 8);
    // Position 1 is the first follower's own cell, so it has arrived; position 2 lies six cells to
    // the right of the second.
    SetTrail(1, 4, 4); // the first one is there
    SetTrail(2, 10, 8);
    Advance(100);
    ClearBatch();

    // The return value is the wait in milliseconds, and the deadline is set to match it. The tank
    // keeps its mode and host, so it is ready to go on when the trail moves.
    EXPECT_EQ(first->StartFollowPlayer(), 500);
    EXPECT_EQ(first->m_nActionTime, ZVGetTimeTick() + 500);
    EXPECT_EQ(first->GetAIMode(), ZVAITankShp::AI_Mode_Follow);
    EXPECT_EQ(first->GetHost(), m_pPlayer);
    EXPECT_TRUE(MoveAims(first).empty());

    second->StartFollowPlayer();
    EXPECT_EQ(second->m_nAIState, ZVAITankShp::zv_ai_state_move);
    // The aim is one cell on, from 4 to 5, not the place at 10: the follower goes step by step and
    // can answer to a trail that changes.
    EXPECT_EQ(second->m_nAimX, 5);
    EXPECT_EQ(second->m_nAimY, 8);
    const auto aims = MoveAims(second);
    ASSERT_EQ(aims.size(), 1u);
    // The step is announced at the player's speed, not the follower's own.
    EXPECT_EQ(aims[0], (std::vector<int> {5, 8, MovePk::MoveEvent_AIMove, m_pPlayer->GetMoveSpeed()}));
    EXPECT_EQ(LeaveMessages(), 0u);
}

// A follower that cannot reach its place, or whose player died, leaves and
// the player is told; a summoned unit fights on by itself instead.
TEST_F(FollowTest, AFollowerThatCannotGoOnLeavesThePlayer)
{
    struct Case {
        const char* name;
        int tankId;
        bool playerDead;
        bool leaves; // released with message 52; else a summoned unit set free
    };
    const Case cases[] = {
        {"its place is walled in", kGunner, false, true},
        {"its player died", kGunner, true, true},
        {"a summoned unit, walled in", kSummon, false, false},
        {"a summoned unit, player dead", kSummon, true, false},
    };
    // A 2 x 2 place inside a ring of brick.
    PaintGround(10, 1, 5, 1, kBrick);
    // The four strips cover columns 10 to 14 and rows 1 to 5. The place at (11, 2) is inside and
    // the followers start outside at (2, 8), so no way leads in.
    PaintGround(10, 5, 5, 1, kBrick);
    PaintGround(10, 1, 1, 5, kBrick);
    PaintGround(14, 1, 1, 5, kBrick);
    SetTrail(1, 11, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages add up in the recorder, and each case counts only its own.
        m_User.m_Messages.clear();
        m_pPlayer->m_GameBase.nHp = c.playerDead ? 0 : 1000;
        if (!c.playerDead)
            SetTrail(1, 11, 2);
        ZVAITankShp* tank = Follower(c.tankId, 2, 8);
        // Given values other than the released state, so that the resets checked below can be
        // seen.
        tank->m_nAutoFireChance = 30;
        tank->m_nDirectMode = ZVAITankShp::AIDirect_Mode_Player;
        ClearBatch();
        tank->StartFollowPlayer();

        // The host is dropped in all four cases; the kinds of tank differ only in what else is
        // reset.
        EXPECT_EQ(tank->GetHost(), nullptr);
        EXPECT_EQ(tank->m_nAIState, ZVAITankShp::zv_ai_state_decide) << "it does not move";
        if (c.leaves) {
            EXPECT_EQ(tank->GetAIMode(), ZVAITankShp::AI_Mode_Free);
            EXPECT_EQ(tank->m_nDirectMode, ZVAITankShp::AIDirect_Mode_None);
            EXPECT_EQ(tank->m_nAutoFireChance, 0);
            EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_12], 0);
            // Removing the buff is announced to the map exactly once.
            EXPECT_EQ(ActionsOf(battle_tank_buff).size(), 1u);
            const auto sent = m_User.MessagesOf(kLeaveFollowMsg);
            ASSERT_EQ(sent.size(), 1u);
            zvbattleusertest::BodyReader body(sent[0].body);
            EXPECT_EQ(body.Int(), tank->GetBattleId());
        } else {
            // A summoned unit keeps mode and buff although its host is gone, and the player hears
            // nothing. IsFollowing is false for it without a host, so the mode alone does not make
            // it a follower.
            EXPECT_EQ(tank->GetAIMode(), ZVAITankShp::AI_Mode_Follow);
            EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_12], 1);
            EXPECT_EQ(LeaveMessages(), 0u);
        }
        TakeOff(tank);
    }
    // The last case leaves the player dead, so its health is restored before the teardown.
    m_pPlayer->m_GameBase.nHp = 1000;
}

// Of the four places beside the player only the one to its right is open.
TEST_F(FollowTest, AHelicopterFliesBesideItsHost)
{
    // Taken off the map at its old cell before the coordinates are changed by hand; the new cell
    // is not entered on the map.
    m_pPlayer->ClearFromMap();
    m_pPlayer->m_GameBase.x = 8;
    m_pPlayer->m_GameBase.y = 8;
    // The bricks fill the places above, below and left of the 2 x 2 player at (8, 8), which leaves
    // (10, 8) on the right.
    PaintGround(8, 6, 2, 2, kBrick);
    PaintGround(8, 10, 2, 2, kBrick);
    PaintGround(6, 8, 2, 2, kBrick);
    // The trail lies far off at (2, 2), so a helicopter that went by the trail would get a
    // different aim from one that goes beside its host.
    for (int p = 1; p <= 3; ++p)
        SetTrail(p, 2, 2);

    ZVAITankShp* beside = Follower(kCopterAI, 10, 8);
    Advance(100);
    // It already stands on the open place, so it waits 500 ms instead of moving.
    beside->StartFollowPlayer();
    EXPECT_EQ(beside->m_nAIState, ZVAITankShp::zv_ai_state_decide);
    EXPECT_EQ(beside->m_nActionTime, ZVGetTimeTick() + 500);

    ZVAITankShp* away = Follower(kCopterAI, 13, 8);
    away->StartFollowPlayer();
    EXPECT_EQ(away->m_nAIState, ZVAITankShp::zv_ai_state_move);
    // One cell from 13 toward the open place at 10, in single steps as for ground followers.
    EXPECT_EQ(away->m_nAimX, 12);
    EXPECT_EQ(away->m_nAimY, 8);
    EXPECT_EQ(away->m_nMoveSpeed, m_pPlayer->GetMoveSpeed());

    // Walled in on all four sides, it heads for its place on the trail.
    PaintGround(10, 8, 2, 2, kBrick);
    ZVAITankShp* boxed = Follower(kCopterAI, 2, 6);
    boxed->StartFollowPlayer();
    // It is the third follower, so its place is trail position 3 at (2, 2); from (2, 6) the first
    // step goes up to (2, 5).
    EXPECT_EQ(boxed->m_nAimX, 2);
    EXPECT_EQ(boxed->m_nAimY, 5);
}

// Trail positions 1 to 7 serve the first seven followers. The eighth has no place, so it neither
// moves nor is released: it keeps its host.
TEST_F(FollowTest, TheEighthFollowerStandsStill)
{
    std::vector<ZVAITankShp*> followers;
    // The order of creation decides which follower is the eighth. They stand side by side in row
    // 0, two columns apart, so none blocks another.
    for (int i = 0; i < 8; ++i)
        followers.push_back(Follower(kGunner, 2 * i, 0));
    // Each place is straight below its follower, for example (4, 4) for the third one at (4, 0),
    // so each of the seven first steps leads to row 1.
    for (int p = 1; p <= 7; ++p)
        SetTrail(p, 2 * (p - 1), 4);
    ClearBatch();
    for (ZVAITankShp* f : followers)
        f->StartFollowPlayer();
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(followers[size_t(i)]->m_nAIState, ZVAITankShp::zv_ai_state_move);
        EXPECT_EQ(followers[size_t(i)]->m_nAimY, 1);
    }
    EXPECT_EQ(followers[7]->m_nAIState, ZVAITankShp::zv_ai_state_decide);
    EXPECT_TRUE(MoveAims(followers[7]).empty());
    EXPECT_EQ(followers[7]->GetHost(), m_pPlayer);
}

} // namespace
} // namespace zvaitest
