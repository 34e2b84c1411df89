/*
 * Draws sprites with and without a shader effect into a recording backend and checks what arrives:
 * the order of the quads, the program in the material and the uniform values. The fixture puts
 * shader sources, a picture and a sprite frame in place first, because effects and sprites are
 * created from them by name. A test then fills the scene, calls frame() and reads the recording.
 * The rest covers failed creation, the rebuilding of programs after the renderer-recreated event,
 * and the listener an effect holds while it lives.
 */
#include "engine/core/Director.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderResources.h"
#include "ui/ZVEffectSprite.h"
#include "ui/zvShader.h"
#include "ui_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

using namespace zvengine;
using Kind = RecordingBackend::Kind;

const char kOutline[] = "varying lowp vec4 v_color;\nvarying mediump vec2 v_texCoord;\nuniform vec3 u_outlineColor;\n"
                        "uniform float u_radius;\nuniform float u_threshold;\nvoid main() { gl_FragColor = v_color; }\n";
// Copies the green channel to red, green and blue and keeps the alpha: (200, 100, 50, 255) would
// give (100, 100, 100, 255). Two shader files get this text, so the greyscale effect and the
// separately loaded program share one expected source.
const char kGrey[] = "varying lowp vec4 v_color;\nvoid main() { gl_FragColor = vec4(vec3(v_color.g), v_color.a); }\n";

class ShaderEffectTest : public zvtest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        writeText("shader/outline.fsh", kOutline);
        writeText("shader/greyscale.fsh", kGrey);
        writeText("shader/gray.vsh", ShaderProgram::builtinVertexSource());
        writeText("shader/gray.fsh", kGrey);
        ASSERT_TRUE(zvtest::WritePng(file("body.png"), zvtest::SolidImage(16, 8, {200, 100, 50, 255})));
        loadFrames({"body1_1a1.png"}, 24, 24, "bodies");
    }

    // The values each uniform of the program got in the last frame.
    static std::map<std::string, std::vector<float>> sent(const RecordingBackend& b, uint32_t program)
    {
        // A uniform set more than once keeps its last values, and a program that got none gives an
        // empty map, which is how a frame that sends nothing shows.
        std::map<std::string, std::vector<float>> out;
        for (const auto& u : b.uniformsSet())
            if (u.program == program)
                out[u.name] = u.values;
        return out;
    }

    static std::vector<RecordingBackend::Draw> quadDraws(const RecordingBackend& b)
    {
        std::vector<RecordingBackend::Draw> out;
        for (const auto& d : b.draws())
            if (d.kind == Kind::Quads)
                out.push_back(d);
        return out;
    }
};

void ExpectSameQuad(const Quad& a, const Quad& b)
{
    // Both arrays must list the corners in the same order. Colours must be equal, while floats may
    // differ by rounding.
    const Vertex* va[4] = {&a.bl, &a.br, &a.tl, &a.tr};
    const Vertex* vb[4] = {&b.bl, &b.br, &b.tl, &b.tr};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(va[i]->x, vb[i]->x);
        EXPECT_FLOAT_EQ(va[i]->y, vb[i]->y);
        EXPECT_FLOAT_EQ(va[i]->u, vb[i]->u);
        EXPECT_FLOAT_EQ(va[i]->v, vb[i]->v);
        EXPECT_EQ(va[i]->color, vb[i]->color);
    }
}

