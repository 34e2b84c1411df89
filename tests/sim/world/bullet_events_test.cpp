// Bullet events: beams that reach their target at once and chain on to the
// tanks around it, calls for reinforcements, a squadron, a random hit, and
// the step events of bullets that fire as they fly.

#include "combat_test_util.h"

#include <set>

namespace zvcombattest {
namespace {

// Fires weapons that act at launch or while flying, and checks the tanks and buildings they strike
// and the records they write. A weapon without a step time runs its event inside Fire itself,
// which returns null when a beam finds no target, while the others wait for Fly or ProcessBullet.
// Batch reads the records without removing them, so HitList and a later Batch see the same ones
// until DropBatch. Tests that go through several cases remove tanks and bullets between them with
// ClearTanks or by clearing the bullet list.
constexpr int kMapCalls = 1220; // 16 x 16, open; AI list {kT}, so reinforcements can come

// Beams are instant (no step time), lock on tanks (column 12 = 2) and do
// not move (column 22 = 0); damage 40 of type 1 with no share of the attack.
constexpr int kBeam = 160;      // kind 12, reach 6
// Columns 4, 7, 10, 12 and 22 of the beams come from one shared set in SetUp; the rows there give
// just what differs.
constexpr int kChain = 161;     // kind 29, reach 6
constexpr int kWallBeam = 162;  // kind 26, stops at buildings (column 11 = 2), not at tanks
constexpr int kSlowBeam = 163;  // kind 12 with a step time: it waits to be launched
constexpr int kReinforce = 164; // kind 42, three tanks (column 4), explosion 6 x 6
constexpr int kSquadCall = 166; // kind 59
constexpr int kRandomHit = 167; // kind 63, reach 5, 2 x 2
constexpr int kAutoFire = 168;  // kind 36 that fires kShell from where it flies
constexpr int kDropper = 169;   // kind 62 that drops kDrop as it flies
constexpr int kDrop = 277;
constexpr int kSquadron = 33;
constexpr int kDamage = 40;

constexpr int kTarget = 322; // 1 x 1 building of kind 0 with 30 hp

class BulletEventTest : public CombatTest {
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        // Column 4 is the damage, 7 the step time and 10 the reach.
        const std::map<int, std::string> beam = {{4, std::to_string(kDamage)}, {7, "0"}, {10, "6"}, {12, "2"},
                                                 {22, "0"}};
        // insert leaves a column alone that is already present, so the cells given for a row win
        // over the shared ones. kWallBeam keeps its \"0\" in column 12 against the shared \"2\",
        // and kSlowBeam its step time of 100 against 0.
        auto with = [&](std::map<int, std::string> cells) {
            cells.insert(beam.begin(), beam.end());
            return cells;
        };
        ASSERT_TRUE(Load<WeaponTableManager>({
            WeaponRow(kBeam, with({{3, "12"}})),
            WeaponRow(kChain, with({{3, "29"}})),
            WeaponRow(kWallBeam, with({{3, "26"}, {11, "2"}, {12, "0"}})),
            WeaponRow(kSlowBeam, with({{3, "12"}, {7, "100"}})),
            WeaponRow(kReinforce, {{3, "42"}, {4, "3"}, {7, "0"}, {15, "6_6"}}),
            WeaponRow(kSquadCall, {{3, "59"}, {7, "0"}}),
            WeaponRow(kRandomHit, {{3, "63"}, {4, std::to_string(kDamage)}, {10, "5"}, {14, "2_2"}}),
            WeaponRow(kAutoFire, {{3, "36"}, {10, "16"}, {25, std::to_string(kShell) + "_" + std::to_string(kShell) +
                                                              "_0_0"}}),
            WeaponRow(kDropper, {{3, "62"}, {10, "16"}}),
            WeaponRow(kDrop, {{10, "1"}}),
            WeaponRow(kSquadron, {}),
        }));
        ASSERT_TRUE(Load<BuildingTableManager>({Row(kTarget, 16, {{3, "1"}, {4, "1"}, {6, "30"}, {9, "1"}})}));
        ASSERT_TRUE(Load<MapInfoTableManager>({Row(kMapCalls, 25, {{4, "1"}, {5, "100"}, {6, "100"}, {7, "100"},
                                                                   {12, std::to_string(kT)},
                                                                   {14, "0_0_0_1_10_20_3_0_0"}, {24, "m"}})}));
        // Both tile layers are empty, so reinforcements find open ground wherever they are sent.
        const std::vector<uint32_t> empty(kSide * kSide, 0);
        // The file has to exist before a test calls CreateMap with this map id.
        StoreMapFile(m_Dir, kMapCalls,
                     zvtest::TmxMap(kSide, kSide, empty, empty, zvtest::TmxCompression::zlib,
                                    zvtest::TmxCompression::zlib, "map" + std::to_string(kMapCalls)));
    }

