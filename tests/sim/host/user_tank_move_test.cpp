/*
 * Drives a player's tank over a small map: own steps, refused moves, forced movement on ice and
 * belts, city gates, ramming and leaving the game. DoMove takes the first step at once and Process
 * takes the later ones as the clock advances, so the tests move the clock by hand and tick the
 * tank. Outcomes show up in the tank's fields, in the map's batched actions, read as int32 values
 * at byte offsets, and in the messages the linked user receives.
 */
#include "sim/host/tank_test_util.h"

#include "sim/host/ZVUserTankShp.h"
#include "sim/host/battle_user_fake.h"
#include "sim/host/zv_host_msg.h"

#include <gtest/gtest.h>

#include <vector>

namespace zvtanktest {
namespace {

using zvbattleusertest::BodyReader;
using zvbattleusertest::RecordingUser;

constexpr uint8_t kConveyorUp = 138;
constexpr uint8_t kIce = 180;

class UserTankMoveTest : public TankMapTest {
protected:
    // A player's tank linked to the recording user and placed on the map.
    ZVUserTankShp* Player(int x, int y, int tankId = kTank)
    {
        ZVUserTankShp* tank = m_Feild.CreateTankLink();
        tank->Link(m_pMap, &m_User, m_User.GetTeam(), false);
        ZVTankGameBase state = State(tankId, x, y);
        tank->InitTank(m_pMap, state, m_User.GetTeam(), false, false, tank_spwan_none);
        // 0 means that no step is pending, so the first DoMove of a test can step without waiting.
        tank->m_nNextStepTime = 0;
        return tank;
    }
    static MovePk Move(int x, int y, int event = MovePk::MoveEvent_None, int extra = 0)
    {
        return MovePk {x, y, event, extra};
    }

