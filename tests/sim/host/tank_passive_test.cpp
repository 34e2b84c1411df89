/*
 * Runs the attachment passives and the once-a-second events of placed tanks against a clock moved
 * by hand, then reads the outcome from the tank's state and from the action batch. Most tests
 * place a tank with one attachment, call a single entry point and use Advance to land on a
 * cooldown's end. nAttachmentReadyTime holds the next time a passive may run, while buffs 22 and
 * 23 store charges and energy that ProcessAttachmentPss builds up and ProcessEventsPer1s spends.
 * Where records are counted after an earlier action, ClearBatch has to come first, because the
 * batch keeps what was written before.
 */
#include "tank_combat_test_util.h"

namespace zvcombattest {
namespace {

using TankPassiveTest = TankCombatTest;

TEST_F(TankPassiveTest, MainGunPassiveWaitsForItsSlowestWeapon)
{
    ZVTankShp* tank = PlaceWith(kGunner, 4, 8, kAttachA1);
    tank->CheckAttachmentAtt();
    EXPECT_EQ(tank->m_GameBase.nAttachmentReadyTime, kNow + 450);
    // The clock has not moved, so the ready time 450 ms ahead refuses this second call.
    EXPECT_FALSE(tank->CheckAttachmentAtt()) << "not ready again";
    Advance(450);
    // Attribute 79 is set only once the first cooldown is over, so the next call opens a burst:
    // the ready time moves by 100 ms instead of 450 and two charges are left, which the loop below
    // uses up.
    tank->m_GameBase.attachment.attr.attr[79] = 101;
    tank->CheckAttachmentAtt();
    EXPECT_EQ(tank->m_GameBase.nAttachmentReadyTime, Now() + 100) << "rapid fire: 100 ms apart";
    EXPECT_EQ(tank->m_GameBase.nAttachmentCharge, 2);
    for (int shot = 0; shot < 2; ++shot) {
        Advance(100);
        tank->CheckAttachmentAtt();
        EXPECT_EQ(tank->m_GameBase.nAttachmentReadyTime, Now() + 100);
    }
    EXPECT_EQ(tank->m_GameBase.nAttachmentCharge, 0);
}

TEST_F(TankPassiveTest, AMainGunPassiveWithoutWeaponsCostsHitPoints)
{
    ZVTankShp* tank = PlaceWith(kGunner, 4, 8, kEmptyCost);
    ASSERT_EQ(tank->m_GameBase.nAttachmentHp, 40);
    // From 40 the first call takes 20. Taking 20 again would reach 0, yet 1 is left, and the third
    // call still succeeds at 1, so the cost never breaks the attachment. The clock stands still
    // throughout, so no cooldown holds these calls back.
    const int expected[] = {20, 1, 1};
    for (int hp : expected) {
        ClearBatch();
        EXPECT_TRUE(tank->CheckAttachmentAtt());
        EXPECT_EQ(tank->m_GameBase.nAttachmentHp, hp);
        // The record carries the attachment id at byte 4, its hit points after the cost at 12 and
        // their maximum at 16.
        const std::vector<ZVActionEntry> records = ActionsOf(battle_tank_attachment);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].Int(4), kEmptyCost);
        EXPECT_EQ(records[0].Int(12), hp);
        EXPECT_EQ(records[0].Int(16), 40);
    }
}

TEST_F(TankPassiveTest, MainGunPassiveRefusals)
{
    ZVTankShp* other = PlaceWith(kGunner, 4, 8, kChargedShot);
    EXPECT_FALSE(other->CheckAttachmentAtt()) << "another passive kind";
    ZVTankShp* broken = PlaceWith(kGunner, 8, 8, kAttachA1);
    // This attachment fires in the first test at the same clock time, so the zero hit points alone
    // cause the refusal.
    broken->m_GameBase.nAttachmentHp = 0;
    EXPECT_FALSE(broken->CheckAttachmentAtt());
    ZVTankShp* bare = Place(kGunner, 12, 8);
    EXPECT_FALSE(bare->CheckAttachmentAtt());
    EXPECT_TRUE(Actions().empty());
}

