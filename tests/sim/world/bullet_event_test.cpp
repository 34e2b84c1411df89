// Bullet events: beams that hit at launch (chained against infantry and by
// kind 29), the stop flag of a beam that reaches nothing, reinforcements,
// the random hit, the launch-only kind, the squadron kind, a bullet whose
// owner cannot use events, and the step events of kinds 36 and 62.

#include "explode_test_util.h"

#include <cstdlib>

namespace zvexplodetest {
namespace {

// Runs the launch and step events of bullets directly and checks their result, their targets and
// the records they write. Launch fires a bullet, drops what the shot itself wrote and calls
// DoBulletEvent, so the batch then holds the event alone; the tests of step events call
// DoBulletRunEvent in the same direct way. A true result means the event took the place of the
// flight, false that the bullet flies on, and the separate stop flag tells that a beam found
// nothing. The weapon rows loaded in SetUp decide which event a bullet has.
constexpr int kBeam12 = 140;     // tank mode 2
constexpr int kBeam29 = 141;     // tank mode 2, chains
constexpr int kBeamWall = 142;   // kind 12, tank mode 2, wall mode 2
constexpr int kReinforce = 143;  // kind 42, three tanks, explosion 6 x 6
constexpr int kRandomHit = 144;  // kind 63, reach 6
constexpr int kLaunchOnly = 145; // kind 47
constexpr int kSquadron = 146;   // kind 59
constexpr int kSpitter = 147;    // kind 62, 100 ms a step
constexpr int kSpit = 277;
constexpr int kPlaneRow = 33;

class BulletEventTest : public ExplodeTest {
protected:
    // The tests also fire kShell and kKind36, whose rows are not added here, so the base set-up
    // and the rows from ExplodeWeaponRows have to stay in place.
    void SetUp() override
    {
        ExplodeTest::SetUp();
        std::vector<std::string> rows = ExplodeWeaponRows();
        // The pairs are column and text: column 3 is the kind that selects the event, 12 the tank
        // mode and 11 the wall mode.
        rows.push_back(WeaponRow(kBeam12, {{3, "12"}, {12, "2"}, {22, "0"}}));
        rows.push_back(WeaponRow(kBeam29, {{3, "29"}, {12, "2"}, {22, "0"}}));
        rows.push_back(WeaponRow(kBeamWall, {{3, "12"}, {11, "2"}, {12, "2"}, {22, "0"}}));
        rows.push_back(WeaponRow(kReinforce, {{3, "42"}, {4, "3"}, {15, "6_6"}}));
        rows.push_back(WeaponRow(kRandomHit, {{3, "63"}}));
        rows.push_back(WeaponRow(kLaunchOnly, {{3, "47"}}));
        rows.push_back(WeaponRow(kSquadron, {{3, "59"}}));
        rows.push_back(WeaponRow(kSpitter, {{3, "62"}}));
        // No test fires this row or the next one itself. They are the weapons of the bullets that
        // kinds 62 and 59 send out, and the tests count those bullets by weapon id.
        rows.push_back(WeaponRow(kSpit, {}));
        rows.push_back(WeaponRow(kPlaneRow, {}));
        ASSERT_TRUE(Load<WeaponTableManager>(rows));
    }