    RecordingUser m_User {1, 4242};
};

TEST_F(UserTankMoveTest, MoveStepsAtOnceAndEchoesTheRequest)
{
    ZVUserTankShp* tank = Player(4, 4);
    // The aim is four cells away, but DoMove itself goes only one, from 4 to 5.
    MovePk move = Move(8, 4, MovePk::MoveEvent_Aim, 99);
    tank->DoMove(move);
    EXPECT_EQ(tank->m_GameBase.x, 5);
    EXPECT_EQ(tank->m_GameBase.nBodyDirect, bt_direction_right);
    EXPECT_EQ(tank->m_GameBase.nWeaponDirect, bt_direction_up) << "a tank with a turret keeps its aim";

    const auto echoes = ActionsOf(battle_tank_move);
    ASSERT_EQ(echoes.size(), 1u);
    // Five int32 values: battle id, aim x, aim y, event and extra. The echo repeats the requested
    // aim of 8, not the cell reached.
    EXPECT_EQ(echoes[0].size, 20u);
    EXPECT_EQ(echoes[0].Int(0), tank->GetBattleId());
    EXPECT_EQ(echoes[0].Int(4), 8);
    EXPECT_EQ(echoes[0].Int(8), 4);
    EXPECT_EQ(echoes[0].Int(12), MovePk::MoveEvent_Aim);
    EXPECT_EQ(echoes[0].Int(16), 99);

    // The next steps come from the tick, one per move time.
    ZVClock::Advance(399);
    // 399 ms is one short of the 400 ms move time, so this tick must not step; the next
    // millisecond completes it.
    tank->Process();
    EXPECT_EQ(tank->m_GameBase.x, 5);
    ZVClock::Advance(1);
    tank->Process();
    EXPECT_EQ(tank->m_GameBase.x, 6);
    // Two of these four ticks cover 6 to 8. The others show that the tank stops at its aim.
    for (int i = 0; i < 4; ++i) {
        ZVClock::Advance(400);
        tank->Process();
    }
    EXPECT_EQ(tank->m_GameBase.x, 8);
    EXPECT_EQ(tank->m_nNextStepTime, 0u) << "the aim is reached";
}

TEST_F(UserTankMoveTest, RefusedMovesChangeNothingAndEchoNothing)
{
    struct Case {
        const char* name;
        int aimX;
        int aimY;
        uint8_t moveState;
        bool dead;
    };
    // Both move states, 1 and 5, block the player's own moves. The first case fails because its
    // aim is the cell the tank stands on.
    const Case cases[] = {
        {"aim on its own cell", 4, 4, 0, false},
        {"being pushed", 8, 4, 5, false},
        {"forced move", 8, 4, 1, false},
        {"dead", 8, 4, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZVUserTankShp* tank = Player(4, 4);
        tank->m_nMoveState = c.moveState;
        if (c.dead)
            tank->m_GameBase.nHp = 0;
        // Placing the tank also records actions, so the batch is emptied after the setup and
        // before the move.
        ClearBatch();
        MovePk move = Move(c.aimX, c.aimY);
        tank->DoMove(move);
        EXPECT_EQ(tank->m_GameBase.x, 4);
        EXPECT_TRUE(ActionsOf(battle_tank_move).empty());
        // Each case places a new tank on the same cell, so this one has to leave it.
        TakeOff(tank);
    }
}

TEST_F(UserTankMoveTest, AnAimFarOffTheMapIsKeptOnTheMap)
{
    ZVUserTankShp* tank = Player(4, 4);
    // The extreme values would overflow in a plain difference to the tank's position. They are
    // brought onto the map first: x to 0 and y to the last row.
    MovePk move = Move(INT32_MIN, INT32_MAX);
    tank->DoMove(move);
    EXPECT_EQ(tank->m_nAimX, 0);
    EXPECT_EQ(tank->m_nAimY, kMapSize - 1);
    EXPECT_EQ(ActionsOf(battle_tank_move).size(), 1u) << "the request itself is echoed unchanged";
    EXPECT_EQ(ActionsOf(battle_tank_move)[0].Int(4), INT32_MIN);
}

// Action 4 {int32 battle id; int32 x; int32 y; int32 lock; int32 time}
TEST_F(UserTankMoveTest, IceSlidesTheTankInItsMoveDirection)
{
    // The ice begins one cell to the right of the tank, so its own first step ends on it.
    PaintGround(5, 4, 4, 2, kIce);
    ZVUserTankShp* tank = Player(4, 4);
    MovePk move = Move(5, 4);
    tank->DoMove(move);
    ASSERT_EQ(tank->m_GameBase.x, 5);
    EXPECT_EQ(tank->m_nMoveState, 5);
    // The slide sets a new aim one cell further in the direction of the move, replacing the
    // requested one, which was already reached at 5.
    EXPECT_EQ(tank->m_nAimX, 6);
    EXPECT_EQ(tank->m_nAimY, 4);
    const auto locks = ActionsOf(battle_tank_lock_move);
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_EQ(locks[0].Int(0), tank->GetBattleId());
    EXPECT_EQ(locks[0].Int(4), 6);
    EXPECT_EQ(locks[0].Int(8), 4);
    EXPECT_EQ(locks[0].Int(12), 5);
    // A slide takes 250 ms a cell, against 400 ms for the tank's own steps.
    EXPECT_EQ(locks[0].Int(16), 250);

    ClearBatch();
    MovePk turn = Move(5, 9);
    tank->DoMove(turn);
    EXPECT_TRUE(ActionsOf(battle_tank_move).empty()) << "no own move while sliding";
}

TEST_F(UserTankMoveTest, AConveyorMovesATankThatWasSetDownOnIt)
{
    PaintGround(10, 10, 2, 2, kConveyorUp);
    ZVUserTankShp* tank = Player(3, 3);
    // Being set down on the belt is enough to start the push; no move is requested.
    tank->SetFlashPos(10, 10);
    ASSERT_EQ(tank->m_GameBase.x, 10);
    EXPECT_EQ(tank->m_nMoveState, 5);
    EXPECT_EQ(tank->m_nAimY, 9);

    // The belt still pushes at y 9 and lets go at y 8, so two ticks of 250 ms do the work and the
    // spare ones must not carry the tank further.
    for (int i = 0; i < 4; ++i) {
        ZVClock::Advance(250);
        tank->Process();
    }
    EXPECT_EQ(tank->m_GameBase.x, 10);
    EXPECT_EQ(tank->m_GameBase.y, 8) << "pushed off the belt";
    EXPECT_EQ(tank->m_nMoveState, 0) << "the push ends on its aim";
    const auto locks = ActionsOf(battle_tank_lock_move);
    ASSERT_FALSE(locks.empty());
    // The last lock action gives the final cell with lock 0, which tells the view that the forced
    // movement is over.
    EXPECT_EQ(locks.back().Int(4), 10);
    EXPECT_EQ(locks.back().Int(8), 8);
    EXPECT_EQ(locks.back().Int(12), 0);
    // The trail has the newest cell first: 8, then the 9 before it.
    EXPECT_EQ(tank->m_Trail[0].y, 8);
    EXPECT_EQ(tank->m_Trail[1].y, 9);

    ClearBatch();
    MovePk move = Move(10, 3);
    tank->DoMove(move);
    EXPECT_EQ(ActionsOf(battle_tank_move).size(), 1u) << "moves are taken again";
}

// Message 37 {int32 1 entered, 0 left}: a gate is two city-gate tiles behind
// the tank and an event tile ahead; the map row names the tile's event.
TEST_F(UserTankMoveTest, CityGatesAreEnteredOnceAndLeftThroughALeaveTile)
{
    Table_MapInfo* row = m_pMap->GetMapInfo();
    // The first index counts from tile 107: entry 0 belongs to 107 and entry 1 to 108.
    row->m_nUnlockEvent[0][0] = 7; // tile 107 enters
    row->m_nUnlockEvent[1][0] = 8; // tile 108 leaves
    PaintGround(4, 5, 2, 1, 156);
    PaintGround(4, 4, 1, 1, 107);
    ZVUserTankShp* tank = Player(4, 5);
    auto step = [&](int y) {
        MovePk move = Move(4, y);
        tank->DoMove(move);
        ASSERT_EQ(tank->m_GameBase.y, y);
        // Clears the wait after a step, so the next DoMove moves at once without advancing the
        // clock.
        tank->m_nNextStepTime = 0;
    };
    // Returns all the values sent so far, so the expected list grows from {1} to {1, 0} and a
    // repeated message would show.
    auto told = [&] {
        std::vector<int> values;
        for (const auto& m : m_User.MessagesOf(zvhostmsg::kEnterCity))
            values.push_back(BodyReader(m.body).Int());
        return values;
    };

    step(4);
    EXPECT_EQ(told(), (std::vector<int> {1}));
    EXPECT_TRUE(tank->IsIgnored()) << "a tank inside a city is ignored";
    step(5);
    step(4);
    EXPECT_EQ(told(), (std::vector<int> {1})) << "passing the gate again inside changes nothing";
    // The leave tile is painted only now. The earlier step back to 5 found none, so the tank
    // stayed inside.
    PaintGround(4, 6, 1, 1, 108);
    step(5);
    EXPECT_EQ(told(), (std::vector<int> {1, 0}));
    EXPECT_FALSE(tank->IsIgnored());
}

// Message 28 {int8 3; int32 battle id; int32 money; int32 0}
TEST_F(UserTankMoveTest, JunkaNeverGoesBelowZero)
{
    ZVUserTankShp* tank = Player(4, 4);
    tank->SetJunka(-5);
    EXPECT_EQ(tank->GetJunka(), 0);
    const auto told = m_User.MessagesOf(zvhostmsg::kUpdateMyData);
    ASSERT_EQ(told.size(), 1u);
    // The negative amount must be cut off before it is sent as well as in the field, so 0 is read
    // here and not -5.
    BodyReader r(told[0].body);
    EXPECT_EQ(r.Int8(), 3);
    EXPECT_EQ(r.Int(), tank->GetBattleId());
    EXPECT_EQ(r.Int(), 0);
    EXPECT_EQ(r.Int(), 0);
    EXPECT_TRUE(r.AtEnd());
}

// Message 15 {int32 seconds}
TEST_F(UserTankMoveTest, HelicopterReturnCooldownTakesTheAttributes)
{
    ZVUserTankShp* tank = m_Feild.CreateTankLink();
    tank->Link(m_pMap, &m_User, 1, false);
    ZVTankGameBase state = State(kTank, 4, 4);
    // The attachment has to be in the state before InitTank places the tank with it.
    state.attachment.pRow = TankAttachmentTableManager::GetInstance()->GetDataById(kRamAttachment);
    tank->InitTank(m_pMap, state, 1, false, false, tank_spwan_none);
    // Tank attributes are indexed by tank id less one.
    m_User.m_TankAttr[kTank - 1].attr[49] = 10;
    m_User.m_AttachAttr[0].attr[49] = 5;

    tank->DoGoHomeCooding();
    const auto sent = m_User.MessagesOf(zvhostmsg::kGoBaseResetCD);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(BodyReader(sent[0].body).Int(), 30);
    // The message counts in seconds and the clock in milliseconds, so this is exactly the ready
    // time, which does not yet count as ready.
    ZVClock::Advance(30'000);
    EXPECT_FALSE(tank->IsCanUseHolicapterGoBack()) << "only strictly after the ready time";
    ZVClock::Advance(1);
    EXPECT_TRUE(tank->IsCanUseHolicapterGoBack());
}

TEST_F(UserTankMoveTest, RamWithAnAttachmentPaysItsHitPoints)
{
    ZVUserTankShp* tank = m_Feild.CreateTankLink();
    tank->Link(m_pMap, &m_User, 1, false);
    ZVTankGameBase state = State(kTank, 4, 4, bt_direction_right, bt_direction_right);
    state.attachment.pRow = TankAttachmentTableManager::GetInstance()->GetDataById(kRamAttachment);
    tank->InitTank(m_pMap, state, 1, false, false, tank_spwan_none);
    // 9 is less than the 20 that one hit costs, so a single ram uses up the attachment.
    tank->m_GameBase.nAttachmentHp = 9;
    ZVAITankShp* enemy = PlaceAI(kEscort, 6, 4, 2);
    // Read before the ram, since the check at the end compares against it.
    const int enemyHp = enemy->m_GameBase.nHp;

    MovePk push = Move(1, 0);
    tank->DoBull(push);
    // The 40-hp attachment costs 50 % a hit: 9 - 20 removes it.
    EXPECT_TRUE(tank->m_GameBase.attachment.IsFree());
    const auto attach = ActionsOf(battle_tank_attachment);
    ASSERT_FALSE(attach.empty());
    EXPECT_EQ(attach[0].Int(0), tank->GetBattleId());
    // A removed attachment is announced by the battle id followed by four zeros.
    for (int offset : {4, 8, 12, 16})
        EXPECT_EQ(attach[0].Int(offset), 0);
    const auto hits = EventsOfKind(bce_explode);
    ASSERT_EQ(hits.size(), 1u) << "one probe cell holds the enemy";
    EXPECT_EQ(hits[0].Int(8), 6);
    EXPECT_EQ(hits[0].Int(12), 4);
    EXPECT_LT(enemy->m_GameBase.nHp, enemyHp) << "the hit lands although the attachment is spent";
}

TEST_F(UserTankMoveTest, LeaveGameReturnsTheTankToThePool)
{
    ZVUserTankShp* tank = Player(4, 4);
    ASSERT_EQ(m_User.GetControlTank(), tank);
    // Id and player count are saved first, because LeaveGame gives the tank back to the pool and
    // it is not read afterwards.
    const int battleId = tank->GetBattleId();
    const int players = m_Feild.GetPlayerCount();
    tank->LeaveGame();
    EXPECT_EQ(m_User.GetControlTank(), nullptr);
    EXPECT_EQ(m_Feild.GetPlayerCount(), players - 1);
    // The cell must be free again, or an invisible tank would go on blocking it.
    EXPECT_FALSE(m_pMap->GetCollisionTiled(ctt_tank, 4, 4));
    const auto reports = ActionsOf(battle_report_update);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Int(0), 15);
    EXPECT_EQ(reports[0].Int(4), 0) << "no names while linked";
    const auto gone = ActionsOf(battle_tank_destroy);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].Int(0), battleId);
    // The destroy action carries its reason at offset 12: removed, not killed.
    EXPECT_EQ(gone[0].Int(12), bt_tank_destroy_removed);
}

} // namespace
} // namespace zvtanktest