    ZVAITankShp* Enemy(int tankId, int x, int y)
    {
        ZVAITankShp* tank = AI(tankId, x, y, 2);
        Tough(*tank);
        return tank;
    }

    // Every AI tank and bullet leaves the map.
    void ClearTanks()
    {
        // The loop ends when front returns null on an empty list. The tank has to be taken out of
        // the list as well, or front would give the same one again without end.
        while (ZVAITankShp* t = m_pMap->GetAITanks().front()) {
            t->ClearFromMap();
            t->DoFree();
            m_pMap->GetAITanks().remove_obj(t);
        }
        m_pMap->GetBullets().clear_objs();
    }

    // The hits of a batch as {target, shown damage}, in order.
    std::vector<std::pair<int, int>> HitList()
    {
        std::vector<std::pair<int, int>> out;
        // Leaves the batch as it is, so a test can still look at the move records afterwards.
        for (const HitRecord& h : Hits(Batch()))
            out.emplace_back(h.target, h.shown);
        return out;
    }
};

struct BeamCase {
    const char* name;
    bt_direction_type dir;
    int ex, ey; // the enemy
    bool hit;
};

// A tank of 1 x 1 at (7, 7) with a beam of 6 cells: the beam's rectangle runs
// ahead of it, two cells wider on each side.
TEST_F(BulletEventTest, ABeamReachesAnEnemyInItsRectangleAtOnce)
{
    // Fired up from (7, 7) the beam covers columns 5 to 9 and six rows ahead. An enemy in column 9
    // is therefore hit and one in column 11 is not, and nothing behind the shooter is reached.
    const BeamCase cases[] = {
        {"up", bt_direction_up, 7, 3, true},
        {"right", bt_direction_right, 11, 7, true},
        {"down", bt_direction_down, 7, 11, true},
        {"left", bt_direction_left, 3, 7, true},
        {"up, two cells aside", bt_direction_up, 9, 3, true},
        {"up, four cells aside", bt_direction_up, 11, 3, false},
        {"right, the enemy behind", bt_direction_right, 3, 7, false},
        {"down, the enemy above", bt_direction_down, 7, 3, false},
    };
    for (const BeamCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZVAITankShp* owner = AI(kT, 7, 7, 1);
        ZVAITankShp* enemy = Enemy(kT, c.ex, c.ey);
        DropBatch();
        // A beam that reaches nothing ends the rest of the shot.
        const ZVBulletBase* b = Fire(kBeam, *owner, 7, 7, c.dir);
        // For a beam without a step time the result of Fire already tells whether it struck.
        EXPECT_EQ(b != nullptr, c.hit);
        const auto hits = HitList();
        if (c.hit) {
            ASSERT_EQ(hits.size(), 1u);
            EXPECT_EQ(hits[0].first, enemy->GetBattleId());
            const DecodedBatch batch = Batch();
            const auto records = ActionsOf(batch, battle_bullet_move);
            ASSERT_EQ(records.size(), 1u);
            // A beam's move record names the tank it struck instead of the bullet and starts at
            // the shooter's cell.
            EXPECT_EQ(records[0].Int(8), enemy->GetBattleId());
            EXPECT_EQ(records[0].Int(24), 7);
            EXPECT_EQ(records[0].Int(28), 7);
        } else {
            EXPECT_TRUE(hits.empty());
            EXPECT_EQ(Count(battle_bullet_move), 0u);
        }
        ClearTanks();
    }
}

TEST_F(BulletEventTest, ABeamThatStopsAtBuildingsHitsTheNearestEnemyBuilding)
{
    ZVAITankShp* owner = AI(kT, 7, 7, 1);
    // This tank is nearer than the building, three cells against five, and stands in the same
    // column. It must be passed over, since this weapon has tank mode 0.
    Enemy(kT, 7, 4);
    ZVBtObjectShp* house = PlaceBuilding(*m_pMap, kTarget, 7, 2, 2);
    DropBatch();
    ASSERT_NE(Fire(kWallBeam, *owner, 7, 7, bt_direction_up), nullptr);
    // The building starts with the 30 points of its row, so less than that means it was hit.
    EXPECT_LT(house->m_nState, 30);
    EXPECT_TRUE(HitList().empty()) << "the beam does not lock on tanks";
    const DecodedBatch batch = Batch();
    const auto records = ActionsOf(batch, battle_bullet_move);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Int(8), house->m_nClientObjId);