    // A waiting bullet of the owner's weapon, its launch event run at once.
    ZVBulletBase* Launch(int weaponId, ZVTankShp& owner, bool* result, bool* stop = nullptr)
    {
        // The bullet starts one cell above its owner, so distances in the tests count from there:
        // an owner at (8, 9) gives a bullet at (8, 8).
        ZVBulletBase* b = Fire(weaponId, owner, owner.m_GameBase.x, owner.m_GameBase.y - 1, bt_direction_up);
        // A helper that returns a value cannot use the asserting form, so a null bullet is
        // reported here and gives a false result below.
        EXPECT_NE(b, nullptr);
        DropBatch();
        *result = b && m_pMap->DoBulletEvent(b, stop);
        return b;
    }
    std::vector<int> HitTargets(const DecodedBatch& batch)
    {
        std::vector<int> out;
        for (const HitRecord& h : Hits(batch))
            out.push_back(h.target);
        return out;
    }
    int Live() const
    {
        int n = 0;
        for (ZVBulletBase* b : m_pMap->GetBullets())
            n += b->IsFree() ? 0 : 1;
        return n;
    }
};

struct BeamCase {
    const char* name;
    int weapon;
    int targetRow;
    int hits;
};

// One body serves the three kinds of target and chain; the parameter holds the weapon, the row of
// the first target and the hits expected.
class BeamTest : public BulletEventTest, public ::testing::WithParamInterface<BeamCase> {};

TEST_P(BeamTest, ABeamHitsAtLaunchAndChainsAsItsKindSays)
{
    const BeamCase& c = GetParam();
    {
        ZVAITankShp* owner = AI(kT, 5, 13, 1);
        ZVAITankShp* first = AI(c.targetRow, 5, 9, 2);
        // Beside the first target, outside the beam's 5 columns.
        ZVAITankShp* left = AI(kT, 2, 9, 2);
        ZVAITankShp* right = AI(kT, 8, 9, 2);
        // The list needs one common element type, hence the casts to the base class.
        for (ZVTankShp* t : {static_cast<ZVTankShp*>(first), static_cast<ZVTankShp*>(left),
                             static_cast<ZVTankShp*>(right)})
            Tough(*t);
        bool done = false;
        ZVBulletBase* b = Launch(c.weapon, *owner, &done);
        ASSERT_TRUE(done);
        // Worked out with the same owner and weapon as the shot, to be compared with what the
        // chain leaves in the bullet.
        const int damage = owner->m_GameBase.GetWeaponDamage(Weapon(c.weapon), false);
        const DecodedBatch batch = Batch();
        const auto shots = Shots(batch);
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0].nObjId, first->GetBattleId());
        // A beam's record starts at the shooter's cell (5, 13), not at the bullet's (5, 12), and
        // names the target where a flying bullet has its own id.
        EXPECT_EQ(shots[0].x, 5);
        EXPECT_EQ(shots[0].y, 13);
        const auto hits = Hits(batch);
        ASSERT_EQ(int(hits.size()), c.hits);
        EXPECT_EQ(hits[0].target, first->GetBattleId());
        if (c.hits > 1) {
            // With a chain the two cell counts of the record carry the ids of the second and third
            // target.
            EXPECT_EQ(shots[0].nCellsLeft, hits[1].target);
            // Both neighbours are three cells from the first target, so either may be taken next.
            EXPECT_TRUE(hits[1].target == left->GetBattleId() || hits[1].target == right->GetBattleId());
            EXPECT_GT(hits[0].shown, hits[1].shown);
        }
        if (c.hits > 2) {
            EXPECT_EQ(shots[0].nCellsTotal, hits[2].target);
            EXPECT_NE(hits[2].target, hits[1].target);
            EXPECT_GT(hits[1].shown, hits[2].shown);
        }
        // Full, half, a quarter: each halving truncates.
        EXPECT_EQ(b->nDamage, c.hits == 3 ? damage / 2 / 2 : c.hits == 2 ? damage / 2 : damage);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BeamTest,
                         ::testing::Values(BeamCase {"kind 12 against a tank hits one", kBeam12, kT, 1},
                                           BeamCase {"kind 12 against infantry chains to one more", kBeam12, kFoot, 2},
                                           BeamCase {"kind 29 chains to two more", kBeam29, kT, 3}),
                         [](const ::testing::TestParamInfo<BeamCase>& info) {
                             // Test names may not hold spaces, so the readable case name cannot be
                             // used. Weapon and target give Kind12Tank, Kind12Infantry and
                             // Kind29Tank, which differ as they must.
                             return std::string(info.param.weapon == kBeam29 ? "Kind29" : "Kind12") +
                                 (info.param.targetRow == kFoot ? "Infantry" : "Tank");
                         });

TEST_F(BulletEventTest, ABeamThatReachesNothingStopsTheShot)
{
    ZVAITankShp* owner = AI(kT, 5, 13, 1);
    // The beam covers columns 3 to 7, so an enemy in column 12 is out of its way.
    AI(kT, 12, 9, 2); // beside the beam
    bool done = false, stop = false;
    Launch(kBeam12, *owner, &done, &stop);
    // The event counts as done although nobody was hit; the stop flag alone tells this from a beam
    // that struck.
    EXPECT_TRUE(done);
    EXPECT_TRUE(stop);
    const DecodedBatch batch = Batch();
    EXPECT_TRUE(Hits(batch).empty());
    EXPECT_TRUE(Shots(batch).empty());
}

TEST_F(BulletEventTest, ABeamWithWallModeTwoHitsABuildingWhenNoTankIsThere)
{
    ZVAITankShp* owner = AI(kT, 5, 13, 1);
    // A building of kind 0 with hit points: a beam can reach it.
    ZVBtObjectShp* house = PlaceBuilding(*m_pMap, kLevelPoint, 5, 9, 2);
    ASSERT_NE(house, nullptr);
    // Kept because the second half of the test starts from a building that is already damaged.
    const int full = house->m_nState;
    bool done = false, stop = false;
    Launch(kBeamWall, *owner, &done, &stop);
    EXPECT_TRUE(done);
    EXPECT_FALSE(stop);
    const auto shots = Shots(Batch());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].nObjId, house->m_nClientObjId);
    EXPECT_LT(house->m_nState, full);

    // The same beam without wall mode 2 passes the building by.
    DropBatch();
    // Cleared again so that the true expected below must come from the second launch.
    stop = false;
    const int state = house->m_nState;
    Launch(kBeam12, *owner, &done, &stop);
    EXPECT_TRUE(stop);
    EXPECT_EQ(house->m_nState, state);
}

