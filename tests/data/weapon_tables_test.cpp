/*
 * Tests how rows of the weapon, mutation, combination and bullet effect tables are parsed and how
 * weapons are resolved through them. Every test loads short rows into the shared managers, which
 * the fixture empties before and after. The mutation and combination tests load weapons first,
 * because those tables turn ids into weapon pointers. The weapon tests cover the column layout,
 * the search for the weapon that deals the damage, and the rejection of rows whose sub-weapons
 * form a loop.
 */
#include "tank_weapon_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zvtabletest::TankWeaponTablesTest;
using zvtabletest::Tabs;

// Returns null for an id without a row, so a test that expects a weapon from a list must have
// loaded it.
Table_Weapon* Weapon(int id)
{
    return WeaponTableManager::GetInstance()->GetDataById(id);
}

TEST_F(TankWeaponTablesTest, WeaponRowColumns)
{
    // Columns are counted from 0, so this row runs from 0 to 33. Neighbouring columns mostly
    // differ in value, which makes a shifted column show up. Several lists are longer or shorter
    // than their fields to test where reading stops.
    ASSERT_TRUE(Load<WeaponTableManager>({
        Tabs({"7", "gun", "401", "67", "30", "120", "2", "60", "800", "5", "6", "2", "1", "0", "3_4_5", "6_7",
              "250", "1", "2_400", "90", "1", "1", "2", "3", "1_2_3_4_5", "5_6", "0_0_0_9", "4", "5", "1_2",
              "1_2_3", "boom", "1_2_3_4", "1_2_3_4_5"}),
        "2\tother",
    }));
    Table_Weapon* w = Weapon(7);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->m_nId, 7);
    EXPECT_EQ(w->m_nName, 401);
    EXPECT_EQ(w->m_nKind, 67);
    EXPECT_EQ(w->m_nDamage, 30);
    EXPECT_EQ(w->m_nAttackPercent, 120);
    EXPECT_EQ(w->m_nWeaponClass, 2);
    EXPECT_EQ(w->m_nStepTime, 60);
    EXPECT_EQ(w->m_nCoolDown, 800);
    EXPECT_EQ(w->m_nShotCost, 5);
    EXPECT_EQ(w->m_nDistance, 6);
    EXPECT_EQ(w->m_nWallMode, 2);
    EXPECT_EQ(w->m_nTankMode, 1);
    EXPECT_EQ(w->m_nNoStartMark, 0);
    EXPECT_EQ(w->m_nBulletSize[0], 3);
    EXPECT_EQ(w->m_nBulletSize[1], 4) << "column 14 fills only its own pair";
    EXPECT_EQ(w->m_nExplodeSize[0], 6);
    EXPECT_EQ(w->m_nExplodeSize[1], 7);
    EXPECT_EQ(w->m_nFirstStepDelay, 250);
    EXPECT_EQ(w->m_nDoubleShot, 1);
    EXPECT_EQ(w->m_nShotCount[0], 2);
    // 400 does not fit in eight bits, so this field must stay wider than a byte.
    EXPECT_EQ(w->m_nShotCount[1], 400);
    EXPECT_EQ(w->m_nStiffTime, 90);
    EXPECT_EQ(w->m_nRangeBonus, 1);
    EXPECT_EQ(w->m_nWreckMode, 1);
    EXPECT_EQ(w->m_nMoveKind, 2);
    EXPECT_EQ(w->m_nMinDistMargin, 3);
    // The fifth value of column 24 is dropped instead of running into the next list. The short
    // list 5_6 below leaves its last two places at 0.
    EXPECT_EQ(std::vector<int16_t>(w->m_nSubWeapons[0], w->m_nSubWeapons[0] + 4), (std::vector<int16_t>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<int16_t>(w->m_nSubWeapons[1], w->m_nSubWeapons[1] + 4), (std::vector<int16_t>{5, 6, 0, 0}));
    EXPECT_EQ(w->m_nSubWeapons[2][3], 9);
    EXPECT_EQ(w->m_nMutationId, 4);
    EXPECT_EQ(w->m_nCombinationId, 5);
    EXPECT_EQ(w->m_nAiCheck[1], 2);
    EXPECT_EQ(w->m_nStartOffset[2], 3);
    EXPECT_STREQ(w->m_szText, "boom");
    EXPECT_EQ(w->m_nFireEffect[3], 4);
    EXPECT_EQ(w->m_nSmoke[4], 5);
}