    // A beam that locks on tanks only never falls back to the building.
    ZVAITankShp* other = AI(kT, 12, 12, 1);
    PlaceBuilding(*m_pMap, kTarget, 12, 9, 2);
    DropBatch();
    // The building is three cells ahead, well within the reach of 6, so the null comes from the
    // kind of target and not from the distance.
    EXPECT_EQ(Fire(kBeam, *other, 12, 12, bt_direction_up), nullptr);
    EXPECT_EQ(Count(battle_bullet_move), 0u);
}

// extras is the number of tanks placed near the first, hits the number expected to be struck. The
// two differ on purpose for kind 12, which takes one further target after infantry and none after
// a tank.
struct ChainCase {
    const char* name;
    int weapon;
    int firstTank;
    int extras;
    int hits;
};

// The first target takes the full damage; each further one half of the one
// before (the spread of 15 % keeps the three bands apart).
TEST_F(BulletEventTest, AChainBeamHitsUpToThreeTanksForFullHalfAndQuarterDamage)
{
    const ChainCase cases[] = {
        {"kind 29, two tanks near the first", kChain, kT, 2, 3},
        {"kind 29, one tank near the first", kChain, kT, 1, 2},
        {"kind 12 against infantry", kBeam, kFoot, 2, 2},
        {"kind 12 against a tank", kBeam, kT, 2, 1},
    };
    // Both cells lie two columns beside the first target at (7, 8) and one row further from the
    // shooter, so the first target is the nearest one to the beam's start.
    const ZVPoint extraCells[2] = {{9, 7}, {5, 7}};
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTanks();
        ZVAITankShp* owner = AI(kT, 7, 12, 1);
        ZVAITankShp* first = Enemy(c.firstTank, 7, 8);
        // Kept as a set of ids, because the test does not fix which of the two neighbours is
        // struck second.
        std::set<int> extras;
        for (int i = 0; i < c.extras; ++i)
            extras.insert(Enemy(kT, extraCells[i].x, extraCells[i].y)->GetBattleId());
        DropBatch();
        ASSERT_NE(Fire(c.weapon, *owner, 7, 12, bt_direction_up), nullptr);

        const auto hits = HitList();
        ASSERT_EQ(int(hits.size()), c.hits);
        EXPECT_EQ(hits[0].first, first->GetBattleId());
        std::set<int> others;
        for (size_t k = 1; k < hits.size(); ++k) {
            EXPECT_TRUE(extras.count(hits[k].first)) << hits[k].first;
            others.insert(hits[k].first);
            // Half for the second hit and a quarter for the third: 40 gives 20 and then 10. With
            // the spread that allows 17 to 24 and 8 to 12, and the full hit 34 to 46, so no two
            // bands meet.
            const int expected = kDamage >> k;
            EXPECT_GE(hits[k].second, expected * 85 / 100) << "hit " << k;
            EXPECT_LE(hits[k].second, expected * 115 / 100 + 1) << "hit " << k;
        }
        // The set drops repeated ids, so it comes out smaller than the list if a tank was struck
        // twice.
        EXPECT_EQ(others.size(), hits.size() - 1) << "no tank is hit twice";
        // The band for full damage is checked on kT as first target; infantry is left out of it.
        if (c.firstTank == kT) {
            EXPECT_GE(hits[0].second, kDamage * 85 / 100);
            EXPECT_LE(hits[0].second, kDamage * 115 / 100);
        }
        // The record names the targets: the first as object id, the second
        // and third in the cell counts.
        const DecodedBatch batch = Batch();
        const auto records = ActionsOf(batch, battle_bullet_move);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].Int(8), hits[0].first);
        // The two count fields are read as target ids only where the beam could chain. For kind 12
        // against a tank they are not checked.
        const bool chained = c.hits > 1 || c.firstTank == kFoot || c.weapon == kChain;
        if (chained) {
            EXPECT_EQ(records[0].Int(36), hits.size() > 1 ? hits[1].first : 0);
            EXPECT_EQ(records[0].Int(40), hits.size() > 2 ? hits[2].first : 0);
        }
    }
}

