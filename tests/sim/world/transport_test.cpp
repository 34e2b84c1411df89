// Transporters: the route a shuttle runs with its announcements, each sent
// at once as its own batch; pauses, halts, sinking, the cells a moving
// footprint tests, and the stage window in which a transporter runs.

#include "map_script_test_util.h"

using namespace zvscripttest;

namespace {

// Each test gets a fresh map of 10 x 6 cells. Shuttle() puts a transporter on a route, and Step()
// runs it once and hands back what that one run sent, so a test reads as clock advance, step,
// check.
class TransportTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        m_pMap = OpenMap(kMapDrawnA, 10, 6);
        ASSERT_NE(m_pMap, nullptr);
    }

    // One step; the batches it sent, and nothing left waiting in the batch.
    std::vector<DecodedBatch> Step(ZVBtObjectShp* t)
    {
        // Placing objects or touching a lift can leave records in the open batch. They are dropped
        // first, so the length check below speaks for this step alone.
        DropBatch();
        const size_t before = m_Field.m_Sent.size();
        m_pMap->ProcessTransport(t);
        EXPECT_EQ(m_Field.GetActionPacket().get_msg_len(), 0u) << "nothing waits for the end of the tick";
        return SentSince(m_Field, before);
    }

    // The path line must be set before InitBuildings, which looks up the route for the building's
    // cell and derives the waypoint index, the direction and the first pause from it. The cell
    // given here therefore has to be a point of the route.
    ZVBtObjectShp* Shuttle(int x, int y, const std::vector<ZVPoint>& route)
    {
        SetPathLines(kMapDrawnA, {route});
        ZVBtObjectShp* t = PlaceBuilding(*m_pMap, kShuttle, x, y, 0);
        m_pMap->InitBuildings();
        return t;
    }

    ZVBattleMap* m_pMap = nullptr;
};

// The expected tail of a battle_building_move record. The two flags are 0 or 1 and travel as
// single bytes behind the four ints.
struct Move {
    int x, y, moving, sunk;
};

// The size is asserted before the payload is read by offset: map 0, building 4, x 8, y 12, then
// the flag bytes at 16 and 17. A failed ASSERT leaves this helper, not the calling test.
void ExpectMove(const ZVActionEntry& e, int clientId, const Move& m)
{
    ASSERT_EQ(e.code, battle_building_move);
    ASSERT_EQ(e.size, sizeof(ZVBuildingMovePk));
    EXPECT_EQ(e.Int(0), kMapDrawnA);
    EXPECT_EQ(e.Int(4), clientId);
    EXPECT_EQ(e.Int(8), m.x);
    EXPECT_EQ(e.Int(12), m.y);
    EXPECT_EQ(e.Get<uint8_t>(16), m.moving);
    EXPECT_EQ(e.Get<uint8_t>(17), m.sunk);
}

// Flag 1 comes with 500 ms while the tank is carried towards the given cell; flag 2 with 0 ms lets
// it go.
void ExpectLock(const ZVActionEntry& e, int tankId, int x, int y, int flag, int ms)
{
    ASSERT_EQ(e.code, battle_tank_lock_move);
    EXPECT_EQ(e.Int(0), tankId);
    EXPECT_EQ(e.Int(4), x);
    EXPECT_EQ(e.Int(8), y);
    EXPECT_EQ(e.Int(12), flag);
    EXPECT_EQ(e.Int(16), ms);
}

