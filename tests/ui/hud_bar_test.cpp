/*
 * Checks the drawn geometry of the hit point bars and the attribute charts by reading vertices and
 * indices back from their draw nodes, with no picture rendered. For bars each rectangle is reduced
 * to its extent and its single colour, which are compared with the ratio and layer that were set.
 * For charts the index list is turned back into triangles or the vertices are measured against the
 * given points.
 */
#include "ui/zvDrawHudBar.h"

#include "tests/support/zv_engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace zvengine;

// What a draw node holds: the x extent of its shapes and their one colour.
struct Fill {
    // Stays true when the node has drawn nothing; the extents and the colour mean something only
    // when it is false.
    bool empty = true;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    Color4B colour;
};

Fill FillOf(const DrawNode* node)
{
    Fill f;
    const auto& v = node->getShapes().vertices();
    // Must return before v[0] is read below.
    if (node->getShapes().empty() || v.empty())
        return f;
    f.empty = false;
    // Starts from the first vertex and not from 0, so that a shape lying wholly on one side of the
    // origin keeps its true extent.
    f.minX = f.maxX = v[0].x;
    f.minY = f.maxY = v[0].y;
    f.colour = v[0].color;
    for (const Vertex& p : v) {
        f.minX = std::min(f.minX, p.x), f.maxX = std::max(f.maxX, p.x);
        f.minY = std::min(f.minY, p.y), f.maxY = std::max(f.maxY, p.y);
        EXPECT_EQ(p.color, f.colour) << "one colour per rectangle";
    }
    return f;
}

const Color4B kRed{255, 0, 0, 255};
const Color4B kGreen{0, 255, 0, 255};
// Built with the engine's own conversion, so that a component such as 0.1 is rounded to a byte the
// same way as in the bar.
const Color4B kBlue = ToColor4B({0, 0.1f, 1, 1});
const Color4B kPurple = ToColor4B({0.75f, 0, 0.75f, 1});
// Not the same as kYellow: this one has a little blue in it. The two keep the layer colours apart
// from the yellow bar's colour.
const Color4B kLayerYellow = ToColor4B({1, 1, 0.1f, 1});
const Color4B kYellow{255, 255, 0, 255};
const Color4B kMagenta{255, 0, 255, 255};

// Adds nothing to the engine fixture; it gives the tests below their suite name.
class HudBarTest : public zvtest::EngineTest {};

TEST_F(HudBarTest, HitPointBarFillsTheLayerOverTheColourOfTheLayerBelow)
{
    struct Case {
        float ratio;
        int layer;
        float filled;
        Color4B front, back;
    };
    // The ratio is clamped to 0..1 and scaled by the width: 0.25 of 60 is 15, and 1.5 still fills
    // 60. From layer 2 to 9 the front colours run blue, purple, yellow, green and then repeat,
    // each over the front colour of the layer below. Layer 1 and values outside 1 to 9, tried with
    // 10, 0 and -3, show green over red.
    const Case cases[] = {
        {1.5f, 1, 60, kGreen, kRed},       {-0.2f, 1, 0, kGreen, kRed},     {0.5f, 3, 30, kPurple, kBlue},
        {0.25f, 2, 15, kBlue, kGreen},     {0.25f, 6, 15, kBlue, kGreen},   {1, 7, 60, kPurple, kBlue},
        {0.75f, 4, 45, kLayerYellow, kPurple}, {0.75f, 8, 45, kLayerYellow, kPurple},
        {0.1f, 5, 6, kGreen, kLayerYellow}, {0.1f, 9, 6, kGreen, kLayerYellow},
        {0.5f, 10, 30, kGreen, kRed},      {0.5f, 0, 30, kGreen, kRed},     {0.5f, -3, 30, kGreen, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << " layer " << c.layer);
        zvDrawHudBar* bar = zvDrawHudBar::create();
        ASSERT_TRUE(bar->init_data(60, 6, 1));
        bar->set_bar(c.ratio, c.layer);
        Fill front = FillOf(bar->getFront()), back = FillOf(bar->getBack());
        // A ratio of 0 may be drawn as nothing or as a rectangle without width; both are accepted.
        if (c.filled == 0) {
            EXPECT_TRUE(front.empty || front.maxX == front.minX) << "an empty front covers nothing";
        } else {
            ASSERT_FALSE(front.empty);
            EXPECT_FLOAT_EQ(front.minX, 0);
            EXPECT_FLOAT_EQ(front.maxX, c.filled);
            EXPECT_EQ(front.colour, c.front);
        }
        ASSERT_FALSE(back.empty);
        // The back spans the full width whatever the ratio is, so the lost part shows the colour
        // of the next layer.
        EXPECT_FLOAT_EQ(back.maxX, 60);
        EXPECT_FLOAT_EQ(back.maxY, 6);
        EXPECT_EQ(back.colour, c.back);
    }
}

