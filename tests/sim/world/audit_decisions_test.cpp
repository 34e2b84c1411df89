// Checks of the battle map's mended rules that no other test shows: bullet
// operations without a weapon row or without their owner do nothing and
// say so, the bullet-against-bullet trace line belongs to debug builds
// only, and the path search needs no large stack on any map shape.

#include "combat_test_util.h"
#include "map_step_test_util.h"

#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace zvcombattest {
namespace {

class AuditBulletDecisionTest : public CombatTest {
protected:
    static constexpr int kCellX = 5;
    static constexpr int kCellY = 6;

    // A bullet record as the map's pool holds one, made by hand so that its
    // weapon and owner can be missing.
    ZVBulletBase Bullet(ZVTankShp& owner, Table_Weapon* weapon)
    {
        ZVBulletBase b {};
        b.pMap = m_pMap;
        b.pOwner = &owner;
        b.pWeapon = weapon;
        b.nMapId = kMapCombat;
        b.nOwnerId = owner.GetBattleId();
        b.nTeamId = owner.GetTeamId();
        b.nObjId = 9999;
        b.nWeaponId = weapon ? weapon->m_nId : kShell;
        b.x = kCellX;
        b.y = kCellY;
        b.nDirect = bt_direction_up;
        b.nCellsLeft = b.nCellsTotal = 6;
        b.nDamage = 100;
        b.nTrailCode = 134;
        return b;
    }
};

struct NoWeaponCase {
    const char* what;
    // True when the operation reported that it acted.
    std::function<bool()> act;
};

// Each operation is handed a bullet without a weapon row, a bullet whose
// owner's block now holds another tank, or a weapon list without its
// required entries: it reports failure, sends nothing and changes nothing
// (hit points, building state, the bullet pool, the collision layers).
TEST_F(AuditBulletDecisionTest, BulletOperationsWithoutWeaponOrOwnerDoNothing)
{
    ZVAITankShp* shooter = AI(kT, kCellX, 10, 1);
    ZVAITankShp* target = AI(kT, kCellX, 3, 2);
    ZVBtObjectShp* house = PlaceBuilding(*m_pMap, kHouse, 9, 9, 2);
    ASSERT_NE(house, nullptr);
    // An enemy bullet waiting on the test cell, marked in the bullet layer.
    ASSERT_NE(Fire(kShell, *target, kCellX, kCellY, bt_direction_down), nullptr);
    ASSERT_TRUE(m_pMap->GetCollisionTiled(ctt_bullet, kCellX, kCellY));

    auto noWeapon = [&] { return Bullet(*shooter, nullptr); };
    auto ownerGone = [&] {
        ZVBulletBase b = Bullet(*shooter, Weapon(kShell));
        b.nOwnerId += 1000;
        return b;
    };
    auto noOwner = [&] {
        ZVBulletBase b = Bullet(*shooter, Weapon(kShell));
        b.pOwner = nullptr;
        return b;
    };
    Table_Weapon* halfList[6] = {Weapon(kShell), nullptr, nullptr, nullptr, nullptr, nullptr};
    const NoWeaponCase cases[] = {
        {"a tank hit by a bullet without a weapon", [&] {
             ZVBulletBase b = noWeapon();
             m_pMap->DoAttack(b, *target);
             return false;
         }},
        {"a building hit by a bullet without a weapon", [&] {
             ZVBulletBase b = noWeapon();
             m_pMap->DoAttack(b, *house);
             return false;
         }},
        {"a building hit by a bullet whose owner is gone", [&] {
             ZVBulletBase b = ownerGone();
             m_pMap->DoAttack(b, *house);
             return false;
         }},
        {"the collision test of a bullet without a weapon", [&] {
             ZVBulletBase b = noWeapon();
             return m_pMap->CollisionByBullet(b);
         }},
        {"a step of a bullet without a weapon", [&] {
             ZVBulletBase b = noWeapon();
             return b.DoMove() || b.x != kCellX || b.y != kCellY;
         }},
        {"a step of a bullet whose owner is gone", [&] {
             ZVBulletBase b = ownerGone();
             return b.DoMove() || b.x != kCellX || b.y != kCellY;
         }},
        {"a bullet without an owner meeting an enemy bullet", [&] {
             ZVBulletBase b = noOwner();
             return b.CollisionByBullet();
         }},
        {"a bullet without a weapon meeting an enemy bullet", [&] {
             ZVBulletBase b = noWeapon();
             return b.CollisionByBullet();
         }},
        {"the tracking turn of a bullet without a weapon", [&] {
             ZVBulletBase b = noWeapon();
             b.nCellsLeft = 1;
             return m_pMap->TransformBulletByTrackLockTank(b);
         }},
        {"the trail turn of a bullet without a weapon", [&] {
             ZVBulletBase b = noWeapon();
             b.nCellsLeft = 2;
             return m_pMap->TransformBulletByTrailTank(b);
         }},
        {"the explosion of a bullet without a weapon", [&] {
             ZVBulletBase b = noWeapon();
             m_pMap->DoExplode(b);
             return false;
         }},
        {"the tile power of a bullet without a weapon", [&] {
             return noWeapon().Get_grd_destroy_damage(ZVPoint {kCellX, kCellY}) != 0;
         }},
        {"an automatic attack without its second weapon",
         [&] { return m_pMap->DoAutoAttack(halfList, kCellX, 10, 1, 1, *shooter, false); }},
        {"an automatic attack without a weapon list",
         [&] { return m_pMap->DoAutoAttack(nullptr, kCellX, 10, 1, 1, *shooter, false); }},
    };
    for (const NoWeaponCase& c : cases) {
        SCOPED_TRACE(c.what);
        DropBatch();
        const std::vector<uint8_t> layers(m_pMap->GetCollisionBytes(),
                                          m_pMap->GetCollisionBytes() + ZVBattleMap::kCollisionBytes);
        const int bullets = m_pMap->GetBullets().count();

        EXPECT_FALSE(c.act());
        EXPECT_TRUE(Batch().entries.empty());
        EXPECT_EQ(target->m_GameBase.nHp, 1000);
        EXPECT_EQ(shooter->m_GameBase.nHp, 1000);
        EXPECT_EQ(house->m_nState, 10);
        EXPECT_EQ(m_pMap->GetBullets().count(), bullets);
        EXPECT_TRUE(std::equal(layers.begin(), layers.end(), m_pMap->GetCollisionBytes()));
    }
}

// Two bullets meeting in the bullet layer: the meeting is counted, and the
// trace line of the map's first meeting (then one in 1,024) goes to the
// standard output in debug builds only.
TEST_F(AuditBulletDecisionTest, TheBulletMeetingTraceIsPrintedOnlyInDebugBuilds)
{
    ZVAITankShp* a = AI(kT, 5, 14, 1);
    ZVAITankShp* c = AI(kT, 5, 1, 2);
    ZVBulletBase* up = Fire(kLong, *a, 5, 13, bt_direction_up);
    ZVBulletBase* down = Fire(kLong, *c, 5, 2, bt_direction_down);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    Fly(5);
    ASSERT_EQ(up->y, 8);
    ASSERT_EQ(down->y, 7);
    DropBatch();

    testing::internal::CaptureStdout();
    Fly(1);
    const std::string out = testing::internal::GetCapturedStdout();
    const DecodedBatch batch = Batch();
    EXPECT_EQ(ActionsOf(batch, battle_bullet_destroy).size(), 2u) << "the bullets did meet";
    EXPECT_EQ(m_pMap->BulletMeetings(), 1);
#ifdef NDEBUG
    EXPECT_EQ(out.find("CollisionByBullet"), std::string::npos) << out;
#else
    EXPECT_NE(out.find("inter CollisionByBullet"), std::string::npos) << out;
#endif
}

} // namespace
} // namespace zvcombattest

