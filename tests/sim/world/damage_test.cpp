// Damage on the battle map: what a bullet does to a tank (level bonus,
// double damage, shield, critical hits, spread, never-kill bullets, status
// effects), fixed amounts, hits on buildings, and a hit that ends the
// battle in the middle of a bullet's step.

#include "combat_test_util.h"

#include <algorithm>
#include <climits>

namespace zvcombattest {
namespace {

// Each test puts tanks or buildings on the battle map, hands DoAttack a bullet or a plain amount,
// and compares two results: the state of the object that was hit and the records the map queued
// for the clients. Hits, Hps and Events decode those records from Batch(), which leaves them in
// place, so DropBatch has to come first wherever a test counts them exactly. Most tests call
// DoAttack directly; only the last one lets a bullet fly to its targets.
class DamageTest : public CombatTest {
protected:
    // A waiting bullet of the weapon, handed to DoAttack directly.
    ZVBulletBase* Bullet(int weaponId, ZVTankShp& owner)
    {
        ZVBulletBase* b = Fire(weaponId, owner, owner.m_GameBase.x, owner.m_GameBase.y - 1, bt_direction_up);
        EXPECT_NE(b, nullptr);
        return b;
    }

    // Drops older records first, so the one hit expected can only come from this attack. A wrong
    // count is reported without stopping the test, and an empty record is returned when there is
    // no hit to read. The batch stays readable, so callers can decode its other records
    // afterwards.
    HitRecord HitOnce(ZVTankShp& owner, ZVTankShp& target, int weaponId)
    {
        DropBatch();
        m_pMap->DoAttack(*Bullet(weaponId, owner), target);
        const auto hits = Hits(Batch());
        EXPECT_EQ(hits.size(), 1u);
        return hits.empty() ? HitRecord {} : hits.back();
    }

    // The mean damage shown over many hits on a target kept at full health:
    // the spread of +-15 % averages out.
    double MeanShown(ZVTankShp& owner, ZVTankShp& target, int buff3Timer, int n = 200)
    {
        int64_t sum = 0;
        // Start at the opposite extremes so that the first hit sets both.
        m_nMinShown = INT32_MAX;
        m_nMaxShown = INT32_MIN;
        for (int i = 0; i < n; ++i) {
            // Without the refill, hits of about 100 would kill the target after some ten of the
            // 200 rounds.
            target.m_GameBase.nHp = 1000;
            // A shot uses up the timer, so buff and timer are set again before each hit; otherwise
            // later hits would fall back to the level bonus and spoil the mean.
            if (buff3Timer > 0) {
                owner.m_GameBase.buffs[tank_buff_3] = 1;
                owner.m_GameBase.nBuffTimer3 = int16_t(buff3Timer);
            }
            const int shown = HitOnce(owner, target, kShell).shown;
            sum += shown;
            m_nMinShown = std::min(m_nMinShown, shown);
            m_nMaxShown = std::max(m_nMaxShown, shown);
            // The bullets never fly here, so they are cleared each round instead of piling up on
            // the map.
            m_pMap->GetBullets().clear_objs();
        }
        return double(sum) / n;
    }

