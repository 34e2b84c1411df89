// What a flying bullet meets: tiles it breaks or burns, gates it switches,
// buildings, tanks (with copter misses and penetration) and other bullets,
// and the turns of tracking and trailing bullets.

#include "combat_test_util.h"

namespace zvcombattest {
namespace {

// Fires bullets over a tile map and checks where they end and what the battle batch holds
// afterwards. A test places tanks, tiles or buildings, fires, advances the flight with Fly or with
// its own passes of ProcessBullet, then compares the bullet's fields, the map and the decoded
// records. The map, its bullet list and the batch outlive one round of a loop, so a round that
// reuses the same cells has to clear the list, drop the batch and remove its tanks. Bullet
// pointers are still read after the flight is over, so a finished bullet must keep its last
// position.
class BulletCollisionTest : public CombatTest {
protected:
    // A bullet of the weapon fired up from (x, 11) by a team-1 tank at
    // (x, 12).
    ZVBulletBase* FireUp(int weaponId, int x = 5, uint8_t trail = 0)
    {
        // The tank is kept in the fixture so that a test can fire from it again or remove it. A
        // second call overwrites the pointer without taking the earlier tank off the map, so a
        // loop has to clear and free the owner before it comes round.
        m_pOwner = AI(kT, x, 12, 1);
        return Fire(weaponId, *m_pOwner, x, 11, bt_direction_up, trail);
    }

