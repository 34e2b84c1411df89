/*
 * Looks at the bullets a shot produces: which weapons fire, in what order, from which cell and in
 * which direction. Tests call DoFire or one of the routines that add bullets on their own, then
 * read the results through Shots and ShotWeapons. Bullets pile up in those lists until ClearShots,
 * which is why tests that compare whole lists in a loop clear them in between.
 */
#include "tank_combat_test_util.h"

namespace zvcombattest {
namespace {

using TankFireBulletsTest = TankCombatTest;

struct FiredCase {
    const char* what;
    int tank;
    int attachment; // 0: none
    int slot;
    std::vector<int> weapons;
};

TEST_F(TankFireBulletsTest, MutationsAndCombinationsChooseTheFiredWeapon)
{
    const FiredCase cases[] = {
        {"the slot's own weapon", kGunner, 0, 0, {kGun}},
        {"the attachment turns the main gun", kGunner, kAttachMut, 0, {kMutated}},
        {"a weapon outside the mutation list stays, and the attachment fires too", kGunner, kAttachMut, 1,
         {kCannon, kMutator}},
        {"a combination weighted to its second weapon", kComboTank, 0, 0, {kChoiceB}},
        {"a combination weighted to its first weapon", kComboTank, 0, 1, {kChoiceA}},
        {"a combination without a row fires the weapon unchanged", kComboMissingTank, 0, 0, {kComboMissing}},
        {"the main-gun passive follows an unmutated shot", kGunner, kAttachA1, 0, {kGun, kAttachGun, kAttachGun2}},
    };
    for (const FiredCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZVTankShp* tank = c.attachment ? PlaceWith(c.tank, 4, 8, c.attachment) : Place(c.tank, 4, 8);
        ASSERT_TRUE(tank->DoFire(c.slot, 0, 0));
        EXPECT_EQ(ShotWeapons(), c.weapons);
        ClearShots();
        tank->ClearFromMap();
    }
}

TEST_F(TankFireBulletsTest, ShotsLeaveFromTheCentreOrTheFrontEdge)
{
    ZVTankShp* tank = Place(kGunner, 4, 8);
    ASSERT_TRUE(tank->DoFire(0, 0, 7));
    ZVTankShp* front = Place(kFrontTank, 10, 8);
    ASSERT_TRUE(front->DoFire(0, 0, 0));
    const std::vector<Shot> shots = Shots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].x, 4);
    EXPECT_EQ(shots[0].y, 8);
    EXPECT_EQ(shots[0].dir, bt_direction_up);
    EXPECT_EQ(shots[0].launch, 7) << "the launch byte reaches the bullet";
    EXPECT_EQ(shots[1].x, 10);
    EXPECT_EQ(shots[1].y, 7) << "one cell above the footprint";
}

TEST_F(TankFireBulletsTest, HiddenTanksWithTheEffectBitShootCriticalBullets)
{
    ZVTankShp* hidden = Place(kGunner, 4, 8);
    hidden->m_GameBase.attr.attr[ttt_effect_bits] = 8;
    hidden->m_GameBase.buffs[tank_buff_1] = 1;
    // A shot ends hiding, so the bullet's inherited flag has to come from the state before the
    // shot. The second tank has the same effect bit but is not hidden, which shows that the bit is
    // not enough by itself.
    ASSERT_TRUE(hidden->DoFire(0, 0, 0));
    ZVTankShp* seen = Place(kGunner, 10, 8);
    seen->m_GameBase.attr.attr[ttt_effect_bits] = 8;
    ASSERT_TRUE(seen->DoFire(0, 0, 0));
    const std::vector<Shot> shots = Shots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].inherited, 1);
    EXPECT_EQ(shots[1].inherited, 0);
}

TEST_F(TankFireBulletsTest, TheDoubleShotTriggersAtMostEveryThirdShot)
{
    ZVTankShp* tank = Place(kGunner, 4, 8);
    tank->m_GameBase.attr.attr[67] = 101;
    // A double shot blocks the next two, so the pattern is yes, no, no, yes although the attribute
    // stays at 101. When it triggers, the gun's own bullet comes first and two kTwinShot bullets
    // leave sideways, left with launch 112 and right with launch 12.
    const bool twins[] = {true, false, false, true};
    for (bool expected : twins) {
        ClearShots();
        ASSERT_TRUE(tank->DoFire(0, 0, 0));
        const std::vector<Shot> shots = Shots();
        if (!expected) {
            EXPECT_EQ(ShotWeapons(), (std::vector<int> {kGun}));
        } else {
            ASSERT_EQ(ShotWeapons(), (std::vector<int> {kGun, kTwinShot, kTwinShot}));
            EXPECT_EQ(shots[1].dir, bt_direction_left);
            EXPECT_EQ(shots[1].launch, 112);
            EXPECT_EQ(shots[2].dir, bt_direction_right);
            EXPECT_EQ(shots[2].launch, 12);
        }
        Advance(1000);
    }
}

