/*
 * Checks how animations are built from numbered frame names and how they play on a sprite. A
 * number list goes through a format to give names, the frame cache turns these into frames, and an
 * AnimateAction shows them as the test advances time. Results are compared as names looked up in
 * the same cache, so each test adds its atlases before it creates animations or sprites.
 */
#include "engine/core/Actions.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "render_test_util.h"

#include <gtest/gtest.h>

namespace {

using namespace zvengine;

class AnimationTest : public zvtest::RenderTest {
protected:
    // Frames of the given names in one atlas.
    void frames(const std::vector<std::string>& names)
    {
        // Counts across all tests in the process, giving anim1, anim2 and so on. Some tests call
        // this more than once, and a repeated base name would write over the atlas made before.
        static int atlas = 0;
        std::string base = "anim" + std::to_string(++atlas);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(zvtest::WriteStripAtlas(m_Dir.path(), base, names, 4, 4));
        ASSERT_TRUE(FrameCache::Instance()->addAtlas(base + ".plist"));
    }
    // The frame names of an animation, in order.
    static std::vector<std::string> names(const Animation* a)
    {
        std::vector<std::string> out;
        for (const auto& f : a->getFrames())
            out.push_back(FrameCache::Instance()->getName(f.get()));
        return out;
    }
    static std::vector<std::string> numbered(const std::string& prefix, std::initializer_list<int> numbers)
    {
        std::vector<std::string> out;
        for (int n : numbers)
            out.push_back(prefix + std::to_string(n) + ".png");
        return out;
    }
};

TEST_F(AnimationTest, NumberedFramesEndAtTheFirstMissingName)
{
    // Number 6 is left out on purpose: ten numbers are asked for, and the list must stop after 5
    // although 7 exists.
    frames({"walk_0001.png", "walk_0002.png", "walk_0003.png", "walk_0004.png", "walk_0005.png", "walk_0007.png"});
    Animation* a = Animation::createWithNumberedFrames("walk_%04d.png", AscendingFrameNumbers(1, 10), 0.1f, 0, 1);
    ASSERT_TRUE(a);
    EXPECT_EQ(names(a), (std::vector<std::string>{"walk_0001.png", "walk_0002.png", "walk_0003.png",
                                                  "walk_0004.png", "walk_0005.png"}));
    // A missing first frame gives an animation with no frames.
    Animation* none = Animation::createWithNumberedFrames("walk_%04d.png", AscendingFrameNumbers(6, 2), 0.1f, 0, 1);
    // Even with nothing to show the result is an object, so callers can tell an empty animation by
    // its frame count.
    ASSERT_TRUE(none);
    EXPECT_EQ(none->getFrameCount(), 0u);
}

TEST_F(AnimationTest, OrdersHoldsAndLoopCountsGiveTheSpecifiedSequences)
{
    frames({"x_1.png", "x_2.png", "x_3.png"});
    frames(numbered("chi_", {1, 2, 3, 4, 5, 6}));
    frames(numbered("firen_grd_", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    frames(numbered("d_", {1, 2, 3, 4}));
    // In each case hold is the number of extra times the first frame is shown: 5 gives frame 1 six
    // times in all, and a negative hold adds none. Rotating 15 numbers by 3 starts at 4 and wraps
    // round to end at 3; backwards is that same list reversed. A format without exactly one
    // integer conversion gives no frames.
    struct Case {
        const char* what;
        std::string format;
        std::vector<int> numbers;
        int hold;
        std::vector<std::string> expected;
    } cases[] = {
        {"five asked, three present", "x_%d.png", AscendingFrameNumbers(1, 5), 0, numbered("x_", {1, 2, 3})},
        {"first frame held five more times", "chi_%d.png", AscendingFrameNumbers(1, 6), 5,
         numbered("chi_", {1, 1, 1, 1, 1, 1, 2, 3, 4, 5, 6})},
        {"count 0", "x_%d.png", AscendingFrameNumbers(1, 0), 3, {}},
        {"descending with a hold", "d_%d.png", DescendingFrameNumbers(4, 1), 1, numbered("d_", {4, 4, 3, 2, 1})},
        {"descending the wrong way", "d_%d.png", DescendingFrameNumbers(1, 4), 1, {}},
        {"rotated forwards", "firen_grd_%d.png", RotatedFrameNumbers(15, 3, false), 0,
         numbered("firen_grd_", {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2, 3})},
        {"rotated backwards", "firen_grd_%d.png", RotatedFrameNumbers(15, 3, true), 0,
         numbered("firen_grd_", {3, 2, 1, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4})},
        {"rotated of no count", "x_%d.png", RotatedFrameNumbers(0, 3, false), 0, {}},
        {"hold of a negative count", "x_%d.png", AscendingFrameNumbers(1, 2), -4, numbered("x_", {1, 2})},
        {"a format that takes text", "x_%s.png", AscendingFrameNumbers(1, 2), 0, {}},
        {"two conversions", "x_%d_%d.png", AscendingFrameNumbers(1, 2), 0, {}},
        {"no conversion", "x_1.png", AscendingFrameNumbers(1, 2), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Animation* a = Animation::createWithNumberedFrames(c.format, c.numbers, 0.1f, c.hold, -1);
        ASSERT_TRUE(a);
        EXPECT_EQ(names(a), c.expected);
        // The count of -1 passed above reads back as the largest unsigned 32-bit value, which
        // stands for playing forever.
        EXPECT_EQ(a->getLoops(), 4294967295u);
        EXPECT_FLOAT_EQ(a->getDelayPerFrame(), 0.1f);
    }
    EXPECT_EQ(FormatFrameName("walk_%04d.png", 7), "walk_0007.png");
    // The minus sign pads on the right up to three characters; in the next check the doubled
    // percent sign is plain text and does not count as a second conversion.
    EXPECT_EQ(FormatFrameName("n%-3d|", 5), "n5  |");
    EXPECT_EQ(FormatFrameName("100%%_%d", -2), "100%_-2");
}

TEST_F(AnimationTest, TheAnimateActionShowsOneFramePerDelayAndALoopCountChangedAfterCreationCounts)
{
    frames(numbered("x_", {1, 2, 3}));
    frames({"rest.png"});
    // A frame outside the animation, so that restoring it cannot be mistaken for one of the
    // animation's own frames.
    Sprite* s = Sprite::createWithFrameName("rest.png");
    ASSERT_TRUE(s);
    scene()->addChild(s);
    Animation* a = Animation::createWithNumberedFrames("x_%d.png", AscendingFrameNumbers(1, 3), 0.1f, 0, -1);
    // The loop count must be set before the action is created: 3 frames of 0.1 s shown twice give
    // the 0.6 s expected below.
    a->setLoops(2);
    a->setRestoreOriginalFrame(true);
    AnimateAction* animate = AnimateAction::create(a);
    ASSERT_TRUE(animate);
    EXPECT_NEAR(animate->getDuration(), 0.6, 1e-6);
    s->runAction(animate);

    FrameCache* cache = FrameCache::Instance();
    std::vector<std::string> shown;
    for (int i = 0; i < 6; ++i) {
        advance(0.1f);
        // Read after the step, so the list begins with x_2.png: x_1.png covered the time from 0 to
        // 0.1 s.
        shown.push_back(cache->getName(s->getFrame()));
    }
    // Each 0.1 s the next frame, twice round; the last step ends the action
    // and gives the sprite its own frame back.
    EXPECT_EQ(shown, (std::vector<std::string>{"x_2.png", "x_3.png", "x_1.png", "x_2.png", "x_3.png", "rest.png"}));
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);

    // Without the restore flag the last frame stays; forever keeps going.
    Animation* forever = Animation::createWithNumberedFrames("x_%d.png", AscendingFrameNumbers(1, 3), 0.1f, 0, -1);
    s->runAction(AnimateAction::create(forever));
    for (float step : zvtest::UnevenSteps())
        advance(step);
    // More than three thousand rounds of 0.3 s, and the action must still be running.
    advance(1000);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
    EXPECT_NE(cache->getName(s->getFrame()), "rest.png");
}

TEST_F(AnimationTest, AnAnimationPlaysBackwardsAsItsReverseAndOnNoSpriteOnlyTakesItsTime)
{
    frames(numbered("r_", {1, 2, 3}));
    Sprite* s = Sprite::createWithFrameName("r_1.png");
    scene()->addChild(s);
    Animation* a = Animation::createWithNumberedFrames("r_%d.png", AscendingFrameNumbers(1, 3), 0.1f, 0, 1);
    // Only the reverse and a clone of this action are run, so the RefPtr keeps it alive through
    // the time steps until it is cloned.
    RefPtr<AnimateAction> forward = AnimateAction::create(a);
    s->runAction(static_cast<Action*>(forward->reverse()));
    // Half of the first 0.1 s, so the reverse still shows its first frame, r_3.png. The next step
    // reaches 0.35 s, past the 0.3 s total, and r_1.png stays.
    advance(0.05f);
    EXPECT_EQ(FrameCache::Instance()->getName(s->getFrame()), "r_3.png");
    advance(0.3f);
    EXPECT_EQ(FrameCache::Instance()->getName(s->getFrame()), "r_1.png");

    Node* plain = Node::create();
    scene()->addChild(plain);
    // A plain node has no frame to change, yet the action must last its 0.3 s: running at 0.2 s,
    // gone at 0.31 s.
    plain->runAction(static_cast<Action*>(forward->clone()));
    advance(0.2f);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 1u);
    advance(0.11f);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

} // namespace