    // Null until FireUp or a test sets it. Tests with two shooters hold them in local pointers
    // instead.
    ZVAITankShp* m_pOwner = nullptr;
};

// Stopping and changing the tile are separate results: metal stops a shell and stays whole, while
// brick hit by a wall breaker changes and lets the bullet go on.
struct TileCase {
    const char* name;
    int weaponId;
    uint8_t tile;
    bool stops;
    uint8_t after;
    int damageType; // of the tile record; -1: no record
};

TEST_F(BulletCollisionTest, GroundTilesBreakBurnOrStopBullets)
{
    const TileCase cases[] = {
        {"brick breaks and stops the shell", kShell, kBrick, true, kBrickHalf, 1},
        {"metal stops the shell unharmed", kShell, kMetal, true, kMetal, -1},
        {"grass lets a shell through", kShell, kGrass, false, kGrass, -1},
        {"grass burns and the fire flies on", kBurner, kGrass, false, kBurnt, 3},
        {"a wall breaker breaks brick and flies on", kBreaker, kBrick, false, kBrickHalf, 1},
        {"a wall breaker stops at metal", kBreaker, kMetal, true, kMetal, -1},
        {"no destroy power leaves brick whole", kNoPower, kBrick, true, kBrick, -1},
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a bullet left from an earlier round would spoil the count of 0 expected
        // after the flight.
        m_pMap->GetBullets().clear_objs();
        DropBatch();
        m_pMap->SetMapTileId(5, 8, c.tile);
        ZVBulletBase* b = FireUp(c.weaponId);
        Fly(10);
        EXPECT_EQ(m_pMap->GetBullets().count(), 0);
        // The tile lies in row 8. A bullet fired from row 11 either ends there or spends its six
        // cells and ends in row 5, so the final y alone tells the two outcomes apart.
        EXPECT_EQ(b->y, c.stops ? 8 : 5);
        EXPECT_EQ(m_pMap->GetMapTileId(5, 8), c.after);
        const DecodedBatch batch = Batch();
        const auto tiles = Events(batch, bce_barrier);
        // An assertion that ends the test is needed here, because the checks below index the first
        // record.
        ASSERT_EQ(tiles.size(), c.damageType < 0 ? 0u : 1u);
        if (c.damageType >= 0) {
            // The record holds the cell (5, 8), then 1, the new tile and the damage type.
            EXPECT_EQ(V(tiles[0], 0), 5);
            EXPECT_EQ(V(tiles[0], 1), 8);
            EXPECT_EQ(V(tiles[0], 2), 1);
            EXPECT_EQ(V(tiles[0], 3), c.after);
            EXPECT_EQ(V(tiles[0], 4), c.damageType);
        }
        // A bullet reports its end once, whether a tile stopped it or its range ran out.
        EXPECT_EQ(ActionsOf(batch, battle_bullet_destroy).size(), 1u);
        // The next round puts a new owner on the same cell (5, 12), so this one has to leave the
        // map before it is freed.
        m_pOwner->ClearFromMap();
        m_pOwner->DoFree();
        m_pMap->SetMapTileId(5, 8, 0);
    }
}

// changes is the value DestroyGrid returns: the steps the tile really took, which can be fewer
// than the power or, for fire, more.
struct DestroyCase {
    const char* name;
    uint8_t tile;
    int power;
    bt_damage_type type;
    int changes;
    uint8_t after;
};

// Brick has two steps, to kBrickHalf and then to 0. Power 1 makes one change, power 2 makes two,
// and power 5 also returns 2 because nothing is left to break.
TEST_F(BulletCollisionTest, ATileLosesOneStepOfItsChainPerPoint)
{
    const DestroyCase cases[] = {
        {"one point", kBrick, 1, bt_damage_type(1), 1, kBrickHalf},
        {"two points", kBrick, 2, bt_damage_type(1), 2, 0},
        {"the chain ends at nothing", kBrick, 5, bt_damage_type(1), 2, 0},
        {"no power", kBrick, 0, bt_damage_type(1), 0, kBrick},
        {"metal holds", kMetal, 5, bt_damage_type(1), 0, kMetal},
        {"fire burns with one point whatever the power", kGrass, 0, bt_damage_burn, 1, kBurnt},
    };
    for (const DestroyCase& c : cases) {
        SCOPED_TRACE(c.name);
        DropBatch();
        m_pMap->SetMapTileId(3, 3, c.tile);
        EXPECT_EQ(m_pMap->DestroyGrid(c.power, ZVPoint {3, 3}, 1, nullptr, c.type), c.changes);
        EXPECT_EQ(m_pMap->GetMapTileId(3, 3), c.after);
        // Two steps in one call still give a single record, so a reader of the batch sees the
        // final tile and not the half brick between.
        EXPECT_EQ(CountEvents(bce_barrier), c.changes > 0 ? 1u : 0u);
    }
    EXPECT_EQ(m_pMap->DestroyGrid(3, ZVPoint {4, 4}, 1, nullptr, bt_damage_none), 0) << "an empty cell";
}

TEST_F(BulletCollisionTest, AGateSwitchesOnceIn2000MsAndDrawsItsLine)
{
    // The gate exists twice, as a ground tile and as an event object placed on the same cell. A
    // switch must change both, which is why the tile and gate->id are checked together below.
    m_pMap->SetMapTileId(8, 8, kGateA);
    // The rock bounds the line to the right of the gate: with the gate at x 8 and the rock at x
    // 12, cells 9 to 11 are left to fill.
    m_pMap->SetMapTileId(12, 8, kRock);
    ZVEventObjectShp* gate = PlaceEvent(*m_pMap, kGateA, 8, 8, 0);
    m_pOwner = AI(kT, 8, 12, 1);

    Fire(kShell, *m_pOwner, 8, 11, bt_direction_up);
    Fly(10);
    DecodedBatch first = Batch();
    DecodedBatch& batch = first;
    EXPECT_EQ(m_pMap->GetMapTileId(8, 8), kGateB);
    EXPECT_EQ(gate->id, kGateB);
    auto tiles = Events(batch, bce_barrier);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(V(tiles[0], 3), kGateB);
    auto lines = Events(batch, bce_barrier_line);
    // A switch writes two line records, first the stretch that is drawn and then the one that is
    // cleared. Here the second ends at the gate's own cell (8, 8) with tile 0, as there is no line
    // on the left yet.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ((std::vector<int> {V(lines[0], 0), V(lines[0], 1), V(lines[0], 2), V(lines[0], 3), V(lines[0], 4)}),
              (std::vector<int> {8, 8, 11, 8, kLineH}));
    EXPECT_EQ((std::vector<int> {V(lines[1], 0), V(lines[1], 1), V(lines[1], 2), V(lines[1], 3), V(lines[1], 4)}),
              (std::vector<int> {8, 8, 8, 8, 0}));
    // The line is held in the second tile layer, apart from the gate, which is read from the first
    // with GetMapTileId.
    for (int x = 9; x <= 11; ++x)
        EXPECT_EQ(m_pMap->GetMapTileId2(x, 8), kLineH) << x;
    // The line stops one cell short of the rock and does not run under it.
    EXPECT_EQ(m_pMap->GetMapTileId2(12, 8), 0);

