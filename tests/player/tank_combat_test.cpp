/*
 * Checks the combat figures that ZVTankGameBase derives from its table row, level, attribute block
 * and buffs: speeds, dodge, critical hits, defence, weapon damage and the random attributes given
 * by difficulty. Tests write attributes by kind number into the tank's block or the attachment's
 * block, and a flag argument selects which of the two a method uses. Expected values are worked
 * out with integer division. Where a method rolls random numbers, the chance is forced or the
 * result is checked against a range over several seeds.
 */
#include "player/ZVTankGameBase.h"

#include "tank_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

namespace {

using namespace playertest;

class TankCombat : public TankStateFixture {
protected:
    void SetUp() override
    {
        TankStateFixture::SetUp();
        // The tank has to be alive, because some rules, such as the tank's bonus to attachment
        // damage, count only with hit points left.
        t.nHp = 100;
    }
};

TEST_F(TankCombat, MoveSpeed)
{
    struct Case {
        int tank, level, attr24, buff2, buff7, buff20, speed;
    };
    // A higher attribute 24 lowers the result, and buff 20 adds to it: 5 and 5 give the same 360
    // as 10 alone. Level 7 still reads the row, while level 8 gives 750 even with buff 2 on.
    const Case cases[] = {
        {1, 0, 10, 0, 0, 0, 360},  {1, 0, 5, 0, 0, 5, 360}, {1, 0, 80, 0, 0, 0, 175}, // at least 175
        {1, 0, 0, 1, 0, 0, 225},   {2, 0, 0, 1, 0, 0, 175},                         // buff 2 by row time
        {1, 0, 0, 0, 1, 0, 275},   {1, 7, 0, 0, 0, 0, 400}, {1, 8, 0, 1, 0, 0, 750},
        {1, -1, 0, 0, 0, 0, 750},  // a negative level reads as a large unsigned one
    };
    for (const Case& c : cases) {
        t.pTankData = Tank(c.tank);
        t.nLevel = int16_t(c.level);
        t.attr.attr[ttt_move_speed] = int16_t(c.attr24);
        t.buffs[2] = int8_t(c.buff2);
        t.buffs[7] = int8_t(c.buff7);
        t.buffs[20] = int8_t(c.buff20);
        EXPECT_EQ(t.GetBaseMoveSpeed(), c.speed) << c.tank << "/" << c.level << "/" << c.attr24;
    }
}

TEST_F(TankCombat, TurnSpeed)
{
    struct Case {
        int tank, attr25, buff2, buff7, speed;
    };
    // A negative attribute raises the result: 200 + 200 x 50 / 100 = 300. With buff 2 on, only
    // half of that gain is left, which gives 250.
    const Case cases[] = {
        {1, 0, 0, 0, 200}, {1, -50, 0, 0, 300}, {1, -50, 1, 0, 250}, {1, -100, 0, 1, 300},
        {1, 0, 1, 0, 200}, {2, 0, 0, 0, 10},    {1, 100, 0, 0, 10},  // never below 10
    };
    for (const Case& c : cases) {
        t.pTankData = Tank(c.tank);
        t.attr.attr[ttt_turn_speed] = int16_t(c.attr25);
        t.buffs[2] = int8_t(c.buff2);
        t.buffs[7] = int8_t(c.buff7);
        EXPECT_EQ(t.GetBaseDirectSpeed(), c.speed) << c.tank << "/" << c.attr25;
    }
}

TEST_F(TankCombat, Dodge)
{
    t.attr.attr[ttt_dodge] = 10;
    t.buffs[20] = 2;
    EXPECT_EQ(t.GetDodge(3), 14);
    // An argument larger than the chance gives 0 and not a negative number.
    EXPECT_EQ(t.GetDodge(100), 0);
}

TEST_F(TankCombat, CriticalHitsWithAForcedRoll)
{
    t.nLevel = 2;
    t.attr.attr[ttt_crit] = 95;
    // The code packs a weapon id and a bonus as id x 100 + bonus, so 1005 means 5 more for weapon
    // 10. Together with the 95 above, this makes the chance exactly 100 and takes luck out of the
    // test.
    t.attr.attr[ttt_crit_special] = 10 * 100 + 5; // +5 for weapon 10 only
    t.attr.attr[ttt_crit_damage] = 20;
    // The value is divided by 4, and level 2 counts as 3 steps: 8 / 4 x 3 is the 6 in the sum
    // below.
    t.attr.attr[ttt_crit_damage_lv] = 8; // 2 per level step
    int chance = -1;
    // Chance 100 always hits: 200 + 200 x (20 + 50 + 6) / 100.
    EXPECT_EQ(t.GetCritDamage(Weapon(10), 200, false, 0, &chance), 352);
    EXPECT_EQ(chance, 100);
    // A chance of 0 or less never hits.
    EXPECT_EQ(t.GetCritDamage(Weapon(20), 200, false, -95, &chance), 200);
    EXPECT_EQ(chance, 0);
    EXPECT_EQ(t.GetCritDamage(nullptr, 200, false, -96, nullptr), 200);

    t.buffs[20] = 5; // buff 20 adds to the chance
    // Weapon 20 gets nothing from the special code, so the 5 from buff 20 is what lifts 95 to 100.
    EXPECT_EQ(t.GetCritDamage(Weapon(20), 200, false, 0, &chance), 352);
    EXPECT_EQ(chance, 100);

    // Reset to a value that no chance takes, so an output left unwritten can be recognised.
    chance = -1;
    EXPECT_EQ(t.GetCritDamage(Weapon(10), 200, true, 100, &chance), 200) << "no live attachment";
    EXPECT_EQ(chance, -1) << "the chance is not written";
    Mount(101, 5);
    t.attachment.attr.attr[ttt_crit] = 95;
    EXPECT_EQ(t.GetCritDamage(Weapon(10), 100, true, 0, &chance), 150) << "the attachment block: 100 + 100 x 50 / 100";
    EXPECT_EQ(chance, 100);

    // At chance 50 about 200 of 400 rolls should hit. The bounds are wide because the sequence of
    // rand differs between C libraries even with a fixed seed.
    std::srand(1);
    int hits = 0;
    t.buffs[20] = 0;
    t.attr.attr[ttt_crit] = 50;
    for (int i = 0; i < 400; ++i)
        hits += t.GetCritDamage(Weapon(20), 100, false, 0, nullptr) != 100;
    EXPECT_GT(hits, 120);
    EXPECT_LT(hits, 280);
}

TEST_F(TankCombat, ReliefDamageByDefenceAndDifficulty)
{
    struct Case {
        int general, typed, type, hard, damage, result;
    };
    // General and typed defence are added, the difficulty takes off 0, 15 or 30, and the rest is
    // the percentage removed. For 40 + 40 on difficulty 2 that is 80 - 15 = 65, so 35 of 100
    // damage remains.
    const Case cases[] = {
        {10, 10, 1, 3, 100, 100}, // 20 - 30 clamps to 0
        {40, 40, 1, 3, 100, 50},  {40, 40, 1, 2, 100, 35}, {40, 40, 1, 1, 100, 20},
        {40, 40, 1, 0, 100, 20},  // unknown difficulty: no reduction of the defence
        {90, 90, 1, 1, 100, 0},   // never negative
        {30, 99, 200, 1, 100, 70}, // 18 + type outside the block counts 0
    };
    for (const Case& c : cases) {
        std::memset(&t.attr, 0, sizeof t.attr);
        t.attr.attr[ttt_defence] = int16_t(c.general);
        // Type 200 would land at index 218, past the 128 kinds of the block, so the test must not
        // write it. Only the general 30 then counts.
        if (18 + c.type < 128)
            t.attr.attr[18 + c.type] = int16_t(c.typed);
        EXPECT_EQ(t.ReliefDamage(c.damage, bt_damage_type(c.type), false, bt_map_levelhard(c.hard)), c.result)
            << c.general << "+" << c.typed << " hard " << c.hard;
    }
    EXPECT_EQ(t.ReliefDamage(100, bt_damage_type(1), true, bt_map_levelhard_hell), 100) << "no live attachment";
    Mount(101, 3);
    t.attachment.attr.attr[ttt_defence] = 25;
    // Type 0 reads index 18 + 0, which is the general defence itself, so 25 counts twice and
    // halves the damage.
    EXPECT_EQ(t.ReliefDamage(100, bt_damage_type(0), true, bt_map_levelhard_normal), 50) << "general twice for type 0";
}

TEST_F(TankCombat, BuildingDamage)
{
    // Weapon 10 brings 7 of its own, and the attribute of the chosen block is added to it.
    t.attr.attr[ttt_building_damage] = 3;
    EXPECT_EQ(t.GetBtObjDamage(nullptr, false), 0);
    EXPECT_EQ(t.GetBtObjDamage(Weapon(10), false), 10);
    EXPECT_EQ(t.GetBtObjDamage(Weapon(10), true), 7) << "no live attachment";
    Mount(101, 1);
    t.attachment.attr.attr[ttt_building_damage] = 4;
    EXPECT_EQ(t.GetBtObjDamage(Weapon(10), true), 11);
}

TEST_F(TankCombat, WeaponDamageOfTheTankWithCollectionBonus)
{
    // Collection entry 1 is weapon 10 of user tank 1, damage kind.
    const Table_WeaponCollect* entry = WeaponCollectTableManager::GetInstance()->GetDataById(1);
    // These checks pin down the table rows that the sums below rely on, so changed test data fails
    // here and not in the arithmetic.
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->m_pWeapon, Weapon(10));
    ASSERT_EQ(entry->m_addt, Table_WeaponCollect::addt_damage);

