/*
 * Runs grid transitions on a curtain node that holds a full-screen picture, and checks them from
 * two sides: the tile state the node keeps, and the quads a recording backend received. A test
 * starts an action, moves time on with advance() and then reads the tiles directly or draws a
 * frame() and picks the grid's quads out of it. The curtain keeps its grid from one action to the
 * next: a finished forward transition leaves it active, a finished reverse one switches it off.
 * What a step expects therefore depends on the actions run before it.
 */
#include "engine/core/Actions.h"
#include "engine/render/GridActions.h"
#include "engine/render/GridNode.h"
#include "engine/render/Sprite.h"
#include "render_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace zvengine;
using Kind = RecordingBackend::Kind;
using Towards = FadeOutTilesAction::Towards;

constexpr float kWidth = 1334, kHeight = 750;

// make is a factory, not a stored action, because the table is static while every run needs an
// action of its own.
struct Transition {
    const char* name;
    std::function<GridAction*(int cols, int rows)> make;
    bool usesGrid; // rows and columns transitions take their own counts
};

const std::vector<Transition>& Transitions()
{
    // Each entry lasts 1.25 seconds, which the steps of 1.3 and of 0.6 + 0.7 seconds in the test
    // below are chosen to outlast. An entry with another length would need other steps.
    static const std::vector<Transition> all = {
        {"split rows", [](int, int) { return SplitRowsAction::create(1.25, 12); }, false},
        {"split columns", [](int, int) { return SplitColumnsAction::create(1.25, 20); }, false},
        {"fade towards the top right",
         [](int c, int r) { return FadeOutTilesAction::create(1.25, c, r, Towards::TopRight); }, true},
        {"fade towards the bottom left",
         [](int c, int r) { return FadeOutTilesAction::create(1.25, c, r, Towards::BottomLeft); }, true},
        {"fade upwards", [](int c, int r) { return FadeOutTilesAction::create(1.25, c, r, Towards::Up); }, true},
        {"fade downwards", [](int c, int r) { return FadeOutTilesAction::create(1.25, c, r, Towards::Down); }, true},
        {"turn off tiles", [](int c, int r) { return TurnOffTilesAction::create(1.25, c, r); }, true},
    };
    return all;
}

// The loading curtain: a grid node with a full-screen picture.
class GridTest : public zvtest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // A fixed seed per test makes the random tile order, and so any failure, repeatable.
        std::srand(7);
        ASSERT_TRUE(zvtest::WritePng(file("loading.png"), zvtest::SolidImage(64, 32, {20, 40, 60, 255})));
        curtain = GridNode::create();
        Sprite* picture = Sprite::create("loading.png");
        // Anchored at its bottom-left corner and stretched from 64 x 32 to the screen's size, the
        // picture covers exactly 0..1334 by 0..750, the bounds the tests compare against.
        picture->setAnchorPoint({0, 0});
        picture->setContentSize({kWidth, kHeight});
        curtain->addChild(picture);
        scene()->addChild(curtain, 10);
    }
    // The tile quads the grid drew last frame (empty when it drew none).
    std::vector<Quad> tiles(const RecordingBackend& b)
    {
        std::vector<Quad> out;
        // The grid's quads are told from others by their texture, the target the picture was
        // captured into. A draw's count is in quads, so it serves directly as the pointer offset.
        for (const auto& d : b.draws())
            if (d.kind == Kind::Quads && d.material.texture == curtain->getTarget()->getId())
                out.insert(out.end(), b.quadsOf(d), b.quadsOf(d) + d.count);
        return out;
    }
    // Only the first three draws are looked at: the capture opens, the picture goes in, the
    // capture closes. The tile draws, if there are any, come after them. The size test comes first
    // so the indexing stays in range.
    bool bracketed(const RecordingBackend& b)
    {
        const auto& d = b.draws();
        return d.size() >= 3 && d[0].kind == Kind::GridBegin && d[1].kind == Kind::Quads && d[2].kind == Kind::GridEnd;
    }
    GridNode* curtain = nullptr;
};