    // Within the cooldown the gate only stops the bullet.
    DropBatch();
    ZVBulletBase* second = Fire(kShell, *m_pOwner, 8, 11, bt_direction_up);
    Fly(10);
    const DecodedBatch cooling = Batch();
    // The bullet must still end at the gate; otherwise the missing records could just mean that it
    // never got there.
    EXPECT_EQ(second->y, 8);
    EXPECT_TRUE(Events(cooling, bce_barrier).empty());
    EXPECT_TRUE(Events(cooling, bce_barrier_line).empty());
    EXPECT_EQ(m_pMap->GetMapTileId(8, 8), kGateB);

    // After it the gate turns back: the line goes to the left, the right
    // stretch is cleared.
    Advance(2000);
    DropBatch();
    Fire(kShell, *m_pOwner, 8, 11, bt_direction_up);
    Fly(10);
    const DecodedBatch back = Batch();
    EXPECT_EQ(m_pMap->GetMapTileId(8, 8), kGateA);
    lines = Events(back, bce_barrier_line);
    ASSERT_EQ(lines.size(), 2u);
    // On the left nothing blocks the line, so it runs to column 0 at the map edge and fills cells
    // 0 to 7. The second record then ends at x 11 with tile 0, which takes back the stretch drawn
    // by the first shot.
    EXPECT_EQ(V(lines[0], 2), 0);
    EXPECT_EQ(V(lines[0], 4), kLineH);
    EXPECT_EQ(V(lines[1], 2), 11);
    EXPECT_EQ(V(lines[1], 4), 0);
    for (int x = 9; x <= 11; ++x)
        EXPECT_EQ(m_pMap->GetMapTileId2(x, 8), 0) << x;
    for (int x = 0; x <= 7; ++x)
        EXPECT_EQ(m_pMap->GetMapTileId2(x, 8), kLineH) << x;
}

TEST_F(BulletCollisionTest, TrailCode134TurnsClockwiseAfter4_8And12Cells)
{
    m_pOwner = AI(kT, 2, 11, 1);
    ZVBulletBase* b = Fire(kLong, *m_pOwner, 2, 10, bt_direction_up, 134);
    const int id = b->nObjId;
    std::vector<int> travelledAtTurn;
    // The passes are run by hand because the test has to look between them: a turn is noticed when
    // the number of turn records grows. The loop also ends once the bullet is gone, and 30 passes
    // bound it if that never happens.
    for (int pass = 0; pass < 30 && m_pMap->GetBullets().count() > 0; ++pass) {
        const size_t before = CountEvents(bce_bullet_turn);
        Advance(101);
        m_pMap->ProcessBullet();
        if (CountEvents(bce_bullet_turn) > before)
            travelledAtTurn.push_back(b->nCellsTotal - b->nCellsLeft - 1);
    }
    // The first turn is recorded at (2, 5), five cells from the launch at (2, 10). The count in
    // the loop takes one off the cells spent, so 5, 9 and 13 cells become 4, 8 and 12.
    EXPECT_EQ(travelledAtTurn, (std::vector<int> {4, 8, 12}));
    const DecodedBatch batch = Batch();
    const auto turns = Events(batch, bce_bullet_turn);
    ASSERT_EQ(turns.size(), 3u);
    // Up from (2, 10) to (2, 5), right to (6, 5), down to (6, 9), then left: each turn is a
    // quarter clockwise, and the legs between turns are four cells long.
    const int expected[3][3] = {{2, 5, bt_direction_right}, {6, 5, bt_direction_down}, {6, 9, bt_direction_left}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(V(turns[size_t(i)], 0), expected[i][0]);
        EXPECT_EQ(V(turns[size_t(i)], 1), expected[i][1]);
        EXPECT_EQ(V(turns[size_t(i)], 2), expected[i][2]);
        // A turn keeps the bullet's id, unlike a penetration, which gives it a new one.
        EXPECT_EQ(V(turns[size_t(i)], 5), id);
    }
    // Three cells to the left of the last turn at (6, 9) the range runs out, after 5 + 4 + 4 + 3 =
    // 16 cells.
    EXPECT_EQ(b->x, 3);
    EXPECT_EQ(b->y, 9);
}

TEST_F(BulletCollisionTest, ATrackingBulletTurnsOnlyAfterItsFirstThreeCells)
{
    // This enemy is level with the bullet after one cell, at (3, 12), too early for a turn. The
    // one at (6, 7) is level after six cells, at (3, 7), and draws the bullet to the right.
    ZVAITankShp* beside = AI(kT, 2, 12, 2);
    ZVAITankShp* ahead = AI(kT, 6, 7, 2);
    m_pOwner = AI(kT, 3, 14, 1);
    ZVBulletBase* b = Fire(kTracker, *m_pOwner, 3, 13, bt_direction_up);
    Fly(20);
    const DecodedBatch batch = Batch();
    const auto turns = Events(batch, bce_bullet_turn);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ((std::vector<int> {V(turns[0], 0), V(turns[0], 1), V(turns[0], 2)}),
              (std::vector<int> {3, 7, bt_direction_right}));
    EXPECT_EQ(beside->m_GameBase.nHp, 1000);
    EXPECT_LT(ahead->m_GameBase.nHp, 1000);
    // The bullet ends in the cell column of the tank it turned to, three cells after the turn.
    EXPECT_EQ(b->x, 6);
}

TEST_F(BulletCollisionTest, BulletsMeetOnlyWhereTheBulletLayerIsSet)
{
    for (bool marked : {true, false}) {
        SCOPED_TRACE(marked);
        m_pMap->GetBullets().clear_objs();
        DropBatch();
        ZVAITankShp* a = AI(kT, 5, 14, 1);
        ZVAITankShp* c = AI(kT, 5, 1, 2);
        ZVBulletBase* up = Fire(kLong, *a, 5, 13, bt_direction_up);
        ZVBulletBase* down = Fire(kLong, *c, 5, 2, bt_direction_down);
        Fly(5);
        // The two bullets now stand in neighbouring cells, at y 8 and y 7, so the next pass takes
        // the first of them straight into the cell of the other.
        ASSERT_EQ(up->y, 8);
        ASSERT_EQ(down->y, 7);
        if (!marked)
            m_pMap->SetCollisionTiled(ctt_bullet, 5, 7, false);
        // The upward bullet was fired first and flies first. With the mark on (5, 7) cleared it
        // does not notice the bullet there, and the two change places.
        Fly(1);
        const DecodedBatch batch = Batch();
        const auto ends = ActionsOf(batch, battle_bullet_destroy);
        if (marked) {
            ASSERT_EQ(ends.size(), 2u);
            // The bullet that was met is reported before the one that flew into it.
            EXPECT_EQ(ends[0].Int(4), down->nObjId);
            EXPECT_EQ(ends[1].Int(4), up->nObjId);
            EXPECT_EQ(up->y, 7);
        } else {
            EXPECT_TRUE(ends.empty());
            EXPECT_EQ(up->y, 7);
            EXPECT_EQ(down->y, 8);
        }
        // Both tanks stand on the same cells in the next round, so they must be gone by then.
        for (ZVAITankShp* t : {a, c}) {
            t->ClearFromMap();
            t->DoFree();
        }
    }
}

TEST_F(BulletCollisionTest, BulletsEnteringOneCellInOnePassMeetWhicheverFliesFirst)
{
    // Two enemy bullets one cell short of (5, 7) from either side: the one
    // that flies first in the pass enters the cell, the other enters after
    // it and meets it there, whichever of them was fired first.
    for (bool upFirst : {true, false}) {
        SCOPED_TRACE(upFirst ? "the upward bullet flies first" : "the downward bullet flies first");
        m_pMap->GetBullets().clear_objs();
        DropBatch();
        ZVAITankShp* a = AI(kT, 5, 14, 1);
        ZVAITankShp* c = AI(kT, 5, 0, 2);
        ZVBulletBase* up = nullptr;
        ZVBulletBase* down = nullptr;
        // The order of the two shots is the order in which the bullets fly within a pass, and it
        // is the one thing that differs between the rounds.
        if (upFirst) {
            up = Fire(kLong, *a, 5, 13, bt_direction_up);
            down = Fire(kLong, *c, 5, 1, bt_direction_down);
        } else {
            down = Fire(kLong, *c, 5, 1, bt_direction_down);
            up = Fire(kLong, *a, 5, 13, bt_direction_up);
        }
        Fly(5);
        // One empty cell, (5, 7), is left between the bullets, so neither stands in the other's
        // way before this last pass.
        ASSERT_EQ(up->y, 8);
        ASSERT_EQ(down->y, 6);
        DropBatch();
        Fly(1);
        const DecodedBatch batch = Batch();
        const auto ends = ActionsOf(batch, battle_bullet_destroy);
        ZVBulletBase* met = upFirst ? up : down;
        ZVBulletBase* mover = upFirst ? down : up;
        ASSERT_EQ(ends.size(), 2u);
        // The first to fly is already in (5, 7) when the second arrives, so it is the one met and
        // its end is recorded first.
        EXPECT_EQ(ends[0].Int(4), met->nObjId);
        EXPECT_EQ(ends[1].Int(4), mover->nObjId);
        EXPECT_EQ(mover->y, 7);
        for (ZVAITankShp* t : {a, c}) {
            t->ClearFromMap();
            t->DoFree();
        }
    }
}

TEST_F(BulletCollisionTest, ABulletHitsTheFirstEnemyTankAndStops)
{
    // The friendly tank stands two cells before the enemy in the line of fire, so the bullet has
    // to pass through it to reach row 7.
    ZVAITankShp* friendTank = AI(kT, 5, 9, 1);
    ZVAITankShp* enemy = AI(kT, 5, 7, 2);
    Tough(*enemy);
    ZVBulletBase* b = FireUp(kShell);
    Fly(10);
    EXPECT_EQ(friendTank->m_GameBase.nHp, 1000);
    EXPECT_EQ(b->y, 7);
    const DecodedBatch batch = Batch();
    const auto hps = Hps(batch);
    const auto hits = Hits(batch);
    ASSERT_EQ(hps.size(), 1u);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hps[0].tank, enemy->GetBattleId());
    EXPECT_EQ(hps[0].hp, enemy->m_GameBase.nHp);
    EXPECT_EQ(hps[0].maxHp, 1000);
    EXPECT_EQ(hps[0].attacker, m_pOwner->GetBattleId());
    EXPECT_EQ(hps[0].weapon, kShell);
    EXPECT_EQ(hits[0].target, enemy->GetBattleId());
    // The damage shown in the hit record must equal the points really lost, and the hp record must
    // hold what is left after the hit.
    EXPECT_EQ(hits[0].shown, 1000 - enemy->m_GameBase.nHp);
    EXPECT_EQ(hits[0].type, 1);
    EXPECT_EQ(hits[0].flags, 0);
    EXPECT_EQ(hits[0].x, 5);
    EXPECT_EQ(hits[0].y, 7);
}