TEST_F(TransportTest, AShuttleRunsItsRouteAndCarriesATank)
{
    ZVAITankShp* tank = PlaceAI(*m_pMap, kTank, 1, 1, 1);
    ASSERT_NE(tank, nullptr);
    ZVBtObjectShp* t = Shuttle(1, 1, {{1, 1}, {2, 1}, {3, 1}});
    ASSERT_NE(t->m_pWayPoints, nullptr);
    EXPECT_EQ(t->m_nState, 0);
    EXPECT_EQ(t->m_nDirect, 0);
    EXPECT_EQ(t->data3, 0);
    // The first pause is 4000 ms, which the table below splits into 3999 ms of silence and the 1
    // ms that ends it.
    EXPECT_EQ(t->m_nTimer, ZVGetTimeTick() + 4000);

    // One row is one Step: the clock moves by waitMs first, then the batch and the cells are
    // checked.
    struct Leg {
        const char* name;
        int waitMs;
        bool sent;
        Move move;
        int lockFlag; // 0: no tank record
        int atX;      // the shuttle's and the tank's cell after the step
    };
    // Announcing a cell and entering it are separate steps, and entering sends nothing. At C the
    // sequence is longer: the index has run past the end, so C is announced once more, the next
    // step stops there, and a new pause of 4000 ms begins. The way back also opens with C before
    // it reaches B.
    const Leg legs[] = {
        {"waiting at A", 3999, false, {}, 0, 1},
        {"announce B", 1, true, {2, 1, 1, 0}, 1, 1},
        {"move to B", 0, false, {}, 0, 2},
        {"announce C", 0, true, {3, 1, 1, 0}, 1, 2},
        {"move to C", 0, false, {}, 0, 3},
        {"announce C again: the index passed the end", 0, true, {3, 1, 1, 0}, 1, 3},
        {"stop at C and let the tank go", 0, true, {3, 1, 0, 0}, 2, 3},
        {"pausing at C", 3999, false, {}, 0, 3},
        {"announce C on the way back", 1, true, {3, 1, 1, 0}, 1, 3},
        {"announce B", 0, true, {2, 1, 1, 0}, 1, 3},
        {"move to B", 0, false, {}, 0, 2},
    };
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.name);
        ZVClock::Advance(leg.waitMs);
        const std::vector<DecodedBatch> sent = Step(t);
        if (!leg.sent) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u) << "one batch of its own";
            const DecodedBatch& batch = sent[0];
            ASSERT_TRUE(batch.ok);
            // The shuttle's own record comes first and the tank's second, both in the same batch.
            ASSERT_EQ(batch.entries.size(), 2u);
            ExpectMove(batch.entries[0], t->m_nClientObjId, leg.move);
            if (leg.lockFlag == 1)
                ExpectLock(batch.entries[1], tank->GetBattleId(), leg.move.x, leg.move.y, 1, 500);
            else
                ExpectLock(batch.entries[1], tank->GetBattleId(), leg.move.x, leg.move.y, 2, 0);
        }
        EXPECT_EQ(t->x, leg.atX);
        EXPECT_EQ(t->y, 1);
        EXPECT_EQ(tank->m_GameBase.x, leg.atX);
        // The tank's collision mark has to travel with it, or its cell would look free to others.
        EXPECT_TRUE(m_pMap->GetCollisionTiled(ctt_tank, leg.atX, 1));
    }
    EXPECT_EQ(t->m_nDirect, 1);
    // The tank was let go at C but is still standing on the shuttle, so the first announcement of
    // the way back took it aboard again.
    EXPECT_EQ(t->m_pCarryTank, tank);
    EXPECT_EQ(tank->GetBindBuilding(), t);
    EXPECT_TRUE(m_pMap->GetCollisionTiled(ctt_building, 2, 1));
    EXPECT_FALSE(m_pMap->GetCollisionTiled(ctt_building, 3, 1)) << "the old footprint is cleared";
}

TEST_F(TransportTest, ATankBoardsOneTransporterAtATime)
{
    ZVAITankShp* tank = PlaceAI(*m_pMap, kTank, 1, 1, 1);
    ZVBtObjectShp* other = PlaceBuilding(*m_pMap, kShuttle, 5, 5, 0);
    // The bond has two ends, the carrier's pointer and the tank's. Both are set by hand, as if the
    // tank had boarded the other shuttle earlier.
    other->m_pCarryTank = tank;
    tank->SetBindBuilding(other);
    ZVBtObjectShp* t = Shuttle(1, 1, {{1, 1}, {2, 1}});
    ZVClock::Advance(4000);
    ASSERT_EQ(Step(t).size(), 1u);
    EXPECT_EQ(t->m_pCarryTank, tank);
    EXPECT_EQ(tank->GetBindBuilding(), t);
    // Taking the tank over must also clear the old carrier's end, or two transporters would both
    // hold it.
    EXPECT_EQ(other->m_pCarryTank, nullptr);
}