TEST_F(GridTest, EveryTransitionAndItsReverseReachTheirEndStates)
{
    // One square and one oblong grid; on 12 x 12 alone, columns and rows swapped by mistake would
    // go unnoticed.
    for (auto [cols, rows] : {std::pair{12, 12}, std::pair{18, 12}}) {
        for (const Transition& t : Transitions()) {
            SCOPED_TRACE(std::string(t.name) + " on " + std::to_string(cols) + " x " + std::to_string(rows));
            // Backwards: the first frame shows nothing of the picture, the
            // last the whole of it, drawn plainly again.
            RefPtr<GridAction> forward = t.make(cols, rows);
            // forward is held in a RefPtr because its own counts are still read after the reverse
            // has been started.
            curtain->runAction(static_cast<Action*>(forward->reverse()));
            // A step of no length still lets the action start, so the grid exists at progress 0
            // when it is read.
            advance(0);
            const int expectedCols = t.usesGrid ? cols : forward->getColumns();
            const int expectedRows = t.usesGrid ? rows : forward->getRows();
            EXPECT_EQ(curtain->getGridColumns(), expectedCols);
            EXPECT_EQ(curtain->getGridRows(), expectedRows);
            {
                const RecordingBackend& b = frame();
                ASSERT_TRUE(bracketed(b)) << b.describe();
                for (const Quad& q : tiles(b)) // moved wholly off the screen
                    EXPECT_TRUE(q.tr.x <= 0 || q.bl.x >= kWidth || q.tr.y <= 0 || q.bl.y >= kHeight);
            }
            // 1.3 seconds pass the 1.25 of the action, so the reverse ends and gives the grid up.
            advance(1.3f);
            EXPECT_FALSE(curtain->isGridActive());
            {
                const RecordingBackend& b = frame();
                // One draw alone means no capture around the picture and no tiles after it.
                ASSERT_EQ(b.draws().size(), 1u) << b.describe();
                EXPECT_EQ(b.quadsOf(b.draws()[0])[0].tr.x, kWidth);
            }

            // Forwards: the picture breaks up until nothing of it is left in
            // place; the grid keeps that state.
            curtain->runAction(t.make(cols, rows));
            // 0.6 of 1.25 seconds is 48% of the way, so tiles must have left home without the
            // transition being over.
            advance(0.6f);
            {
                const RecordingBackend& b = frame();
                ASSERT_TRUE(bracketed(b)) << b.describe();
                EXPECT_FALSE(curtain->isGridAtHome());
            }
            advance(0.7f);
            EXPECT_TRUE(curtain->isGridActive());
            const RecordingBackend& b = frame();
            ASSERT_TRUE(bracketed(b)) << b.describe();
            std::vector<Quad> left = tiles(b);
            // Fading and turning off hide tiles, which then give no quads. Splitting only moves
            // them, so all are still drawn, but beyond the screen's edges.
            if (t.usesGrid) {
                EXPECT_TRUE(left.empty()) << left.size() << " tiles still drawn";
            } else {
                EXPECT_EQ(left.size(), size_t(expectedCols * expectedRows));
            }
            for (const Quad& q : left)
                EXPECT_TRUE(q.tr.x <= 0 || q.bl.x >= kWidth || q.tr.y <= 0 || q.bl.y >= kHeight);
        }
    }
}

