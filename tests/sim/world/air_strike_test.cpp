// Air strikes: a plane on one enemy near a cell, a squadron with bombs left
// over for random cells, and the net bomb that only aims at players.

#include "combat_test_util.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace zvcombattest {
namespace {

// Strike weapons: reach 6 around the strike cell, 100 ms a step.
constexpr int kStrikeEven = 150;  // explosion 2 x 2, damage 100
constexpr int kStrikeOdd = 151;   // explosion 3 x 3, fire delay 400 ms
constexpr int kNetStrike = 152;   // explosion 6 x 6: a 3 x 3 net of kNet
constexpr int kSquadron = 33;     // the squadron's bombs, damage 1
constexpr int kNet = 94;          // explosion 2 x 2, 50 ms before its first step
constexpr int kFireDelayMs = 400;

class AirStrikeTest : public CombatTest {
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        ASSERT_TRUE(Load<WeaponTableManager>({
            WeaponRow(kStrikeEven, {{15, "2_2"}}),
            WeaponRow(kStrikeOdd, {{15, "3_3"}, {16, std::to_string(kFireDelayMs)}}),
            WeaponRow(kNetStrike, {{10, "8"}, {15, "6_6"}}),
            WeaponRow(kSquadron, {{4, "1"}, {15, "2_2"}}),
            WeaponRow(kNet, {{15, "2_2"}, {16, "50"}}),
        }));
    }

    std::vector<ZVBulletBase*> Live(int weaponId)
    {
        std::vector<ZVBulletBase*> out;
        for (ZVBulletBase* b : m_pMap->GetBullets())
            if (!b->IsFree() && b->nWeaponId == weaponId)
                out.push_back(b);
        return out;
    }
};

TEST_F(AirStrikeTest, NoEnemyWithinReachLaunchesNothing)
{
    ZVAITankShp* owner = AI(kT, 2, 2, 1);
    struct Case {
        const char* name;
        int x, y, team;
    };
    const Case cases[] = {
        {"only a tank of the own side", 8, 8, 1},
        {"the enemy is out of reach", 15, 15, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZVAITankShp* other = AI(kT, c.x, c.y, c.team);
        DropBatch();
        EXPECT_FALSE(m_pMap->ProcessPlaneFight(owner, Weapon(kStrikeEven), 8, 8, 1, false));
        EXPECT_FALSE(m_pMap->ProcessPlaneFightNetBomb(owner, Weapon(kNetStrike), 8, 8, 1, false));
        EXPECT_EQ(m_pMap->GetBullets().count(), 0);
        EXPECT_EQ(Count(battle_bullet_move), 0u);
        other->ClearFromMap();
        other->DoFree();
    }
    // Without a weapon row or an owner a strike does nothing at all.
    AI(kT, 8, 8, 2);
    EXPECT_FALSE(m_pMap->ProcessPlaneFight(owner, nullptr, 8, 8, 1, false));
    EXPECT_FALSE(m_pMap->ProcessPlanesFight(owner, nullptr, 8, 8, 3, false));
    EXPECT_FALSE(m_pMap->ProcessPlanesFight(nullptr, Weapon(kStrikeEven), 8, 8, 3, false));
    EXPECT_FALSE(m_pMap->ProcessPlaneFightNetBomb(nullptr, Weapon(kNetStrike), 8, 8, 1, false));
    EXPECT_EQ(m_pMap->GetBullets().count(), 0);
}

// The bomb is put on the target's centre, or with an odd blast on one of the
// middle cells; it has one cell to go and is announced at once.
TEST_F(AirStrikeTest, OnePlaneDropsOneBombOnTheTarget)
{
    ZVAITankShp* owner = AI(kT, 2, 2, 1);
    ZVAITankShp* target = AI(kT2, 9, 9, 2); // centre (9, 9)
    struct Case {
        int weapon;
        int spread;    // cells the bomb may land beside the centre
        int startsIn;  // ms until the bomb drops
    };
    for (const Case& c : {Case {kStrikeEven, 0, 0}, Case {kStrikeOdd, 1, kFireDelayMs}}) {
        SCOPED_TRACE(c.weapon);
        for (int round = 0; round < 8; ++round) {
            m_pMap->GetBullets().clear_objs();
            DropBatch();
            ASSERT_TRUE(m_pMap->ProcessPlaneFight(owner, Weapon(c.weapon), 4, 4, 3, false));
            const auto bombs = Live(c.weapon);
            ASSERT_EQ(bombs.size(), 1u);
            const ZVBulletBase& b = *bombs[0];
            EXPECT_GE(b.x, 9);
            EXPECT_LE(b.x, 9 + c.spread);
            EXPECT_GE(b.y, 9);
            EXPECT_LE(b.y, 9 + c.spread);
            EXPECT_EQ(b.nCellsLeft, 1);
            EXPECT_EQ(b.nCellsTotal, 1);
            EXPECT_EQ(b.nOwnerId, owner->GetBattleId());
            EXPECT_EQ(b.nTeamId, 1);
            EXPECT_EQ(b.nStartTime, c.startsIn ? Now() + c.startsIn : 0u);
            EXPECT_EQ(b.nNextStepTime, Now() + 100);
            EXPECT_GE(b.nDirect, 1);
            EXPECT_LE(b.nDirect, 4);
            EXPECT_FALSE(m_pMap->GetCollisionTiled(ctt_bullet, b.x, b.y));
            const DecodedBatch batch = Batch();
            const auto records = ActionsOf(batch, battle_bullet_move);
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].Int(8), b.nObjId);
            EXPECT_EQ(records[0].Int(24), b.x);
            EXPECT_EQ(records[0].Int(28), b.y);
        }
    }
    EXPECT_TRUE(target->IsLive());
}

