/*
 * Pins down the figures a tank reports for its weapons: cooldown, slot contents, range, minimum
 * range, axis distance to another tank, and whether a hit from a given direction counts. The table
 * tests place a fresh tank for each row, ask one getter and take the tank off the map again, so
 * rows share no state. Bonuses are written straight into the attr arrays, as plain amounts or
 * packed as weapon id * 100 + amount. The attachment has its own attr array, and the bool argument
 * of the getters selects it.
 */
#include "tank_combat_test_util.h"

namespace zvcombattest {
namespace {

using TankWeaponRulesTest = TankCombatTest;

struct CooldownCase {
    const char* what;
    int weapon;
    // Packed as weapon id * 100 + percent: 1220 is 20 % off weapon 12. A bare 20 unpacks to weapon
    // id 0, which matches no weapon here.
    int attr26;
    int collectId;  // attribute 101: a collection entry
    int collectCut; // attribute 111: its value
    bool attachment;
    int expected;
};

// Collection entries of user tank 1: 1 kGun damage, 2 kGun cooldown,
// 3 kCannon damage, 4 kCannon cooldown.
TEST_F(TankWeaponRulesTest, CooldownCutsByAttributeAndCollection)
{
    // Both cuts are percentages of the table cooldown and are added, not chained: 1000 - 200 - 500
    // = 300, where chaining would give 400. 95 % off leaves 50, which is raised to 100. The floor
    // does not touch a table cooldown of 0.
    const CooldownCase cases[] = {
        {"attribute 26 names the weapon, 20 % off", kGun, 1220, 0, 0, false, 800},
        {"95 % off is raised to the floor", kGun, 1295, 0, 0, false, 100},
        {"attribute 26 names another weapon", kGun, 1320, 0, 0, false, 1000},
        {"attribute 26 without a weapon id", kGun, 20, 0, 0, false, 1000},
        {"a weapon without cooldown stays at 0", kNoCooldown, 1695, 0, 0, false, 0},
        {"collected cut after the attribute cut, from the table cooldown", kGun, 1220, 2, 50, false, 300},
        {"collected cut alone", kGun, 0, 2, 50, false, 500},
        {"a damage entry does not cut", kGun, 0, 1, 50, false, 1000},
        {"an entry of another weapon does not cut", kGun, 0, 4, 50, false, 1000},
        {"collected cut to the floor", kGun, 0, 2, 99, false, 100},
        {"attachment flag without a live attachment", kGun, 1220, 2, 50, true, 1000},
    };
    for (const CooldownCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZVTankShp* tank = Place(kGunner, 4, 4);
        tank->m_GameBase.attr.attr[26] = int16_t(c.attr26);
        tank->m_GameBase.attr.attr[101] = int16_t(c.collectId);
        tank->m_GameBase.attr.attr[111] = int16_t(c.collectCut);
        EXPECT_EQ(tank->GetShootCD(Weapon(c.weapon), c.attachment), c.expected);
        // Every row places its tank on the same cell, so the previous one has to leave first.
        tank->ClearFromMap();
    }
    ZVTankShp* tank = Place(kGunner, 4, 4);
    EXPECT_EQ(tank->GetShootCD(static_cast<Table_Weapon*>(nullptr), false), 1000);
}

TEST_F(TankWeaponRulesTest, AttachmentCooldownReadsTheAttachmentBlock)
{
    ZVTankShp* tank = PlaceWith(kGunner, 4, 4, kAttachA1);
    // The two blocks cut the same weapon by different amounts, so the result shows which one was
    // read: 300 less 10 % is 270 from the attachment, 300 less 50 % is 150 from the tank.
    tank->m_GameBase.attr.attr[26] = int16_t(70 * 100 + 50);
    tank->m_GameBase.attachment.attr.attr[26] = int16_t(70 * 100 + 10);
    EXPECT_EQ(tank->GetShootCD(Weapon(kAttachGun), true), 270);
    EXPECT_EQ(tank->GetShootCD(Weapon(kAttachGun), false), 150);
    // With the attachment at 0 hp the call does not fall back to the tank's own 50 % cut; the full
    // 300 comes back.
    tank->m_GameBase.nAttachmentHp = 0;
    EXPECT_EQ(tank->GetShootCD(Weapon(kAttachGun), true), 300) << "a broken attachment gets no cut";
}

TEST_F(TankWeaponRulesTest, SlotOneIsReplacedByAttribute78)
{
    ZVTankShp* tank = Place(kGunner, 4, 4);
    EXPECT_EQ(tank->GetWeapon(0), Weapon(kGun));
    EXPECT_EQ(tank->GetWeapon(1), Weapon(kCannon));
    EXPECT_EQ(tank->GetWeapon(6), nullptr);
    EXPECT_EQ(tank->GetWeapon(-1), nullptr);
    // The slot overload looks the weapon up first, so it follows attribute 78 below: 600 for
    // kCannon, 700 once kMutated takes the slot. A slot without a weapon gives 1000, like a null
    // weapon.
    EXPECT_EQ(tank->GetShootCD(1, false), 600);
    EXPECT_EQ(tank->GetShootCD(6, false), 1000);

    tank->m_GameBase.attr.attr[78] = kMutated;
    EXPECT_EQ(tank->GetWeapon(1), Weapon(kMutated));
    EXPECT_EQ(tank->GetShootCD(1, false), 700);
    EXPECT_EQ(tank->GetWeapon(0), Weapon(kGun)) << "only slot 1 is replaced";
    // No weapon has this id. The slot does not fall back to kCannon.
    tank->m_GameBase.attr.attr[78] = 999;
    EXPECT_EQ(tank->GetWeapon(1), nullptr) << "an absent weapon leaves the slot empty";
}

struct RangeCase {
    const char* what;
    int weapon;
    // Attribute index to raw value, copied into the tank's attr array before the call.
    std::map<int, int> attrs;
    int expected;
};

TEST_F(TankWeaponRulesTest, ShootingDistance)
{
    // The ordinary rows start from range 6. Halving rounds down: bonus 5 adds 2, giving 8. In
    // attribute 14 a weapon id of 0 means any weapon, so 4 adds 4, unlike attribute 26 above,
    // where id 0 matches nothing.
    const RangeCase cases[] = {
        {"no bonus", kGun, {}, 6},
        {"bonus 5 with column 5 above 60", kGun, {{8, 5}}, 11},
        {"bonus 5 with column 5 at most 60 halves", kLowPercent, {{8, 5}}, 8},
        {"bonus 1 is never halved", kLowPercent, {{8, 1}}, 7},
        {"class range attribute (class 1 + 8)", kGun, {{9, 2}}, 8},
        {"packed range for this weapon", kGun, {{14, kGun * 100 + 3}}, 9},
        {"packed range for any weapon", kGun, {{14, 4}}, 10},
        {"packed range for another weapon", kGun, {{14, kCannon * 100 + 3}}, 6},
        {"attribute 13 without the weapon's flag", kGun, {{13, 4}}, 6},
        {"the magnet reaches one cell", kMagnet, {{8, 5}}, 1},
        {"range 0 takes the first existing sub-weapon's", kSubRange, {}, 9},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZVTankShp* tank = Place(kGunner, 4, 4);
        for (const auto& [kind, value] : c.attrs)
            tank->m_GameBase.attr.attr[kind] = int16_t(value);
        EXPECT_EQ(tank->GetShootDist(Weapon(c.weapon), false), c.expected);
        tank->ClearFromMap();
    }
    ZVTankShp* tank = Place(kGunner, 4, 4);
    EXPECT_EQ(tank->GetShootDist(nullptr, false), 0);
    // This would make the range 11 for the tank's own weapon; asking for the attachment ignores
    // it.
    tank->m_GameBase.attr.attr[8] = 5;
    EXPECT_EQ(tank->GetShootDist(Weapon(kGun), true), 6) << "no live attachment, no bonus";
}

TEST_F(TankWeaponRulesTest, MinimumDistance)
{
    ZVTankShp* tank = Place(kGunner, 4, 4);
    // Three causes below end in the same 0: too wide a margin, no margin and no weapon. The result
    // alone does not tell them apart.
    EXPECT_EQ(tank->GetMinShootDist(Weapon(kMinRange)), 7);
    EXPECT_EQ(tank->GetMinShootDist(Weapon(kWideMargin)), 0) << "never below 0";
    EXPECT_EQ(tank->GetMinShootDist(Weapon(kGun)), 0) << "no margin, no minimum";
    EXPECT_EQ(tank->GetMinShootDist(nullptr), 0);
}

struct DistanceCase {
    const char* what;
    int selfTank;
    int otherTank;
    Cell other;
    int expected;
};

// From a tank at (6, 6): kGunner covers 6..7 on both axes.
TEST_F(TankWeaponRulesTest, TargetDistanceAlongTheSharedAxis)
{
    // The distance runs between the facing edges, so touching tanks are 1 apart: 8 - 7 below, 10 -
    // 7 = 3 to the right. The big tank at (5, 2) reaches down to row 4, hence 6 - 4 = 2. Sharing a
    // single column or row is enough; without one the answer is -1.
    const DistanceCase cases[] = {
        {"neighbour below", kGunner, kSingle, {6, 8}, 1},
        {"neighbour above", kGunner, kSingle, {7, 5}, 1},
        {"two cells between, right", kGunner, kSingle, {10, 7}, 3},
        {"one cell between, left", kGunner, kSingle, {4, 6}, 2},
        {"big tank above sharing the right column", kGunner, kBigTank, {5, 2}, 2},
        {"big tank above spanning the tank on both sides", kSingle, kBigTank, {5, 2}, 2},
        {"big tank left spanning the tank on both sides", kSingle, kBigTank, {1, 5}, 3},
        {"no shared column or row", kGunner, kSingle, {10, 10}, -1},
    };
    for (const DistanceCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZVTankShp* tank = Place(c.selfTank, 6, 6);
        ZVTankShp* other = Place(c.otherTank, c.other.x, c.other.y, 2);
        EXPECT_EQ(tank->GetTargetDistn(other->m_GameBase), c.expected);
        tank->ClearFromMap();
        other->ClearFromMap();
    }
    ZVTankShp* tank = Place(kGunner, 6, 6);
    ZVTankGameBase same = tank->m_GameBase;
    EXPECT_EQ(tank->GetTargetDistn(same), 0) << "coinciding centres";
}

TEST_F(TankWeaponRulesTest, KindFourTanksAreHitOnlyFromTheirWeaponSide)
{
    ZVTankShp* chomper = Place(kChomper, 4, 4);
    chomper->m_GameBase.nWeaponDirect = bt_direction_left;
    EXPECT_TRUE(chomper->IsFireToChomper(bt_direction_left));
    EXPECT_FALSE(chomper->IsFireToChomper(bt_direction_up));
    ZVTankShp* tank = Place(kGunner, 8, 8);
    // The direction values 1 to 4 all count for a tank of another kind, whatever its weapon
    // direction.
    for (int d = 1; d <= 4; ++d)
        EXPECT_TRUE(tank->IsFireToChomper(bt_direction_type(d)));
}

} // namespace
} // namespace zvcombattest