TEST_F(ShaderEffectTest, TheOutlineSetsItsUniformsAndDrawsOverTheSpriteThroughItsProgram)
{
    RefPtr<ZVShaderOutline> outline = ZVShaderOutline::create();
    ASSERT_TRUE(outline);
    ShaderProgram* program = outline->getProgram();
    ASSERT_TRUE(program);
    EXPECT_EQ(program->getFragmentSource(), kOutline);
    EXPECT_EQ(program->getVertexSource(), ShaderProgram::builtinVertexSource());
    EXPECT_TRUE(program->usesBuiltinUniforms());

    ZVEffectSprite* sprite = ZVEffectSprite::create("body.png");
    ASSERT_TRUE(sprite);
    sprite->setEffect(outline.get());
    sprite->setPosition(300, 200);
    sprite->setOpacity(128);
    scene()->addChild(sprite);

    const RecordingBackend& b = frame();
    auto draws = quadDraws(b);
    ASSERT_EQ(draws.size(), 2u) << b.describe();
    // The sprite as it is, then the same quad through the effect, after it.
    EXPECT_EQ(draws[0].material, sprite->getMaterial());
    // This is a copy, so changing the program leaves the sprite alone. The effect pass has to
    // match the sprite's material in everything but the program.
    Material effect = sprite->getMaterial();
    effect.program = program->getId();
    EXPECT_EQ(draws[1].material, effect);
    ExpectSameQuad(*b.quadsOf(draws[0]), *b.quadsOf(draws[1]));

    auto values = sent(b, program->getId());
    // operator[] adds an empty vector for an unknown name, so a uniform that was not sent fails
    // the comparison instead of throwing.
    EXPECT_EQ(values["u_outlineColor"], (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(values["u_radius"], (std::vector<float>{0.02f}));
    EXPECT_EQ(values["u_threshold"], (std::vector<float>{1.75f}));
    EXPECT_EQ(values.count(ShaderProgram::kMvpMatrix), 1u);

    // Taken off, the sprite draws once again.
    sprite->setEffect(nullptr);
    EXPECT_EQ(quadDraws(frame()).size(), 1u);
}

TEST_F(ShaderEffectTest, TheGreyScaleHasOnlyTheBuiltInUniforms)
{
    RefPtr<ZVShaderGreyScale> grey = ZVShaderGreyScale::create();
    ASSERT_TRUE(grey);
    ASSERT_TRUE(grey->getProgram());
    EXPECT_EQ(grey->getFragmentSource(), kGrey);
    for (const auto& u : grey->getProgram()->getUniforms())
        EXPECT_TRUE(u.name == ShaderProgram::kMvpMatrix || u.name == ShaderProgram::kTexture0) << u.name;
}

TEST_F(ShaderEffectTest, WithoutAnEffectTheSpriteDrawsExactlyAsAPlainSprite)
{
    // Functions instead of finished sprites: every pass at every position makes a new sprite, and
    // each row makes the same picture once by the plain class and once by the effect class.
    struct Case {
        const char* name;
        std::function<Sprite*()> plain;
        std::function<ZVEffectSprite*()> effect;
    } cases[] = {
        {"file", [] { return Sprite::create("body.png"); }, [] { return ZVEffectSprite::create("body.png"); }},
        {"frame name", [] { return Sprite::createWithFrameName("body1_1a1.png"); },
         [] { return ZVEffectSprite::createFromFrameName("body1_1a1.png"); }},
        {"frame", [] { return Sprite::createWithFrame(FrameCache::Instance()->getFrame("body1_1a1.png")); },
         [] { return ZVEffectSprite::createFromFrame(FrameCache::Instance()->getFrame("body1_1a1.png")); }},
    };
    // Off the screen too: a plain sprite does not cull itself.
    for (Vec2 at : {Vec2{400, 300}, Vec2{-500, -500}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Materials and quads are copied out because b refers to the backend's recording,
            // which the next frame() fills anew.
            std::vector<std::pair<Material, Quad>> drawn[2];
            for (int pass = 0; pass < 2; ++pass) {
                Sprite* s = pass == 0 ? c.plain() : c.effect();
                ASSERT_TRUE(s);
                s->setPosition(at);
                s->setRotation(30);
                s->setColor({255, 0, 0});
                scene()->addChild(s);
                const RecordingBackend& b = frame();
                for (const auto& d : quadDraws(b))
                    drawn[pass].push_back({d.material, *b.quadsOf(d)});
                // Without this the second pass would draw two sprites and its count below would
                // not be 1.
                s->removeFromParent();
            }
            ASSERT_EQ(drawn[0].size(), 1u);
            ASSERT_EQ(drawn[1].size(), 1u);
            EXPECT_EQ(drawn[0][0].first, drawn[1][0].first);
            ExpectSameQuad(drawn[0][0].second, drawn[1][0].second);
        }
    }
}

TEST_F(ShaderEffectTest, WithAnEffectNothingIsDrawnOutsideTheVisibleArea)
{
    RefPtr<ZVShaderOutline> outline = ZVShaderOutline::create();
    ZVEffectSprite* sprite = ZVEffectSprite::create("body.png");
    sprite->setEffect(outline.get());
    scene()->addChild(sprite);
    // At -100 a picture 16 wide stays left of x = 0, so the plain pass goes as well as the effect
    // pass; without an effect a sprite draws even at -500.
    sprite->setPosition(-100, 300);
    EXPECT_TRUE(quadDraws(frame()).empty());
    // Partly inside is drawn, both passes.
    sprite->setPosition(-4, 300);
    EXPECT_EQ(quadDraws(frame()).size(), 2u);
}

TEST_F(ShaderEffectTest, MissingPicturesFramesAndShadersMakeNothing)
{
    EXPECT_EQ(ZVEffectSprite::create("none.png"), nullptr);
    EXPECT_EQ(ZVEffectSprite::createFromFrameName("body99_1a1.png"), nullptr);
    EXPECT_EQ(ZVEffectSprite::createFromFrame(nullptr), nullptr);
    // Two ways to have no source: one file is gone, the other is there but empty. Both must give a
    // null effect, not one without a program.
    std::filesystem::remove(file("shader/outline.fsh"));
    zvtest::WritePlainFile(file("shader/greyscale.fsh"), "");
    EXPECT_EQ(ZVShaderOutline::create(), nullptr);
    EXPECT_EQ(ZVShaderGreyScale::create(), nullptr);
}

TEST_F(ShaderEffectTest, EveryEffectProgramIsRebuiltWhenTheRendererIsRecreated)
{
    RefPtr<ZVShaderOutline> outline = ZVShaderOutline::create();
    RefPtr<ZVShaderGreyScale> grey = ZVShaderGreyScale::create();
    ShaderProgram* gray = ProgramCache::Instance()->loadProgram("Shader_gray", "shader/gray.vsh", "shader/gray.fsh");
    ASSERT_TRUE(outline && grey && gray);
    ShaderProgram* programs[3] = {outline->getProgram(), grey->getProgram(), gray};

    Sprite* sprites[3];
    for (int i = 0; i < 3; ++i) {
        if (i < 2) {
            ZVEffectSprite* s = ZVEffectSprite::create("body.png");
            // The cast gives both arms of the conditional a common type, the base class; pointers
            // to two sibling classes have none.
            s->setEffect(i == 0 ? static_cast<zvShader*>(outline.get()) : grey.get());
            sprites[i] = s;
        } else {
            sprites[i] = Sprite::create("body.png");
            sprites[i]->setProgram(gray);
        }
        sprites[i]->setPosition(100 + 50 * i, 100);
        scene()->addChild(sprites[i]);
    }
    // The first frame sends the uniforms and the second shows that unchanged values are not
    // repeated. Values seen after the event must therefore come from the rebuilding.
    frame();
    // A steady frame sends nothing new.
    EXPECT_TRUE(sent(frame(), programs[0]->getId()).empty());

    struct Watch : RenderResourceObserver {
        std::vector<uint32_t> changed;
        void onProgramChanged(const ShaderProgram& p) override { changed.push_back(p.getId()); }
    } watch;
    // The observer lives on this stack frame and has to be removed before it ends. Taking it off
    // right after the event also limits the list to changes made by the event.
    RenderResources::addObserver(&watch);
    uint64_t versions[3];
    for (int i = 0; i < 3; ++i)
        versions[i] = programs[i]->getVersion();
    director()->getEventDispatcher().dispatchCustomEvent("event_renderer_recreated");
    RenderResources::removeObserver(&watch);

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(programs[i]->getVersion(), versions[i]);
        // Exactly one report: 0 would leave observers unaware of the new program, 2 would mean two
        // changes for one event. The id is read now but was stored in the callback, so the two
        // must agree.
        EXPECT_EQ(std::count(watch.changed.begin(), watch.changed.end(), programs[i]->getId()), 1);
        EXPECT_EQ(programs[i]->getVertexSource(), ShaderProgram::builtinVertexSource());
    }
    EXPECT_EQ(programs[0]->getFragmentSource(), kOutline);
    EXPECT_EQ(programs[1]->getFragmentSource(), kGrey);
    EXPECT_EQ(programs[2]->getFragmentSource(), kGrey);
    // The next frame gives the new programs every value again.
    const RecordingBackend& b = frame();
    // None of these values changed, yet they must be sent again, because a newly built program
    // starts without them.
    auto values = sent(b, programs[0]->getId());
    EXPECT_EQ(values["u_outlineColor"], (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(values["u_radius"], (std::vector<float>{0.02f}));
    EXPECT_EQ(values["u_threshold"], (std::vector<float>{1.75f}));
    for (ShaderProgram* p : programs)
        EXPECT_EQ(sent(b, p->getId()).count(ShaderProgram::kTexture0), 1u);
}

TEST_F(ShaderEffectTest, AnEffectThatIsGoneNoLongerListens)
{
    EventDispatcher& events = director()->getEventDispatcher();
    size_t before = events.getListenerCount();
    // A raw pointer, so the test holds no reference. A RefPtr here would keep the effect and its
    // listener alive past the block below; after that block the pointer must not be used.
    ZVShaderOutline* outline = ZVShaderOutline::create();
    ASSERT_TRUE(outline);
    EXPECT_EQ(events.getListenerCount(), before + 1);
    {
        // Held by a sprite, it lives as long as the sprite.
        RefPtr<ZVEffectSprite> sprite = ZVEffectSprite::create("body.png");
        sprite->setEffect(outline);
        advance(0);
        EXPECT_EQ(events.getListenerCount(), before + 1);
    }
    EXPECT_EQ(events.getListenerCount(), before);
    events.dispatchCustomEvent("event_renderer_recreated");
}

} // namespace