TEST_F(BulletEventTest, ARandomHitStrikesAnEnemyInReachAndFliesOn)
{
    ZVAITankShp* owner = AI(kT, 5, 13, 1);
    // Starts as true so that the false expected below must have been written by the launch.
    bool done = true;
    Launch(kRandomHit, *owner, &done);
    EXPECT_FALSE(done);
    EXPECT_TRUE(Shots(Batch()).empty());

    ZVAITankShp* target = AI(kT, 9, 10, 2);
    ZVBulletBase* b = Launch(kRandomHit, *owner, &done);
    // False here does not mean that nothing happened: the enemy is struck, and the bullet still
    // goes on to fly.
    EXPECT_FALSE(done);
    const DecodedBatch batch = Batch();
    const auto shots = Shots(batch);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].nObjId, target->GetBattleId());
    // A random hit has one target, so the two places a chain would use for further ids are 0.
    EXPECT_EQ(shots[0].nCellsLeft, 0);
    EXPECT_EQ(shots[0].nCellsTotal, 0);
    EXPECT_EQ(HitTargets(batch), std::vector<int> {target->GetBattleId()});
    EXPECT_EQ(b->nStartTime, 0u);
}

TEST_F(BulletEventTest, LaunchKindsThatNeedNoTarget)
{
    ZVAITankShp* owner = AI(kT, 8, 13, 1);
    bool done = false;
    Launch(kLaunchOnly, *owner, &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(Shots(Batch()).size(), 1u);

    // Removes the bullet of the first launch, so that the list holds the squadron's caller and its
    // planes.
    m_pMap->GetBullets().clear_objs();
    Launch(kSquadron, *owner, &done);
    EXPECT_TRUE(done);
    int planes = 0;
    for (ZVBulletBase* b : m_pMap->GetBullets())
        planes += !b->IsFree() && b->nWeaponId == kPlaneRow ? 1 : 0;
    EXPECT_EQ(planes, 6);

    // An ordinary kind has no event.
    Launch(kShell, *owner, &done);
    EXPECT_FALSE(done);
}

TEST_F(BulletEventTest, ReinforcementsLandThreeOrFourCellsAside)
{
    ZVAITankShp* owner = AI(kT, 8, 9, 1);
    // The map's list of AI tanks, chosen from with AI level divisor 1.
    m_pMap->GetMapInfo()->m_vAITanks = {kT};
    m_pMap->GetMapInfo()->m_nAIParams[3] = 1;
    const int before = m_pMap->GetAITanks().count();
    bool done = false;
    ZVBulletBase* b = Launch(kReinforce, *owner, &done);
    EXPECT_TRUE(done);
    int spawned = 0;
    for (ZVAITankShp* t : m_pMap->GetAITanks()) {
        // The owner is an AI tank too and stands in the same list.
        if (t == owner)
            continue;
        ++spawned;
        EXPECT_EQ(t->GetTeamId(), 1);
        // The distance is taken from the bullet at (8, 8), not from the owner at (8, 9), so a tank
        // may land at x or y 4, 5, 11 or 12.
        const int dx = std::abs(t->m_GameBase.x - b->x), dy = std::abs(t->m_GameBase.y - b->y);
        EXPECT_TRUE(dx == 3 || dx == 4) << dx;
        EXPECT_TRUE(dy == 3 || dy == 4) << dy;
    }
    // Fewer than three are accepted, but at least one must have landed.
    EXPECT_GE(spawned, 1);
    EXPECT_LE(spawned, 3);
    EXPECT_EQ(m_pMap->GetAITanks().count(), before + spawned);
}

TEST_F(BulletEventTest, AnOwnerWithBuffNineFiresOrdinaryBullets)
{
    ZVAITankShp* owner = AI(kT, 5, 13, 1);
    AI(kT, 5, 9, 2);
    // The enemy stands where the same beam hits in the tests above, so the buff alone explains the
    // missing event.
    owner->m_GameBase.addBuff(9, 1);
    bool done = true;
    Launch(kBeam12, *owner, &done);
    EXPECT_FALSE(done);
    EXPECT_TRUE(Hits(Batch()).empty());
}

TEST_F(BulletEventTest, KindSixtyTwoSpitsWeapon277AtMostEveryHalfSecond)
{
    ZVAITankShp* owner = AI(kT, 8, 13, 1);
    ZVBulletBase* b = Fire(kSpitter, *owner, 8, 12, bt_direction_up);
    ASSERT_NE(b, nullptr);
    auto spits = [&] {
        int n = 0;
        for (ZVBulletBase* s : m_pMap->GetBullets())
            n += !s->IsFree() && s->nWeaponId == kSpit ? 1 : 0;
        return n;
    };
    m_pMap->DoBulletRunEvent(b);
    // Called again at the same moment: the second call must not fire, as the wait counts from the
    // last shot.
    m_pMap->DoBulletRunEvent(b);
    EXPECT_EQ(spits(), 1);
    Advance(499);
    m_pMap->DoBulletRunEvent(b);
    EXPECT_EQ(spits(), 1);
    // The wait ends at exactly 500 ms: 499 are too few and one more is enough.
    Advance(1);
    m_pMap->DoBulletRunEvent(b);
    EXPECT_EQ(spits(), 2);
}

TEST_F(BulletEventTest, KindThirtySixWaitsAStepAfterEachStepEvent)
{
    ZVAITankShp* owner = AI(kT, 8, 13, 1);
    ZVBulletBase* b = Fire(kKind36, *owner, 8, 12, bt_direction_up);
    ASSERT_NE(b, nullptr);
    // Set to 0 so that the time checked below can only come from the event. The clock does not
    // move in between, so the match can be exact.
    b->nStartTime = 0;
    m_pMap->DoBulletRunEvent(b);
    EXPECT_EQ(b->nStartTime, Now() + uint64_t(Weapon(kKind36)->m_nStepTime));
}

} // namespace
} // namespace zvexplodetest
