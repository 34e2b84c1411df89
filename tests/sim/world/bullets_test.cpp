// Bullets on the battle map: which shots make bullets, the record the
// clients get at launch, the cell-by-cell flight on the bullet's own timer,
// and how a bullet ends (destroy notice, or silently with its owner).

#include "combat_test_util.h"

#include <cstring>

namespace zvcombattest {
namespace {

// Each test puts an AI tank on the map as owner, fires through CreateBullet, moves the clock by
// hand and runs the bullet pass. Results are read in three places: the bullet pool, the ctt_bullet
// collision layer and the decoded action batch the clients would get. A shot first waits in the
// pool, and a pass launches it once its start time has gone by, so the clock must advance before
// ProcessBullet has anything to do. Tests that count actions drop the batch first when earlier
// ones would be counted too.
class BulletTest : public CombatTest {};

struct ShotCountCase {
    const char* name;
    int weaponId;
    int bullets;
};

TEST_F(BulletTest, ShotsMakeTheirBulletCount)
{
    // Apart from the first case, the count is the first number of weapon column 18. Weapon 71 has
    // the same row as kShell, so its id alone stops it from firing.
    const ShotCountCase cases[] = {
        {"weapon 71 never fires", kNoBullet, 0},
        {"count 0 fires one", kZeroCount, 1},
        {"negative count fires none", kNegCount, 0},
        {"count 1", kShell, 1},
        {"count 3", kTriple, 3},
        {"a count the table cannot mean fires the most a shot makes", kCountMax, ZVBattleMap::kMaxShotBullets},
    };
    ZVAITankShp* owner = AI(kT, 5, 10, 1);
    for (const ShotCountCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_pMap->GetBullets().clear_objs();
        ZVBulletBase* first = Fire(c.weaponId, *owner, 5, 9, bt_direction_up);
        EXPECT_EQ(m_pMap->GetBullets().count(), c.bullets);
        // The returned pointer must agree with the pool: null exactly when the shot made no
        // bullet.
        EXPECT_EQ(first != nullptr, c.bullets > 0);
    }
}

TEST_F(BulletTest, MissingWeaponOwnerOrBattlefieldMakesNothing)
{
    ZVAITankShp* owner = AI(kT, 5, 10, 1);
    EXPECT_EQ(m_pMap->CreateBullet(nullptr, owner, false, 5, 9, bt_direction_up, false, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(m_pMap->CreateBullet(Weapon(kShell), nullptr, false, 5, 9, bt_direction_up, false, 0, 0, 0, 0),
              nullptr);
    // Detaching comes last, so the two null arguments above are refused with the battlefield still
    // attached.
    m_pMap->DetachBattleFeild();
    EXPECT_EQ(Fire(kShell, *owner, 5, 9, bt_direction_up), nullptr);
    EXPECT_EQ(m_pMap->GetBullets().count(), 0);
}

TEST_F(BulletTest, TheLaunchRecordIsTheBulletsFirst52Bytes)
{
    ZVAITankShp* owner = AI(kT, 5, 10, 2);
    ZVBulletBase* b = Fire(kShell, *owner, 5, 9, bt_direction_up);
    ASSERT_NE(b, nullptr);
    // Waiting: marked in the bullet layer, not yet told to the clients.
    EXPECT_TRUE(m_pMap->GetCollisionTiled(ctt_bullet, 5, 9));
    m_pMap->ProcessBullet();
    EXPECT_TRUE((Count(battle_bullet_move) == 0));

    // A bullet with no delay still waits for the clock to move on; the pass above, in the same
    // millisecond, launched nothing.
    Advance(1);
    m_pMap->ProcessBullet();
    const DecodedBatch batch = Batch();
    const auto launches = ActionsOf(batch, battle_bullet_move);
    ASSERT_EQ(launches.size(), 1u);
    ASSERT_EQ(launches[0].size, sizeof(ZVBulletBasePk));
    // The comparison holds only while the bullet stays as it was at launch, so no step may come
    // due before it.
    EXPECT_EQ(std::memcmp(launches[0].data, &b->GetPk(), sizeof(ZVBulletBasePk)), 0);
    EXPECT_EQ(launches[0].Int(0), kMapCombat);
    EXPECT_EQ(launches[0].Int(4), 2);
    EXPECT_EQ(launches[0].Int(12), owner->GetBattleId());
    EXPECT_EQ(launches[0].Int(16), kShell);
    EXPECT_EQ(launches[0].Int(24), 5);
    EXPECT_EQ(launches[0].Int(28), 9);
    EXPECT_EQ(launches[0].Int(32), bt_direction_up);
    EXPECT_EQ(launches[0].Int(36), 6);
    EXPECT_EQ(launches[0].Int(40), 6);
    // A start time of zero marks a bullet that is no longer waiting.
    EXPECT_EQ(b->nStartTime, 0u);
}

// Offset of the second bullet from the first. It is on the plus side of the cross axis for both
// senses of a direction: up and down both add 1 to x.
struct TwinCase {
    bt_direction_type dir;
    int dx;
    int dy;
};

TEST_F(BulletTest, ATwinFliesBesideTheFirstWithItsOwnId)
{
    for (const TwinCase& c : {TwinCase {bt_direction_up, 1, 0}, TwinCase {bt_direction_down, 1, 0},
                              TwinCase {bt_direction_right, 0, 1}, TwinCase {bt_direction_left, 0, 1}}) {
        SCOPED_TRACE(c.dir);
        m_pMap->GetBullets().clear_objs();
        DropBatch();
        // The owner stands far from cell 7, 7: a bullet starts where the call says, not where its
        // tank is.
        ZVAITankShp* owner = AI(kT, 1, 1, 1);
        Fire(kTwin, *owner, 7, 7, c.dir);
        ASSERT_EQ(m_pMap->GetBullets().count(), 2);
        Advance(1);
        m_pMap->ProcessBullet();
        const DecodedBatch batch = Batch();
        const auto launches = ActionsOf(batch, battle_bullet_move);
        ASSERT_EQ(launches.size(), 2u);
        EXPECT_EQ(launches[1].Int(24), 7 + c.dx);
        EXPECT_EQ(launches[1].Int(28), 7 + c.dy);
        EXPECT_NE(launches[1].Int(8), launches[0].Int(8));
        EXPECT_TRUE(m_pMap->GetCollisionTiled(ctt_bullet, 7 + c.dx, 7 + c.dy));
    }
}

TEST_F(BulletTest, ABulletStepsCellByCellAndEndsWithADestroyNotice)
{
    ZVAITankShp* owner = AI(kT, 5, 12, 1);
    ZVBulletBase* b = Fire(kShell, *owner, 5, 11, bt_direction_up);
    ASSERT_NE(b, nullptr);
    const int id = b->nObjId;
    Advance(1);
    m_pMap->ProcessBullet(); // launch; the first step is not due yet
    EXPECT_EQ(b->y, 11);
    for (int step = 1; step <= 5; ++step) {
        Advance(101);
        m_pMap->ProcessBullet();
        // Traced for step 3: y is 8, three cells are left, the mark is on 5, 8 and gone from 5, 9.
        EXPECT_EQ(b->y, 11 - step);
        EXPECT_EQ(b->nCellsLeft, 6 - step);
        EXPECT_TRUE(m_pMap->GetCollisionTiled(ctt_bullet, 5, 11 - step));
        EXPECT_FALSE(m_pMap->GetCollisionTiled(ctt_bullet, 5, 12 - step));
    }
    EXPECT_TRUE((Count(battle_bullet_destroy) == 0));
    // A step time that has not passed moves nothing.
    Advance(50);
    m_pMap->ProcessBullet();
    EXPECT_EQ(b->y, 6);

    // With the 50 ms above this makes 101, just past the weapon's 100 ms step.
    Advance(51);
    m_pMap->ProcessBullet(); // the sixth cell uses up the range
    const DecodedBatch batch = Batch();
    const auto ends = ActionsOf(batch, battle_bullet_destroy);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].Int(0), kMapCombat);
    EXPECT_EQ(ends[0].Int(4), id);
    EXPECT_EQ(ends[0].Get<int8_t>(8), 1);
    EXPECT_FALSE(m_pMap->GetCollisionTiled(ctt_bullet, 5, 5));
    // One more pass before the count: the ended bullet leaves the live list and its object is kept
    // in the pool for reuse.
    m_pMap->ProcessBullet();
    EXPECT_EQ(m_pMap->GetBullets().count(), 0);
    EXPECT_EQ(m_pMap->GetBullets().pool_count(), 1);
}

TEST_F(BulletTest, BulletKindZeroEndsOnItsFirstStep)
{
    ZVAITankShp* owner = AI(kT, 5, 12, 1);
    ZVBulletBase* b = Fire(kKindZero, *owner, 5, 11, bt_direction_up);
    Fly(3);
    // Range 6 is left unused: the bullet ends on its starting cell. Reading b here relies on the
    // pool keeping the object.
    EXPECT_EQ(b->y, 11);
    EXPECT_EQ(Count(battle_bullet_destroy), 1u);
    EXPECT_EQ(m_pMap->GetBullets().count(), 0);
}

TEST_F(BulletTest, ABulletOfADeadOwnerVanishesWithoutANotice)
{
    ZVAITankShp* owner = AI(kT, 5, 12, 1);
    ZVBulletBase* b = Fire(kShell, *owner, 5, 11, bt_direction_up);
    Fly(2);
    ASSERT_EQ(b->y, 9);
    // Only the hp is changed, with no death handling, so IsFree must find the dead owner by
    // itself, before any pass.
    owner->m_GameBase.nHp = 0;
    EXPECT_TRUE(b->IsFree());
    DropBatch();
    Fly(1);
    EXPECT_EQ(m_pMap->GetBullets().count(), 0);
    // The whole batch must be empty, yet the mark on the last cell is still cleared.
    EXPECT_TRUE(Batch().entries.empty());
    EXPECT_FALSE(m_pMap->GetCollisionTiled(ctt_bullet, 5, 9));
}

TEST_F(BulletTest, ABulletNamesItsOwnerOnlyWhileTheOwnerKeepsItsBattleId)
{
    ZVAITankShp* owner = AI(kT, 5, 12, 1);
    ZVBulletBase* b = Fire(kShell, *owner, 5, 11, bt_direction_up);
    EXPECT_EQ(b->GetOwner(), owner);
    // The owner's block is reused for another tank.
    owner->ClearFromMap();
    owner->DoFree();
    m_pMap->GetAITanks().remove_obj(owner);
    ZVAITankShp* other = AI(kT, 9, 9, 2);
    // Without the same block in use again, the null owner below would prove nothing. The raw
    // pointer still leads to a live tank, and only the differing battle id tells the two apart.
    ASSERT_EQ(other, static_cast<ZVAITankShp*>(b->pOwner));
    EXPECT_EQ(b->GetOwner(), nullptr);
    EXPECT_TRUE(b->IsFree());
}

TEST_F(BulletTest, ABeamRefiredOnItsCellIsRefreshedNotDoubled)
{
    ZVAITankShp* owner = AI(kT, 5, 12, 1);
    ZVBulletBase* b = Fire(kBeam, *owner, 5, 11, bt_direction_up);
    Fly(3);
    // A beam stays on its cell but still uses up its range, so the refill below can be seen.
    ASSERT_LT(b->nCellsLeft, b->nCellsTotal);
    DropBatch();
    EXPECT_EQ(Fire(kBeam, *owner, 5, 11, bt_direction_up), b);
    EXPECT_EQ(m_pMap->GetBullets().count(), 1);
    EXPECT_EQ(b->nCellsLeft, b->nCellsTotal);
    // No pass has run since the batch was dropped: the refresh itself sends the launch record.
    EXPECT_EQ(Count(battle_bullet_move), 1u);
}

TEST_F(BulletTest, AFullMapExpiresTheOldestBulletForANewBeam)
{
    ZVAITankShp* owner = AI(kT, 1, 15, 1);
    for (int i = 0; i < 8; ++i)
        Fire(kShell, *owner, 1 + i, 14, bt_direction_up);
    ZVBulletBase* oldest = m_pMap->GetBullets().front();
    Fire(kBeam, *owner, 12, 12, bt_direction_up);
    // Eight waiting shells are enough to make the beam push one out. The oldest is only marked as
    // used up, so the count is 9 until a pass removes it.
    EXPECT_EQ(oldest->nCellsLeft, 0);
    EXPECT_EQ(oldest->nStartTime, 0u);
    EXPECT_EQ(m_pMap->GetBullets().count(), 9);
}

TEST_F(BulletTest, AttributeThirtyFourAddsABulletAtLeast400MsLater)
{
    ZVAITankShp* owner = AI(kT, 5, 12, 1);
    owner->m_GameBase.attr.attr[34] = 100;
    Fire(kShell, *owner, 5, 11, bt_direction_up);
    ASSERT_EQ(m_pMap->GetBullets().count(), 2);
    auto it = m_pMap->GetBullets().begin();
    const uint64_t first = (*it)->nStartTime;
    const uint64_t second = (*++it)->nStartTime;
    // The shell's own spacing in column 18 is 0, so the gap is the 400 ms minimum alone.
    EXPECT_EQ(second - first, 400u);
}

TEST_F(BulletTest, AnInstantWeaponIsResolvedWhereItIsMade)
{
    ZVAITankShp* owner = AI(kT, 5, 12, 1);
    ZVBulletBase* b = Fire(kInstant, *owner, 5, 11, bt_direction_up);
    ASSERT_NE(b, nullptr);
    // The shot is over before CreateBullet returns: owner let go and no mark on the layer. The
    // object itself stays valid until the next pass clears it away.
    EXPECT_EQ(b->pOwner, nullptr);
    EXPECT_FALSE(m_pMap->GetCollisionTiled(ctt_bullet, 5, 11));
    m_pMap->ProcessBullet();
    EXPECT_EQ(m_pMap->GetBullets().count(), 0);
}

TEST_F(BulletTest, TheMapsTickRunsItsAITanksAndThenItsBullets)
{
    ZVAITankShp* owner = AI(kT, 5, 12, 1);
    ZVBulletBase* b = Fire(kShell, *owner, 5, 11, bt_direction_up);
    // One tick both launches the bullet and moves it from 11 to 10, so the step time runs from the
    // shot, not from the pass that launches it.
    Advance(101);
    m_pMap->Process();
    EXPECT_EQ(b->y, 10);
    EXPECT_EQ(b->nStartTime, 0u);
    m_pMap->DetachBattleFeild();
    Advance(101);
    m_pMap->Process();
    EXPECT_EQ(b->y, 10) << "a detached map stands still";
}

} // namespace
} // namespace zvcombattest