TEST_F(BulletCollisionTest, ACopterCloseToTheShooterIsMissed)
{
    // The copter is three cells from the shooter and right in the bullet's path, so the miss comes
    // from the rule and not from the aim.
    ZVAITankShp* copter = AI(kCopterT, 5, 9, 2);
    ZVBulletBase* b = FireUp(kShell);
    Fly(10);
    const DecodedBatch batch = Batch();
    EXPECT_TRUE(Hps(batch).empty());
    const auto hits = Hits(batch);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].target, copter->GetBattleId());
    EXPECT_EQ(hits[0].attacker, m_pOwner->GetBattleId());
    EXPECT_EQ(hits[0].shown, 0);
    // A miss still sends a hit record, with 0 damage and flags 100 where an ordinary hit has 0. No
    // hp record goes with it.
    EXPECT_EQ(hits[0].flags, 100);
    EXPECT_EQ(hits[0].x, 5);
    EXPECT_EQ(hits[0].y, 9);
    EXPECT_EQ(copter->m_GameBase.nHp, 1000);
    EXPECT_EQ(b->y, 5); // it flew on
}

TEST_F(BulletCollisionTest, TwoTanksInOneStepCostTheBulletAQuarter)
{
    ZVAITankShp* left = AI(kT, 4, 8, 2);
    ZVAITankShp* right = AI(kT, 6, 8, 2);
    ZVBulletBase* b = FireUp(kWide);
    Fly(10);
    EXPECT_LT(left->m_GameBase.nHp, 1000);
    EXPECT_LT(right->m_GameBase.nHp, 1000);
    EXPECT_EQ(Hits(Batch()).size(), 2u);
    // The bullet passes between the tanks and touches both. The expected 75 fits one quarter taken
    // off 100 for the whole step; a quarter for each tank would leave 56.
    EXPECT_EQ(b->nDamage, 75);
}