TEST_F(TankPassiveTest, ChargesBuildUpToTheirCap)
{
    struct Case {
        int attachment;
        int cap;
    };
    // The third case is the control: an attachment of another kind must gain no charge, hence a
    // cap of 0.
    for (const Case& c : {Case {kCharge2, 2}, Case {kCharge4, 4}, Case {kAttachA1, 0}}) {
        SCOPED_TRACE(c.attachment);
        ZVTankShp* tank = PlaceWith(kGunner, 4, 8, c.attachment);
        for (int step = 0; step < 6; ++step) {
            ClearBatch();
            tank->ProcessAttachmentPss();
            // With a cap of 2 the six steps give 1, 2, 2, 2, 2, 2. A buff record is expected only
            // on the steps that change the count.
            const int charges = std::min(step + 1, c.cap);
            EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_22], charges);
            EXPECT_EQ(ActionsOf(battle_tank_buff).size(), step < c.cap ? 1u : 0u);
            tank->ProcessAttachmentPss();
            EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_22], charges) << "one charge per cooldown";
            Advance(500);
        }
        // The next case uses the same cell, so this tank's footprint has to go first.
        tank->ClearFromMap();
    }
}

TEST_F(TankPassiveTest, PassivesRestWhileBuffNineIsOn)
{
    ZVTankShp* tank = PlaceWith(kGunner, 4, 8, kCharge4);
    tank->m_GameBase.buffs[tank_buff_9] = 1;
    tank->ProcessAttachmentPss();
    // The ready time stays 0 as well: a resting passive starts no cooldown.
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_22], 0);
    EXPECT_EQ(tank->m_GameBase.nAttachmentReadyTime, 0u);
}

TEST_F(TankPassiveTest, AirStrikeAndAutomaticAttackKeepTheirCooldowns)
{
    // The test places no enemy for either tank, and both cooldowns start all the same.
    ZVTankShp* strike = PlaceWith(kGunner, 4, 8, kAirStrike);
    strike->ProcessAttachmentPss();
    EXPECT_EQ(strike->m_GameBase.nAttachmentReadyTime, kNow + 5000);
    ZVTankShp* auto1 = PlaceWith(kGunner, 8, 8, kAutoAttack);
    auto1->ProcessAttachmentPss();
    EXPECT_EQ(auto1->m_GameBase.nAttachmentReadyTime, kNow + 1000);
}

TEST_F(TankPassiveTest, EnergyAttachmentDoublesItsIntervalWithoutEnergy)
{
    ZVTankShp* tank = PlaceWith(kGunner, 4, 8, kEnergy);
    tank->ProcessAttachmentPss();
    // Energy is 0 when the call begins, so the interval is 2000 ms; the next call begins with 1
    // and waits only 1000.
    EXPECT_EQ(tank->m_GameBase.nAttachmentReadyTime, kNow + 2000);
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_23], 1);
    EXPECT_EQ(ActionsOf(battle_tank_buff).size(), 1u);
    Advance(2000);
    tank->ProcessAttachmentPss();
    EXPECT_EQ(tank->m_GameBase.nAttachmentReadyTime, Now() + 1000);
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_23], 2);
    // Written directly, since going from 2 to 16 would take fourteen more calls. The cooldown is
    // then allowed to run out, so the cap and not the clock keeps the value at 16.
    tank->m_GameBase.buffs[tank_buff_23] = 16;
    Advance(1000);
    tank->ProcessAttachmentPss();
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_23], 16) << "builds up to 16";
}

