// Air strikes: a single plane on a random enemy in reach, a squadron of
// weapon 33 with the spare planes around the owner, and a net bomb that
// strikes a player's tank and lays a checkerboard of weapon 94 around it.

#include "combat_test_util.h"

#include <cstdlib>

namespace zvcombattest {
namespace {

constexpr int kStrike = 130;      // explosion 0 x 0: falls on the centre
constexpr int kStrikeOdd = 131;   // explosion 1 x 1: the centre or one cell on
constexpr int kStrikeLate = 132;  // fire delay 300 ms
constexpr int kNetStrike = 133;   // explosion 6 x 6: a 3 x 3 net of 2 x 2 cells
constexpr int kSquadronRow = 33;
constexpr int kNetRow = 94;

class AirStrikeTest : public CombatTest {
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        std::vector<std::string> rows = WeaponRows();
        rows.push_back(WeaponRow(kStrike, {{3, "28"}}));
        rows.push_back(WeaponRow(kStrikeOdd, {{3, "28"}, {15, "1_1"}}));
        rows.push_back(WeaponRow(kStrikeLate, {{3, "28"}, {16, "300"}}));
        rows.push_back(WeaponRow(kNetStrike, {{3, "48"}, {15, "6_6"}}));
        rows.push_back(WeaponRow(kSquadronRow, {}));
        rows.push_back(WeaponRow(kNetRow, {{15, "2_2"}}));
        ASSERT_TRUE(Load<WeaponTableManager>(rows));
    }

    std::vector<ZVBulletBase*> Bullets()
    {
        std::vector<ZVBulletBase*> out;
        for (ZVBulletBase* b : m_pMap->GetBullets())
            if (!b->IsFree())
                out.push_back(b);
        return out;
    }
};

TEST_F(AirStrikeTest, NoEnemyInReachLaunchesNothing)
{
    ZVAITankShp* owner = AI(kT, 2, 2, 1);
    AI(kT, 14, 14, 2); // 12 cells away, the reach is 6
    AI(kT, 3, 3, 1);   // a friend
    EXPECT_FALSE(m_pMap->ProcessPlaneFight(owner, Weapon(kStrike), 2, 2, 0, false));
    EXPECT_FALSE(m_pMap->ProcessPlaneFightNetBomb(owner, Weapon(kStrike), 2, 2, 0, false));
    EXPECT_TRUE(Bullets().empty());
    EXPECT_EQ(Count(battle_bullet_move), 0u);
}

TEST_F(AirStrikeTest, APlaneFallsOnItsTargetWithOneCellToGo)
{
    ZVAITankShp* owner = AI(kT, 2, 2, 1);
    ZVAITankShp* target = AI(kT2, 6, 5, 2);
    ASSERT_TRUE(m_pMap->ProcessPlaneFight(owner, Weapon(kStrike), 2, 2, 0, false));
    const auto bullets = Bullets();
    ASSERT_EQ(bullets.size(), 1u);
    const ZVBulletBase& b = *bullets[0];
    EXPECT_EQ(b.x, target->m_GameBase.GetCenterX());
    EXPECT_EQ(b.y, target->m_GameBase.GetCenterY());
    EXPECT_EQ(b.nWeaponId, kStrike);
    EXPECT_EQ(b.nCellsLeft, 1);
    EXPECT_EQ(b.nCellsTotal, 1);
    EXPECT_EQ(b.nStartTime, 0u);
    EXPECT_EQ(b.nNextStepTime, Now() + 100);
    EXPECT_EQ(Count(battle_bullet_move), 1u);

    // Its first step ends it on the target.
    DropBatch();
    Fly(3);
    EXPECT_FALSE(Hits(Batch()).empty());
}

TEST_F(AirStrikeTest, AnOddBlastFallsOnTheCentreOrTheCellAfterIt)
{
    ZVAITankShp* owner = AI(kT, 2, 2, 1);
    ZVAITankShp* target = AI(kT, 6, 5, 2);
    const int cx = target->m_GameBase.GetCenterX(), cy = target->m_GameBase.GetCenterY();
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        m_pMap->GetBullets().clear_objs();
        ASSERT_TRUE(m_pMap->ProcessPlaneFight(owner, Weapon(kStrikeOdd), 2, 2, 0, false));
        const ZVBulletBase& b = *Bullets().at(0);
        EXPECT_TRUE(b.x == cx || b.x == cx + 1);
        EXPECT_TRUE(b.y == cy || b.y == cy + 1);
        moved |= b.x != cx || b.y != cy;
    }
    EXPECT_TRUE(moved);
}