    ZV_OBJ_ATTR& b = t.attr;
    t.nLevel = 2;                     // level factor 3
    b.attr[ttt_weapon_damage_pct] = 10;
    b.attr[ttt_weapon_special] = 1005; // +5 % for weapon 10
    b.attr[2 + 81] = 7;                // class 2
    b.attr[2 + 1] = 20;
    b.attr[2 + 94] = 8;                // 2 per level step
    b.attr[ttt_damage_lv] = 12;        // 3 per level step
    b.attr[ttt_damage] = 30;
    // This 6 is added to the weapon's own 100 before the percentage. The 6 inside h is a different
    // one: 8 / 4 for each of 3 level steps.
    b.attr[2 + 121] = 6;
    // Kind 101 names the collection entry and kind 111 holds its value, so the bonus counts only
    // when the named entry fits the weapon.
    b.attr[101] = 1;
    b.attr[111] = 25;
    // pct 100 + 10 + 5 + 25 + 7 = 147; h = 20 + 6 + 9 = 35;
    // (6 + 100) x 147 / 100 + (30 + 35) x 50 / 100 = 155 + 32.
    EXPECT_EQ(t.GetWeaponDamage(Weapon(10), false), 187);
    // Both terms are rounded down before they are added: 155.82 and 32.5 give 187, where rounding
    // the sum would give 188.
    EXPECT_EQ(t.GetWeaponDamage(0, false), 187) << "slot 0 holds weapon 10";