TEST_F(HudBarTest, BarsAreCentredOnTheirLowerEdgeAndTheFrontDrawsOverTheBack)
{
    zvDrawHudBar* bar = zvDrawHudBar::create();
    bar->init_data(60, 6, 1);
    ASSERT_EQ(bar->getChildrenCount(), 2u);
    // The order matters: the back comes first among the children, so the front is drawn over it.
    EXPECT_EQ(bar->getChildren()[0], bar->getBack());
    EXPECT_EQ(bar->getChildren()[1], bar->getFront());
    for (Node* n : bar->getChildren()) {
        // Minus half of the width of 60, while y stays 0, so the bar's own origin is the middle of
        // its lower edge.
        EXPECT_FLOAT_EQ(n->getPositionX(), -30);
        EXPECT_FLOAT_EQ(n->getPositionY(), 0);
    }
    // A new bar shows full: green over red.
    EXPECT_EQ(FillOf(bar->getFront()).colour, kGreen);
    EXPECT_FLOAT_EQ(FillOf(bar->getFront()).maxX, 60);
    EXPECT_EQ(FillOf(bar->getBack()).colour, kRed);
}

TEST_F(HudBarTest, YellowBarLosesItsMagentaBackAndOtherStylesDrawNothing)
{
    zvDrawHudBar* yellow = zvDrawHudBar::create();
    yellow->init_data(40, 4, 2);
    // The magenta back exists only until the first set_bar, which clears it.
    EXPECT_EQ(FillOf(yellow->getBack()).colour, kMagenta);
    EXPECT_EQ(FillOf(yellow->getFront()).colour, kYellow);
    // Layer 3 would be purple over blue on a style 1 bar; here the layer changes nothing and half
    // of 40 fills 20.
    yellow->set_bar(0.5f, 3);
    EXPECT_TRUE(FillOf(yellow->getBack()).empty);
    EXPECT_EQ(FillOf(yellow->getFront()).colour, kYellow);
    EXPECT_FLOAT_EQ(FillOf(yellow->getFront()).maxX, 20);

    // Neighbours of the two styles that draw, plus the largest value the type holds.
    for (uint8_t style : {0, 3, 255}) {
        zvDrawHudBar* none = zvDrawHudBar::create();
        none->init_data(40, 4, style);
        EXPECT_TRUE(FillOf(none->getFront()).empty);
        none->set_bar(0.7f, 2);
        // Cast to int, because a uint8_t would be printed as a character.
        EXPECT_TRUE(FillOf(none->getFront()).empty) << int(style);
        EXPECT_TRUE(FillOf(none->getBack()).empty) << int(style);
    }
}

TEST_F(HudBarTest, LayerColoursForTheTargetBar)
{
    Color4F front, back;
    // The static form returns both colours through its reference arguments and needs no bar. Layer
    // 7 gives the same pair as layer 3, and 11 lies past the repeating range and gets the pair of
    // layer 1.
    zvDrawHudBar::GETBARCOLOR(7, front, back);
    EXPECT_EQ(ToColor4B(front), kPurple);
    EXPECT_EQ(ToColor4B(back), kBlue);
    zvDrawHudBar::GETBARCOLOR(11, front, back);
    EXPECT_EQ(ToColor4B(front), kGreen);
    EXPECT_EQ(ToColor4B(back), kRed);
}

