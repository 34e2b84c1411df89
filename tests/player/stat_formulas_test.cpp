/*
 * Checks the formulas that turn table rows and a block of attribute values into hit points,
 * speeds, weights, damage, cooldown and range. The fixture loads one tank, one attachment and four
 * weapons, and then builds the collection table. A test puts a few values into an otherwise zero
 * block, calls a formula and compares the result with a number worked out by hand. Several
 * attributes pack a weapon id and an amount as id * 100 + amount, so 1203 means 3 for weapon 12
 * and leaves weapon 13 untouched.
 */
#include "player/zv_attr_blocks.h"
#include "player/zv_stat_formulas.h"

#include "rules_tables.h"

#include <gtest/gtest.h>

namespace {

using playertest::Row;

// weapon 12: damage 100, attack share 50 %, class 2, cooldown 500, range 6
//   with the range-bonus mark; 13: range 0, sub-weapons 99 (missing), 14;
//   14: range 9; 15: range 0 but a moving bullet (kind 1).
// tank 1: weapon 12, 1000 HP, move 200, turn 50; user tank 1: capacities
//   100, 150, 200; attachment 1 with level 101 (weapon 12, 300 HP).
class StatFormulas : public playertest::RulesTest {
protected:
    void SetUp() override
    {
        playertest::RulesTest::SetUp();
        ASSERT_TRUE(playertest::Load<WeaponTableManager>({
            Row(12, 26, {{4, "100"}, {5, "50"}, {6, "2"}, {8, "500"}, {10, "6"}, {20, "1"}}),
            Row(13, 26, {{4, "0"}, {6, "1"}, {10, "0"}, {24, "99_14"}}),
            Row(14, 26, {{4, "10"}, {10, "9"}}),
            Row(15, 26, {{10, "0"}, {22, "1"}, {24, "14"}}),
        }));
        ASSERT_TRUE(playertest::Load<TankDataTableManager>({
            Row(1, 21, {{4, "12"}, {6, "1000"}, {8, "200"}, {9, "50"}}),
        }));
        ASSERT_TRUE(playertest::Load<UserTankDataTableManager>({
            Row(1, 12, {{5, "100_150_200"}, {12, "1_2_3"}}),
        }));
        ASSERT_TRUE(playertest::Load<UserAttachmentTableManager>({
            Row(1, 12, {{3, "101"}, {8, "40_60"}, {12, "1_2_3"}}),
        }));
        ASSERT_TRUE(playertest::Load<TankAttachmentTableManager>({
            Row(101, 8, {{3, "1"}, {5, "101"}, {7, "12"}, {8, "300"}}),
        }));
        // Collection: 1 tank 1 damage, 2 tank 1 cooldown, 3 attachment 1
        // damage, 4 attachment 1 cooldown.
        ASSERT_TRUE(WeaponCollectTableManager::GetInstance()->CreateData());
        ASSERT_EQ(WeaponCollectTableManager::GetInstance()->GetSize(), 4);
        // Points into the loaded table, so it is fetched after the load and is valid only as long
        // as that table stays loaded.
        tank = TankDataTableManager::GetInstance()->GetDataById(1);
    }

    // Each pair is an attribute index and its value; indexes not listed stay 0. Values are stored
    // as short, so they must fit 16 bits, and larger hit point amounts go through SetBigInt
    // instead.
    static ZV_OBJ_ATTR Block(std::initializer_list<std::pair<int, int>> values)
    {
        ZV_OBJ_ATTR a{};
        for (auto [kind, v] : values)
            a.attr[kind] = short(v);
        return a;
    }