TEST_F(BulletCollisionTest, APenetratingBulletGoesOnUnderANewId)
{
    ZVAITankShp* enemy = AI(kT, 5, 8, 2);
    m_pOwner = AI(kT, 5, 12, 1);
    // The attribute belongs to the shooter and is set before the shot.
    m_pOwner->m_GameBase.attr.attr[33] = 100;
    ZVBulletBase* b = Fire(kShell, *m_pOwner, 5, 11, bt_direction_up);
    // The same object flies on after the hit with another id, so the old one has to be saved to be
    // compared later.
    const int oldId = b->nObjId;
    Fly(10);
    const DecodedBatch batch = Batch();
    const auto moves = ActionsOf(batch, battle_bullet_move);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].Int(8), oldId);
    const int newId = moves[1].Int(8);
    EXPECT_NE(newId, oldId);
    // The second move record starts the bullet anew at (5, 7), the cell just behind the enemy in
    // row 8.
    EXPECT_EQ(moves[1].Int(24), 5);
    EXPECT_EQ(moves[1].Int(28), 7);
    const auto ends = ActionsOf(batch, battle_bullet_destroy);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].Int(4), oldId);
    EXPECT_EQ(ends[1].Int(4), newId);
    // Going through the tank does not lengthen the flight: the bullet still ends six cells from
    // its launch.
    EXPECT_EQ(b->y, 5);
    EXPECT_EQ(Hits(batch).size(), 1u);
    EXPECT_LT(enemy->m_GameBase.nHp, 1000);
}