    b.attr[111] = -40; // a negative collection value adds nothing
    EXPECT_EQ(t.GetWeaponDamage(Weapon(10), false), (106 * 122) / 100 + 32);
    b.attr[111] = 25;
    b.attr[101] = 2; // the cooldown entry of the same weapon is no damage bonus
    EXPECT_EQ(t.GetWeaponDamage(Weapon(10), false), (106 * 122) / 100 + 32);

    // The weapon id no longer matches, so the 5 drops out of the 147 and leaves 142.
    b.attr[ttt_weapon_special] = 2005; // another weapon's special code
    b.attr[101] = 1;
    EXPECT_EQ(t.GetWeaponDamage(Weapon(10), false), (106 * 142) / 100 + 32);

    EXPECT_EQ(t.GetWeaponDamage(nullptr, false), 0);
    EXPECT_EQ(t.GetWeaponDamage(1, false), 0) << "empty slot";
    EXPECT_EQ(t.GetWeaponDamage(6, false), 0);
    EXPECT_EQ(t.GetWeaponDamage(-1, false), 0);
    // Done last, since the row is not put back and later damage calls would also give 0.
    t.pTankData = nullptr;
    EXPECT_EQ(t.GetWeaponDamage(Weapon(10), false), 0) << "no tank row";
}

