/*
 * Runs nodes and hand-made commands through the renderer into a backend that records draws instead
 * of showing them, then compares the record with worked-out values. Most tests build a scene,
 * advance the director by a frame and read draws, quads or uniforms back; two call the renderer
 * directly between beginFrame and endFrame. Sorting by global z, merging of equal materials,
 * world-space vertices and the place of custom, clip and grid commands are what the record shows.
 * The small node classes here feed the renderer commands that plain quads don't produce.
 */
#include "engine/core/Scene.h"
#include "engine/render/RecordingBackend.h"
#include "engine/render/Renderer.h"
#include "support/zv_engine_fixture.h"
#include "support/zv_render_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zvengine;
using zvtest::QuadNode;

// Sets up a running scene whose frames go through m_Renderer into m_Backend, so a test can add
// nodes, call frame() and read the backend.
class RendererTest : public zvtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The director draws the later frames with this renderer; without it frame() would leave
        // m_Backend with nothing to check.
        director()->setRenderer(&m_Renderer);
        m_pScene = runScene();
    }
    // The node is attached before it is returned, so callers can still turn, tint or reorder it
    // ahead of the next frame. Here z is the order among siblings, while the global z is set
    // separately.
    QuadNode* quad(Node* parent, int z, Vec2 at, const Material& m = {}, Size size = {10, 10})
    {
        QuadNode* n = QuadNode::make(size, m);
        n->setPosition(at);
        parent->addChild(n, z);
        return n;
    }
    void frame() { advance(1.0f / 60); }

    // Declared before m_Renderer, which takes its address: members are built in this order and
    // destroyed in reverse, so the backend outlives the renderer that points to it.
    RecordingBackend m_Backend;
    Renderer m_Renderer{&m_Backend};
    Scene* m_pScene = nullptr;
};

// The two materials differ in texture alone, which is enough to keep their quads in separate
// draws.
const Material kTexA{3, kProgramTextureColor, kBlendAlpha};
const Material kTexB{4, kProgramTextureColor, kBlendAlpha};

TEST_F(RendererTest, TheVisitEmitsQuadsInDrawOrderInWorldSpace)
{
    Node* map = Node::create();
    map->setPosition(100, 200);
    map->setOpacity(128);
    m_pScene->addChild(map);
    quad(map, 1, {5, 0}, kTexA);
    quad(map, -1, {-5, 0}, kTexA);
    QuadNode* turned = quad(map, 0, {0, 30}, kTexA, {20, 10});
    turned->setRotation(90);
    turned->setColor({255, 0, 0});
    frame();

    // All three quads share kTexA, so they merge. This and the next check are ASSERTs because the
    // lines below index into the quads.
    ASSERT_EQ(m_Backend.draws().size(), 1u) << m_Backend.describe();
    ASSERT_EQ(m_Backend.quadCount(), 3u);
    const auto& q = m_Backend.quads();
    // World x is the map's 100 plus the node's own -5. The nodes were added in the order 1, -1, 0,
    // so the sequence comes from z and not from insertion.
    EXPECT_EQ(q[0].bl.x, 95);  // z -1 first
    EXPECT_EQ(q[1].bl.y, 230); // then z 0
    EXPECT_EQ(q[2].bl.x, 105); // then z 1
    // Turned clockwise a quarter: its right edge points down.
    EXPECT_NEAR(q[1].br.x, 100, 1e-4);
    // The unturned right edge lies 20 along x from (100, 230). A clockwise quarter turn sends (20,
    // 0) to (0, -20), which gives (100, 210).
    EXPECT_NEAR(q[1].br.y, 210, 1e-4);
    // Colour and opacity as displayed (the map's opacity cascades).
    EXPECT_EQ(q[1].bl.color, (Color4B{255, 0, 0, 128}));
    // The quad's own opacity is 255, so the map's 128 comes through unchanged: 255 * 128 / 255.
    EXPECT_EQ(q[0].bl.color, (Color4B{255, 255, 255, 128}));
}

