/*
 * Follows a shot through DoFire: what it refuses, what it announces, how it sets ready times and
 * how it changes buffs, attachments and tiles. A shot arms its own slot and the slot after it, and
 * an armed slot is held back until Now() reaches its ready time. The tests check fields and
 * recorded actions together, with ClearBatch and Advance marking off one shot from the next. The
 * last test drives air strike weapons through Process instead, where a slot has to be armed before
 * it can strike.
 */
#include "tank_combat_test_util.h"

#include <algorithm>

namespace zvcombattest {
namespace {

using TankFireTest = TankCombatTest;

TEST_F(TankFireTest, AShotIsAnnouncedAndArmsTheSlotAndItsFollower)
{
    ZVTankShp* tank = Place(kGunner, 4, 8);
    ASSERT_TRUE(tank->DoFire(0, 0, 0));
    const std::vector<ZVActionEntry> fire = ActionsOf(battle_tank_onfire);
    ASSERT_EQ(fire.size(), 1u);
    EXPECT_EQ(fire[0].Int(0), tank->GetBattleId());
    EXPECT_EQ(fire[0].Int(4), 0);
    EXPECT_EQ(fire[0].Get<int8_t>(8), bt_direction_up);
    EXPECT_EQ(fire[0].Get<int8_t>(9), 1);
    // Slot 0 has a cooldown of 1000 ms and slot 1 one of 600. The firing slot waits its full time,
    // while the follower waits the shorter of the two.
    EXPECT_EQ(tank->m_GameBase.nWeaponReadyTime[0], kNow + 1000);
    EXPECT_EQ(tank->m_GameBase.nWeaponReadyTime[1], kNow + 600) << "min(cd[0], cd[1])";
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_21], 3) << "a shot reveals the tank";
    EXPECT_EQ(tank->m_nQuietTime, kNow + 3000);

    ClearBatch();
    EXPECT_FALSE(tank->DoFire(0, 0, 0)) << "not ready";
    EXPECT_TRUE(Actions().empty()) << "a slot that is not ready sends nothing";
    Advance(600);
    ASSERT_TRUE(tank->DoFire(1, 0, 0));
    EXPECT_EQ(tank->m_GameBase.nWeaponReadyTime[1], kNow + 1200);
    // Slot 2 has no weapon, yet it is armed too. It gets slot 1's own cooldown: 600 + 600 = 1200.
    EXPECT_EQ(tank->m_GameBase.nWeaponReadyTime[2], kNow + 1200) << "slot 1's follower is slot 2";
    EXPECT_EQ(tank->m_GameBase.nWeaponReadyTime[0], kNow + 1000) << "an earlier ready time is not moved back";
    Advance(400);
    EXPECT_TRUE(tank->DoFire(0, 0, 0));
}

TEST_F(TankFireTest, TheLastSlotIsFollowedBySlotZero)
{
    ZVTankShp* tank = Place(kGunner, 4, 8);
    // Slots 2 to 5 have no table column; give slot 5 a weapon in memory.
    tank->m_GameBase.pTankData->m_pWeapons[5] = Weapon(kCannon);
    // Slot numbers wrap from 5 to 0. The cannon's 600 ms is below the main gun's 1000, so both
    // slots wait 600.
    ASSERT_TRUE(tank->DoFire(5, 0, 0));
    EXPECT_EQ(tank->m_GameBase.nWeaponReadyTime[5], kNow + 600);
    EXPECT_EQ(tank->m_GameBase.nWeaponReadyTime[0], kNow + 600);
    EXPECT_EQ(tank->m_GameBase.nWeaponReadyTime[4], 0u);
}