    // Smallest and largest damage of the latest MeanShown call; each call overwrites them.
    int m_nMinShown = 0;
    int m_nMaxShown = 0;
};

// A buff3Timer of 0 leaves double damage off.
struct LevelCase {
    int ownerLevel;
    int targetLevel;
    int buff3Timer;
    int damage; // before defences and spread
};

// The base hit is 100. Level 5 against 1 is a gap of 4, counted as 3: 100 + 3 * 20 = 160. Level 1
// against 5 gives 100 - 3 * 15 = 55. With the buff the result is 200, not 160 doubled.
TEST_F(DamageTest, LevelGapAndDoubleDamageScaleTheHit)
{
    const LevelCase cases[] = {
        {0, 0, 0, 100},
        {5, 1, 0, 160},  // + 20 % per level
        {9, 1, 0, 160},  // at most three levels count
        {1, 5, 0, 55},   // - 15 % per level
        {3, 3, 0, 100},
        {5, 1, 5, 200},  // double damage replaces the larger level bonus
    };
    ZVAITankShp* owner = AI(kT, 5, 12, 1);
    ZVAITankShp* target = AI(kT, 5, 5, 2);
    Tough(*target);
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ownerLevel << " vs " << c.targetLevel << " timer " << c.buff3Timer);
        owner->m_GameBase.nLevel = int16_t(c.ownerLevel);
        target->m_GameBase.nLevel = int16_t(c.targetLevel);
        // With an even spread of +-15 %, the mean of 200 hits strays by roughly 0.6 %, so a 3 %
        // tolerance leaves ample room for chance.
        EXPECT_NEAR(MeanShown(*owner, *target, c.buff3Timer), c.damage, c.damage * 0.03);
        // The spread: up to 15 % either way, and it does vary.
        EXPECT_GE(m_nMinShown, c.damage * 85 / 100);
        // Integer division cuts the limits down: for 55 they are 46 and 63.
        EXPECT_LE(m_nMaxShown, c.damage * 115 / 100);
        EXPECT_LT(m_nMinShown, m_nMaxShown);
    }
}

TEST_F(DamageTest, TheLastDoubleShotEndsBuffThreeAndTellsTheClients)
{
    ZVAITankShp* owner = AI(kT, 5, 12, 1);
    ZVAITankShp* target = AI(kT, 5, 5, 2);
    Tough(*target);
    owner->m_GameBase.buffs[tank_buff_3] = 1;
    // One shot left: this hit must still be doubled and then clear the buff.
    owner->m_GameBase.nBuffTimer3 = 1;
    const HitRecord hit = HitOnce(*owner, *target, kShell);
    // 170 is 200 less 15 %. An ordinary hit reaches 115 at most, so only a doubled one passes.
    EXPECT_GE(hit.shown, 170);
    EXPECT_EQ(owner->m_GameBase.buffs[tank_buff_3], 0);
    const DecodedBatch batch = Batch();
    const auto buffs = ActionsOf(batch, battle_tank_buff);
    ASSERT_FALSE(buffs.empty());
    EXPECT_EQ(buffs.back().Int(0), owner->GetBattleId());
}

// The flags read as decimal digits: 1 for a hit absorbed by the shield, 10 for a critical one, 11
// for both.
struct FlagCase {
    const char* name;
    bool shield;
    bool critical;
    int flags;
};

TEST_F(DamageTest, HitRecordsCarryAbsorbedAndCriticalFlags)
{
    const FlagCase cases[] = {
        {"ordinary", false, false, 0},
        {"critical", false, true, 10},
        {"shield", true, false, 1},
        {"shield and critical", true, true, 11},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZVAITankShp* owner = AI(kT, 5, 12, 1);
        ZVAITankShp* target = AI(kT, 5, 5, 2);
        if (c.critical)
            owner->m_GameBase.attr.attr[ttt_crit] = 100;
        else
            Tough(*target);
        if (c.shield)
            target->AddBuff(tank_buff_0, 1);
        const HitRecord hit = HitOnce(*owner, *target, kShell);
        // Even a fully absorbed hit sends an hp record, carrying the unchanged health.
        const auto hps = Hps(Batch());
        ASSERT_EQ(hps.size(), 1u);
        EXPECT_EQ(hit.flags, c.flags);
        EXPECT_EQ(hit.target, target->GetBattleId());
        EXPECT_EQ(hit.attacker, owner->GetBattleId());
        EXPECT_EQ(hps[0].hp, target->m_GameBase.nHp);
        if (c.shield) {
            EXPECT_EQ(hit.shown, 0);
            EXPECT_EQ(target->m_GameBase.nHp, 1000);
            // A fresh shield lasts 12 s; each point of the hit (before the
            // critical roll) takes 20 ms off it.
            EXPECT_EQ(target->m_GameBase.nBuff0EndTime, Now() + 12000 - 20 * 100);
        } else {
            EXPECT_EQ(hit.shown, 1000 - target->m_GameBase.nHp);
            if (c.critical) {
                EXPECT_GE(hit.shown, 127); // 150 less the spread
            }
        }
        // Both tanks leave the map so that the next case can use the same cells with fresh tanks,
        // free of this case's shield and critical chance.
        for (ZVAITankShp* t : {owner, target}) {
            t->ClearFromMap();
            t->DoFree();
        }
        m_pMap->GetBullets().clear_objs();
    }
}

