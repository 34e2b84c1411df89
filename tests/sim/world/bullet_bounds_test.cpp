// Battles stay bounded whatever the weapon table says: tables whose one shot
// would make tens of thousands of bullets are refused at load (their rows
// stay loaded, so the battle's own bounds are met too), a battle of such
// shots never holds more live bullets than a map may and no shot makes more
// than its chain may, and a clump of bullets on one cell costs each look-up
// only the other teams' bullets there.

#include "combat_test_util.h"

#include <string>
#include <vector>

namespace zvcombattest {
namespace {

// Rows first, first + 1, ... first + depth: each fires shots bullets a shot
// (the last one lastShots) and lists the next row in groups of its
// sub-weapon lists (4 ids each); stepMs 0 makes instant rows, which explode
// where they are made.
std::vector<std::string> ChainTable(int first, int depth, int shots, int groups, int stepMs, int lastShots)
{
    std::vector<std::string> rows;
    for (int level = 0; level <= depth; ++level) {
        const int id = first + level;
        std::map<int, std::string> cells {{7, std::to_string(stepMs)}, {10, "4"}};
        cells[18] = std::to_string(level < depth ? shots : lastShots) + "_0";
        if (level < depth) {
            const std::string next = std::to_string(id + 1);
            for (int g = 0; g < groups; ++g)
                cells[24 + g] = next + "_" + next + "_" + next + "_" + next;
        }
        rows.push_back(WeaponRow(id, cells));
    }
    return rows;
}

class BulletBoundsTest : public CombatTest {};

TEST_F(BulletBoundsTest, ExhaustingTablesAreRefusedOrStayWithinTheCaps)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool loads;
        int weapon;
    };
    // 16 bullets, each blast 12 sub-weapons of 5: 976 bullets a shot, which
    // loads; a few shooters fill the map. 64 bullets, each blast 12
    // sub-weapons of 64: 49,216 bullets a shot. Three levels of 4 x 64: 68
    // million. Instant ones fan out in one go. Each load checks every row
    // held, so the one that loads comes first.
    const Case cases[] = {
        {"a shot that fits", ChainTable(630, 1, 16, 3, 100, 5), true, 630},
        {"a blast of 64-bullet sub-weapons", ChainTable(600, 1, 64, 3, 100, 64), false, 600},
        {"three flying levels", ChainTable(610, 3, 64, 1, 100, 64), false, 610},
        {"instant levels", ChainTable(620, 4, 64, 3, 0, 64), false, 620},
    };
    constexpr int kTicks = 60;
    constexpr int kShooters = 6;
    std::vector<ZVAITankShp*> shooters;
    for (int i = 0; i < kShooters; ++i) {
        shooters.push_back(AI(kT, 2 + 2 * i, i % 2 ? 1 : 14, 1 + i % 2));
        ASSERT_NE(shooters.back(), nullptr);
    }
    for (const Case& c : cases) {
        EXPECT_EQ(Load<WeaponTableManager>(c.rows), c.loads) << c.name;
        const int weapon = c.weapon;
        int most = 0;
        for (int tick = 0; tick < kTicks; ++tick) {
            for (ZVAITankShp* s : shooters)
                Fire(weapon, *s, s->m_GameBase.x, s->m_GameBase.y + (s->GetTeamId() == 1 ? -1 : 1),
                     s->GetTeamId() == 1 ? bt_direction_up : bt_direction_down);
            most = std::max(most, m_pMap->GetBullets().count());
            for (ZVBulletBase* b : m_pMap->GetBullets())
                ASSERT_LE(m_pMap->GetBulletChains().Made(b->nChain), ZVBattleMap::kMaxChainBullets) << c.name;
            Advance(50);
            m_pMap->ProcessBullet();
            most = std::max(most, m_pMap->GetBullets().count());
        }
        EXPECT_LE(most, ZVBattleMap::kMaxMapBullets) << c.name;
        EXPECT_GT(most, kShooters) << c.name << ": the shots flew";
        m_pMap->GetBullets().clear_objs();
    }
    // Refused bullets were logged once per shot, not once per bullet.
    EXPECT_GT(m_pMap->GetBulletChains().RefusedBullets(), 0);
    EXPECT_LT(m_pMap->GetBulletChains().EndedChains(), m_pMap->GetBulletChains().RefusedBullets());
}