TEST_F(GridTest, MidwayStatesFollowEachTransitionsRule)
{
    // Rows: even rows (from the bottom) slide right, odd ones left.
    curtain->runAction(SplitRowsAction::create(1, 12));
    advance(0.5f);
    // Half way, each row has moved half the screen's width: 667 to the right for row 0, 667 to the
    // left for row 1. Row 1 keeps its height of 750 / 12 = 62.5, as the slide is purely sideways.
    EXPECT_FLOAT_EQ(curtain->tileAt(0, 0)->drawn.minX(), kWidth / 2);
    EXPECT_FLOAT_EQ(curtain->tileAt(0, 1)->drawn.minX(), -kWidth / 2);
    EXPECT_FLOAT_EQ(curtain->tileAt(0, 1)->drawn.minY(), kHeight / 12);

    // Towards the top right: the bottom-left tile goes first, the top-right
    // one last; the tiles shrink about their centres.
    curtain->runAction(FadeOutTilesAction::create(1, 12, 12, Towards::TopRight));
    advance(0.5f);
    EXPECT_FALSE(curtain->tileAt(0, 0)->shown);
    const GridNode::Tile* last = curtain->tileAt(11, 11);
    EXPECT_TRUE(last->shown);
    EXPECT_EQ(last->drawn.size, last->home.size);
    // Column plus row is 11 here, midway between 0 for the first tile to go and 22 for the last,
    // so at half time this tile is caught partly shrunk.
    const GridNode::Tile* middle = curtain->tileAt(6, 5);
    EXPECT_LT(middle->drawn.size.width, middle->home.size.width);
    EXPECT_GT(middle->drawn.size.width, 0);
    EXPECT_FLOAT_EQ(middle->drawn.minX() + middle->drawn.size.width / 2,
                    middle->home.minX() + middle->home.size.width / 2);

    // Downwards: the top row first.
    curtain->runAction(FadeOutTilesAction::create(1, 16, 12, Towards::Down));
    advance(0.3f);
    EXPECT_LT(curtain->tileAt(3, 11)->drawn.size.height, curtain->tileAt(3, 0)->drawn.size.height);

    // Off in a random order: half way, half of the tiles, in the order drawn.
    curtain->runAction(TurnOffTilesAction::create(1, 18, 12));
    advance(0.5f);
    size_t shown = 0;
    for (const GridNode::Tile& tile : curtain->getTiles())
        shown += tile.shown;
    EXPECT_EQ(shown, 18u * 12u / 2);
    const RecordingBackend& b = frame();
    EXPECT_EQ(tiles(b).size(), shown) << b.describe();
}

TEST_F(GridTest, AClosingStartedDuringAnOpeningOwnsTheGridWhenTheOpeningEnds)
{
    // The curtain is told to close again while it still opens.
    curtain->runAction(FadeOutTilesAction::create(1, 12, 12, Towards::Up));
    advance(0.5f);
    RefPtr<GridAction> close = TurnOffTilesAction::create(2, 14, 12);
    curtain->runAction(static_cast<Action*>(close->reverse()));
    // 0.5 + 0.6 seconds pass the opening's one second. Its end must neither switch the grid off
    // nor bring back its 12 columns.
    advance(0.6f); // the opening ends inside this frame
    EXPECT_TRUE(curtain->isGridActive());
    EXPECT_EQ(curtain->getGridColumns(), 14);
    size_t shown = 0;
    for (const GridNode::Tile& tile : curtain->getTiles())
        shown += tile.shown;
    // 70% of 168 is 117.6, cut to 117 tiles off, which leaves 51 shown.
    EXPECT_EQ(shown, 168u - 117u); // 30% of the way back: 70% of 168 tiles still off
    advance(1.5f);
    EXPECT_FALSE(curtain->isGridActive());
}

TEST_F(GridTest, TheRandomOrderComesFromTheSeededGenerator)
{
    auto order = [&](unsigned seed) {
        std::srand(seed);
        TurnOffTilesAction* a = TurnOffTilesAction::create(1, 12, 12);
        curtain->runAction(a);
        // The order is copied before the actions are stopped, since stopping may release the
        // action that holds it.
        std::vector<int> o = a->getOrder();
        curtain->stopAllActions();
        return o;
    };
    std::vector<int> first = order(3), again = order(3), other = order(4);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // Sorted, the order must read 0 to 143: each tile exactly once, so none is left on or switched
    // twice.
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 144; ++i)
        EXPECT_EQ(sorted[size_t(i)], i);
}

TEST_F(GridTest, OnANodeThatIsNoGridATransitionOnlyTakesItsTime)
{
    Node* plain = Node::create();
    scene()->addChild(plain);
    // The action finds no grid to work on, yet must run its full second, so that a sequence
    // waiting for it keeps its timing.
    plain->runAction(TurnOffTilesAction::create(1, 12, 12));
    advance(0.5f);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 1u);
    advance(0.6f);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

} // namespace