TEST_F(TransportTest, EnteringSinkingGroundSinksItUnlessARaftLiesThere)
{
    // The upper value goes into the second tile layer of the cell (2, 1), above the sinking
    // ground.
    struct SinkCase {
        const char* name;
        uint8_t upper;
        bool sinks;
    };
    for (const SinkCase& c : {SinkCase {"open water", 0, true}, SinkCase {"under a raft", kWaterUpper, false}}) {
        SCOPED_TRACE(c.name);
        m_pMap->SetMapTileId(2, 1, kSinkGround);
        m_pMap->SetMapTileId2(2, 1, c.upper);
        ZVBtObjectShp* t = Shuttle(1, 1, {{1, 1}, {2, 1}, {3, 1}});
        ZVClock::Advance(4000);
        // This step announces (2, 1); the next one enters it, and there the ground is tested.
        ASSERT_EQ(Step(t).size(), 1u);
        const std::vector<DecodedBatch> sent = Step(t);
        EXPECT_EQ(t->x, 2);
        if (!c.sinks) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(t->data4, 0);
            EXPECT_EQ(Step(t).size(), 1u) << "afloat, it goes on";
        } else {
            ASSERT_EQ(sent.size(), 1u);
            ASSERT_EQ(sent[0].entries.size(), 1u);
            // With no tank aboard the batch holds a single record. The shuttle still counts as
            // moving while it is sunk.
            ExpectMove(sent[0].entries[0], t->m_nClientObjId, {2, 1, 1, 1});
            EXPECT_EQ(t->data4, 2);
            EXPECT_TRUE(Step(t).empty()) << "sunk while the ground still sinks it";
            // Solid ground under it is what raises it. That step sends the same record with the
            // sunk byte back at 0, and the shuttle stays in its cell.
            m_pMap->SetMapTileId(2, 1, 0);
            const std::vector<DecodedBatch> raised = Step(t);
            ASSERT_EQ(raised.size(), 1u);
            ASSERT_EQ(raised[0].entries.size(), 1u);
            ExpectMove(raised[0].entries[0], t->m_nClientObjId, {2, 1, 1, 0});
            EXPECT_EQ(t->data4, 0);
            EXPECT_EQ(t->x, 2) << "raising is a step of its own";
        }
        // Both cases share one map, so the shuttle and both tile layers are put back before the
        // next one.
        m_pMap->RemoveBtObject(t, false);
        m_pMap->SetMapTileId(2, 1, 0);
        m_pMap->SetMapTileId2(2, 1, 0);
    }
}

TEST_F(TransportTest, ALiftStoppedByAnObstacleWaitsForATouch)
{
    // The lift covers 2 x 2 cells. Going right from (1, 1) it enters (3, 1) and (3, 2), so this
    // wall stops it on its first move.
    m_pMap->SetMapTileId(3, 2, kWall);
    SetPathLines(kMapDrawnA, {{{1, 1}, {5, 1}}});
    ZVAITankShp* tank = PlaceAI(*m_pMap, kTank, 1, 1, 1);
    ZVBtObjectShp* lift = PlaceBuilding(*m_pMap, kLift, 1, 1, 0);
    m_pMap->InitBuildings();
    EXPECT_EQ(lift->data3, 2) << "a lift starts halted";
    EXPECT_TRUE(Step(lift).empty());

    // The touch alone sets the lift going: data3 leaves the halted value 2 and data1 takes the x
    // of the far end.
    ASSERT_TRUE(tank->TransPortTouch(lift));
    EXPECT_EQ(lift->data3, 1);
    EXPECT_EQ(lift->data1, 5);
    const std::vector<DecodedBatch> stopped = Step(lift);
    ASSERT_EQ(stopped.size(), 1u);
    ASSERT_EQ(stopped[0].entries.size(), 2u);
    // The stop is reported at the cell where the lift stands, not the one it was heading for, and
    // the tank is released in the same batch.
    ExpectMove(stopped[0].entries[0], lift->m_nClientObjId, {1, 1, 0, 0});
    ExpectLock(stopped[0].entries[1], tank->GetBattleId(), 1, 1, 2, 0);
    EXPECT_EQ(lift->x, 1);
    EXPECT_EQ(lift->data3, 2);
    // The direction turns at the obstacle.
    EXPECT_EQ(lift->m_nDirect, 1);
    EXPECT_EQ(lift->m_pCarryTank, nullptr);
    for (int i = 0; i < 3; ++i) {
        ZVClock::Advance(500);
        EXPECT_TRUE(Step(lift).empty()) << "halted until touched";
    }
    // The batch is counted by hand here, because it comes from the touch itself and not from a
    // step.
    DropBatch();
    const size_t before = m_Field.m_Sent.size();
    ASSERT_TRUE(tank->TransPortTouch(lift));
    EXPECT_EQ(m_Field.m_Sent.size(), before + 1) << "a touch restarts it at once";
}

