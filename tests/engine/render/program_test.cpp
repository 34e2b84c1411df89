/*
 * Tests how shader programs are loaded, kept by name, fed with uniform values and rebuilt. Setters
 * on a program only store a value; it reaches the backend when a draw or an explicit use() or
 * applyUniforms() takes the program up, and it is not sent again until it changes or the program
 * is reloaded. The tests read this from the recording backend's log of uniforms and draws, which
 * covers the last frame, so the order of setter calls and frames matters. Others follow the
 * program's version and the observer calls through reload, destruction and a recreated renderer.
 */
#include "engine/render/CustomCommand.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderResources.h"
#include "engine/render/Sprite.h"
#include "render_test_util.h"

#include <gtest/gtest.h>

namespace {

using namespace zvengine;
using Kind = RecordingBackend::Kind;

// Declares u_radius as its only uniform. The tests also set names it lacks, such as
// u_outlineColor, and expect them recorded all the same.
const char kFragment[] = "varying lowp vec4 v_color;\nuniform float u_radius;\nvoid main() { gl_FragColor = v_color; }\n";

class ProgramTest : public zvtest::RenderTest {
protected:
    void SetUp() override
    {
        // The base puts the test's folder on the search paths, which lets the tests load these
        // files by bare name.
        RenderTest::SetUp();
        zvtest::WritePlainFile(file("shadow.vsh"), ShaderProgram::builtinVertexSource());
        zvtest::WritePlainFile(file("shadow.fsh"), kFragment);
        ASSERT_TRUE(zvtest::WritePng(file("body.png"), zvtest::SolidImage(8, 8, {255, 255, 255, 255})));
    }
    // The values a program's uniform was given in the last frame, in order.
    static std::vector<std::vector<float>> sets(const RecordingBackend& b, uint32_t program, const std::string& name)
    {
        // One entry for each time the value was sent: two sends in a frame give two entries, and
        // an empty result means nothing was sent.
        std::vector<std::vector<float>> out;
        for (const auto& u : b.uniformsSet())
            if (u.program == program && u.name == name)
                out.push_back(u.values);
        return out;
    }
};

TEST_F(ProgramTest, AProgramFromTwoShaderFilesIsCachedUnderItsNameAndReused)
{
    ProgramCache* cache = ProgramCache::Instance();
    EXPECT_EQ(cache->getProgram("Shader_shadow"), nullptr);
    ShaderProgram* p = cache->loadProgram("Shader_shadow", "shadow.vsh", "shadow.fsh");
    ASSERT_TRUE(p);
    EXPECT_GE(p->getId(), kFirstLoadedProgram);
    EXPECT_EQ(p->getFragmentSource(), kFragment);
    EXPECT_EQ(p->getVertexSource(), ShaderProgram::builtinVertexSource());
    EXPECT_TRUE(p->usesBuiltinUniforms());
    // Reused by name, even with other files named.
    EXPECT_EQ(cache->loadProgram("Shader_shadow", "other.vsh", "other.fsh"), p);
    EXPECT_EQ(cache->getProgram("Shader_shadow"), p);
    // The same two files under another name make a separate program with its own id.
    ShaderProgram* q = cache->loadProgram("Shader_blue", "shadow.vsh", "shadow.fsh");
    ASSERT_TRUE(q);
    EXPECT_NE(q->getId(), p->getId());
    // A missing file keeps nothing under the name.
    EXPECT_EQ(cache->loadProgram("Shader_gray", "shadow.vsh", "gray.fsh"), nullptr);
    EXPECT_EQ(cache->getProgram("Shader_gray"), nullptr);

    // Backends find the sources and bindings by id.
    const ShaderProgram* found = RenderResources::findProgram(p->getId());
    ASSERT_EQ(found, p);
    ASSERT_EQ(found->getAttributes().size(), 3u);
    EXPECT_EQ(found->getAttributes()[1].name, "zv_Color");
    EXPECT_EQ(found->getAttributes()[1].location, 1u);
}

TEST_F(ProgramTest, EveryValueGivenToAUniformIsRecordedBeforeTheNextDraw)
{
    ShaderProgram* p = ProgramCache::Instance()->loadProgram("Shader_outline", "shadow.vsh", "shadow.fsh");
    ASSERT_TRUE(p);
    p->setUniformVec3("u_outlineColor", 1, 0, 0);
    p->setUniformFloat("u_radius", 0.02f);
    Sprite* s = Sprite::create("body.png");
    s->setProgram(p);
    scene()->addChild(s);

    const RecordingBackend& b = frame();
    EXPECT_EQ(sets(b, p->getId(), "u_radius"), (std::vector<std::vector<float>>{{0.02f}}));
    EXPECT_EQ(sets(b, p->getId(), "u_outlineColor"), (std::vector<std::vector<float>>{{1, 0, 0}}));
    // Uniforms go out before the draw that uses the program.
    ASSERT_FALSE(b.draws().empty());
    EXPECT_EQ(b.draws().back().material.program, p->getId());

    // Unchanged values are not sent again; a new one is.
    EXPECT_TRUE(sets(frame(), p->getId(), "u_radius").empty());
    p->setUniformFloat("u_radius", 0.05f);
    EXPECT_EQ(sets(frame(), p->getId(), "u_radius"), (std::vector<std::vector<float>>{{0.05f}}));
    // b refers to the one backend that each frame() draws into, so it now shows 0.05 and not the
    // 0.02 of the first frame.
    EXPECT_EQ(*b.uniform(p->getId(), "u_radius"), (std::vector<float>{0.05f}));
}

TEST_F(ProgramTest, ACustomDrawThatSetsAUniformTwiceRecordsBothInOrder)
{
    ShaderProgram* p = ShaderProgram::createWithBuiltinVertex(kFragment);
    ASSERT_TRUE(p);
    // The program is in no cache and the lambda captures p by reference only, so this reference
    // keeps it alive through the frame.
    RefPtr<ShaderProgram> held = p;
    p->setUniformSampler("u_texture", 0);
    float offset = 0;
    CustomCommand command([&](RenderBackend& backend, const Mat4&) {
        for (int pass = 0; pass < 2; ++pass) {
            offset += 0.03f;
            p->setUniformVec2("u_vVelocity", 0, offset);
            // Sends the value just set. Without a use() in each pass, the second value would
            // replace the first before it went out.
            p->use(backend);
        }
    });
    // The node does not own the command, which must outlive each frame that draws the node.
    struct Drawer : Node {
        CustomCommand* command = nullptr;
        void draw(FrameRenderer& r, const Mat4& t) override { command->submit(r, 0, t); }
    };
    Drawer* drawer = create<Drawer>();
    drawer->command = &command;
    scene()->addChild(drawer);

    const RecordingBackend& b = frame();
    // The offset runs 0, 0.03, 0.06. Doubling a float is exact, so comparing with 0.06f without a
    // tolerance holds.
    EXPECT_EQ(sets(b, p->getId(), "u_vVelocity"), (std::vector<std::vector<float>>{{0, 0.03f}, {0, 0.06f}}));
    // Set once before the frame, the sampler goes out with the first pass and is not repeated in
    // the second.
    EXPECT_EQ(sets(b, p->getId(), "u_texture"), (std::vector<std::vector<float>>{{0}}));
    size_t uses = 0;
    for (const auto& d : b.draws())
        uses += d.kind == Kind::UseProgram && d.material.program == p->getId();
    EXPECT_EQ(uses, 2u);
    const ShaderProgram::Uniform* u = p->findUniform("u_vVelocity");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->kind, ShaderProgram::UniformKind::Vec2);
}

