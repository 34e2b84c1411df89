/*
 * Checks clipping by a stencil and partial drawing by progress timers, using the commands and
 * vertices a recording backend collects for a frame. All pictures are the same white 40 by 40
 * square, so expected edges and areas follow from simple arithmetic. The tests set up nodes,
 * advance time where actions run, then draw a frame and inspect it; the last one puts a timer
 * inside a clip and drives it with an action.
 */
#include "engine/core/Actions.h"
#include "engine/render/ClipNode.h"
#include "engine/render/ProgressTimer.h"
#include "render_test_util.h"

#include <gtest/gtest.h>


namespace {

using namespace zvengine;
using Kind = RecordingBackend::Kind;

class ClipProgressTest : public zvtest::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // The base SetUp runs first, as the picture is written into the folder that the fixture
        // provides.
        ASSERT_TRUE(zvtest::WritePng(file("ring.png"), zvtest::SolidImage(40, 40, {255, 255, 255, 255})));
    }
    // The type is left at its default, which draws radially; the bar test changes it afterwards.
    ProgressTimer* timer(Vec2 at)
    {
        ProgressTimer* t = ProgressTimer::create(Sprite::create("ring.png"));
        t->setPosition(at);
        scene()->addChild(t);
        return t;
    }
};

TEST_F(ClipProgressTest, AClipDrawsItsStencilThenItsChildrenBetweenItsCommands)
{
    Sprite* stencil = Sprite::create("ring.png");
    // Starts invisible, so any opacity seen later can only come from the fade, which shows that
    // actions on a stencil advance although it was never added as a child.
    stencil->setOpacity(0);
    ClipNode* clip = ClipNode::create(stencil);
    clip->setAlphaThreshold(0.05f);
    clip->setPosition(200, 100);
    Sprite* content = Sprite::create("ring.png");
    clip->addChild(content);
    scene()->addChild(clip);
    // The stencil runs with its clip node.
    stencil->runAction(FadeAction::to(1, 255));
    advance(0.5f);

    const RecordingBackend& b = frame();
    std::vector<Kind> kinds;
    for (const auto& d : b.draws())
        kinds.push_back(d.kind);
    // The order matters: the stencil's quads lie between ClipBegin and ClipContent, and the
    // children's between ClipContent and ClipEnd.
    ASSERT_EQ(kinds, (std::vector<Kind>{Kind::ClipBegin, Kind::Quads, Kind::ClipContent, Kind::Quads, Kind::ClipEnd}))
        << b.describe();
    EXPECT_FLOAT_EQ(b.draws()[0].alphaThreshold, 0.05f);
    EXPECT_FALSE(b.draws()[0].inverted);
    EXPECT_EQ(b.draws()[0].id, clip->getClipId());
    // Both drawn with the clip's transform: centred on (200, 100).
    EXPECT_EQ(b.quadsOf(b.draws()[1])[0].bl.x, 180);
    EXPECT_EQ(b.quadsOf(b.draws()[3])[0].bl.x, 180);
    // Half of a one-second fade from 0 to 255 is 127.5, so either rounding is accepted.
    EXPECT_NEAR(b.quadsOf(b.draws()[1])[0].bl.color.a, 127, 1);

    clip->setStencil(nullptr);
    EXPECT_EQ(frame().draws().size(), 1u) << "without a stencil nothing is clipped";
}

