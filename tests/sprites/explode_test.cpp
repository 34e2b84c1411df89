// The explosion sprite: frames, start delay and sound, direction, and the
// spinning single-frame form.
#include "engine/core/Actions.h"
#include "engine/render/Animation.h"
#include "engine/render/FrameCache.h"
#include "sprites/bullet/zvExplode.h"
#include "sprites_test_util.h"

#include <map>

using namespace zvengine;
using Op = RecordingAudioBackend::Op;
using zvtest::Shown;

namespace {

class ExplodeTest : public zvtest::SpriteTest {
protected:
    zvExplode* explode(int kind, Vec2 at, float frameTime, float delay, bool sound, int loops = 1)
    {
        zvExplode* e = zvExplode::create();
        e->SetGrid({3.7f, 4.2f});
        EXPECT_TRUE(e->init_data(kind, at, frameTime, delay, 1.5f, sound, loops));
        scene()->addChild(e);
        return e;
    }
    bool inScene(Node* node) const
    {
        for (Node* child : scene()->getChildren())
            if (child == node)
                return true;
        return false;
    }
    std::vector<RecordingAudioBackend::Call> plays() const
    {
        std::vector<RecordingAudioBackend::Call> out;
        for (const auto& c : m_Sound.recorder().calls())
            if (c.op == Op::Play)
                out.push_back(c);
        return out;
    }
};

// Twenty frames at the frame time, as many loops as asked, then gone.
TEST_F(ExplodeTest, FramesPlayAtTheirTimeThenTheSpriteLeaves)
{
    zvExplode* e = explode(2, {100, 100}, 0.05f, 0, true, 2);
    EXPECT_EQ(e->getPosition(), (Vec2{100, 100}));
    EXPECT_FLOAT_EQ(e->getScale(), 1.5f);
    advance(0);
    EXPECT_EQ(Shown(e), "epd2_1.png");
    run(0.525, 0.025f);
    EXPECT_EQ(Shown(e), "epd2_11.png");
    run(0.5, 0.025f); // second loop
    EXPECT_EQ(Shown(e), "epd2_1.png");
    EXPECT_TRUE(inScene(e));
    run(1.0, 0.025f);
    EXPECT_FALSE(inScene(e));
    EXPECT_TRUE(plays().empty()); // no delay: never a sound
    // A kind without frames shows nothing and leaves at once.
    zvExplode* none = explode(99, {0, 0}, 0.05f, 0, false);
    advance(0.01f);
    EXPECT_FALSE(inScene(none));
}

// The sound plays when the start delay less 0.02 s has passed, before the
// frames; a shorter delay plays at once and silently.
TEST_F(ExplodeTest, StartDelayAndKindSounds)
{
    std::map<std::pair<int, int>, float> factors{{{3, 4}, 0.5f}};
    ZVSetSoundDistance([&factors](int x, int y) { return factors[{x, y}]; });
    struct Case {
        int kind;
        float delay;
        bool flag;
        const char* file; // null: none
        float y;
    };
    const Case cases[] = {
        {1, 0.5f, true, "audio/effect/expld1.mp3", 100},  {6, 0.5f, true, "audio/effect/expld1.mp3", 100},
        {3, 0.5f, true, "audio/effect/expld2.mp3", 100},  {4, 0.5f, true, "audio/effect/expld2.mp3", 112},
        {5, 0.5f, true, "audio/effect/dianqiu.mp3", 112}, {2, 0.5f, true, nullptr, 100},
        {1, 0.02f, true, nullptr, 100},                   {1, 0.5f, false, nullptr, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " delay " << c.delay);
        m_Sound.recorder().clear();
        zvExplode* e = explode(c.kind, {100, 100}, 0.05f, c.delay, c.flag);
        EXPECT_EQ(e->getPosition(), (Vec2{100, c.y}));
        if (c.delay > 0.02f) {
            run(0.47);
            EXPECT_TRUE(plays().empty());
            EXPECT_EQ(e->getFrame(), nullptr); // nothing shows during the wait
            run(0.02);
        } else {
            advance(0);
            EXPECT_EQ(Shown(e), "epd1_1.png");
        }
        auto heard = plays();
        if (!c.file) {
            EXPECT_TRUE(heard.empty());
        } else {
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_EQ(heard[0].file, c.file);
            EXPECT_FLOAT_EQ(heard[0].volume, 0.25f);
            EXPECT_FALSE(heard[0].loop);
            EXPECT_EQ(Shown(e), "epd" + std::to_string(c.kind) + "_1.png");
        }
        run(1.1);
        EXPECT_FALSE(inScene(e));
    }
    // Heard from a factor of 0.2 on.
    for (float f : {0.2f, 0.19f}) {
        factors[{3, 4}] = f;
        m_Sound.recorder().clear();
        explode(1, {0, 0}, 0.05f, 0.1f, true);
        run(0.1);
        EXPECT_EQ(plays().size(), f >= 0.2f ? 1u : 0u) << f;
    }
}

TEST_F(ExplodeTest, DirectionsTurnAQuarterAhead)
{
    zvExplode* e = explode(1, {0, 0}, 0.05f, 0, false);
    e->setRotation(45);
    e->SetDirectType(bt_direction_none);
    EXPECT_FLOAT_EQ(e->getRotation(), 45);
    const std::pair<bt_direction_type, float> cases[] = {
        {bt_direction_up, 90}, {bt_direction_right, 180}, {bt_direction_down, 270}, {bt_direction_left, 0}};
    for (auto [d, angle] : cases) {
        e->SetDirectType(d);
        EXPECT_FLOAT_EQ(e->getRotation(), angle) << d;
    }
}

// After the delay: six turns and thirty blinks in 3 s, then gone.
TEST_F(ExplodeTest, SingleFrameSpinsAndBlinks)
{
    zvExplode* e = zvExplode::create();
    ASSERT_TRUE(e->init_data_no_anim(13, {50, 60}, 0.5f));
    scene()->addChild(e);
    EXPECT_EQ(Shown(e), "effect13_1.png");
    EXPECT_EQ(e->getPosition(), (Vec2{50, 60}));
    EXPECT_FLOAT_EQ(e->getScale(), 1.2f);
    run(0.5);
    EXPECT_NEAR(e->getRotation(), 0, 0.01);
    run(1.5);
    EXPECT_NEAR(e->getRotation(), 1080, 15);
    int flips = 0;
    bool visible = e->isVisible();
    for (int i = 0; i < 148; ++i) {
        advance(0.01f);
        if (e->isVisible() != visible)
            ++flips, visible = e->isVisible();
    }
    EXPECT_GE(flips, 28); // fifteen blinks in the second half, two flips each
    EXPECT_TRUE(inScene(e));
    run(0.05);
    EXPECT_FALSE(inScene(e));
}

// Explosions of one kind, frame time and loop count share one frame list;
// frames loaded anew under the kind's names give a new list.
TEST_F(ExplodeTest, OneKindSharesItsFramesUntilTheyAreLoadedAnew)
{
    zvExplode* a = explode(7, {0, 0}, 0.1f, 0, false);
    zvExplode* b = explode(7, {10, 0}, 0.1f, 0, false);
    Animation* shared = zvExplode::FramesOf(7, 0.1f, 1);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, zvExplode::FramesOf(7, 0.1f, 1));
    EXPECT_NE(shared, zvExplode::FramesOf(7, 0.05f, 1));
    EXPECT_NE(shared, zvExplode::FramesOf(7, 0.1f, 2));
    advance(0);
    EXPECT_EQ(Shown(a), "epd7_1.png");
    EXPECT_EQ(Shown(b), "epd7_1.png");

    FrameCache* cache = FrameCache::Instance();
    SpriteFrame* old = cache->getFrame("epd7_1.png");
    ASSERT_NE(old, nullptr);
    cache->addFrame(SpriteFrame::create(old->getTexture(), old->getRect()), "epd7_1.png");
    SpriteFrame* fresh = cache->getFrame("epd7_1.png");
    ASSERT_NE(fresh, old);
    Animation* again = zvExplode::FramesOf(7, 0.1f, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getFrames().front().get(), fresh);
    zvExplode* c = explode(7, {20, 0}, 0.1f, 0, false);
    advance(0);
    EXPECT_EQ(c->getFrame(), fresh);
    zvExplode::ForgetFrameLists();
}

} // namespace
