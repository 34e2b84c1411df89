/*
 * Draws shapes into a scene, renders a frame and checks what the recording backend took down: draw
 * calls, vertices, colours and covered area. The shapes come either from a DrawNode or from a
 * custom command that builds its own geometry while the frame is being rendered. Each test puts
 * its nodes in the scene before calling frame(), then reads the record that call returns.
 */
#include "engine/render/CustomCommand.h"
#include "engine/render/DrawNode.h"
#include "render_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zvengine;
using Kind = RecordingBackend::Kind;

class DrawNodeTest : public zvtest::RenderTest {
protected:
    // The vertices of the first triangles draw.
    std::vector<Vertex> triangles(const RecordingBackend& b, size_t* indexCount = nullptr)
    {
        // first and count are a range in one vertex array shared by the whole frame, so the range
        // is copied out here. A frame without a triangles draw gives an empty vector.
        for (const auto& d : b.draws())
            if (d.kind == Kind::Triangles) {
                if (indexCount)
                    *indexCount = d.indexCount;
                return {b.vertices().begin() + long(d.first), b.vertices().begin() + long(d.first + d.count)};
            }
        return {};
    }
};

TEST_F(DrawNodeTest, ShapesRecordAsColouredTrianglesInWorldSpace)
{
    const Color4F red{1, 0, 0, 1};
    struct Case {
        const char* what;
        std::function<void(DrawNode&)> draw;
        // Expected cover in the node's own units; the node is moved but not scaled, so it holds in
        // world space too. The line to the centre is expected as two more segments of length 20
        // and width 2, which adds 2 * 20 * 2 = 80 and raises 360 quads to 362.
        double area;
        size_t vertices;
    } cases[] = {
        {"solid rectangle", [&](DrawNode& n) { n.drawSolidRect({0, 0}, {60, 4}, red); }, 240, 4},
        {"line of width 4", [&](DrawNode& n) { n.drawSegment({0, 0}, {10, 0}, 4, red); }, 40, 4},
        {"line at the node's width", [&](DrawNode& n) { n.drawLine({0, 0}, {0, 30}, red); }, 60, 4},
        {"triangle", [&](DrawNode& n) { n.drawTriangle({0, 0}, {10, 0}, {0, 10}, red); }, 50, 3},
        {"fan of a six-sided chart", [&](DrawNode& n) {
             const Vec2 p[6] = {{0, 10}, {9, 5}, {9, -5}, {0, -10}, {-9, -5}, {-9, 5}};
             // Each triangle covers 45, so six give 270; corners are not shared, hence 6 * 3 = 18
             // vertices.
             for (int i = 0; i < 6; ++i)
                 n.drawTriangle({0, 0}, p[i], p[(i + 1) % 6], red);
         }, 270, 18},
        {"filled polygon", [&](DrawNode& n) {
             const Vec2 p[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
             n.drawSolidPolygon(p, 4, red);
         }, 100, 4},
        {"circle of 360 segments, no line to the centre",
         [&](DrawNode& n) { n.drawCircle({0, 0}, 20, 0, 360, false, red); }, 2 * M_PI * 20 * 2, 360 * 4},
        {"circle with a line to the centre",
         [&](DrawNode& n) { n.drawCircle({0, 0}, 20, 0, 360, true, red); }, 2 * M_PI * 20 * 2 + 2 * 20 * 2,
         362 * 4},
        {"dot", [&](DrawNode& n) { n.drawDot({0, 0}, 5, red); }, M_PI * 25, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawNode* n = DrawNode::create(2);
        n->setPosition(100, 200);
        c.draw(*n);
        scene()->addChild(n);
        const RecordingBackend& b = frame();
        ASSERT_EQ(b.drawCallCount(), 1u) << b.describe();
        EXPECT_EQ(b.draws()[0].material.program, kProgramColor);
        EXPECT_EQ(b.draws()[0].material.texture, kNoTexture);
        std::vector<Vertex> v = triangles(b);
        EXPECT_EQ(v.size(), c.vertices);
        // The slack of 2 percent is for round shapes, whose straight-edged triangles cover a
        // little less than the true circle.
        EXPECT_NEAR(zvtest::CoverOfTriangles(b).area, c.area, c.area * 0.02);
        ASSERT_FALSE(v.empty());
        EXPECT_EQ(v[0].color, (Color4B{255, 0, 0, 255}));
        // Otherwise the next case's frame would still hold this shape.
        n->removeFromParent();
    }
}

TEST_F(DrawNodeTest, ClearEmptiesTheNodeAndOpacityFadesItsShapes)
{
    DrawNode* n = DrawNode::create();
    n->drawSolidRect({0, 0}, {10, 10}, {0, 1, 0, 0.5f});
    scene()->addChild(n);
    // 128 * 128 / 255 is 64.25, which gives the 64 expected below.
    n->setOpacity(128);
    std::vector<Vertex> v = triangles(frame());
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].color.a, 64); // 128 (half of the colour) at half opacity
    n->clear();
    EXPECT_TRUE(n->isEmpty());
    EXPECT_EQ(frame().drawCallCount(), 0u);
}