TEST_F(DamageTest, DamageOfTwoOrLessHasNoSpread)
{
    ZVAITankShp* owner = AI(kT, 5, 12, 1);
    ZVAITankShp* target = AI(kT, 5, 5, 2);
    Tough(*target);
    // Twenty identical results in a row, since a single 2 could also come from a spread that
    // happened to round back.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(HitOnce(*owner, *target, kTiny).shown, 2);
    EXPECT_EQ(target->m_GameBase.nHp, 1000 - 40);
}

TEST_F(DamageTest, ANeverKillBulletLeavesOneHitPoint)
{
    ZVAITankShp* owner = AI(kT, 5, 12, 1);
    ZVAITankShp* target = AI(kT, 5, 5, 2);
    Tough(*target);
    target->m_GameBase.nHp = 10;
    HitOnce(*owner, *target, kNeverKills);
    // Exactly 1: the hit does count, as a dropped one would leave 10.
    EXPECT_EQ(target->m_GameBase.nHp, 1);
    EXPECT_TRUE(target->IsLive());
    EXPECT_TRUE((Count(battle_kill_tank) == 0));
}

TEST_F(DamageTest, AnElectricHitStunsASmallTankForThreeSeconds)
{
    ZVAITankShp* owner = AI(kT, 5, 12, 1);
    ZVAITankShp* target = AI(kT, 5, 5, 2);
    HitOnce(*owner, *target, kShock);
    EXPECT_TRUE(target->m_GameBase.isHaveBuff(tank_buff_4));
    // The exact comparison relies on Now() standing still between the hit and this check.
    EXPECT_EQ(target->m_GameBase.nBuff4EndTime, Now() + 3000);
    EXPECT_FALSE((Count(battle_tank_buff) == 0));
}

struct BuildingCase {
    const char* name;
    bool byGodObject;
    int hpAfter;
};

// The tank's case runs first and clears its house, after which the second house goes on the same
// cell.
TEST_F(DamageTest, AGodObjectNeverDestroysABuilding)
{
    for (const BuildingCase& c : {BuildingCase {"tank", false, 0}, BuildingCase {"god object", true, 1}}) {
        SCOPED_TRACE(c.name);
        ZVBtObjectShp* house = PlaceBuilding(*m_pMap, kHouse, 9, 9, 2);
        // m_nState holds the building's hit points here; with 1 left, an ordinary hit destroys it.
        house->m_nState = 1;
        ZVTankShp* owner = c.byGodObject ? m_pMap->GetGodObj(1) : AI(kT, 1, 1, 1);
        DropBatch();
        m_pMap->DoAttack(*Bullet(kShell, *owner), *house);
        EXPECT_EQ(house->m_nState, c.hpAfter);
        // A house brought to 0 is destroyed and cleared; a survivor keeps the hit mark.
        if (c.hpAfter > 0)
            EXPECT_EQ(house->m_nDirect, 1);
        else
            EXPECT_EQ(house->m_pBuilding, nullptr);
        const DecodedBatch batch = Batch();
        const auto records = Events(batch, bce_building_hp);
        ASSERT_EQ(records.size(), 1u);
        // Value 1 of the record is the hit points left, so clients are told 1, not 0, for the
        // survivor.
        EXPECT_EQ(V(records[0], 1), c.hpAfter);
    }
}