// The map's live cap ends the shot that meets it: the shot makes nothing
// more, the bullets already flying fly on, and the next shot is refused at
// once while the map is full.
TEST_F(BulletBoundsTest, AShotMeetingTheLiveCapEnds)
{
    ZVAITankShp* a = AI(kT, 5, 14, 1);
    ASSERT_NE(a, nullptr);
    int fired = 0;
    while (m_pMap->GetBullets().count() < ZVBattleMap::kMaxMapBullets && fired < 2 * ZVBattleMap::kMaxMapBullets) {
        Fire(kLong, *a, 5, 13, bt_direction_up);
        ++fired;
    }
    ASSERT_EQ(m_pMap->GetBullets().count(), ZVBattleMap::kMaxMapBullets);
    const int64_t ended = m_pMap->GetBulletChains().EndedChains();
    EXPECT_EQ(Fire(kTriple, *a, 5, 13, bt_direction_up), nullptr);
    EXPECT_EQ(m_pMap->GetBullets().count(), ZVBattleMap::kMaxMapBullets);
    EXPECT_EQ(m_pMap->GetBulletChains().EndedChains(), ended + 1);
    Advance(101);
    m_pMap->ProcessBullet();
    EXPECT_EQ(m_pMap->GetBullets().count(), ZVBattleMap::kMaxMapBullets) << "the flying bullets go on";
}

// Every shot opens a chain; once its bullets are gone its record is reused,
// so a long battle never runs out of chains and no shot is charged with an
// older shot's bullets.
TEST_F(BulletBoundsTest, ChainsAreReusedOnceTheirBulletsAreGone)
{
    ZVAITankShp* a = AI(kT, 5, 14, 1);
    constexpr int kShots = 3 * ZVBattleMap::kMaxMapBullets;
    for (int i = 0; i < kShots; ++i) {
        ZVBulletBase* b = Fire(kShell, *a, 5, 13, bt_direction_up);
        ASSERT_NE(b, nullptr) << i;
        ASSERT_EQ(m_pMap->GetBulletChains().Made(b->nChain), 1) << i;
        if (m_pMap->GetBullets().count() >= 1000)
            m_pMap->GetBullets().clear_objs();
    }
    EXPECT_EQ(m_pMap->GetBulletChains().EndedChains(), 0);
}

// 2,000 bullets of one team leave one cell for the next in one step, where
// a few enemy bullets wait to be launched: each look-up visits the enemy
// bullets and the bullet at hand, not the bullets of its own team that went
// before it (about 2 million visits).
TEST_F(BulletBoundsTest, AClumpOnOneCellCostsEachLookUpOnlyTheOtherTeams)
{
    constexpr int kClump = 2000;
    constexpr int kEnemies = 5;
    ZVAITankShp* a = AI(kT, 5, 14, 1);
    ZVAITankShp* e = AI(kT, 12, 1, 2);
    for (int i = 0; i < kEnemies; ++i)
        ASSERT_NE(m_pMap->CreateBullet(Weapon(kLong), e, false, 5, 12, bt_direction_down, false, 0, 60000, 0, 0),
                  nullptr);
    for (int i = 0; i < kClump; ++i)
        ASSERT_NE(Fire(kLong, *a, 5, 13, bt_direction_up), nullptr);
    const ZVBulletCells& cells = m_pMap->GetBulletCells();
    const int64_t lookups = cells.Lookups();
    const int64_t visited = cells.Visited();
    Advance(101);
    m_pMap->ProcessBullet();
    const int64_t steps = cells.Lookups() - lookups;
    EXPECT_GE(steps, kClump - 1) << "every bullet after the first meets the layer";
    EXPECT_LE(cells.Visited() - visited, steps * (kEnemies + 1));
    EXPECT_GE(m_pMap->BulletMeetings(), kClump - 1);
}

} // namespace
} // namespace zvcombattest