TEST_F(AirStrikeTest, ThreePlanesWithOneTargetDropTwoBombsAroundTheOwner)
{
    ZVAITankShp* owner = AI(kT, 4, 4, 1);
    AI(kT2, 7, 7, 2); // centre (7, 7)
    const int reach = owner->GetShootDist(Weapon(kStrikeEven), false);
    ASSERT_TRUE(m_pMap->ProcessPlanesFight(owner, Weapon(kStrikeEven), 4, 4, 3, false));
    const auto bombs = Live(kSquadron);
    ASSERT_EQ(bombs.size(), 3u);
    EXPECT_EQ(bombs[0]->x, 7);
    EXPECT_EQ(bombs[0]->y, 7);
    for (const ZVBulletBase* b : bombs) {
        // The bombs are the squadron's, with the damage of the weapon that
        // called them.
        EXPECT_EQ(b->pWeapon, Weapon(kSquadron));
        EXPECT_EQ(b->nDamage, owner->m_GameBase.GetWeaponDamage(Weapon(kStrikeEven), false));
        EXPECT_FALSE(m_pMap->CheckGrdAmbit(b->x, b->y));
    }
    for (size_t i = 1; i < bombs.size(); ++i) {
        EXPECT_LE(std::abs(bombs[i]->x - 4), reach + 1);
        EXPECT_LE(std::abs(bombs[i]->y - 4), reach + 1);
    }
    EXPECT_EQ(Count(battle_bullet_move), 3u);
}

TEST_F(AirStrikeTest, ANetBombFallsOnlyOnPlayersInACheckerboard)
{
    ZVAITankShp* owner = AI(kT, 1, 1, 1);
    AI(kT, 6, 7, 2);
    EXPECT_FALSE(m_pMap->ProcessPlaneFightNetBomb(owner, Weapon(kNetStrike), 8, 8, 1, false));
    EXPECT_EQ(m_pMap->GetBullets().count(), 0);

    ZVUserTankShp* player = Player(kT, 8, 8, 2);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        m_pMap->GetBullets().clear_objs();
        ASSERT_TRUE(m_pMap->ProcessPlaneFightNetBomb(owner, Weapon(kNetStrike), 8, 8, 1, true));
        const auto strikes = Live(kNetStrike);
        ASSERT_EQ(strikes.size(), 1u);
        const ZVBulletBase& strike = *strikes[0];
        EXPECT_EQ(strike.x, player->m_GameBase.x);
        EXPECT_EQ(strike.y, player->m_GameBase.y);
        EXPECT_EQ(strike.nAttachment, 0);

        // Every other cell of a 3 x 3 net with cells 2 apart around the
        // strike takes a bomb; the lines across the strike's direction fall
        // 750 ms apart.
        const auto net = Live(kNet);
        ASSERT_TRUE(net.size() == 4u || net.size() == 5u) << net.size();
        const bool across = strike.nDirect == bt_direction_up || strike.nDirect == bt_direction_down;
        std::set<uint64_t> waves;
        int parity = -1;
        for (const ZVBulletBase* b : net) {
            const int a = b->x - (strike.x - 2);
            const int c = b->y - (strike.y - 2);
            ASSERT_TRUE(a >= 0 && a <= 4 && a % 2 == 0 && c >= 0 && c <= 4 && c % 2 == 0) << a << "," << c;
            const int p = (a / 2 + c / 2) % 2;
            EXPECT_TRUE(parity < 0 || parity == p);
            parity = p;
            EXPECT_EQ(b->nDirect, strike.nDirect);
            const uint64_t delay = b->nStartTime - Now() - 50;
            EXPECT_EQ(delay % 750, 0u);
            const int line = int(delay / 750);
            EXPECT_EQ(across ? (b->y == strike.y - 2 + 2 * line || b->y == strike.y + 2 - 2 * line)
                             : (b->x == strike.x - 2 + 2 * line || b->x == strike.x + 2 - 2 * line),
                      true);
            waves.insert(delay);
        }
        EXPECT_EQ(waves.size(), 3u);
    }
}

} // namespace
} // namespace zvcombattest