TEST_F(TankPassiveTest, OnceASecondTheRevealedCounterRunsDown)
{
    ZVTankShp* tank = Place(kGunner, 4, 8);
    tank->m_GameBase.buffs[tank_buff_21] = 2;
    // Three calls run without moving the clock: the countdown goes by calls, 2 to 1 to 0, and
    // stays at 0. The pace of once a second is therefore up to the caller.
    tank->ProcessEventsPer1s();
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_21], 1);
    tank->ProcessEventsPer1s();
    tank->ProcessEventsPer1s();
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_21], 0);
    EXPECT_TRUE(Actions().empty());
}

TEST_F(TankPassiveTest, AHurtCallerCallsAFollowerEveryThirtySeconds)
{
    ZVTankShp* caller = Place(kCaller, 4, 8);
    caller->ProcessEventsPer1s();
    EXPECT_EQ(caller->m_GameBase.nWeaponReadyTime[5], 0u) << "not hurt";
    caller->m_GameBase.nHp -= 1;
    caller->ProcessEventsPer1s();
    EXPECT_EQ(caller->m_GameBase.nWeaponReadyTime[5], kNow + 30000);
    // One millisecond short of the 30 seconds the call must leave the ready time alone; at exactly
    // 30000 it starts a new wait.
    Advance(29999);
    caller->ProcessEventsPer1s();
    EXPECT_EQ(caller->m_GameBase.nWeaponReadyTime[5], kNow + 30000);
    Advance(1);
    caller->ProcessEventsPer1s();
    EXPECT_EQ(caller->m_GameBase.nWeaponReadyTime[5], Now() + 30000);
}

// A 2 x 2 tank at (6, 6): the ring walk visits the row above (5..7, 5),
// the right column (8, 5..7), the left column (5, 6..8) and the row below
// (7..9, 8).
TEST_F(TankPassiveTest, ProximityBlastSpendsAChargeOnAnEnemyInTheRing)
{
    ZVTankShp* tank = PlaceWith(kGunner, 6, 6, kCharge4);
    tank->m_GameBase.buffs[tank_buff_22] = 2;
    tank->ProcessEventsPer1s();
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_22], 2) << "nobody near";
    EXPECT_TRUE(Actions().empty());

    // Cell (7, 5) belongs to the row above that the walk visits, so only the shared team spares
    // this tank.
    ZVAITankShp* friendTank = PlaceAI(kSingle, 7, 5, 1);
    tank->ProcessEventsPer1s();
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_22], 2) << "a friend is no target";
    TakeOff(friendTank);

    ZVAITankShp* corner = PlaceAI(kSingle, 5, 8, 2);
    tank->ProcessEventsPer1s();
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_22], 1);
    // Spending a charge also sets the ready time 500 ms ahead, the same wait as between two gained
    // charges.
    EXPECT_EQ(tank->m_GameBase.nAttachmentReadyTime, kNow + 500);
    EXPECT_EQ(ActionsOf(battle_tank_buff).size(), 1u);
    TakeOff(corner);

    ZVAITankShp* missed = PlaceAI(kSingle, 6, 8, 2);
    ClearBatch();
    tank->ProcessEventsPer1s();
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_22], 1) << "the row below starts one cell right";
    TakeOff(missed);
}

TEST_F(TankPassiveTest, EnergyAuraSpendsEnergyAboveFourPerEnemyCell)
{
    ZVTankShp* tank = PlaceWith(kGunner, 6, 6, kEnergy);
    // Three enemy cells lie in the ring, which at one energy each would leave 3. The floor stops
    // the spending after two, 6 to 5 to 4, and the whole walk sends a single buff record.
    tank->m_GameBase.buffs[tank_buff_23] = 6;
    PlaceAI(kGunner, 8, 6, 2); // covers two cells of the right column
    PlaceAI(kSingle, 6, 5, 2);
    tank->ProcessEventsPer1s();
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_23], 4) << "stops at 4";
    EXPECT_EQ(ActionsOf(battle_tank_buff).size(), 1u);
}

} // namespace
} // namespace zvcombattest