TEST_F(TankFireTest, RefusedShots)
{
    struct Case {
        const char* what;
        int slot;
        void (*spoil)(ZVTankShp&);
        bool record; // the fire record still goes out
    };
    // Bad state and bad slot numbers are caught before anything is sent, but an empty slot is
    // refused after the fire record has gone out. Either way DoFire returns false and arms
    // nothing.
    const Case cases[] = {
        {"no hit points", 0, [](ZVTankShp& t) { t.m_GameBase.nHp = 0; }, false},
        {"no battle id", 0, [](ZVTankShp& t) { t.m_GameBase.nBattleId = 0; }, false},
        {"no map", 0, [](ZVTankShp& t) { t.m_pBattleMap = nullptr; }, false},
        {"slot above 5", 6, [](ZVTankShp&) {}, false},
        {"negative slot", -1, [](ZVTankShp&) {}, false},
        {"a slot without weapon", 2, [](ZVTankShp&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZVTankShp* tank = Place(kGunner, 4, 8);
        // The "no map" case clears m_pBattleMap, so the pointer is kept here and put back before
        // ClearFromMap, which then works on the map the tank was placed on.
        ZVBattleMap* map = tank->m_pBattleMap;
        c.spoil(*tank);
        ClearBatch();
        EXPECT_FALSE(tank->DoFire(c.slot, 0, 0));
        EXPECT_EQ(ActionsOf(battle_tank_onfire).size(), c.record ? 1u : 0u);
        for (uint64_t ready : tank->m_GameBase.nWeaponReadyTime)
            EXPECT_EQ(ready, 0u);
        tank->m_pBattleMap = map;
        tank->ClearFromMap();
    }
}

TEST_F(TankFireTest, RapidFireBuffGivesShotsAHundredMillisecondsApart)
{
    ZVTankShp* tank = Place(kRapidTank, 4, 8);
    // This gives three uses: shots at 0, 100 and 200 ms take the buff from 3 to 0 and wait 100 ms
    // each. The fourth, at 300 ms, finds it at 0 and waits 1000.
    tank->m_GameBase.buffs[tank_buff_10] = 3;
    for (int shot = 0; shot < 3; ++shot) {
        SCOPED_TRACE(shot);
        ClearBatch();
        ASSERT_TRUE(tank->DoFire(0, 0, 0));
        EXPECT_EQ(tank->m_GameBase.nWeaponReadyTime[0], Now() + 100);
        EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_10], 2 - shot);
        EXPECT_EQ(ActionsOf(battle_tank_buff).size(), 1u) << "each use changes the buff";
        Advance(100);
    }
    ASSERT_TRUE(tank->DoFire(0, 0, 0));
    EXPECT_EQ(tank->m_GameBase.nWeaponReadyTime[0], Now() + 1000) << "used up: the full cooldown";
}

TEST_F(TankFireTest, RapidFireRollsStartRapidFire)
{
    ZVTankShp* tank = Place(kRapidTank, 4, 8);
    tank->m_GameBase.attr.attr[79] = 101;
    ASSERT_TRUE(tank->DoFire(0, 0, 0));
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_10], 3);
    EXPECT_EQ(tank->m_GameBase.nWeaponReadyTime[0], kNow + 1000) << "the rolled buff serves the next shots";
    Advance(1000);
    ASSERT_TRUE(tank->DoFire(0, 0, 0));
    EXPECT_EQ(tank->m_GameBase.nWeaponReadyTime[0], Now() + 100);

    ZVTankShp* other = Place(kRapidTank, 8, 8);
    other->m_GameBase.attr.attr[80] = 101;
    ASSERT_TRUE(other->DoFire(0, 0, 0));
    EXPECT_EQ(other->m_GameBase.buffs[tank_buff_10], 4);
}

TEST_F(TankFireTest, AShotEndsHidingAndTellsTheBuffs)
{
    ZVTankShp* tank = Place(kGunner, 4, 8);
    tank->m_GameBase.buffs[tank_buff_1] = 1;
    tank->m_GameBase.buffs[tank_buff_8] = 1;
    ASSERT_TRUE(tank->DoFire(0, 0, 0));
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_1], 0);
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_8], 0);
    const std::vector<ZVActionEntry> buffs = ActionsOf(battle_tank_buff);
    // Two buffs end but one record goes out. It holds the buff values as bytes from offset 4, and
    // the 3 for buff 21 shows that it is written after the shot has revealed the tank.
    ASSERT_EQ(buffs.size(), 1u);
    EXPECT_EQ(buffs[0].Get<int8_t>(4 + tank_buff_21), 3);

    ZVTankShp* plain = Place(kGunner, 8, 8);
    ClearBatch();
    ASSERT_TRUE(plain->DoFire(0, 0, 0));
    EXPECT_TRUE(ActionsOf(battle_tank_buff).empty()) << "nothing changed but the revealed counter";
}

TEST_F(TankFireTest, AMutationSkipsTheAttachmentShot)
{
    ZVTankShp* mutating = PlaceWith(kGunner, 4, 8, kAttachMut);
    ASSERT_TRUE(mutating->DoFire(0, 0, 0));
    EXPECT_EQ(mutating->m_GameBase.nAttachmentReadyTime, 0u) << "no attachment shot after a mutated one";
    EXPECT_EQ(mutating->m_GameBase.nWeaponReadyTime[0], kNow + 1000) << "the row's weapon sets the cooldown";

    ZVTankShp* plain = PlaceWith(kGunner, 8, 8, kAttachA1);
    ASSERT_TRUE(plain->DoFire(0, 0, 0));
    EXPECT_EQ(plain->m_GameBase.nAttachmentReadyTime, kNow + 450) << "the attachment fired with the main gun";

    ZVTankShp* broken = PlaceWith(kGunner, 12, 8, kAttachMut);
    // With its attachment at 0 hit points the tank can still fire slot 0, but the attachment does
    // not join in.
    broken->m_GameBase.nAttachmentHp = 0;
    ASSERT_TRUE(broken->DoFire(0, 0, 0));
    EXPECT_EQ(broken->m_GameBase.nAttachmentReadyTime, 0u);
}