TEST_F(BulletCollisionTest, BuildingsOnTheirFloorAreHitAndBreakersStopAtBases)
{
    // The floor covers x 5 to 6 and y 6 to 8, under both buildings, since a building is hit where
    // its floor tile lies.
    for (int x : {5, 6})
        for (int y : {6, 7, 8})
            m_pMap->SetMapTileId(x, y, kFloor);
    ZVBtObjectShp* house = PlaceBuilding(*m_pMap, kHouse, 5, 8, 2);
    ZVBtObjectShp* base = PlaceBuilding(*m_pMap, kMainBase, 5, 6, 2);

    ZVBulletBase* shell = FireUp(kShell);
    Fly(10);
    EXPECT_EQ(shell->y, 8);
    EXPECT_EQ(house->m_nState, 8); // 1 from the weapon, 1 for a shooter 3..7 cells away
    const DecodedBatch shellBatch = Batch();
    auto records = Events(shellBatch, bce_building_hp);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ((std::vector<int> {V(records[0], 0), V(records[0], 1), V(records[0], 2), V(records[0], 3),
                                 V(records[0], 5)}),
              (std::vector<int> {house->m_nClientObjId, 8, kHouse, 2, shell->nObjId}));

    DropBatch();
    ZVBulletBase* breaker = Fire(kBreaker, *m_pOwner, 5, 11, bt_direction_up);
    Fly(10);
    // The breaker goes through the house in row 8 and ends at y 7, where the base placed at (5, 6)
    // already reaches. The two records come in the order of flight.
    EXPECT_EQ(breaker->y, 7);
    const DecodedBatch breakerBatch = Batch();
    records = Events(breakerBatch, bce_building_hp);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(V(records[0], 0), house->m_nClientObjId);
    EXPECT_EQ(V(records[1], 0), base->m_nClientObjId);
    EXPECT_EQ(base->m_nState, 48);
}

TEST_F(BulletCollisionTest, BulletsStopAtTheMapEdgeAndAtPowerLines)
{
    ZVAITankShp* owner = AI(kT, 0, 12, 1);
    // A wide bullet also covers the column beside its own, so at x 0 it reaches over the left edge
    // and ends where it started, at y 10.
    ZVBulletBase* wide = Fire(kWide, *owner, 0, 10, bt_direction_up);
    m_pMap->SetCollisionTiled(ctt_power_line, 9, 8, true);
    ZVAITankShp* other = AI(kT, 9, 12, 1);
    ZVBulletBase* shell = Fire(kShell, *other, 9, 11, bt_direction_up);
    Fly(10);
    EXPECT_EQ(wide->y, 10);
    EXPECT_EQ(shell->y, 8);
    EXPECT_EQ(Count(battle_bullet_destroy), 2u);
}

TEST_F(BulletCollisionTest, AHealingBulletHitsOnlyItsOwnTeam)
{
    ZVAITankShp* enemy = AI(kT, 5, 9, 2);
    ZVAITankShp* ally = AI(kT, 5, 7, 1);
    // Lowered to leave room for the healing below the usual 1000 points.
    ally->m_GameBase.nHp = 500;
    Tough(*ally);
    FireUp(kHealer);
    Fly(10);
    EXPECT_EQ(enemy->m_GameBase.nHp, 1000);
    // The enemy at y 9 is passed without a change. The ally gains 85 to 115 points, that is 100
    // with a spread of 15 percent.
    EXPECT_GE(ally->m_GameBase.nHp, 585);
    EXPECT_LE(ally->m_GameBase.nHp, 615);
}

} // namespace
} // namespace zvcombattest