namespace zvsteptest {
namespace {

// One search's working storage: a visited flag, a node (16 bytes), a wave
// entry and a next-wave entry for each cell.
constexpr size_t kWorkingStorage = size_t(ZVBattleMap::kMaxCells) * (1 + 16 + 4 + 4);

struct SearchJob {
    ZVBattleMap* map;
    ZVPoint start, goal;
    std::vector<ZVPoint> out;
    int first = 0, second = 0;
    size_t stackLeft = 0; // stack below the thread's first frame
};

void* RunTwice(void* arg)
{
    auto* job = static_cast<SearchJob*>(arg);
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* low = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attr, &low, &size) == 0) {
            char here = 0;
            job->stackLeft = size_t(&here - static_cast<char*>(low));
        }
        pthread_attr_destroy(&attr);
    }
    job->first = job->map->GetAStarPath(job->start, job->goal, job->out.data());
    job->second = job->map->GetAStarPath(job->start, job->goal, job->out.data());
    return nullptr;
}

void* Nothing(void*)
{
    return nullptr;
}

int RunThread(size_t stack, void* (*body)(void*), void* arg)
{
    pthread_attr_t attr;
    int rc = pthread_attr_init(&attr);
    if (rc != 0)
        return rc;
    pthread_t thread;
    rc = pthread_attr_setstacksize(&attr, stack);
    if (rc == 0)
        rc = pthread_create(&thread, &attr, body, arg);
    pthread_attr_destroy(&attr);
    return rc != 0 ? rc : pthread_join(thread, nullptr);
}