TEST_F(ClipProgressTest, ARadialTimerCoversItsShareOfThePictureClockwiseFromTwelve)
{
    ProgressTimer* t = timer({100, 100}); // the picture covers 80..120
    // Bounds are a corner and a size with y upwards, so 25 percent is the upper right quarter,
    // from (100, 100) to (120, 120). At 12.5 percent the edge just reaches the corner of the
    // picture: the bounds are the same but the area is 200 instead of 400, which is why both are
    // checked.
    struct Case {
        float percent;
        bool reverse;
        Rect bounds; // of what is drawn
    } cases[] = {
        {25, false, {{100, 100}, {20, 20}}},
        {25, true, {{80, 100}, {20, 20}}},
        {50, false, {{100, 80}, {20, 40}}},
        {12.5f, false, {{100, 100}, {20, 20}}},
        {62.5f, false, {{80, 80}, {40, 40}}},
        {100, false, {{80, 80}, {40, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        t->setReverseDirection(c.reverse);
        t->setPercentage(c.percent);
        zvtest::TriangleCover got = zvtest::CoverOfTriangles(frame());
        EXPECT_NEAR(got.area, 1600 * c.percent / 100, 0.5);
        EXPECT_NEAR(got.bounds.minX(), c.bounds.minX(), 1e-3);
        EXPECT_NEAR(got.bounds.minY(), c.bounds.minY(), 1e-3);
        EXPECT_NEAR(got.bounds.maxX(), c.bounds.maxX(), 1e-3);
        EXPECT_NEAR(got.bounds.maxY(), c.bounds.maxY(), 1e-3);
    }
    t->setPercentage(0);
    EXPECT_EQ(frame().drawCallCount(), 0u);
    t->setPercentage(140);
    // Values above 100 are clamped.
    EXPECT_EQ(t->getPercentage(), 100);
}

TEST_F(ClipProgressTest, ABarTimerCutsThePictureFromItsMidpointAlongTheAxesThatChange)
{
    ProgressTimer* t = timer({20, 20}); // the picture covers 0..40
    t->setType(ProgressTimer::Type::Bar);
    // A rate of 1 lets that axis shrink with the percentage and 0 keeps it whole; the midpoint is
    // the part that stays. With midpoint x at 1 and 25 percent, 10 of 40 points remain, starting
    // at 30. With both axes at 50 percent a 20 by 20 square is left in the middle.
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        Rect bounds;
    } cases[] = {
        {{0, 0.5f}, {1, 0}, 30, {{0, 0}, {12, 40}}},   // from the left edge
        {{1, 0.5f}, {1, 0}, 25, {{30, 0}, {10, 40}}},  // from the right edge
        {{0.5f, 0}, {0, 1}, 50, {{0, 0}, {40, 20}}},   // upwards from the bottom
        {{0.5f, 0.5f}, {1, 1}, 50, {{10, 10}, {20, 20}}},
    };
    for (const Case& c : cases) {
        t->setMidpoint(c.midpoint);
        t->setBarChangeRate(c.rate);
        t->setPercentage(c.percent);
        const RecordingBackend& b = frame();
        zvtest::TriangleCover got = zvtest::CoverOfTriangles(b);
        EXPECT_NEAR(got.bounds.minX(), c.bounds.minX(), 1e-3);
        EXPECT_NEAR(got.bounds.minY(), c.bounds.minY(), 1e-3);
        EXPECT_NEAR(got.bounds.maxX(), c.bounds.maxX(), 1e-3);
        EXPECT_NEAR(got.bounds.maxY(), c.bounds.maxY(), 1e-3);
        // The picture is cut, not squeezed: texture coordinates follow.
        float minU = 1;
        for (const Vertex& v : b.vertices())
            minU = std::min(minU, v.u);
        // For the bar that starts at 30 the smallest u is 30 / 40 = 0.75; a squeezed picture would
        // still start at 0.
        EXPECT_NEAR(minU, c.bounds.minX() / 40, 1e-5);
    }
}

TEST_F(ClipProgressTest, TheProgressActionDrivesATimerInAClipAtTheSpritesOpacity)
{
    Sprite* ring = Sprite::create("ring.png");
    ring->setOpacity(127);
    ProgressTimer* t = ProgressTimer::create(ring);
    t->setScale(2);
    ClipNode* clip = ClipNode::create(Sprite::create("ring.png"));
    clip->setAlphaThreshold(0.05f);
    clip->addChild(t, 1);
    scene()->addChild(clip);
    // The callback writes to this local by reference, so it must outlive the action.
    bool ready = false;
    t->runAction(SequenceAction::create(
        {ProgressAction::fromTo(2, 100, 0), CallbackAction::create([&] { ready = true; })}));
    advance(0.5f);
    // A quarter of the two seconds from 100 down to 0.
    EXPECT_FLOAT_EQ(t->getPercentage(), 75);
    const RecordingBackend& b = frame();
    // The clip's three commands, the stencil's quads and the timer's triangles, which come fourth.
    ASSERT_EQ(b.draws().size(), 5u) << b.describe();
    EXPECT_EQ(b.draws()[3].kind, Kind::Triangles);
    EXPECT_EQ(b.vertices()[b.draws()[3].first].color.a, 127);
    advance(1.5f);
    // The step that completes the two seconds also runs the callback, with no further frame
    // needed.
    EXPECT_TRUE(ready);
    EXPECT_EQ(t->getPercentage(), 0);
}

} // namespace
