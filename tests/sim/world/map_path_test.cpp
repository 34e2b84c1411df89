#include "map_step_test_util.h"

#include <cstdlib>
#include <random>

using namespace zvsteptest;

namespace {

constexpr ZVPoint kUnset {-7, -7};

struct PathResult {
    int n = 0;
    std::vector<ZVPoint> out;
};

PathResult Search(ZVBattleMap& map, ZVPoint start, ZVPoint goal)
{
    PathResult r;
    r.out.assign(ZVBattleMap::kMaxCells, kUnset);
    r.n = map.GetAStarPath(start, goal, r.out.data());
    return r;
}

// The route from the start: out[n - 1] first, then each entry towards out[0]
// (the goal), every one a single step from the one before.
void ExpectWalkable(const ZVBattleMap& map, ZVPoint start, ZVPoint goal, const PathResult& r)
{
    ASSERT_GT(r.n, 0);
    EXPECT_EQ(r.out[0], goal);
    ZVPoint at = start;
    for (int i = r.n - 1; i >= 0; --i) {
        const ZVPoint next = r.out[size_t(i)];
        EXPECT_EQ(std::abs(next.x - at.x) + std::abs(next.y - at.y), 1) << "entry " << i;
        // The whole 2 x 2 unit stands on the map at every cell.
        EXPECT_FALSE(map.CheckGrdAmbit(next.x + 1, next.y + 1)) << "entry " << i;
        at = next;
    }
    EXPECT_EQ(r.out[size_t(r.n)], kUnset) << "nothing is written past the count";
}

class PathSearchTest : public StepTest {};

} // namespace

TEST_F(PathSearchTest, NothingToDoLeavesTheOutputUntouched)
{
    ZVBattleMap* map = DrawnMap(kMapDrawnA, 16, 12, {});
    ASSERT_NE(map, nullptr);
    struct Case {
        const char* what;
        ZVPoint start, goal;
    };
    const Case cases[] = {
        {"start is the goal", {5, 5}, {5, 5}},
        {"goal (0, 0)", {5, 5}, {0, 0}},
        {"goal one column right of the map", {5, 5}, {16, 5}},
        {"goal below the map", {5, 5}, {5, 12}},
        {"goal left of the map", {5, 5}, {-1, 5}},
        {"start off the map", {5, -1}, {6, 6}},
    };
    for (const Case& c : cases) {
        PathResult r = Search(*map, c.start, c.goal);
        EXPECT_EQ(r.n, 0) << c.what;
        EXPECT_EQ(r.out[0], kUnset) << c.what;
    }
}

TEST_F(PathSearchTest, OpenGroundAndAStraightCorridor)
{
    ZVBattleMap* map = DrawnMap(kMapDrawnA, 16, 12, {});
    ASSERT_NE(map, nullptr);
    PathResult right = Search(*map, {5, 5}, {6, 5});
    EXPECT_EQ(right.n, 1);
    EXPECT_EQ(right.out[0], (ZVPoint {6, 5}));
    EXPECT_EQ(right.out[1], kUnset);

    // On open ground the wave finds a shortest route.
    PathResult diagonal = Search(*map, {2, 2}, {9, 7});
    EXPECT_EQ(diagonal.n, 12);
    ExpectWalkable(*map, {2, 2}, {9, 7}, diagonal);

    // A 2-wide corridor going up from (4, 11), walls on both sides.
    std::vector<std::string> picture(12, "####..##########");
    ZVBattleMap* corridor = DrawnMap(kMapDrawnB, 16, 13, picture);
    ASSERT_NE(corridor, nullptr);
    PathResult up = Search(*corridor, {4, 11}, {4, 1});
    EXPECT_EQ(up.n, 10);
    EXPECT_EQ(up.out[0], (ZVPoint {4, 1}));
    EXPECT_EQ(up.out[9], (ZVPoint {4, 10}));
    ExpectWalkable(*corridor, {4, 11}, {4, 1}, up);
}