// An amount of 2 has no spread, so the remaining health can be checked exactly. With no bullet
// involved, the hp record names weapon 0.
TEST_F(DamageTest, AFixedAmountShowsTypeOneAtTheTargetsCell)
{
    ZVAITankShp* attacker = AI(kT, 1, 1, 1);
    ZVAITankShp* target = AI(kT, 7, 6, 2);
    Tough(*target);
    ZVAITankShp* foot = AI(kFoot, 9, 6, 2);
    Tough(*foot);
    m_pMap->DoAttack(2, *target, attacker, false, bt_infantry_death_none);
    m_pMap->DoAttack(2, *foot, attacker, false, bt_infantry_death_none);
    const DecodedBatch batch = Batch();
    const auto hps = Hps(batch);
    ASSERT_EQ(hps.size(), 2u);
    EXPECT_EQ(hps[0].hp, 998);
    EXPECT_EQ(hps[0].attacker, attacker->GetBattleId());
    EXPECT_EQ(hps[0].weapon, 0);
    const auto hits = Hits(batch);
    ASSERT_EQ(hits.size(), 1u); // infantry shows no hit
    EXPECT_EQ(hits[0].shown, 2);
    EXPECT_EQ(hits[0].type, 1);
    EXPECT_EQ(hits[0].x, 7);
    EXPECT_EQ(hits[0].y, 6);
    EXPECT_EQ(foot->m_GameBase.nHp, 98);
}

// A defence of 50 changes nothing: 1000 - 37 = 963. The attacker may be null, and the damage type
// passed in comes back as the type of the hit record.
TEST_F(DamageTest, AFixedDamageIgnoresDefencesButNotTheShield)
{
    ZVAITankShp* target = AI(kT, 7, 6, 2);
    target->m_GameBase.attr.attr[ttt_defence] = 50;
    m_pMap->DoAttackFixed(37, *target, nullptr, bt_damage_burn, bt_infantry_death_none);
    EXPECT_EQ(target->m_GameBase.nHp, 963);
    auto hits = Hits(Batch());
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].shown, 37);
    EXPECT_EQ(hits[0].type, bt_damage_burn);
    EXPECT_EQ(hits[0].flags, 0);

    // Without this the first hit would still be in the batch and the count below would be 2.
    DropBatch();
    target->AddBuff(tank_buff_0, 1);
    m_pMap->DoAttackFixed(37, *target, nullptr, bt_damage_burn, bt_infantry_death_none);
    EXPECT_EQ(target->m_GameBase.nHp, 963);
    hits = Hits(Batch());
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].shown, 0);
    EXPECT_EQ(hits[0].flags, 1);
}

TEST_F(DamageTest, NothingHappensToIgnoredGodlikeOrDeadTargets)
{
    ZVAITankShp* owner = AI(kT, 5, 12, 1);
    ZVAITankShp* target = AI(kT, 5, 5, 2);
    target->m_GameBase.nHp = 0;
    m_pMap->DoAttack(*Bullet(kShell, *owner), *target);
    m_pMap->DoAttack(50, *target, owner, false, bt_infantry_death_none);
    // Back to full health, so that only the power line on the target's cell can stop the next hit.
    target->m_GameBase.nHp = 1000;
    m_pMap->SetCollisionTiled(ctt_power_line, 5, 5, true);
    m_pMap->DoAttack(*Bullet(kShell, *owner), *target);
    EXPECT_EQ(target->m_GameBase.nHp, 1000);
    // The batch is not dropped in between, so this covers all three attacks.
    EXPECT_TRUE(Hits(Batch()).empty());
}