// The triangles of a chart's draw node as point triples.
std::vector<std::vector<Vec2>> Triangles(Node* chart)
{
    std::vector<std::vector<Vec2>> out;
    // The chart is expected to keep its draw node as first child, even when it has nothing to
    // draw.
    auto* node = dynamic_cast<DrawNode*>(chart->getChildren().at(0));
    if (!node)
        return out;
    const auto& v = node->getShapes().vertices();
    const auto& idx = node->getShapes().indices();
    // Three indices make one triangle. Writing the bound as i + 2 keeps an empty list from
    // wrapping the unsigned size and drops an incomplete triple at the end.
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
        out.push_back({{v[idx[i]].x, v[idx[i]].y}, {v[idx[i + 1]].x, v[idx[i + 1]].y}, {v[idx[i + 2]].x, v[idx[i + 2]].y}});
    return out;
}

TEST_F(HudBarTest, SixSidedChartIsAFanFromTheOriginThroughEveryPairOfCorners)
{
    // Six attributes 0..100 on axes 60 degrees apart, radius 100 for 100.
    const int attributes[6] = {80, 40, 100, 20, 60, 50};
    std::vector<Vec2> corners;
    for (int i = 0; i < 6; ++i) {
        // Starts straight up and turns clockwise in steps of 60 degrees: corner 0 lies at (0, 80),
        // corner 1 at 30 degrees and length 40, about (34.6, 20), and corner 3 at (0, -20).
        const double a = M_PI / 2 - i * M_PI / 3;
        corners.push_back({float(attributes[i] * std::cos(a)), float(attributes[i] * std::sin(a))});
    }
    const Color4F colour{0.7f, 0.7f, 1, 0.6f};
    zvDraw6SideMap* chart = zvDraw6SideMap::create();
    ASSERT_TRUE(chart->init_data(corners.data(), 6, colour));
    auto tris = Triangles(chart);
    ASSERT_EQ(tris.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(tris[i][0].x, 0);
        EXPECT_FLOAT_EQ(tris[i][0].y, 0);
        EXPECT_NEAR(tris[i][1].x, corners[i].x, 1e-4);
        EXPECT_NEAR(tris[i][1].y, corners[i].y, 1e-4);
        // The remainder closes the fan: the last triangle runs from corner 5 back to corner 0.
        EXPECT_NEAR(tris[i][2].x, corners[(i + 1) % 6].x, 1e-4);
        EXPECT_NEAR(tris[i][2].y, corners[(i + 1) % 6].y, 1e-4);
    }
    EXPECT_EQ(dynamic_cast<DrawNode*>(chart->getChildren()[0])->getShapes().vertices()[0].color, ToColor4B(colour));

    zvDraw6SideMap* triangle = zvDraw6SideMap::create();
    // The count decides the shape and not the name: three corners still make a closed fan of three
    // triangles.
    triangle->init_data(corners.data(), 3, colour);
    EXPECT_EQ(Triangles(triangle).size(), 3u);
    zvDraw6SideMap* none = zvDraw6SideMap::create();
    // No corners is a valid request that succeeds and draws nothing.
    EXPECT_TRUE(none->init_data(corners.data(), 0, colour));
    EXPECT_TRUE(Triangles(none).empty());
}

TEST_F(HudBarTest, PositionChartDrawsADotOfSizeFiveAtEachPoint)
{
    const Vec2 points[2] = {{10, 20}, {-30, 5}};
    zvDraw6SidePosMap* dots = zvDraw6SidePosMap::create();
    ASSERT_TRUE(dots->init_data(points, 2, {1, 1, 1, 1}));
    auto* node = dynamic_cast<DrawNode*>(dots->getChildren().at(0));
    ASSERT_TRUE(node);
    float minX = 1e9f, maxX = -1e9f;
    for (const Vertex& v : node->getShapes().vertices()) {
        // Size 5 is a diameter, so no vertex may be farther than 2.5 from one of the two points.
        // The small margin allows for float rounding.
        const bool nearFirst = std::hypot(v.x - 10, v.y - 20) <= 2.5f + 1e-3f;
        const bool nearSecond = std::hypot(v.x + 30, v.y - 5) <= 2.5f + 1e-3f;
        EXPECT_TRUE(nearFirst || nearSecond) << v.x << "," << v.y;
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    }
    // The right end comes from the first dot, 10 + 2.5, and the left end from the second, -30 -
    // 2.5. Checking both shows that neither dot is missing or too small, which the distance check
    // alone would let through.
    EXPECT_NEAR(maxX, 12.5f, 0.01f);
    EXPECT_NEAR(minX, -32.5f, 0.01f);
}

} // namespace