TEST_F(TankCombat, WeaponDamageOfTheAttachment)
{
    // Entry 3 is the damage entry of attachment 1 (its first level's weapon).
    const Table_WeaponCollect* entry = WeaponCollectTableManager::GetInstance()->GetDataById(3);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->m_pUserAttachment, nullptr);
    ASSERT_EQ(entry->m_addt, Table_WeaponCollect::addt_damage);

    t.nLevel = 2;
    // This one is set on the tank's own block; the kinds written through b below belong to the
    // attachment.
    t.attr.attr[ttt_attachment_damage] = 8;
    ZV_OBJ_ATTR& b = t.attachment.attr;
    b.attr[ttt_weapon_damage_pct] = 20;
    b.attr[3 + 1] = 10;
    b.attr[ttt_damage] = 5;
    b.attr[101] = 3;
    b.attr[111] = 15;
    // Mounting comes after the attributes are written, so the sum relies on Mount leaving the
    // attachment's block as it is.
    Mount(101, 10);
    // pct 100 + 20 + 15 + 8 (the living tank's kind 46) = 143;
    // 40 x 143 / 100 + (5 + 10) x 100 / 100 = 57 + 15.
    EXPECT_EQ(t.GetWeaponDamage(Weapon(20), true), 72);
    // Weapon 10 is of class 2, so the class 3 value of 10 does not count. The result is 143 + 2.
    EXPECT_EQ(t.GetWeaponDamage(Weapon(10), true), (100 * 143) / 100 + (5 + 0) * 50 / 100)
        << "the attachment's collection entry matches whatever the weapon";
    // Losing the tank's 8 lowers the percentage to 135, and 40 x 135 / 100 = 54.
    t.nHp = 0;
    EXPECT_EQ(t.GetWeaponDamage(Weapon(20), true), 57 - 3 + 15) << "without a living tank no kind 46";

    // From here the percentages, the class value 10 and the collection entry no longer count,
    // while the flat 5 and the 2 set next still do.
    t.nAttachmentHp = 0;
    b.attr[3 + 121] = 2;
    // Without a live attachment: (2 + 40) + 5 x 100 / 100.
    EXPECT_EQ(t.GetWeaponDamage(Weapon(20), true), 47);
}