TEST_F(TankWeaponTablesTest, GetDamageWeaponResolvesOneLevel)
{
    // Places the damage in column 4 and the three sub-weapon lists in columns 24 to 26, with zeros
    // between.
    auto sub = [](const std::string& id, const std::string& damage, const std::string& g1, const std::string& g2,
                  const std::string& g3) {
        return Tabs({id, "w", "0", "0", damage, "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
                     "0", "0", "0", "0", "0", "0", g1, g2, g3});
    };
    ASSERT_TRUE(Load<WeaponTableManager>({
        sub("1", "0", "0_0_0_0", "0_15_0_0", "0_0_0_0"),
        sub("2", "25", "15_0_0_0", "0_0_0_0", "0_0_0_0"),
        sub("3", "0", "0_0_0_0", "0_0_0_0", "0_0_0_0"),
        sub("4", "-5", "0_0_0_0", "0_0_0_0", "77_15_0_0"),
        sub("5", "0", "0_0_0_1", "0_0_0_0", "0_0_0_0"),
        sub("15", "40", "0_0_0_0", "0_0_0_0", "0_0_0_0"),
    }));
    EXPECT_EQ(Weapon(1)->GetDamageWeapon(), Weapon(15));
    EXPECT_EQ(Weapon(2)->GetDamageWeapon(), Weapon(2)) << "a positive damage is its own";
    EXPECT_EQ(Weapon(3)->GetDamageWeapon(), Weapon(3)) << "no positive sub-weapon";
    // The search ends at 77 and does not go on to 15, the next id in the same list, so a missing
    // row gives null rather than another weapon.
    EXPECT_EQ(Weapon(4)->GetDamageWeapon(), nullptr) << "the first positive sub-weapon, 77, is absent";
    // Weapon 1 has no damage itself and would lead on to 15, so this tells one step from a full
    // search.
    EXPECT_EQ(Weapon(5)->GetDamageWeapon(), Weapon(1)) << "one level only: weapon 1 is not resolved further";
}

// Explosions spawn their sub-weapons, so a row that leads back to itself
// through any of its three lists would explode without end: the load fails
// and names the row. Ids of 0 and below, and ids without a row, lead nowhere.
TEST_F(TankWeaponTablesTest, ARowThatReachesItselfIsADataError)
{
    auto row = [](const std::string& id, const std::string& g1, const std::string& g2, const std::string& g3) {
        return Tabs({id, "w", "0", "1", "10", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
                     "0", "0", "0", "0", "0", g1, g2, g3});
    };
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<int> reported;
    };
    // A loop is reported once, even if a row names itself twice or several rows take part: 5 to 6
    // to 7 and back names only 5. The last case has no loop, although 6 and 7 are reached by more
    // than one path, so meeting a row again is not enough for an error.
    const Case cases[] = {
        {"itself", {row("5", "5_0_0_0", "0_0_0_0", "0_0_0_0")}, {5}},
        {"itself twice", {row("5", "0_5_0_5", "0_0_0_0", "0_0_0_0")}, {5}},
        {"through another row and the third list",
         {row("5", "6_0_0_0", "0_0_0_0", "0_0_0_0"), row("6", "0_0_0_0", "0_0_0_0", "0_0_7_0"),
          row("7", "0_0_0_0", "5_0_0_0", "0_0_0_0")},
         {5}},
        {"two loops", {row("5", "5_0_0_0", "0_0_0_0", "0_0_0_0"), row("8", "0_0_0_0", "0_0_0_0", "8_0_0_0")}, {5, 8}},
        {"a row 0 and the 0s of every list", {row("0", "0_0_0_0", "0_0_0_0", "0_0_0_0"), row("5", "0_0_0_0", "0_0_0_0", "0_0_0_0")}, {}},
        {"negative and missing ids", {row("-1", "-1_0_0_0", "0_0_0_0", "0_0_0_0"), row("5", "9_9_9_9", "0_0_0_0", "0_0_0_0")}, {}},
        {"a row named by several others",
         {row("5", "6_6_7_0", "6_0_0_0", "0_0_0_0"), row("6", "7_0_0_0", "0_0_0_0", "0_0_0_0"),
          row("7", "0_0_0_0", "0_0_0_0", "0_0_0_0")},
         {}},
    };
    for (const Case& c : cases) {
        // Rows of the previous case must go first, or their links could form loops with the new
        // ones.
        WeaponTableManager::ReleaseInstance();
        testing::internal::CaptureStderr();
        const bool loaded = Load<WeaponTableManager>(c.rows);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, c.reported.empty()) << c.name;
        std::string expected;
        for (int id : c.reported)
            expected += "error! Table_Weapon Id = " + std::to_string(id) + " reaches itself through its sub-weapons\n";
        // The whole output is compared, so an extra message, a missing one or another order fails
        // the case.
        EXPECT_EQ(errors, expected) << c.name;
    }
}