TEST_F(RendererTest, GlobalZSortsStablyAndEachMaterialRunIsOneDraw)
{
    struct Placed {
        float globalZ;
        Material material;
        float x;
    };
    // The x of each entry doubles as its name, so the order of the drawn quads can be read from
    // their positions.
    const std::vector<Placed> nodes = {{0, kTexA, 1}, {0, kTexA, 2}, {1, kTexA, 3}, {0, kTexB, 4},
                                       {-1, kTexB, 5}, {0, kTexB, 6}, {1, kTexA, 7}};
    for (const Placed& p : nodes)
        quad(m_pScene, 0, {p.x, 0}, p.material)->setGlobalZOrder(p.globalZ);
    frame();
    // Sorted: 5 (z -1); 1, 2, 4, 6 (z 0 in visit order); 3, 7 (z 1).
    std::vector<float> xs;
    for (const Quad& q : m_Backend.quads())
        xs.push_back(q.bl.x);
    EXPECT_EQ(xs, (std::vector<float>{5, 1, 2, 4, 6, 3, 7}));
    // The runs are 5 | 1, 2 | 4, 6 | 3, 7. Material B appears twice because only neighbours in
    // sorted order merge; gathering all B quads would break the z order.
    EXPECT_EQ(m_Backend.describe(), "quads tex=4 prog=2 n=1\n"
                                    "quads tex=3 prog=2 n=2\n"
                                    "quads tex=4 prog=2 n=2\n"
                                    "quads tex=3 prog=2 n=2\n");
    EXPECT_EQ(m_Renderer.getDrawCount(), 4u);
    // Merging happens after queuing: the seven quads stay seven commands though they end in four
    // draws.
    EXPECT_EQ(m_Renderer.getCommands().size(), 7u);

    // A blend change breaks a run too.
    m_pScene->removeAllChildren();
    quad(m_pScene, 0, {0, 0}, kTexA);
    // Same texture and program as the quad before it, so the blend is the one thing that can split
    // them.
    quad(m_pScene, 0, {0, 0}, Material{3, kProgramTextureColor, kBlendAdditive});
    frame();
    EXPECT_EQ(m_Backend.draws().size(), 2u);
}

// Sets a uniform and records that it ran, like a shader effect's draw.
class UniformDraw : public Node, public CustomDraw {
public:
    void draw(FrameRenderer& renderer, const Mat4& transform) override
    {
        // asRenderer may give null for another kind of frame renderer; then the node queues
        // nothing.
        if (Renderer* r = renderer.asRenderer())
            r->addCustom(getGlobalZOrder(), this, transform);
    }
    void onDraw(RenderBackend& backend, const Mat4& transform) override
    {
        // The first value counts the runs of onDraw and the second is the x translation of the
        // node's transform, so a test can tell both how often it ran and where.
        float offset[2] = {float(++m_Draws) * 0.01f, transform.m[12]};
        backend.setUniform(kFirstLoadedProgram, "u_offset", offset, 2);
    }
    int m_Draws = 0;
};

TEST_F(RendererTest, CustomDrawsRunInCommandOrderAndTheirUniformsAreRecorded)
{
    quad(m_pScene, 0, {0, 0}, kTexA);
    auto* effect = create<UniformDraw>();
    effect->setPosition(40, 0);
    m_pScene->addChild(effect, 1);
    // Same material as the first quad, but the custom draw lies between them, so the two can't
    // merge.
    quad(m_pScene, 2, {0, 0}, kTexA);
    frame();
    frame();
    EXPECT_EQ(m_Backend.describe(), "quads tex=3 prog=2 n=1\ncustom id=0\nquads tex=3 prog=2 n=1\n");
    EXPECT_EQ(m_Backend.draws()[1].custom, effect);
    // Two frames set the uniform twice, yet one entry is left, holding the second frame's values:
    // 2 * 0.01 and the node's x of 40.
    ASSERT_EQ(m_Backend.uniformsSet().size(), 1u);
    const std::vector<float>* latest = m_Backend.uniform(kFirstLoadedProgram, "u_offset");
    ASSERT_NE(latest, nullptr);
    EXPECT_EQ(*latest, (std::vector<float>{0.02f, 40}));
    EXPECT_EQ(m_Backend.uniform(kFirstLoadedProgram, "u_other"), nullptr);
}

// Wraps its children in a clip, the way a clipping node will.
class ClipNode : public Node {
public:
    void visit(FrameRenderer& renderer, const Mat4& parentTransform) override
    {
        Renderer* r = renderer.asRenderer();
        if (!r || !isVisible())
            return Node::visit(renderer, parentTransform);
        Mat4 world = parentTransform * getNodeToParentTransform();
        // Every command of the clip uses the node's own global z. The stable sort then keeps them
        // in the order of these calls: begin, stencil, content, children, end.
        r->beginClip(getGlobalZOrder(), 9, 0.05f, false);
        r->fillRect(world, {{0, 0}, {5, 5}}, {255, 255, 255, 255}, getGlobalZOrder()); // the stencil
        r->beginClipContent(getGlobalZOrder(), 9);
        visitChildrenAndDraw(renderer, world);
        r->endClip(getGlobalZOrder(), 9);
    }
};

