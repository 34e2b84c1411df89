// Power lines: casting from two posts over a cross, withdrawing one line at
// a time, the query of a plate, posts that take no power, and walks that
// end in rings and at the map's edge.

#include "map_script_test_util.h"

using namespace zvscripttest;

namespace {

constexpr uint8_t kH = kLine[2];     // left and right
constexpr uint8_t kV = kLine[1];     // up and down
constexpr uint8_t kCross = kLine[7];
constexpr uint8_t kSpent = 129;      // a receiver of line type 8 on separating ground
constexpr int kMarker = 2;

class PowerLineTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        ASSERT_TRUE(Load<TerrainTableManager>({
            Row(kSpent, 17, {{2, "1"}, {4, "1"}, {8, "0_0_0_0_0_0"}, {16, "8"}}),
            // The off-map tile as a receiver: a walk must never get there.
            Row(ZVBattleMap::kOffMapTile, 17, {{2, "1"}, {8, "0_0_0_0_0_0"}}),
        }));
        m_pMap = OpenMap(kMapDrawnA, 10, 8);
        ASSERT_NE(m_pMap, nullptr);
    }

    void Paint(int x, int y, uint8_t ground) { m_pMap->SetMapTileId(x, y, ground); }

    // A building standing on its floor tiles, as the terrain pass leaves it.
    ZVBtObjectShp* OnFloor(int row, int x, int y)
    {
        ZVBtObjectShp* b = PlaceBuilding(*m_pMap, row, x, y, 0);
        for (int dy = 0; dy < b->GetHeight(); ++dy)
            for (int dx = 0; dx < b->GetWidth(); ++dx)
                Paint(x + dx, y + dy, kFloor);
        return b;
    }

    ZVEventObjectShp* Marker(int x, int y)
    {
        return m_pMap->GetEventObjectByPosition(x, y, obj_map_event(kMarker), 0);
    }

    bool Powered(int x, int y) { return m_pMap->GetCollisionTiled(ctt_power_line, x, y); }

    int PoweredCells()
    {
        int n = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                n += Powered(x, y);
        return n;
    }

    ZVBattleMap* m_pMap = nullptr;
};

//   x: 0 1 2 3 4 5 6 7 8 9
// y1:  . P - - + - L . . .     post P, lamp L
// y2:  . . . . | . . . . .
// y3:  . . . . | . . . . .
// y4:  . . . . C C - - Q .     consumer C (2 x 2), post Q
// y5:  . . . . C C . . . .
TEST_F(PowerLineTest, TwoPostsFeedOneConsumerUntilBothAreWithdrawn)
{
    ZVBtObjectShp* p = OnFloor(kPost, 1, 1);
    for (int x : {2, 3, 5})
        Paint(x, 1, kH);
    Paint(4, 1, kCross);
    Paint(6, 1, kLamp);
    Paint(4, 2, kV);
    Paint(4, 3, kV);
    ZVBtObjectShp* c = OnFloor(kConsumer, 4, 4);
    Paint(6, 4, kH);
    Paint(7, 4, kH);
    ZVBtObjectShp* q = OnFloor(kPost, 8, 4);

    const DecodedBatch cast = After([&] { m_pMap->DoBtCastPowerLine(1); });
    EXPECT_TRUE(cast.entries.empty()) << "power marks are the clients' own work";
    ZVEventObjectShp* lamp = Marker(6, 1);
    ZVEventObjectShp* consumer = Marker(4, 4);
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(consumer, nullptr);
    EXPECT_EQ(lamp->value1, 1);
    EXPECT_EQ(lamp->id, kLamp);
    EXPECT_EQ(consumer->value1, 2) << "one line from each post";
    EXPECT_EQ(consumer->id, kFloor);
    EXPECT_EQ(m_pMap->GetEventObjects().count(), 2);
    for (auto [x, y] : {std::pair {6, 1}, {4, 4}, {5, 4}, {4, 5}, {5, 5}})
        EXPECT_TRUE(Powered(x, y)) << x << "," << y;
    EXPECT_EQ(PoweredCells(), 5) << "the lines themselves carry no mark";

    int found = 0;
    m_pMap->StartCastPowerLine(q, 2, &found, nullptr);
    EXPECT_EQ(consumer->value1, 1);
    EXPECT_TRUE(Powered(5, 5)) << "still fed by the other post";
    EXPECT_EQ(found, 0);

    const DecodedBatch withdrawn = After([&] { m_pMap->StartCastPowerLine(p, 2, nullptr, nullptr); });
    EXPECT_EQ(PoweredCells(), 0);
    EXPECT_EQ(m_pMap->GetEventObjects().count(), 0);
    const std::vector<ZVActionEntry> removed = EventsOfKind(withdrawn, bce_event_removed);
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(EventValue(removed[0], 0), 6);
    EXPECT_EQ(EventValue(removed[0], 1), 1);
    EXPECT_EQ(EventValue(removed[0], 2), kMarker);
    EXPECT_EQ(EventValue(removed[1], 0), 4);
    EXPECT_EQ(EventValue(removed[1], 1), 4);
    EXPECT_EQ(m_pMap->GetBuildingByPosition(4, 4), c);

    DropBatch();
    m_pMap->DoBtCastPowerLine(2);
    m_pMap->DoBtCastPowerLine(3);
    EXPECT_EQ(PoweredCells(), 0) << "only the cast event casts";
}

