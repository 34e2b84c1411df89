// Checks of the simulated tank against the exact values of its rules: the
// 500-point crush of enemy infantry, and a respawn that comes before every
// death hook.

#include "ai_tank_test_util.h"

namespace zvaitest {
namespace {

using AuditTankMoveTest = TankMapTest;

struct CrushAuditCase {
    const char* what;
    bool player;
};

// A 2 x 2 tank stepping right onto enemy infantry at (6, 5): the ram of the
// row (30) and then the crush of 500, each with the spread of +-15 %.
TEST_F(AuditTankMoveTest, EnemyInfantryTakesTheRamAndTheCrushOf500)
{
    for (const CrushAuditCase& c : {CrushAuditCase {"AI tank", false}, CrushAuditCase {"player", true}}) {
        SCOPED_TRACE(c.what);
        ZVTankShp* mover = c.player ? static_cast<ZVTankShp*>(PlacePlayer(kTank, 4, 4, 1)) : Place(kTank, 4, 4, 1);
        ZVAITankShp* victim = PlaceAI(kInfantry, 6, 5, 2);
        victim->m_GameBase.nHp = 5000;
        ClearBatch();
        int time = 400;
        EXPECT_TRUE(mover->VectorMove(1, 0, time, true, nullptr));
        const int loss = 5000 - victim->m_GameBase.nHp;
        EXPECT_GE(loss, 26 + 425);
        EXPECT_LE(loss, 34 + 575);
        EXPECT_EQ(EventsOfKind(bce_explode).size(), 1u) << "one ram record";
        TakeOff(mover);
        TakeOff(victim);
        ClearBatch();
    }

    // Infantry of 100 hit points does not survive it.
    ZVTankShp* mover = Place(kTank, 4, 4, 1);
    ZVAITankShp* victim = PlaceAI(kInfantry, 6, 5, 2);
    const int id = victim->GetBattleId();
    ClearBatch();
    int time = 400;
    EXPECT_TRUE(mover->VectorMove(1, 0, time, true, nullptr));
    EXPECT_FALSE(victim->IsLive());
    const std::vector<ZVActionEntry> gone = ActionsOf(battle_tank_destroy);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].Int(0), id);
}

using AI = ZVAITankShp;

// A henchman that comes back from its death has not died: the host of
// kind 2, which a dying henchman hurts, is not hurt, and nothing is told.
TEST_F(AITankTest, ARespawnedHenchmanLeavesItsHostUnhurt)
{
    ZVAITankShp* host = MakeAI(kHurtHost, 6, 6, 2, AI::AI_Mode_Inert);
    ZVAITankShp* henchman = host->CreateHenchman(kGunner, 0, 0, bt_direction_up, false);
    ASSERT_NE(henchman, nullptr);
    henchman->m_GameBase.attr.attr[ttt_respawn] = 100;
    const int hostHp = host->m_GameBase.nHp;
    ClearBatch();
    henchman->m_GameBase.nHp = 0;
    m_pMap->DoDead(henchman, nullptr, bt_infantry_death_none, nullptr);
    EXPECT_EQ(host->m_GameBase.nHp, hostHp);
    EXPECT_TRUE(henchman->IsLive());
    EXPECT_EQ(henchman->m_GameBase.nHp, henchman->GetMaxHp());
    EXPECT_EQ(henchman->GetHost(), host);
    EXPECT_EQ(host->GetHenchman(0), henchman);
    EXPECT_TRUE(ActionsOf(battle_kill_tank).empty());
    EXPECT_TRUE(ActionsOf(battle_tank_destroy).empty());
}

} // namespace
} // namespace zvaitest