TEST_F(RendererTest, ClipAndGridCommandsKeepTheirPlaceAroundTheirSubtree)
{
    quad(m_pScene, 0, {0, 0}, kTexA);
    auto* clip = create<ClipNode>();
    m_pScene->addChild(clip, 1);
    quad(clip, 0, {1, 1}, kTexA);
    quad(m_pScene, 2, {0, 0}, kTexA);
    frame();
    // The three textured quads share a material and would be one draw without the clip commands
    // between them.
    EXPECT_EQ(m_Backend.describe(), "quads tex=3 prog=2 n=1\n"
                                    "clip id=9\n"
                                    "quads tex=0 prog=1 n=1\n"
                                    "clip-content id=9\n"
                                    "quads tex=3 prog=2 n=1\n"
                                    "clip-end id=9\n"
                                    "quads tex=3 prog=2 n=1\n");
    EXPECT_FLOAT_EQ(m_Backend.draws()[1].alphaThreshold, 0.05f);

    // Direct calls need the same bracket as a scene frame. The record afterwards holds this frame
    // alone, with nothing left of the one above.
    m_Renderer.beginFrame({});
    m_Renderer.beginGrid(0, 4);
    m_Renderer.fillRect(Mat4{}, {{0, 0}, {1, 1}}, {}, 0);
    m_Renderer.endGrid(0, 4);
    m_Renderer.endFrame();
    EXPECT_EQ(m_Backend.describe(), "grid id=4\nquads tex=0 prog=1 n=1\ngrid-end id=4\n");
}

TEST_F(RendererTest, TrianglesAreTakenToWorldSpaceAndKeepTheirIndicesInside)
{
    Mat4 t;
    t.m[12] = 10;
    t.m[13] = 20;
    Vertex v[3] = {{0, 0, 0, {}, 0, 0}, {1, 0, 0, {}, 0, 0}, {0, 1, 0, {}, 0, 0}};
    // There are three vertices, so index 7 points past them. It is recorded as 0, which keeps the
    // draw within its own vertices.
    uint16_t idx[4] = {0, 1, 2, 7};
    m_Renderer.beginFrame({});
    m_Renderer.addTriangles(0, Material{kNoTexture, kProgramColor, kBlendAlpha}, t, v, 3, idx, 4);
    // With no vertices the call leaves no draw at all, even though indices are passed.
    m_Renderer.addTriangles(0, Material{}, t, v, 0, idx, 4); // nothing to draw
    m_Renderer.endFrame();
    ASSERT_EQ(m_Backend.draws().size(), 1u);
    EXPECT_EQ(m_Backend.vertices()[1].x, 11);
    EXPECT_EQ(m_Backend.vertices()[2].y, 21);
    EXPECT_EQ(m_Backend.indices(), (std::vector<uint16_t>{0, 1, 2, 0}));
}

TEST_F(RendererTest, TheFadeOfASceneChangeDrawsAColourOverTheFrameAndTheClearColourReachesTheBackend)
{
    director()->setClearColor({0, 0, 0, 0});
    quad(m_pScene, 0, {0, 0}, kTexA);
    director()->replaceScene(Scene::create(), 1.0);
    frame();
    advance(0.25f);
    EXPECT_EQ(m_Backend.clearColor(), (Color4F{0, 0, 0, 0}));
    ASSERT_EQ(m_Backend.draws().size(), 2u) << m_Backend.describe();
    // The overlay must be the last quad, or the scene would be drawn on top of it. Its top-right
    // corner at (1334, 750) shows that it reaches across the screen.
    const Quad& overlay = m_Backend.quads().back();
    EXPECT_EQ(m_Backend.draws().back().material.program, kProgramColor);
    EXPECT_EQ(overlay.tr.x, 1334);
    EXPECT_EQ(overlay.tr.y, 750);
    // About half of 255, a quarter of a second after the frame that follows a replaceScene with a
    // length of 1.0.
    EXPECT_EQ(overlay.tr.color.a, 128);
    EXPECT_EQ(m_Backend.frames(), m_Renderer.getFrameCount());
}

} // namespace