TEST_F(TankWeaponTablesTest, MutationListsPairByPosition)
{
    ASSERT_TRUE(Load<WeaponTableManager>({"1\tw", "2\tw", "3\tw", "11\tw", "12\tw"}));
    // Only the first five ids are read, so the final 1 is ignored, and 99 and 0 have no weapon.
    // That leaves 1, 2 and 3 as sources for the two targets 11 and 12.
    ASSERT_TRUE(Load<WeaponMutationTableManager>({"1\t1_99_2_3_0_1\t11_12", "2\t0\t0"}));
    const Table_WeaponMutation* m = WeaponMutationTableManager::GetInstance()->GetDataById(1);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->m_nSrcCount, 3) << "absent ids are skipped, at most five ids are read";
    EXPECT_EQ(m->m_pSrcWeapons[0], Weapon(1));
    EXPECT_EQ(m->m_pSrcWeapons[1], Weapon(2));
    EXPECT_EQ(m->m_pSrcWeapons[2], Weapon(3));
    ASSERT_EQ(m->m_nDstCount, 2);
    EXPECT_EQ(m->GetMutationWeapon(Weapon(1)), Weapon(11));
    // Positions count after absent ids are skipped: weapon 2 is third in the text but second in
    // the list, so it pairs with 12.
    EXPECT_EQ(m->GetMutationWeapon(Weapon(2)), Weapon(12));
    EXPECT_EQ(m->GetMutationWeapon(Weapon(3)), nullptr) << "the second list has no third weapon";
    // The mapping runs one way: a target weapon is not a source and gives null.
    EXPECT_EQ(m->GetMutationWeapon(Weapon(11)), nullptr);
    EXPECT_EQ(WeaponMutationTableManager::GetInstance()->GetDataById(2)->m_nSrcCount, 0);
}

TEST_F(TankWeaponTablesTest, CombinationKeepsRunningSumsAndChoosesByWeight)
{
    ASSERT_TRUE(Load<WeaponTableManager>({"1\tw", "2\tw", "3\tw"}));
    // Skipping 99 in row 1 does not skip a weight, so 50, 30 and 20 go to weapons 1, 2 and 3. The
    // stored sums are 50, 50 + 30 = 80 and 80 + 20 = 100.
    ASSERT_TRUE(Load<WeaponRandCombaniatioinTableManager>(
        {"1\t1_99_2_3\t50_30_20", "2\t1_2\t0_5", "3\t1_2\t5", "4\t2_1\t0_0", "5\t99"}));
    WeaponRandCombaniatioinTableManager* c = WeaponRandCombaniatioinTableManager::GetInstance();
    const Table_WeaponRandCombaniatioin* r = c->GetDataById(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_vWeapons, (std::vector<Table_Weapon*>{Weapon(1), Weapon(2), Weapon(3)}));
    EXPECT_EQ(r->m_vWeights, (std::vector<short>{50, 80, 100}));
    EXPECT_EQ(r->m_nTotal, 100);

    // A fixed seed makes the draws repeatable on one platform. As rand differs between platforms,
    // only the order of the counts is checked, not the expected 500, 300 and 200.
    std::srand(3);
    int counts[3] = {};
    for (int i = 0; i < 1000; ++i) {
        Table_Weapon* w = r->GetRandWeapon();
        ASSERT_NE(w, nullptr);
        ++counts[w == Weapon(1) ? 0 : w == Weapon(2) ? 1 : 2];
    }
    EXPECT_GT(counts[0], counts[1]);
    EXPECT_GT(counts[1], counts[2]);
    EXPECT_GT(counts[2], 0);

    // The running sums of row 2 are 0 and 5, so weapon 1 has an empty span and every draw must
    // fall to weapon 2.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(c->GetDataById(2)->GetRandWeapon(), Weapon(2)) << "a zero weight is never chosen";
    EXPECT_EQ(c->GetDataById(3)->GetRandWeapon(), Weapon(1)) << "fewer weights than weapons: the first";
    // The first means first in the list: row 4 names 2 before 1, so the result is weapon 2 and not
    // the lowest id.
    EXPECT_EQ(c->GetDataById(4)->GetRandWeapon(), Weapon(2)) << "no total: the first";
    // The only id of row 5 has no weapon, so there is nothing to choose and the result is null.
    EXPECT_EQ(c->GetDataById(5)->GetRandWeapon(), nullptr);
}

TEST_F(TankWeaponTablesTest, BulletEffectRows)
{
    // The rows are out of id order to show that look-up goes by id and not by position.
    ASSERT_TRUE(Load<BulletEffectTableManager>({"67\t6\t3", "1\t1\t0"}));
    const Table_BulletEffect* e = BulletEffectTableManager::GetInstance()->GetDataById(67);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_nSound, 6);
    EXPECT_EQ(e->m_nRepeat, 3);
    EXPECT_EQ(BulletEffectTableManager::GetInstance()->GetDataById(5), nullptr);
}

} // namespace