TEST_F(ProgramTest, BackendsHearOfNewSourcesAndOfAProgramsEnd)
{
    struct Listener : RenderResourceObserver {
        std::vector<uint32_t> changed, removed;
        void onProgramChanged(const ShaderProgram& p) override { changed.push_back(p.getId()); }
        void onProgramRemoved(uint32_t id) override { removed.push_back(id); }
    } listener;
    // The listener is a local, so it is removed before the test ends, but only after the inner
    // scope has closed, or it would miss the program's removal.
    RenderResources::addObserver(&listener);
    uint32_t id = 0;
    {
        RefPtr<ShaderProgram> p = ShaderProgram::createFromSources("void main() {}", kFragment);
        // Drops the pool's reference, leaving p as the sole owner, so the program ends with this
        // scope.
        AutoreleasePool::frame().drain();
        id = p->getId();
        uint64_t version = p->getVersion();
        p->setUniformFloat("u_radius", 1);
        // Sends the value so that it is no longer pending; otherwise the dirty check below would
        // pass even if reload() did not mark it.
        p->applyUniforms(m_Backend);
        // A rebuilt context: new sources, and every value sent again.
        EXPECT_TRUE(p->reload(ShaderProgram::builtinVertexSource(), kFragment));
        EXPECT_FALSE(p->reload("", kFragment));
        EXPECT_GT(p->getVersion(), version);
        EXPECT_TRUE(p->findUniform("u_radius")->dirty);
        EXPECT_EQ(ShaderProgram::createFromSources("", kFragment), nullptr);
    }
    RenderResources::removeObserver(&listener);
    // A single entry: neither creating the program nor the reload refused for its empty source
    // counts as a change.
    EXPECT_EQ(listener.changed, (std::vector<uint32_t>{id}));
    EXPECT_EQ(listener.removed, (std::vector<uint32_t>{id}));
    EXPECT_EQ(RenderResources::findProgram(id), nullptr);
}