TEST_F(PowerLineTest, AQueryFindsOnlyThePostsAtTheEndOfALine)
{
    struct QueryCase {
        const char* name;
        int row; // 0: a lamp ends the line
        bool found;
    };
    const QueryCase cases[] = {
        {"post 94", kPost, true},
        {"post 98", kDeadPost, true},
        {"another building", kConsumer, false},
        {"a lamp", 0, false},
    };
    ZVBtObjectShp* plate = PlaceBuilding(*m_pMap, kPlate, 0, 6, 0);
    Paint(1, 6, kH);
    Paint(2, 6, kH);
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZVBtObjectShp* end = nullptr;
        if (c.row != 0)
            end = OnFloor(c.row, 3, 6);
        else
            Paint(3, 6, kLamp);
        int found = 0;
        const DecodedBatch batch = After([&] { m_pMap->StartCastPowerLine(plate, 3, &found, nullptr); });
        EXPECT_EQ(found != 0, c.found);
        EXPECT_TRUE(batch.entries.empty());
        EXPECT_EQ(PoweredCells(), 0) << "a query changes nothing";
        EXPECT_EQ(m_pMap->GetEventObjects().count(), 0);
        if (end)
            m_pMap->RemoveBtObject(end, false);
        m_pMap->GetBuildingCount();
        for (int x = 3; x < 5; ++x)
            for (int y = 6; y < 8; ++y)
                Paint(x, y, 0);
    }
}

TEST_F(PowerLineTest, APostOfRow98TakesNoPowerAndASpentReceiverTurnsToMud)
{
    ZVBtObjectShp* p = OnFloor(kPost, 1, 1);
    Paint(2, 1, kH);
    ZVBtObjectShp* dead = OnFloor(kDeadPost, 3, 1);
    Paint(1, 2, kV);
    Paint(1, 3, kSpent);
    int found = 0;
    m_pMap->StartCastPowerLine(p, 1, &found, nullptr);
    EXPECT_EQ(found, 1) << "the spent receiver took the other line";
    EXPECT_FALSE(Powered(3, 1));
    EXPECT_EQ(Marker(3, 1), nullptr);
    ASSERT_NE(Marker(1, 3), nullptr);
    EXPECT_TRUE(Powered(1, 3));
    m_pMap->StartCastPowerLine(p, 2, nullptr, nullptr);
    EXPECT_EQ(m_pMap->GetMapTileId(1, 3), kSinkGround) << "a withdrawn receiver of line type 8 on separating ground";
    EXPECT_FALSE(Powered(1, 3));
    EXPECT_EQ(dead->m_pBuilding->m_nId, kDeadPost);
}

TEST_F(PowerLineTest, RingsAndTheMapEdgeEndAWalk)
{
    // A post standing on a ring of corner tiles: every side walk comes
    // back to where it started.
    //   (2,1) right-down  (3,1) left-down
    //   (2,2) right-up    (3,2) left-up
    Paint(2, 1, kLine[4]);
    Paint(3, 1, kLine[3]);
    Paint(3, 2, kLine[6]);
    Paint(2, 2, kLine[5]);
    ZVBtObjectShp* ringPost = PlaceBuilding(*m_pMap, kPost, 2, 2, 0);
    // A cross on a ring: its branches come back to it.
    //   (6,4) cross, (7,4) left-down, (7,5) left-up, (6,5) right-up
    ZVBtObjectShp* crossPost = OnFloor(kPost, 5, 4);
    Paint(6, 4, kCross);
    Paint(7, 4, kLine[3]);
    Paint(7, 5, kLine[6]);
    Paint(6, 5, kLine[5]);
    Paint(6, 3, kLamp);
    // A line to the left edge of the map.
    ZVBtObjectShp* edgePost = OnFloor(kPost, 1, 6);
    Paint(0, 6, kH);

    int found = 0;
    m_pMap->StartCastPowerLine(ringPost, 1, &found, nullptr);
    EXPECT_EQ(found, 0);
    m_pMap->StartCastPowerLine(edgePost, 1, &found, nullptr);
    EXPECT_EQ(found, 0) << "the line ends at the edge";
    EXPECT_EQ(m_pMap->GetEventObjects().count(), 0);
    m_pMap->StartCastPowerLine(crossPost, 1, &found, nullptr);
    EXPECT_EQ(found, 1);
    ZVEventObjectShp* lamp = Marker(6, 3);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->value1, 1) << "the cross is walked once";
    EXPECT_EQ(m_pMap->GetEventObjects().count(), 1) << "the ring leads back to the cross, not to the post";
}

} // namespace