TEST_F(BulletEventTest, ReinforcementsAppearThreeOrFourCellsBesideTheShooter)
{
    // Replaces the fixture's map, so the tanks and shots that follow belong to the new one. Its
    // row lists kT as the AI tank that can be called.
    m_pMap = m_Field.CreateMap(kMapCalls, -1);
    ASSERT_NE(m_pMap, nullptr);
    ZVAITankShp* owner = AI(kT, 8, 8, 1);
    const int before = m_pMap->GetAITanks().count();
    // Taken before the shot, as the lower bound for the tanks' first action time.
    const uint64_t now = Now();
    DropBatch();
    Fire(kReinforce, *owner, 8, 8, bt_direction_up);

    std::vector<ZVAITankShp*> called;
    for (ZVAITankShp* t : m_pMap->GetAITanks())
        if (t != owner && t->IsLive())
            called.push_back(t);
    ASSERT_EQ(int(called.size()), 3);
    EXPECT_EQ(m_pMap->GetAITanks().count(), before + 3);
    for (ZVAITankShp* t : called) {
        // Both distances have to be 3 or 4, so from (8, 8) the tanks stand at x and y 4, 5, 11 or
        // 12, off the shooter's row and column.
        const int dx = std::abs(t->m_GameBase.x - 8);
        const int dy = std::abs(t->m_GameBase.y - 8);
        EXPECT_TRUE(dx == 3 || dx == 4) << t->m_GameBase.x;
        EXPECT_TRUE(dy == 3 || dy == 4) << t->m_GameBase.y;
        EXPECT_EQ(t->GetTeamId(), 1);
        // A called tank does nothing for at least 2500 ms after it appears.
        EXPECT_GE(t->m_nActionTime, now + 2500);
        EXPECT_EQ(t->m_nCounted, 1);
    }
    // Called tanks enter the map's spawn count, and each carries the mark m_nCounted that goes
    // with it.
    EXPECT_EQ(m_pMap->m_nSpawnCount[0][1], 3);
    const DecodedBatch batch = Batch();
    const auto created = ActionsOf(batch, battle_tank_create);
    ASSERT_EQ(created.size(), 3u);
    for (const ZVActionEntry& e : created)
        EXPECT_EQ(e.data[e.size - 1], tank_spwan_appear);

    // Only cells with no ground tile take a tank.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            m_pMap->SetMapTileId(x, y, kGrass);
    Fire(kReinforce, *owner, 8, 8, bt_direction_up);
    // With grass on the whole map no cell is open, so the second call adds nobody and the count
    // stays at the owner and the first three.
    EXPECT_EQ(m_pMap->GetAITanks().count(), before + 3);
}