TEST_F(PathSearchTest, TheUnitNeedsBothCellsOfItsLeadingEdge)
{
    struct Case {
        const char* what;
        std::vector<std::string> picture;
        int expected; // -1 unreachable, else the route length
    };
    // Start (1, 1), goal (7, 1); column 4 is a wall with a gap.
    const Case cases[] = {
        {"a one-cell gap blocks", {"....#...", "....#...", "........", "....#...", "....#...", "....#..."}, -1},
        {"a two-cell gap lets through",
         {"....#...", "....#...", "........", "........", "....#...", "....#..."}, 8},
        {"a crate in the gap blocks",
         {"....#...", "....#...", "....c...", "........", "....#...", "....#..."}, -1},
        {"type 77 never blocks the search",
         {"....f...", "....f...", "....f...", "....f...", "....f...", "....f..."}, 6},
        {"building floor blocks", {"....T...", "....T...", "....T...", "....T...", "....T...", "....T..."}, -1},
        {"the off-map tile blocks", {"....o...", "....o...", "....o...", "....o...", "....o...", "....o..."}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Field.DoFree();
        ZVBattleMap* map = DrawnMap(kMapDrawnA, 9, 6, c.picture);
        ASSERT_NE(map, nullptr);
        PathResult r = Search(*map, {1, 1}, {7, 1});
        EXPECT_EQ(r.n, c.expected);
        if (c.expected > 0)
            ExpectWalkable(*map, {1, 1}, {7, 1}, r);
        else
            EXPECT_EQ(r.out[0], kUnset);
    }
}

TEST_F(PathSearchTest, TheSecondEdgeCellIsJudgedAsAMoveUp)
{
    // From (2, 2) one step right tests (4, 2) as a move right and (4, 3) as
    // a move up. A tile that blocks only moves up stops the step from the
    // second place, not from the first.
    struct Case {
        int x, y;
        int expected;
    };
    for (Case c : {Case {4, 2, 1}, Case {4, 3, 3}}) {
        m_Field.DoFree();
        std::vector<std::string> picture(8, "........");
        picture[size_t(c.y)][size_t(c.x)] = '^';
        ZVBattleMap* map = DrawnMap(kMapDrawnA, 8, 8, picture);
        ASSERT_NE(map, nullptr);
        PathResult r = Search(*map, {2, 2}, {3, 2});
        EXPECT_EQ(r.n, c.expected) << c.x << "," << c.y;
        ExpectWalkable(*map, {2, 2}, {3, 2}, r);
    }
}

TEST_F(PathSearchTest, AnEnclosedGoalIsUnreachable)
{
    ZVBattleMap* map = DrawnMap(kMapDrawnA, 16, 12,
                                {
                                    "................",
                                    "................",
                                    "........TTTTTT..",
                                    "........T....T..",
                                    "........T....T..",
                                    "........T....T..",
                                    "........TTTTTT..",
                                });
    ASSERT_NE(map, nullptr);
    PathResult r = Search(*map, {1, 1}, {10, 4});
    EXPECT_EQ(r.n, -1);
    EXPECT_EQ(r.out[0], kUnset);
    // The same search works again after an exhausted one.
    PathResult open = Search(*map, {1, 1}, {1, 8});
    EXPECT_EQ(open.n, 7);
}

TEST_F(PathSearchTest, MapsOfAnyShapeUpToTheCellLimit)
{
    // 256 x 16 is wider than 128 cells; 64 x 64 fills the cell limit.
    struct Case {
        int width, height;
        ZVPoint start, goal;
    };
    for (Case c : {Case {256, 16, {1, 1}, {250, 13}}, Case {16, 256, {13, 1}, {1, 250}},
                   Case {64, 64, {0, 0}, {62, 62}}, Case {64, 64, {62, 0}, {0, 62}}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        m_Field.DoFree();
        ZVBattleMap* map = DrawnMap(kMapDrawnA, c.width, c.height, {});
        ASSERT_NE(map, nullptr);
        PathResult r = Search(*map, c.start, c.goal);
        EXPECT_EQ(r.n, std::abs(c.goal.x - c.start.x) + std::abs(c.goal.y - c.start.y));
        ExpectWalkable(*map, c.start, c.goal, r);
        // The last column cannot hold the 2 x 2 unit: searched out, refused.
        PathResult edge = Search(*map, c.start, {c.width - 1, 3});
        EXPECT_EQ(edge.n, -1);
    }
}

TEST_F(PathSearchTest, AMazeOnTheFullMap)
{
    // Walls every fourth row with a two-cell opening at alternate ends: the
    // route runs the whole width on every level.
    std::vector<std::string> picture(64, std::string(64, '.'));
    for (int y = 3, k = 0; y < 64; y += 4, ++k) {
        picture[size_t(y)].assign(64, '#');
        const int gap = k % 2 == 0 ? 62 : 0;
        picture[size_t(y)][size_t(gap)] = '.';
        picture[size_t(y)][size_t(gap + 1)] = '.';
    }
    ZVBattleMap* map = DrawnMap(kMapDrawnA, 64, 64, picture);
    ASSERT_NE(map, nullptr);
    PathResult r = Search(*map, {0, 0}, {0, 61});
    ExpectWalkable(*map, {0, 0}, {0, 61}, r);
    // Sixteen levels of 62 cells across, plus 61 cells down.
    EXPECT_EQ(r.n, 16 * 62 + 61);
}

TEST_F(PathSearchTest, ChangedTilesAndReloadedRulesAreSeenByTheNextSearch)
{
    // Start (1, 1), goal (7, 1); column 4 is a wall until the steps open it.
    ZVBattleMap* map = DrawnMap(kMapDrawnA, 9, 6, std::vector<std::string>(6, "....#..."));
    ASSERT_NE(map, nullptr);
    struct Step {
        const char* what;
        int layer, x, y;
        uint8_t tile;
        int expected;
    };
    const Step steps[] = {
        {"the closed wall", 0, 0, 0, 0, -1},
        {"a one-cell gap", 1, 4, 2, 0, -1},
        {"a two-cell gap", 1, 4, 3, 0, 8},
        {"a crate pushed into the gap", 2, 4, 2, kCrate, -1},
        {"the crate gone again", 2, 4, 2, 0, 8},
        // Entered as the second cell of a step right, judged as a move up.
        {"an up-only block behind the gap", 1, 5, 3, kUpOnlyBlock, -1},
        {"the up-only block gone", 1, 5, 3, 0, 8},
        {"the wall back in the gap", 1, 4, 3, kWall, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.layer == 1)
            map->SetMapTileId(s.x, s.y, s.tile);
        else if (s.layer == 2)
            map->SetMapTileId2(s.x, s.y, s.tile);
        PathResult r = Search(*map, {1, 1}, {7, 1});
        EXPECT_EQ(r.n, s.expected);
        if (s.expected > 0)
            ExpectWalkable(*map, {1, 1}, {7, 1}, r);
    }

    // The wall's row loaded again without its move block: the straight line.
    ASSERT_TRUE(Load<TerrainTableManager>({Row(kWall, 17, {{2, "1"}, {6, "1"}, {8, "0_0_0_0_0_0"}})}));
    PathResult open = Search(*map, {1, 1}, {7, 1});
    EXPECT_EQ(open.n, 6);
}

TEST_F(PathSearchTest, AMapChangedTileByTileSearchesLikeOneDrawnThatWay)
{
    // Map A is drawn from one random picture, searched, then turned into a
    // second picture one tile at a time through the map's setters (with
    // searches between); map B is drawn from the second picture at once.
    // Every search must give the same route on both.
    constexpr int kWidth = 16, kHeight = 12;
    const char kCells[] = {'.', '.', '.', '.', '.', '.', '.', '.', '#', '^', 'c'};
    std::minstd_rand random(19);
    auto picture = [&] {
        std::vector<std::string> rows(kHeight, std::string(kWidth, '.'));
        for (std::string& row : rows)
            for (char& c : row)
                c = kCells[random() % sizeof(kCells)];
        return rows;
    };
    const std::vector<std::string> first = picture();
    const std::vector<std::string> second = picture();
    auto point = [&] { return ZVPoint {int(random() % kWidth), int(random() % kHeight)}; };

    ZVBattleMap* a = DrawnMap(kMapDrawnA, kWidth, kHeight, first);
    ASSERT_NE(a, nullptr);
    int changes = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (first[size_t(y)][size_t(x)] == second[size_t(y)][size_t(x)])
                continue;
            uint32_t ground = 0, upper = 0;
            DrawCell(second[size_t(y)][size_t(x)], ground, upper);
            a->SetMapTileId(x, y, uint8_t(ground));
            a->SetMapTileId2(x, y, uint8_t(upper));
            if (++changes % 8 == 0)
                Search(*a, point(), point());
        }
    }
    ASSERT_GT(changes, kWidth * kHeight / 4);

    ZVBattleMap* b = DrawnMap(kMapDrawnB, kWidth, kHeight, second);
    ASSERT_NE(b, nullptr);
    int found = 0;
    for (int i = 0; i < 400; ++i) {
        const ZVPoint start = point();
        const ZVPoint goal = point();
        PathResult ra = Search(*a, start, goal);
        PathResult rb = Search(*b, start, goal);
        ASSERT_EQ(ra.n, rb.n) << start.x << "," << start.y << " to " << goal.x << "," << goal.y;
        EXPECT_EQ(ra.out, rb.out) << start.x << "," << start.y << " to " << goal.x << "," << goal.y;
        found += ra.n > 0;
    }
    EXPECT_GT(found, 20) << "the pictures leave routes to compare";
}