TEST_F(TankFireTest, ChargedShotSpendsAChargeOnAnEnemyInLine)
{
    ZVTankShp* tank = PlaceWith(kGunner, 4, 8, kChargedShot);
    tank->m_GameBase.buffs[tank_buff_22] = 1;
    tank->m_GameBase.nAttachmentCharge = 2;
    ASSERT_TRUE(tank->DoFire(0, 0, 0));
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_22], 1) << "nobody in line";
    EXPECT_EQ(tank->m_GameBase.nAttachmentReadyTime, 0u);

    // The enemy is one column to the side, at x 5 against the tank's 4, and still counts as in
    // line. It lies upward, the way the tank faces.
    PlaceAI(kSingle, 5, 4, 2);
    Advance(1000);
    ClearBatch();
    ASSERT_TRUE(tank->DoFire(0, 0, 0));
    EXPECT_EQ(tank->m_GameBase.buffs[tank_buff_22], 0);
    EXPECT_EQ(tank->m_GameBase.nAttachmentReadyTime, Now() + 300);
    EXPECT_EQ(tank->m_GameBase.nAttachmentCharge, 1);
    EXPECT_EQ(ActionsOf(battle_tank_buff).size(), 1u);
}

TEST_F(TankFireTest, TheMagnetPullsAMetalCrateOneCellCloser)
{
    ZVTankShp* tank = Place(kMagnetTank, 4, 10);
    m_pMap->SetMapTileId2(4, 7, kMetalCrate);
    m_pMap->SetMapTileId2(4, 9, kMetalCrate); // adjacent: never examined
    tank->m_GameBase.nWeaponDirect = bt_direction_left;
    // This crate is three cells away, just as the metal one at (4, 7) is for the upward shot, so
    // its material and not the distance keeps it in place.
    m_pMap->SetMapTileId2(1, 10, kCrate);     // not metal: stays
    ASSERT_TRUE(tank->DoFire(0, 0, 0));
    EXPECT_TRUE(EventsOfKind(bce_tile_push).empty());
    EXPECT_EQ(m_pMap->GetMapTileId2(1, 10), kCrate);

    tank->m_GameBase.nWeaponDirect = bt_direction_up;
    Advance(1000);
    ClearBatch();
    m_pMap->SetMapTileId2(4, 9, 0);
    ASSERT_TRUE(tank->DoFire(0, 0, 0));
    const std::vector<ZVActionEntry> pushes = EventsOfKind(bce_tile_push);
    ASSERT_EQ(pushes.size(), 1u);
    // The crate goes from (4, 7) to (4, 8), toward the tank at y 10. The event and the map must
    // agree, hence the tile checks after it.
    EXPECT_EQ(EventValues(pushes[0]), (std::vector<int> {4, 7, 4, 8, 900, 0, 0}));
    EXPECT_EQ(m_pMap->GetMapTileId2(4, 8), kMetalCrate);
    EXPECT_EQ(m_pMap->GetMapTileId2(4, 7), 0);
}

TEST_F(TankFireTest, AirStrikeWeaponsArmFirstAndStrikeOneCooldownLater)
{
    ZVTankShp* boss = Place(kPlaneBoss, 4, 4);
    // A ready time of 0 means not armed yet. One call arms one slot, so slot 0 is armed here and
    // slot 1 by the second call.
    boss->Process();
    EXPECT_EQ(boss->m_GameBase.nWeaponReadyTime[0], kNow + 5000);
    EXPECT_EQ(boss->m_GameBase.nWeaponReadyTime[1], 0u) << "the first arming ends the step";
    boss->Process();
    const uint64_t netBomb = boss->m_GameBase.nWeaponReadyTime[1];
    // The wait of slot 1 may fall anywhere from 4000 to 7000 ms, so a range is tested.
    EXPECT_GE(netBomb, kNow + 4000);
    EXPECT_LE(netBomb, kNow + 7000);
    // Due with nobody in reach: re-armed, nothing launched.
    Advance(5000);
    ClearShots();
    boss->Process();
    EXPECT_EQ(boss->m_GameBase.nWeaponReadyTime[0], Now() + 5000) << "re-armed";
    const std::vector<int> none = ShotWeapons();
    // Slot 1 may have come due by now as well, so kPlane is counted instead of comparing the whole
    // list.
    EXPECT_EQ(std::count(none.begin(), none.end(), kPlane), 0);

    // Due with an enemy within its reach of 8: the strike falls on it.
    ZVAITankShp* enemy = PlaceAI(kSingle, 9, 4, 2);
    ASSERT_NE(enemy, nullptr);
    Advance(5000);
    ClearShots();
    boss->Process();
    EXPECT_EQ(boss->m_GameBase.nWeaponReadyTime[0], Now() + 5000) << "struck and re-armed";
    const std::vector<int> weapons = ShotWeapons();
    EXPECT_EQ(std::count(weapons.begin(), weapons.end(), kPlane), 1) << "one plane strike";
}

} // namespace
} // namespace zvcombattest