// The smallest stack a thread of this program starts with (its thread-local
// storage lives there too), plus 32 KiB for the search's own frames.
size_t SmallStack()
{
    for (size_t stack = 16 * 1024; stack <= 4096 * 1024; stack += 4 * 1024)
        if (RunThread(stack, Nothing, nullptr) == 0)
            return stack + 32 * 1024;
    return 0;
}

class AuditPathDecisionTest : public StepTest {};

// Searches on full maps of every shape run on a thread whose stack could not
// hold the working storage, twice in a row, and find the same routes as on
// the main thread.
TEST_F(AuditPathDecisionTest, PathSearchOnFullMapsOfAnyShapeNeedsNoLargeStack)
{
    struct Case {
        int width, height;
        ZVPoint start, goal;
    };
    const Case cases[] = {
        {64, 64, {0, 0}, {62, 62}},
        {256, 16, {0, 0}, {254, 14}},
        {16, 256, {14, 0}, {0, 254}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        m_Field.DoFree();
        ZVBattleMap* map = DrawnMap(kMapDrawnA, c.width, c.height, {});
        ASSERT_NE(map, nullptr);
        std::vector<ZVPoint> here(ZVBattleMap::kMaxCells);
        const int expected = std::abs(c.goal.x - c.start.x) + std::abs(c.goal.y - c.start.y);
        ASSERT_EQ(map->GetAStarPath(c.start, c.goal, here.data()), expected);

        SearchJob job {map, c.start, c.goal, std::vector<ZVPoint>(ZVBattleMap::kMaxCells)};
        const size_t stack = SmallStack();
        ASSERT_NE(stack, 0u);
        ASSERT_EQ(RunThread(stack, RunTwice, &job), 0);
        ASSERT_GT(job.stackLeft, 0u);
        ASSERT_LT(job.stackLeft, kWorkingStorage) << "the thread could not hold the working storage";
        EXPECT_EQ(job.first, expected);
        EXPECT_EQ(job.second, expected);
        for (int i = 0; i < expected; ++i)
            ASSERT_EQ(job.out[size_t(i)], here[size_t(i)]) << "entry " << i;
    }
}

} // namespace
} // namespace zvsteptest