TEST_F(DamageTest, AutomaticFireShootsAlongAnOpenLineToAnEnemy)
{
    ZVAITankShp* shooter = AI(kT, 7, 7, 1);
    ZVAITankShp* enemy = AI(kT, 7, 3, 2);
    // Places not listed are null, so straightOnly lacks the second weapon and DoAutoAttack refuses
    // to fire.
    Table_Weapon* both[6] = {Weapon(kShell), Weapon(kShell)};
    Table_Weapon* straightOnly[6] = {Weapon(kShell)};
    EXPECT_FALSE(m_pMap->DoAutoAttack(straightOnly, 7, 7, 1, 1, *shooter, false)) << "both weapons are needed";
    // The enemy is four cells up the column: a range of 6 reaches it, a range of 3 does not.
    EXPECT_EQ(m_pMap->CheckEnemyLine(1, 1, 1, bt_direction_up, 7, 7, 6, false, false), enemy);
    EXPECT_EQ(m_pMap->CheckEnemyLine(1, 1, 1, bt_direction_up, 7, 7, 3, false, false), nullptr) << "out of range";
    EXPECT_TRUE(m_pMap->DoAutoAttack(both, 7, 7, 1, 1, *shooter, false));
    ASSERT_EQ(m_pMap->GetBullets().count(), 1);
    const ZVBulletBase* b = m_pMap->GetBullets().front();
    EXPECT_EQ(b->nDirect, bt_direction_up);
    EXPECT_EQ(b->nDiagonal, 0);

    // The brick stands between shooter and enemy, on row 5 of the column from row 7 to row 3.
    m_pMap->SetMapTileId(7, 5, kBrick);
    EXPECT_EQ(m_pMap->CheckEnemyLine(1, 1, 1, bt_direction_up, 7, 7, 6, false, false), nullptr) << "behind brick";
    EXPECT_FALSE(m_pMap->DoAutoAttack(both, 7, 7, 1, 1, *shooter, false));
}

// The last argument decides whether tanks hidden by buff 1 are found too; the one before it names
// a tank to leave out.
TEST_F(DamageTest, EnemiesAroundACentreAreFoundWithinTheRange)
{
    ZVAITankShp* near = AI(kT, 7, 7, 2);
    ZVAITankShp* hidden = AI(kT, 8, 8, 2);
    hidden->AddBuff(tank_buff_1, 1);
    AI(kT, 10, 7, 2); // three cells away: not below a range of 3
    AI(kT, 6, 6, 1);  // of the searching team
    ZVTankShp* found[10] = {};
    EXPECT_EQ(m_pMap->FindEnemyTankByRangeCenter({7, 7}, 1, 3, found, 10, nullptr, false), 1);
    EXPECT_EQ(found[0], near);
    EXPECT_EQ(m_pMap->FindEnemyTankByRangeCenter({7, 7}, 1, 3, found, 10, nullptr, true), 2);
    EXPECT_EQ(m_pMap->FindEnemyTankByRangeCenter({7, 7}, 1, 3, found, 10, near, true), 1);
    EXPECT_EQ(found[0], hidden);
    // A range of 4 also takes in the tank three cells away, so three would match, but the result
    // stops at the one place offered.
    EXPECT_EQ(m_pMap->FindEnemyTankByRangeCenter({7, 7}, 1, 4, found, 1, nullptr, true), 1) << "at most max";
}

// The first of two tanks in one step dies and its death ends the battle:
// the step stops there, the second tank is not hit.
TEST_F(DamageTest, AHitThatEndsTheBattleStopsTheRestOfTheStep)
{
    ZVBattleMap* map = m_Field.CreateMap(kMapCombat2, -1);
    ASSERT_NE(map, nullptr);
    // The fixture's helpers work on m_pMap, so it must point to the new map before any tank is
    // placed.
    m_pMap = map;
    ZVUserTankShp* player = Player(kT, 4, 8, 2, true);
    player->m_GameBase.nHp = 5;
    // The bullet flies up column 5 between the two tanks, in columns 4 and 6 of row 8, so its wide
    // footprint meets both in the same step.
    ZVAITankShp* other = AI(kT, 6, 8, 2);
    ZVAITankShp* owner = AI(kT, 5, 12, 1);
    Fire(kWide, *owner, 5, 11, bt_direction_up);
    Fly(10);
    EXPECT_TRUE(map->IsFree());
    // Full health shows that the step ended with the player's death.
    EXPECT_EQ(other->m_GameBase.nHp, 1000);
    // The player heard that the battle is lost (message 43).
    const std::vector<int16_t> sent = m_Users.front()->Types();
    EXPECT_NE(std::find(sent.begin(), sent.end(), 43), sent.end());
    EXPECT_FALSE(player->IsLive());
}

} // namespace
} // namespace zvcombattest
