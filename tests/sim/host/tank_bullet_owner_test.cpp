#include "ai_tank_test_util.h"

namespace zvaitest {
namespace {

using TankBulletOwnerTest = AITankTest;

// A tank that leaves the field while its bullet is still flying has its
// block destroyed and parked by its pool before the next bullet walk ends
// the bullet. That walk must not read the destroyed block through the
// bullet's owner pointer (the sanitizer build stops on such a read).
TEST_F(TankBulletOwnerTest, BulletsOfAFreedTankEndWithoutReachingItsBlock)
{
    struct Case {
        const char* what;
        bool player;
    };
    const Case cases[] = {
        {"an AI tank killed and freed by the map's AI walk", false},
        {"a player tank whose player leaves the battle", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZVTankShp* owner = c.player ? static_cast<ZVTankShp*>(PlacePlayerOn(m_pMap, 4, 10))
                                    : static_cast<ZVTankShp*>(MakeAI(kGunner, 4, 10));
        ZVAITankShp* bystander = MakeAI(kGunner, 10, 10);
        ZVBulletBase* bullet =
            m_pMap->CreateBullet(Weapon(kGun), owner, false, 4, 8, bt_direction_up, false, 0, 0, 0, 0);
        ZVBulletBase* other =
            m_pMap->CreateBullet(Weapon(kGun), bystander, false, 10, 8, bt_direction_up, false, 0, 0, 0, 0);
        ASSERT_NE(bullet, nullptr);
        ASSERT_NE(other, nullptr);
        Advance(10);
        m_pMap->ProcessBullet();
        ASSERT_EQ(bullet->GetOwner(), owner) << "launched and flying";
        const int bx = bullet->x;
        const int by = bullet->y;
        ASSERT_TRUE(m_pMap->GetCollisionTiled(ctt_bullet, bx, by));

        if (c.player) {
            static_cast<ZVUserTankShp*>(owner)->LeaveGame();
        } else {
            owner->m_GameBase.nHp = 0;
            m_pMap->ProcessAITanks();
        }
        EXPECT_EQ(bullet->GetOwner(), nullptr);
        EXPECT_TRUE(bullet->IsFree());
        EXPECT_EQ(other->GetOwner(), bystander) << "another tank's bullet flies on";

        Advance(100);
        m_pMap->ProcessBullet();
        EXPECT_EQ(m_pMap->GetBullets().count(), 1);
        EXPECT_FALSE(m_pMap->GetCollisionTiled(ctt_bullet, bx, by)) << "its mark went with it";
        TakeOff(bystander);
        m_pMap->ProcessBullet();
        EXPECT_EQ(m_pMap->GetBullets().count(), 0);
    }
}

} // namespace
} // namespace zvaitest