TEST_F(TankFireBulletsTest, FiringTriggersWaitASecondBetweenThem)
{
    ZVTankShp* tank = Place(kGunner, 4, 8);
    // 65000 is above 32767, the largest int16_t, so the number goes in through uint16_t and is
    // stored as a negative value. Code that takes the weapon id back out has to treat the field as
    // unsigned first.
    tank->m_GameBase.attr.attr[68] = int16_t(uint16_t(65 * 1000 + kTriggerShot));
    bool fired = false;
    // A try may miss by chance, so there are up to 20, and each first moves time past the
    // one-second wait.
    for (int attempt = 0; attempt < 20 && !fired; ++attempt) {
        Advance(1001);
        fired = tank->DoFireTriggleByAttr(3, 9);
    }
    ASSERT_TRUE(fired);
    EXPECT_EQ(tank->m_nTriggerCoolTime, Now() + 1000);
    const std::vector<Shot> shots = Shots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].weaponId, kTriggerShot);
    EXPECT_EQ(shots[0].x, 3);
    EXPECT_EQ(shots[0].y, 9);
    EXPECT_EQ(shots[0].dir, bt_direction_up);
    // Ten refusals in a row show that the wait blocks the shot, since one refusal could be just a
    // missed roll.
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(tank->DoFireTriggleByAttr(3, 9));
    Advance(1000);
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(tank->DoFireTriggleByAttr(3, 9)) << "a second exactly is not past";
    EXPECT_EQ(Shots().size(), 1u);

    ZVTankShp* missing = Place(kGunner, 10, 8);
    missing->m_GameBase.attr.attr[68] = int16_t(uint16_t(65 * 1000 + 999));
    for (int attempt = 0; attempt < 20; ++attempt) {
        Advance(1001);
        EXPECT_FALSE(missing->DoFireTriggleByAttr(10, 8)) << "an absent weapon makes no bullet";
    }
}

TEST_F(TankFireBulletsTest, HitsFireCounterShotsBack)
{
    ZVTankShp* tank = PlaceWith(kGunner, 6, 8, kAttachA1);
    tank->m_GameBase.attachment.attr.attr[72] = int16_t(uint16_t(65 * 1000 + kTriggerShot));
    ZVBulletBase hit {};
    hit.nDirect = bt_direction_right;
    // The loop stops at the first counter shot, whose direction can then be checked: a bullet
    // going right is answered to the left from the tank's own cell.
    for (int attempt = 0; attempt < 20 && Shots().empty(); ++attempt)
        tank->OnDamage(hit);
    const std::vector<Shot> shots = Shots();
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(shots[0].weaponId, kTriggerShot);
    EXPECT_EQ(shots[0].dir, bt_direction_left) << "back along the bullet";
    EXPECT_EQ(shots[0].x, 6);
    EXPECT_EQ(shots[0].y, 8);

    ClearShots();
    ZVTankShp* infantry = Place(kInfantryUnit, 12, 8);
    infantry->m_GameBase.attr.attr[69] = int16_t(uint16_t(65 * 1000 + kTriggerShot));
    // Twenty hits are tried, since a single one without a counter shot could be a missed roll.
    for (int attempt = 0; attempt < 20; ++attempt)
        infantry->OnDamage(hit);
    EXPECT_TRUE(Shots().empty()) << "infantry never shoots back";
}

TEST_F(TankFireBulletsTest, TheMainGunPassiveFiresAttachmentBullets)
{
    ZVTankShp* tank = PlaceWith(kGunner, 4, 8, kAttachA1);
    // The passive is called directly, so no main gun bullet is in the list and both bullets must
    // carry the attachment mark.
    EXPECT_TRUE(tank->CheckAttachmentAtt());
    const std::vector<Shot> shots = Shots();
    ASSERT_EQ(shots.size(), 2u);
    for (const Shot& s : shots)
        EXPECT_EQ(s.attachment, 1);
}

} // namespace
} // namespace zvcombattest