// A beam: a polyline drawn by its own custom command with its node's
// transform, as the lightning nodes draw.
class Beam : public Node {
public:
    Beam()
    {
        // The function runs when the renderer reaches the command, not when draw() queues it. It
        // holds this, so it is only valid for the Beam that set it.
        m_Command.setFunction([this](RenderBackend& backend, const Mat4& transform) {
            ++drawn;
            // Without this a second frame would submit the first frame's polyline again.
            m_Shapes.clear();
            const Vec2 points[3] = {{0, 0}, {10, 0}, {10, 10}};
            m_Shapes.addPolyline(points, 3, 4, {1, 1, 1, 1});
            m_Shapes.submit(backend, transform);
        });
    }
    void draw(FrameRenderer& renderer, const Mat4& transform) override
    {
        m_Command.submit(renderer, getGlobalZOrder(), transform);
    }
    int drawn = 0;

private:
    CustomCommand m_Command;
    ShapeBuilder m_Shapes;
};

TEST_F(DrawNodeTest, ACustomCommandRunsInCommandOrderWithItsNodesTransform)
{
    Beam* beam = create<Beam>();
    beam->setPosition(50, 60);
    beam->setScale(2);
    // The beam joins the scene first, so only this higher order puts it after the rectangle.
    beam->setGlobalZOrder(5);
    DrawNode* under = DrawNode::create();
    under->drawSolidRect({0, 0}, {1, 1}, {1, 1, 1, 1});
    scene()->addChild(beam);
    scene()->addChild(under);
    const RecordingBackend& b = frame();
    ASSERT_EQ(b.draws().size(), 3u) << b.describe();
    EXPECT_EQ(b.draws()[0].kind, Kind::Triangles); // z 0 first
    EXPECT_EQ(b.draws()[1].kind, Kind::Custom);
    EXPECT_EQ(b.draws()[2].kind, Kind::Triangles); // what the beam drew
    EXPECT_EQ(beam->drawn, 1);
    // Element 12 is the x translation.
    EXPECT_EQ(b.draws()[1].transform.m[12], 50);
    // Its second segment ends at (10, 10) in the beam's space.
    const auto& d = b.draws()[2];
    float maxX = 0, maxY = 0;
    for (size_t i = 0; i < d.count; ++i) {
        maxX = std::max(maxX, b.vertices()[d.first + i].x);
        maxY = std::max(maxY, b.vertices()[d.first + i].y);
    }
    // The second segment runs up x = 10 and half its width of 4 reaches x = 12, doubled by the
    // scale: 74. Nothing extends past its end at y = 10, so the top is 80.
    EXPECT_FLOAT_EQ(maxX, 50 + 2 * 12);
    EXPECT_FLOAT_EQ(maxY, 60 + 2 * 10);
}

} // namespace