TEST_F(BulletEventTest, ASquadronCallSendsSixPlanes)
{
    ZVAITankShp* owner = AI(kT, 4, 4, 1);
    AI(kT2, 7, 7, 2);
    Fire(kSquadCall, *owner, 4, 4, bt_direction_up);
    int planes = 0;
    // The caller has another weapon id and is not counted as a plane.
    for (ZVBulletBase* b : m_pMap->GetBullets())
        planes += !b->IsFree() && b->nWeaponId == kSquadron;
    EXPECT_EQ(planes, 6);
}

TEST_F(BulletEventTest, ARandomHitStrikesAnEnemyNearTheBulletAndEndsNamingIt)
{
    ZVAITankShp* owner = AI(kT, 4, 10, 1);
    ZVAITankShp* enemy = Enemy(kT, 6, 7);
    ZVBulletBase* b = Fire(kRandomHit, *owner, 4, 10, bt_direction_up);
    ASSERT_NE(b, nullptr);
    DropBatch();
    // One short pass is enough to launch the waiting bullet, and the random hit takes place at
    // that moment.
    Fly(1, 1);
    auto hits = HitList();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].first, enemy->GetBattleId());
    {
        const DecodedBatch batch = Batch();
        const auto records = ActionsOf(batch, battle_bullet_move);
        ASSERT_EQ(records.size(), 2u) << "the hit, then the launch";
        for (const ZVActionEntry& e : records) {
            // After a random hit the records carry the enemy's id in place of the bullet's, with 0
            // in the first count field.
            EXPECT_EQ(e.Int(8), enemy->GetBattleId());
            EXPECT_EQ(e.Int(36), 0);
        }
    }
    DropBatch();
    Fly(3);
    const DecodedBatch batch = Batch();
    const auto ends = ActionsOf(batch, battle_bullet_destroy);
    ASSERT_EQ(ends.size(), 1u);
    // The end has to use the same id as the launch, so that both records can be matched to one
    // bullet.
    EXPECT_EQ(ends[0].Int(4), enemy->GetBattleId());
    EXPECT_EQ(HitList().size(), 0u) << "no second hit";

    // Without an enemy near it the bullet flies as an ordinary one.
    enemy->ClearFromMap();
    enemy->DoFree();
    ZVBulletBase* alone = Fire(kRandomHit, *owner, 4, 10, bt_direction_up);
    ASSERT_NE(alone, nullptr);
    // With no target the bullet goes by its own id again, and the field that was 0 above holds its
    // cells.
    const int id = alone->nObjId;
    DropBatch();
    Fly(1, 1);
    const DecodedBatch launch = Batch();
    const auto records = ActionsOf(launch, battle_bullet_move);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Int(8), id);
    EXPECT_GT(records[0].Int(36), 0);
}

TEST_F(BulletEventTest, ADropperFiresItsWeaponAtMostEveryHalfSecond)
{
    ZVAITankShp* owner = AI(kT, 1, 14, 1);
    ASSERT_NE(Fire(kDropper, *owner, 1, 14, bt_direction_right), nullptr);
    std::set<int> drops;
    std::vector<int> cells;
    for (int pass = 0; pass < 11; ++pass) {
        // One ms more than a step, so that a step is due in each pass.
        Advance(101);
        m_pMap->ProcessBullet();
        // A dropped bullet may be in the list for more than one pass. The insert succeeds the
        // first time its id is seen, so it is counted once and its cell is noted then.
        for (ZVBulletBase* b : m_pMap->GetBullets())
            if (b->nWeaponId == kDrop && drops.insert(b->nObjId).second)
                cells.push_back(b->x);
    }
    // Steps every 100 ms, drops at 101, 606 and 1111 ms.
    ASSERT_EQ(drops.size(), 3u);
    EXPECT_EQ(cells[0], 1);
    // After the drop at 101 ms the pass at 505 ms comes too early, with 404 ms gone, and the one
    // at 606 ms fires. That is five passes later at one cell each, so x goes from 1 to 6.
    EXPECT_EQ(cells[1] - cells[0], 5);
}