    const Table_TankData* tank = nullptr;
    Table_Weapon* Weapon(int id) const { return WeaponTableManager::GetInstance()->GetDataById(id); }
};

TEST_F(StatFormulas, HitPointsSpeedsAndWeights)
{
    ZV_OBJ_ATTR a = Block({{7, 50}, {93, 10}});
    a.SetBigInt(100000);
    // The final 2 agrees with attribute 93, as 10 / 4 rounded down.
    EXPECT_EQ(zvrules::GetMaxHp(tank, a), 50 + 1000 + 100000 + 2);
    EXPECT_EQ(zvrules::GetAttachmentMaxHp(TankAttachmentTableManager::GetInstance()->GetDataById(101), a),
              50 + 300 + 100000 + 2);
    EXPECT_EQ(zvrules::GetMaxHp(nullptr, a), 0);

    struct SpeedCase {
        int moveCut, turnCut, move, turn;
    };
    // A cut is a percentage of the table value: 200 less 20 percent is 160, below the floor of
    // 175. A negative cut speeds the tank up, 200 * 150 / 100 = 300. For turning, 50 less 90
    // percent would be 5, yet 10 is expected, so turning has a lower bound too.
    const SpeedCase speeds[] = {
        {20, 20, 175, 40}, // 160 is raised to the floor
        {0, 0, 200, 50},
        {-50, 90, 300, 10},
    };
    for (const SpeedCase& c : speeds) {
        const ZV_OBJ_ATTR s = Block({{24, c.moveCut}, {25, c.turnCut}});
        EXPECT_EQ(zvrules::GetSpeed(tank, s), c.move) << c.moveCut;
        EXPECT_EQ(zvrules::GetDirectSpeed(tank, s), c.turn) << c.turnCut;
    }
    EXPECT_EQ(zvrules::GetSpeed(nullptr, a), 0);

    const Table_UserTankData* user = UserTankDataTableManager::GetInstance()->GetDataById(1);
    const Table_UserAttachment* ua = UserAttachmentTableManager::GetInstance()->GetDataById(1);
    const ZV_OBJ_ATTR w = Block({{77, 5}});
    // The index counts from 0, so 1 picks 150 out of 100, 150, 200, and attribute 77 adds 5.
    EXPECT_EQ(zvrules::GetTankWeight(user, w, 1), 155);
    EXPECT_EQ(zvrules::GetTankWeight(user, w, 3), 5) << "past the list only the attribute counts";
    EXPECT_EQ(zvrules::GetMaxWeight(user, w, 0), 105);
    // Unlike the current weight, the maximum falls to 0 outside the list and drops the attribute
    // as well.
    EXPECT_EQ(zvrules::GetMaxWeight(user, w, 3), 0);
    EXPECT_EQ(zvrules::GetMaxWeight(user, w, -1), 0);
    EXPECT_EQ(zvrules::GetAttachmentWeight(ua, w, 1), 65);
    EXPECT_EQ(zvrules::GetMaxAttachmentWeight(ua, w, 2), 0);
}

TEST_F(StatFormulas, ChancesAndDefencesByDifficulty)
{
    // Attribute 18 adds its 5 to several results: crit is 7 + 5 = 12, dodge is 3 + 5 = 8, and each
    // of the four defences gets it too.
    const ZV_OBJ_ATTR a = Block({{15, 7}, {66, 3}, {52, 11}, {18, 5}, {19, 10}, {20, 20}, {21, 30}, {22, 40}});
    EXPECT_EQ(zvrules::GetTankCrit(a), 12);
    EXPECT_EQ(zvrules::GetTankDodge(a), 8);
    EXPECT_EQ(zvrules::GetTankRenXing(a), 11);
    struct Case {
        int hard, d1, d2, d3, d4;
    };
    // Each difficulty above 1 takes 15 off: the first defence is 10 + 5 = 15, then 0, then -15.
    // Negative results are kept and not raised to 0.
    const Case cases[] = {{1, 15, 25, 35, 45}, {2, 0, 10, 20, 30}, {3, -15, -5, 5, 15}};
    for (const Case& c : cases) {
        EXPECT_EQ(zvrules::GetTankDefine1(a, c.hard), c.d1) << c.hard;
        EXPECT_EQ(zvrules::GetTankDefine2(a, c.hard), c.d2);
        EXPECT_EQ(zvrules::GetTankDefine3(a, c.hard), c.d3);
        EXPECT_EQ(zvrules::GetTankDefine4(a, c.hard), c.d4);
    }
    EXPECT_EQ(zvrules::GetChangeWeapon(Block({{78, 14}})), Weapon(14));
    // No weapon 77 is loaded, so the lookup gives null, just as it does for a block without the
    // attribute.
    EXPECT_EQ(zvrules::GetChangeWeapon(Block({{78, 77}})), nullptr);
    EXPECT_EQ(zvrules::GetChangeWeapon(Block({})), nullptr);
}

TEST_F(StatFormulas, WeaponDamage)
{
    struct Case {
        const char* what;
        ZV_OBJ_ATTR a;
        int level, damage;
    };
    // Attack points count at the weapon's 50 percent share. The per-level rows fit value * (level
    // + 1) / 4: 8 * 2 / 4 = 4 makes 14 points, and 50 * 14 / 100 = 7 is added to 100. In the class
    // row 4 * 3 / 4 = 3 makes 9 points, and 4.5 is cut to 4. The two percent bonuses are summed
    // before use, 10 + 5 = 15.
    const Case cases[] = {
        {"table damage", Block({}), 0, 100},
        {"a percent bonus of this weapon", Block({{6, 1203}}), 0, 103},
        {"another weapon's bonus", Block({{6, 1303}}), 0, 100},
        {"flat and per-level attack, 2 steps at level 1", Block({{1, 10}, {94, 8}}), 1, 50 * 14 / 100 + 100},
        {"class attack and class per-level", Block({{3, 6}, {96, 4}}), 2, 50 * 9 / 100 + 100},
        {"class percent and every-weapon percent", Block({{83, 10}, {81, 5}}), 0, 115},
        {"class base damage", Block({{123, 20}}), 0, 120},
        {"collection damage bonus of this tank", Block({{101, 1}, {111, 20}}), 0, 120},
        {"the attachment's collection entry does not count", Block({{101, 3}, {111, 20}}), 0, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zvrules::GetWeaponDamage(tank, Weapon(12), 0, c.a, c.level), c.damage) << c.what;

    const Table_TankAttachment* level = TankAttachmentTableManager::GetInstance()->GetDataById(101);
    // The reverse of the tank cases: collection entry 3 belongs to the attachment and counts,
    // while tank entry 1 does not.
    EXPECT_EQ(zvrules::GetAttachmentWeaponDamage(level, Weapon(12), 0, Block({{101, 3}, {111, 10}}), 0), 110);
    EXPECT_EQ(zvrules::GetAttachmentWeaponDamage(level, Weapon(12), 0, Block({{101, 1}, {111, 10}}), 0), 100);
    EXPECT_EQ(zvrules::GetWeaponDamage(nullptr, Weapon(12), 0, Block({}), 0), 0);
    EXPECT_EQ(zvrules::GetWeaponDamage(tank, nullptr, 0, Block({}), 0), 0);
}

TEST_F(StatFormulas, CooldownAndRange)
{
    struct CdCase {
        const char* what;
        ZV_OBJ_ATTR a;
        int cd;
    };
    // The collection cut is taken from the table value 500 and not from the reduced one: 250 - 50
    // = 200. With 40 percent it would be 250 - 200 = 50, which the lower limit raises to 100.
    const CdCase cds[] = {
        {"table cooldown", Block({}), 500},
        {"99 % off this weapon is raised to 100", Block({{26, 1299}}), 100},
        {"half off", Block({{26, 1250}}), 250},
        {"another weapon's cut", Block({{26, 1350}}), 500},
        {"collection cut of the table value", Block({{26, 1250}, {101, 2}, {111, 10}}), 200},
        {"collection cut raised to 100", Block({{26, 1250}, {101, 2}, {111, 40}}), 100},
    };
    for (const CdCase& c : cds)
        EXPECT_EQ(zvrules::GetShootCDTank(tank, Weapon(12), c.a), c.cd) << c.what;
    // Without a weapon the cooldown is 1000, not 0.
    EXPECT_EQ(zvrules::GetShootCDTank(tank, nullptr, Block({})), 1000);
    const Table_UserAttachment* ua = UserAttachmentTableManager::GetInstance()->GetDataById(1);
    EXPECT_EQ(zvrules::GetShootCDAttachment(ua, Weapon(12), Block({{101, 4}, {111, 10}})), 450);

    struct RangeCase {
        const char* what;
        int weapon;
        ZV_OBJ_ATTR a;
        int range;
    };
    // For 14 and value 5 the packed id is 5 / 100 = 0, which matches any weapon: 6 + 5 = 11.
    // Weapon 13 skips the missing sub-weapon 99 and takes range 9 from weapon 14.
    const RangeCase ranges[] = {
        {"every bonus", 12, Block({{8, 1}, {14, 1203}, {10, 2}, {13, 4}}), 1 + 6 + 3 + 2 + 4},
        {"another weapon's range bonus", 12, Block({{14, 1303}}), 6},
        {"a range bonus without a weapon id applies", 12, Block({{14, 5}}), 11},
        {"the mark kind needs the mark", 14, Block({{13, 4}}), 9},
        {"the first existing sub-weapon gives the range", 13, Block({}), 9},
        {"a moving bullet keeps range 0", 15, Block({}), 0},
    };
    for (const RangeCase& c : ranges)
        EXPECT_EQ(zvrules::GetShootDist(Weapon(c.weapon), c.a), c.range) << c.what;
    EXPECT_EQ(zvrules::GetShootDist(nullptr, Block({})), 0);
}

TEST_F(StatFormulas, AttrLookupsReadTheBlockOfAnId)
{
    // Ids count from 1, so id 50 reads blocks[49], while ids 0 and 51 fall outside and give 0.
    ZV_OBJ_ATTR blocks[zvrules::kAttrBlocks]{};
    blocks[49].attr[7] = 55;
    blocks[0].attr[7] = -1;
    blocks[0].attr[58] = 1207;
    EXPECT_EQ(zvrules::GetAttrValueByTankIdAndType(blocks, 50, 7, 0), 55);
    EXPECT_EQ(zvrules::GetAttrValueByTankIdAndType(blocks, 0, 7, 0), 0);
    EXPECT_EQ(zvrules::GetAttrValueByTankIdAndType(blocks, 51, 7, 0), 0);
    EXPECT_EQ(zvrules::GetAttrValueByTankIdAndType(blocks, 1, 7, 0), 65535) << "read unsigned";
    // Attribute 58 is packed, so 1207 gives 7 when asked for weapon 12, and 0 for 13 or for no
    // weapon.
    EXPECT_EQ(zvrules::GetAttrValueByTankIdAndType(blocks, 1, 58, 12), 7);
    EXPECT_EQ(zvrules::GetAttrValueByTankIdAndType(blocks, 1, 58, 13), 0);
    EXPECT_EQ(zvrules::GetAttrValueByTankIdAndType(blocks, 1, 58, 0), 0);
    // Attribute indexes end at 127, so 128 is already out of range.
    EXPECT_EQ(zvrules::GetAttrValueByTankIdAndType(blocks, 1, 128, 0), 0);
    EXPECT_EQ(zvrules::GetAttrValueByAttachmentIdAndType(blocks, 50, 7, 0), 55);
}

} // namespace