TEST_F(TankCombat, AttributesByDifficulty)
{
    // Lists the kinds whose values differ, so a test can also notice a write to a kind it did not
    // expect.
    auto changedKinds = [](const ZV_OBJ_ATTR& before, const ZV_OBJ_ATTR& after) {
        std::set<int> kinds;
        for (int k = 0; k < 128; ++k)
            if (before.attr[k] != after.attr[k])
                kinds.insert(k);
        return kinds;
    };
    // The attributes are rolled at random, so 30 seeds are tried and the rolled kinds are checked
    // against their limits. The block is cleared before each difficulty because the method adds to
    // what is there.
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::srand(seed);
        // Normal: crit + 0..5, and 15..30 weapon damage per generation.
        std::memset(&t.attr, 0, sizeof t.attr);
        t.pTankData = Tank(1);
        t.nGeneration = 2;
        t.SetUpAttributeByHard(bt_map_levelhard_normal, 0);
        EXPECT_GE(t.attr.attr[ttt_crit], 0);
        EXPECT_LE(t.attr.attr[ttt_crit], 5);
        EXPECT_GE(t.attr.attr[ttt_weapon_damage_pct], 30);
        EXPECT_LE(t.attr.attr[ttt_weapon_damage_pct], 60);
        EXPECT_EQ(t.attr.GetBigInt(), 0);

        // Nightmare, generation 0 (c = 1): 99 += 1000 / 4 + (1000 / 5 + 100).
        std::memset(&t.attr, 0, sizeof t.attr);
        t.nGeneration = 0;
        t.SetUpAttributeByHard(bt_map_levelhard_nightmare, 0);
        // Worked out: 250 + (200 + 100) = 550. This part has no random share, so it can be
        // compared exactly.
        EXPECT_EQ(t.attr.GetBigInt(), 550);
        EXPECT_GE(t.attr.attr[ttt_crit], 5);
        EXPECT_LE(t.attr.attr[ttt_crit], 15);
        EXPECT_GE(t.attr.attr[ttt_toughness], 5);
        EXPECT_LE(t.attr.attr[ttt_toughness], 15);
        EXPECT_GE(t.attr.attr[ttt_weapon_damage_pct], 65);
        EXPECT_LE(t.attr.attr[ttt_weapon_damage_pct], 80);

        // Hell on a water crosser (c = 3) of generation 2, with a bonus of 4:
        // 99 += 2 x 500 + 3 x 500 + 4 x 20.
        const ZV_OBJ_ATTR zero{};
        std::memset(&t.attr, 0, sizeof t.attr);
        t.pTankData = Tank(3);
        t.nGeneration = 2;
        t.SetUpAttributeByHard(bt_map_levelhard_hell, 4);
        EXPECT_EQ(t.attr.GetBigInt(), 2580);
        // Generation 2 counts the roll of 5 to 15 twice and adds 5 to 10 on top, so the value lies
        // between 15 and 40.
        EXPECT_GE(t.attr.attr[ttt_crit], 2 * 5 + 5);
        EXPECT_LE(t.attr.attr[ttt_crit], 2 * 15 + 10);
        EXPECT_GE(t.attr.attr[ttt_weapon_damage_pct], 100 + 45);
        EXPECT_LE(t.attr.attr[ttt_weapon_damage_pct], 100 + 90);
        EXPECT_LE(t.attr.attr[40], 40);
        EXPECT_LE(t.attr.attr[79], 15);
        EXPECT_LE(t.attr.attr[80], 10);
        // The check goes one way: a changed kind must be in this set, but a listed kind may stay 0
        // when its roll gives nothing.
        const std::set<int> allowed = {15, 33, 34, 35, 36, 40, 52, 79, 80, 81, 99, 100};
        for (int k : changedKinds(zero, t.attr))
            EXPECT_TRUE(allowed.count(k)) << "kind " << k << " seed " << seed;
    }

    // Without a row, or with a difficulty outside 1..3, nothing changes.
    const ZV_OBJ_ATTR zero{};
    // The bonus of 10 is passed as well, to show that it is not applied on its own when the
    // difficulty is unknown.
    for (int hard : {0, 4, -1}) {
        std::memset(&t.attr, 0, sizeof t.attr);
        t.pTankData = Tank(1);
        t.SetUpAttributeByHard(bt_map_levelhard(hard), 10);
        EXPECT_TRUE(changedKinds(zero, t.attr).empty()) << hard;
    }
    // The block is still all zero from the last pass of the loop, so it needs no clearing here.
    t.pTankData = nullptr;
    t.SetUpAttributeByHard(bt_map_levelhard_hell, 10);
    EXPECT_TRUE(changedKinds(zero, t.attr).empty());
}

} // namespace