TEST_F(BulletEventTest, AnAutoFiringBulletFiresFromWhereItFliesAndIsAnnouncedEveryStep)
{
    ZVAITankShp* owner = AI(kT, 1, 8, 1);
    // Four rows off the bullet's line, so the bullet itself cannot run into it and has to shoot to
    // reach it.
    ZVAITankShp* enemy = Enemy(kT, 6, 4);
    ZVBulletBase* b = Fire(kAutoFire, *owner, 1, 8, bt_direction_right);
    ASSERT_NE(b, nullptr);
    const int id = b->nObjId;
    int announced = 0;
    int shells = 0;
    for (int pass = 0; pass < 8; ++pass) {
        // Emptied before each pass, so a record is not counted again in the next one.
        DropBatch();
        Advance(101);
        m_pMap->ProcessBullet();
        const DecodedBatch batch = Batch();
        for (const ZVActionEntry& e : ActionsOf(batch, battle_bullet_move)) {
            announced += e.Int(8) == id;
            shells += e.Int(16) == kShell;
        }
    }
    // An ordinary bullet is announced at its launch; this one sends a move record with its id in
    // each of the eight passes.
    EXPECT_EQ(announced, 8);
    EXPECT_GE(shells, 1) << "it shot at the enemy beside its line";
    EXPECT_TRUE(enemy->IsLive());
}

TEST_F(BulletEventTest, NoEventForAFreeBulletOneWithoutAWeaponOrAnOwnerWithBuffNine)
{
    ZVAITankShp* owner = AI(kT, 7, 7, 1);
    // In line and within reach, so the beam would strike if the event were not refused.
    ZVAITankShp* enemy = Enemy(kT, 7, 3);
    struct Case {
        const char* name;
        void (*spoil)(ZVBulletBase&, ZVTankShp&);
    };
    // Each case breaks one condition after the shot was fired. The lambdas capture nothing, so
    // they convert to the plain function pointer in Case.
    const Case cases[] = {
        {"owner has buff 9", [](ZVBulletBase&, ZVTankShp& o) { o.m_GameBase.buffs[tank_buff_9] = 1; }},
        {"no weapon row", [](ZVBulletBase& b, ZVTankShp&) { b.pWeapon = nullptr; }},
        {"the owner left", [](ZVBulletBase& b, ZVTankShp&) { b.nOwnerId = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The owner is shared by the cases, and the first one leaves the buff on it.
        owner->m_GameBase.buffs[tank_buff_9] = 0;
        // A beam without a step time would have run its event inside Fire, before the case could
        // change anything. This one waits.
        ZVBulletBase* b = Fire(kSlowBeam, *owner, 7, 7, bt_direction_up);
        ASSERT_NE(b, nullptr);
        c.spoil(*b, *owner);
        DropBatch();
        bool stop = false;
        EXPECT_FALSE(m_pMap->DoBulletEvent(b, &stop));
        // A refused event leaves the stop flag alone, so the shot is not ended as it is by a beam
        // that finds nothing.
        EXPECT_FALSE(stop);
        EXPECT_TRUE(HitList().empty());
        m_pMap->GetBullets().clear_objs();
    }
    // A null bullet is refused as well, and the stop flag may be null.
    EXPECT_FALSE(m_pMap->DoBulletEvent(nullptr, nullptr));
    EXPECT_TRUE(enemy->IsLive());
}

} // namespace
} // namespace zvcombattest
