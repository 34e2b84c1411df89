/*
 * Fires a player's tank by direct order through DoFire and by automatic attack through Process.
 * Results are read in two places: shots and turns in the action batch, refusals and notices in the
 * messages recorded by m_User. Both pile up until they are cleared, so a test clears them before
 * the step it wants to measure. Automatic attack also depends on the clock, which moves only
 * through Advance.
 */
#include "sim/host/tank_combat_test_util.h"

#include "sim/host/battle_user_fake.h"
#include "sim/host/zv_host_msg.h"

#include <gtest/gtest.h>

#include <vector>

namespace zvcombattest {
namespace {

using zvbattleusertest::BodyReader;
using zvbattleusertest::RecordingUser;

constexpr int kNoMoneyReport = 326;

class UserTankFireTest : public TankCombatTest {
protected:
    // The tank is linked to the map and the user before InitTank puts it on the field. Its body
    // faces up in every case; only the weapon direction varies.
    ZVUserTankShp* Player(int tankId, int x, int y, int weaponDirect = bt_direction_up)
    {
        ZVUserTankShp* tank = m_Feild.CreateTankLink();
        tank->Link(m_pMap, &m_User, 1, false);
        ZVTankGameBase state = State(tankId, x, y, bt_direction_up, weaponDirect);
        tank->InitTank(m_pMap, state, 1, false, false, tank_spwan_none);
        return tank;
    }
    // Gives the first int of each message of this type, oldest first, and an empty list if none
    // was sent.
    std::vector<int> Told(int16_t type) const
    {
        std::vector<int> values;
        for (const auto& m : m_User.MessagesOf(type))
            values.push_back(BodyReader(m.body).Int());
        return values;
    }
    // Action 7 announces every shot that left.
    size_t Shots() { return ActionsOf(battle_tank_onfire).size(); }

    RecordingUser m_User {1, 4242};
};

TEST_F(UserTankFireTest, AShotCostsBattleMoneyOutsideTheTrainingGround)
{
    Weapon(kGun)->m_nShotCost = 5;
    struct Case {
        const char* name;
        int missionId;
        int junka;
        bool trainingGround;
        bool fires;
        int junkaAfter;
    };
    // A shot costs 5. With 3 it is refused in a mission, but without one it leaves and the money
    // stops at 0 instead of -2. With 8, 3 remain. On the training ground, map type 4, nothing is
    // taken.
    const Case cases[] = {
        {"too little money in a mission", 4, 3, false, false, 3},
        {"no mission: the money stops at 0", 0, 3, false, true, 0},
        {"enough money", 4, 8, false, true, 3},
        {"training ground is free", 4, 3, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_pMap->GetMapInfo()->m_nMapType = c.trainingGround ? 4 : 0;
        ZVUserTankShp* tank = Player(kGunner, 4, 4);
        tank->m_Missions[0].nMissionId = c.missionId;
        tank->m_nJunka = c.junka;
        m_User.m_Messages.clear();
        ClearBatch();

        EXPECT_EQ(tank->DoFire(0, 0, 0), c.fires);
        EXPECT_EQ(Shots(), c.fires ? 1u : 0u);
        EXPECT_EQ(tank->GetJunka(), c.junkaAfter);
        EXPECT_EQ(Told(zvhostmsg::kSingleReport), c.fires ? std::vector<int> {} : std::vector<int> {kNoMoneyReport});
        TakeOff(tank);
    }
}

TEST_F(UserTankFireTest, AutomaticAttackFiresAheadAndTurnsToATargetBehind)
{
    ZVUserTankShp* tank = Player(kFrontTank, 4, 4, bt_direction_up);
    tank->SetAutoAtk();
    // 0 reports automatic attack switched on, 1 switched off.
    EXPECT_EQ(Told(zvhostmsg::kAutoAtk), (std::vector<int> {0}));

    ZVAITankShp* ahead = PlaceAI(kSingle, 4, 1, 2);
    ClearBatch();
    tank->Process();
    EXPECT_EQ(Shots(), 1u);
    EXPECT_EQ(Told(zvhostmsg::kFireCooding), (std::vector<int> {0}));
    // The target ahead has to go, or the tank would have no reason to turn.
    TakeOff(ahead);

    PlaceAI(kSingle, 5, 7, 2);
    // Puts the first shot's cooldown behind, so that the missing shot below is due to the turn
    // alone.
    Advance(5000);
    ClearBatch();
    tank->Process();
    EXPECT_EQ(Shots(), 0u) << "turns first";
    EXPECT_EQ(tank->m_GameBase.nWeaponDirect, bt_direction_down);
    const auto turns = ActionsOf(battle_tank_fire_direct);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].Get<int8_t>(4), bt_direction_down);
    const uint64_t wait = 2 * uint64_t(tank->GetDirectSpeed());
    EXPECT_EQ(tank->m_nNextAutoAtkTime, Now() + wait) << "two quarter turns";

    // One tick early nothing leaves; at exactly the stored time the shot does, so the limit is
    // inclusive.
    Advance(wait - 1);
    tank->Process();
    EXPECT_EQ(Shots(), 0u);
    Advance(1);
    tank->Process();
    EXPECT_EQ(Shots(), 1u);

    tank->CancelAutoAtk();
    EXPECT_EQ(Told(zvhostmsg::kAutoAtk), (std::vector<int> {0, 1}));
    EXPECT_EQ(tank->m_bAutoAtk, 0);
}

} // namespace
} // namespace zvcombattest