TEST_F(ProgramTest, KeptProgramsAreReloadedWhenTheRendererIsRecreatedAlsoAfterAPurge)
{
    ProgramCache* cache = ProgramCache::Instance();
    ShaderProgram* shadow = cache->loadProgram("Shader_shadow", "shadow.vsh", "shadow.fsh");
    ASSERT_TRUE(shadow);
    shadow->setUniformFloat("u_radius", 0.5f);
    Sprite* s = Sprite::create("body.png");
    s->setProgram(shadow);
    scene()->addChild(s);
    frame();
    // The frame before has already sent the value, so a later send can only come from the reload.
    EXPECT_TRUE(sets(frame(), shadow->getId(), "u_radius").empty());

    uint64_t version = shadow->getVersion();
    director()->getEventDispatcher().dispatchCustomEvent(ProgramCache::kRendererRecreated);
    // Checked with no frame in between: the reload happens during the dispatch itself.
    EXPECT_GT(shadow->getVersion(), version);
    EXPECT_EQ(shadow->getFragmentSource(), kFragment);
    EXPECT_EQ(shadow->getVertexSource(), ShaderProgram::builtinVertexSource());
    // The rebuilt program gets its values again.
    EXPECT_EQ(sets(frame(), shadow->getId(), "u_radius"), (std::vector<std::vector<float>>{{0.5f}}));

    // A purge drops the cache's listener; the next program kept brings it back.
    director()->purge();
    // Read afresh, since the first event has already raised the version.
    version = shadow->getVersion();
    director()->getEventDispatcher().dispatchCustomEvent(ProgramCache::kRendererRecreated);
    EXPECT_EQ(shadow->getVersion(), version);
    ShaderProgram* blue = cache->loadProgram("Shader_blue", "shadow.vsh", "shadow.fsh");
    ASSERT_TRUE(blue);
    // Taken after loading, so only the event can account for a higher version.
    uint64_t blueVersion = blue->getVersion();
    director()->getEventDispatcher().dispatchCustomEvent(ProgramCache::kRendererRecreated);
    // The listener that blue brought back also reloads shadow, which was kept before the purge.
    EXPECT_GT(shadow->getVersion(), version);
    EXPECT_GT(blue->getVersion(), blueVersion);
}

} // namespace