TEST_F(TransportTest, AMovingFootprintTestsEveryCellItEnters)
{
    // The wall is set relative to the 2 x 2 footprint after one step. Going down-right from (1, 1)
    // it covers (2, 2) to (3, 3), so walls at (3, 3), (3, 2) and (2, 3) block it while one at (4,
    // 4) does not. From x 8 a step right would need column 10, which the map lacks.
    struct CellCase {
        const char* name;
        int fromX, fromY, toX, toY;
        int wallX, wallY; // -1: none
        bool moves;
    };
    const CellCase cases[] = {
        {"right, open", 1, 1, 4, 1, -1, -1, true},
        {"right, the lower cell of the edge", 1, 1, 4, 1, 3, 2, false},
        {"right, a cell beyond the edge", 1, 1, 4, 1, 4, 2, true},
        {"down-right, the corner ahead", 1, 1, 4, 4, 3, 3, false},
        {"down-right, the right edge", 1, 1, 4, 4, 3, 2, false},
        {"down-right, the lower edge", 1, 1, 4, 4, 2, 3, false},
        {"down-right, two cells off the corner", 1, 1, 4, 4, 4, 4, true},
        {"up-left, the left edge", 3, 3, 0, 0, 2, 3, false},
        {"off the map", 8, 1, 9, 1, -1, -1, false},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.wallX >= 0)
            m_pMap->SetMapTileId(c.wallX, c.wallY, kWall);
        SetPathLines(kMapDrawnA, {{{c.fromX, c.fromY}, {c.toX, c.toY}}});
        ZVBtObjectShp* lift = PlaceBuilding(*m_pMap, kLift, c.fromX, c.fromY, 0);
        m_pMap->InitBuildings();
        // This lifts the starting halt without a tank to touch it.
        lift->data3 = 0;
        ASSERT_EQ(Step(lift).size(), 1u) << "heading for the end";
        const std::vector<DecodedBatch> sent = Step(lift);
        // A step moves one cell on both axes at once, so (1, 1) towards (4, 4) lands on (2, 2).
        const int dx = c.toX > c.fromX ? 1 : c.toX < c.fromX ? -1 : 0;
        const int dy = c.toY > c.fromY ? 1 : c.toY < c.fromY ? -1 : 0;
        if (c.moves) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(lift->x, c.fromX + dx);
            EXPECT_EQ(lift->y, c.fromY + dy);
        } else {
            EXPECT_EQ(sent.size(), 1u);
            EXPECT_EQ(lift->x, c.fromX);
            EXPECT_EQ(lift->y, c.fromY);
            EXPECT_EQ(lift->data3, 2);
        }
        m_pMap->RemoveBtObject(lift, false);
        m_pMap->GetBuildingCount();
        // Building marks left on the map would block the lift of the next row, so the whole grid
        // is cleared.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x)
                m_pMap->SetCollisionTiled(ctt_building, x, y, false);
        if (c.wallX >= 0)
            m_pMap->SetMapTileId(c.wallX, c.wallY, 0);
    }
}

TEST_F(TransportTest, OutsideItsStageWindowNothingMovesAndNothingIsSent)
{
    ZVBtObjectShp* t = Shuttle(1, 1, {{1, 1}, {2, 1}});
    // The pause is over before the window is tested, so silence below can't come from the timer.
    ZVClock::Advance(4000);
    t->m_nLockActiveIdx = 3;
    EXPECT_TRUE(Step(t).empty()) << "stage 0 is below its lock";
    m_pMap->m_nActiveIdx = 5;
    t->m_nReLockActiveIdx = 5;
    EXPECT_TRUE(Step(t).empty()) << "its relock stage is reached";
    // The target is still its own cell: outside the window the route does not advance either.
    EXPECT_EQ(t->data1, 1);
    // The window includes the lock stage and excludes the relock stage: with 3 and 5, stage 4 runs
    // and stage 5 does not.
    m_pMap->m_nActiveIdx = 4;
    EXPECT_EQ(Step(t).size(), 1u) << "inside the window";
    EXPECT_EQ(t->data1, 2);
}

TEST_F(TransportTest, ATransporterOnNoPathLineStandsStill)
{
    SetPathLines(kMapDrawnA, {{{4, 4}, {5, 4}}});
    ZVBtObjectShp* t = PlaceBuilding(*m_pMap, kShuttle, 1, 1, 0);
    // Set before InitBuildings, and beyond both points of the line, so a clamp would show.
    t->m_nState = 7;
    m_pMap->InitBuildings();
    EXPECT_EQ(t->m_pWayPoints, nullptr);
    EXPECT_EQ(t->m_nState, 7) << "no route to clamp the index to";
    EXPECT_EQ(t->data1, 1);
    EXPECT_EQ(t->data2, 1);
    // Longer than the 4000 ms pause, so the missing route is what keeps it still.
    ZVClock::Advance(5000);
    EXPECT_TRUE(Step(t).empty());
    EXPECT_TRUE(m_pMap->GetBuildings().count() == 1);
}

TEST_F(TransportTest, ARouteStartingAtItsLastPointRunsBackward)
{
    ZVBtObjectShp* t = Shuttle(3, 1, {{1, 1}, {2, 1}, {3, 1}});
    EXPECT_EQ(t->m_nState, 2);
    EXPECT_EQ(t->m_nDirect, 1);
    ZVClock::Advance(4000);
    ASSERT_EQ(Step(t).size(), 1u);
    // The index is already 2 and the direction backward, so the first announcement is B, without
    // the repeat of C seen after a turn.
    EXPECT_EQ(t->data1, 2) << "heading back to B";
}

} // namespace