TEST_F(AirStrikeTest, AFireDelayHoldsTheStrikeBack)
{
    ZVAITankShp* owner = AI(kT, 2, 2, 1);
    AI(kT, 6, 5, 2);
    ASSERT_TRUE(m_pMap->ProcessPlaneFight(owner, Weapon(kStrikeLate), 2, 2, 0, false));
    EXPECT_EQ(Bullets().at(0)->nStartTime, Now() + 300);
}

TEST_F(AirStrikeTest, ASquadronWithOneTargetDropsTheSparePlanesAroundTheOwner)
{
    ZVAITankShp* owner = AI(kT, 8, 8, 1);
    ZVAITankShp* target = AI(kT, 10, 9, 2);
    const int r = owner->GetShootDist(Weapon(kStrike), false);
    ASSERT_TRUE(m_pMap->ProcessPlanesFight(owner, Weapon(kStrike), 8, 8, 3, false));
    const auto bullets = Bullets();
    ASSERT_EQ(bullets.size(), 3u);
    EXPECT_EQ(bullets[0]->x, target->m_GameBase.GetCenterX());
    EXPECT_EQ(bullets[0]->y, target->m_GameBase.GetCenterY());
    for (const ZVBulletBase* b : bullets) {
        EXPECT_EQ(b->nWeaponId, kSquadronRow);
        EXPECT_LE(std::abs(b->x - owner->m_GameBase.GetCenterX()), r);
        EXPECT_LE(std::abs(b->y - owner->m_GameBase.GetCenterY()), r);
        EXPECT_FALSE(m_pMap->CheckGrdAmbit(b->x, b->y));
    }
    EXPECT_EQ(Count(battle_bullet_move), 3u);
}

TEST_F(AirStrikeTest, ANetBombStrikesOnlyAPlayersTank)
{
    ZVAITankShp* owner = AI(kT, 2, 2, 2);
    AI(kT, 6, 6, 1);
    EXPECT_FALSE(m_pMap->ProcessPlaneFightNetBomb(owner, Weapon(kNetStrike), 6, 6, 0, false));
    EXPECT_TRUE(Bullets().empty());

    ZVUserTankShp* player = Player(kT, 8, 8, 1);
    ASSERT_TRUE(m_pMap->ProcessPlaneFightNetBomb(owner, Weapon(kNetStrike), 6, 6, 0, false));
    const auto bullets = Bullets();
    ASSERT_FALSE(bullets.empty());
    const ZVBulletBase& strike = *bullets[0];
    EXPECT_EQ(strike.nWeaponId, kNetStrike);
    EXPECT_EQ(strike.x, player->m_GameBase.GetCenterX());
    EXPECT_EQ(strike.y, player->m_GameBase.GetCenterY());
    // A 3 x 3 checkerboard starting on either parity: 5 or 4 bullets, one
    // line every 750 ms.
    const size_t net = bullets.size() - 1;
    EXPECT_TRUE(net == 4 || net == 5) << net;
    for (size_t i = 1; i < bullets.size(); ++i) {
        EXPECT_EQ(bullets[i]->nWeaponId, kNetRow);
        EXPECT_EQ(std::abs(bullets[i]->x - strike.x) % 2, 0);
        EXPECT_EQ(std::abs(bullets[i]->y - strike.y) % 2, 0);
        EXPECT_EQ((bullets[i]->nStartTime - Now()) % 750, 0u);
    }
}

} // namespace
} // namespace zvcombattest
