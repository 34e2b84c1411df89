/*
 * Builds animations from numbered picture names and compares the resulting frame lists, delays and
 * loop counts with what the caller asked for. The tests first load a chosen set of frames into the
 * shared cache, with gaps on purpose, then call the builders and turn the frames back into names.
 * The common rule is that a list ends at the first name the cache does not have. One test also
 * plays an animation on a sprite to see the order and the end in running time.
 */
#include "ui_test_util.h"

#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "ui/zvCom.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace zvengine;

class FrameAnimationTest : public zvtest::UiTest {
protected:
    // prefix + number + ".png" for each number.
    static std::vector<std::string> Names(const std::string& prefix, const std::vector<int>& numbers,
                                          const char* format = "%d")
    {
        // The format affects the number only: "%04d" turns 296 into "0296". The prefix is appended
        // as it is, so a percent sign in it stays text.
        std::vector<std::string> out;
        for (int n : numbers) {
            char text[64];
            std::snprintf(text, sizeof text, format, n);
            out.push_back(prefix + text + ".png");
        }
        return out;
    }
    static std::vector<int> Range(int from, int to)
    {
        std::vector<int> out;
        // Both ends are included and the direction follows from them: 1 to 3 gives 1, 2, 3 and 3
        // to 1 gives 3, 2, 1. Equal ends give one number.
        for (int n = from; from <= to ? n <= to : n >= to; n += from <= to ? 1 : -1)
            out.push_back(n);
        return out;
    }
    // Looks each frame up in the cache by its pointer, so order and repeats are kept as the
    // animation holds them.
    static std::vector<std::string> Shown(const Animation* a)
    {
        std::vector<std::string> out;
        for (const auto& f : a->getFrames())
            out.push_back(FrameCache::Instance()->getName(f.get()));
        return out;
    }
};

TEST_F(FrameAnimationTest, BuildersListTheirFramesInOrderUpToTheFirstMissingOne)
{
    // Frames x_1 to x_3 exist and x_4 does not, which is where many of the cases below stop.
    std::vector<std::string> present = Names("x_", Range(1, 3));
    for (const auto& n : Names("chi_", Range(1, 6)))
        present.push_back(n);
    for (const auto& n : Names("firen_grd_", Range(1, 15)))
        present.push_back(n);
    // Number 3 is left out: counting up ends after 2, counting down from 5 ends after 4.
    for (const auto& n : Names("gap_", {1, 2, 4, 5}))
        present.push_back(n);
    for (const auto& n : Names("jqb_a ", Range(296, 298), "%04d"))
        present.push_back(n);
    // Contains a literal percent sign, to catch a builder that would use the prefix as a format.
    present.push_back("odd%d_1.png");
    loadFrames(present);

    auto fire = [](int n) { return "firen_grd_" + std::to_string(n) + ".png"; };
    std::vector<std::string> forward, backward;
    // Rotation by 3 over 15 frames: forward begins at 4, passes 15 and wraps to 1, 2, 3. The
    // backward list is the exact reverse, from 3 down to 1 and then from 15 to 4.
    for (int n : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2, 3})
        forward.push_back(fire(n));
    for (int n : {3, 2, 1, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4})
        backward.push_back(fire(n));

    // A hold of n repeats the first frame n extra times, so hold 5 shows it six times and hold 1
    // turns 4, 3, 2, 1 into 4, 4, 3, 2, 1. A rotation beyond the count wraps: 4 over 3 frames is
    // the same as 1 and starts at 2. The INT_MAX rows demand that a builder stops at the first
    // missing frame without overflowing, as signed overflow is undefined.
    struct Case {
        const char* what;
        // Wrapped in a function so that each builder runs inside the loop, under the trace that
        // names its case.
        std::function<Animation*()> build;
        std::vector<std::string> frames;
    } cases[] = {
        {"count beyond the frames", [] { return zvCom::createAnimation("x_", 5, 0.1f, 0, -1); }, Names("x_", {1, 2, 3})},
        {"hold 5 shows the first picture six times", [] { return zvCom::createAnimation("chi_", 6, 0.15f, 5, -1); },
         Names("chi_", {1, 1, 1, 1, 1, 1, 2, 3, 4, 5, 6})},
        {"a hole ends the list", [] { return zvCom::createAnimation("gap_", 5, 0.1f, 1, 1); }, Names("gap_", {1, 1, 2})},
        {"missing first frame", [] { return zvCom::createAnimation("none_", 5, 0.1f, 3, 1); }, {}},
        {"count 0", [] { return zvCom::createAnimation("x_", 0, 0.1f, 2, 1); }, {}},
        {"a count far beyond the cache", [] { return zvCom::createAnimation("x_", INT_MAX, 0.1f, 0, 1); },
         Names("x_", {1, 2, 3})},
        {"counting down with hold 1", [] { return zvCom::createAnimation2("chi_", 4, 1, 0.1f, 1, 1); },
         Names("chi_", {4, 4, 3, 2, 1})},
        {"counting down from a missing frame", [] { return zvCom::createAnimation2("x_", 5, 1, 0.1f, 0, 1); }, {}},
        {"from below to", [] { return zvCom::createAnimation2("chi_", 1, 4, 0.1f, 0, 1); }, {}},
        {"from equal to", [] { return zvCom::createAnimation2("chi_", 2, 2, 0.1f, 0, 1); }, Names("chi_", {2})},
        {"down across a hole", [] { return zvCom::createAnimation2("gap_", 5, 1, 0.1f, 0, 1); },
         Names("gap_", {5, 4})},
        {"formatted numbers", [] { return zvCom::createAnimation3("jqb_a ", "%04d", 296, 28, 0.1f, 0, 1); },
         Names("jqb_a ", {296, 297, 298}, "%04d")},
        {"formatted with hold", [] { return zvCom::createAnimation3("jqb_a ", "%04d", 297, 2, 0.1f, 2, 1); },
         Names("jqb_a ", {297, 297, 297, 298}, "%04d")},
        {"formatted count 0", [] { return zvCom::createAnimation3("jqb_a ", "%04d", 296, 0, 0.1f, 0, 1); }, {}},
        // A caller's format is never handed to printf: only one integer
        // conversion makes names.
        {"format that is no number", [] { return zvCom::createAnimation3("jqb_a ", "%s", 296, 3, 0.1f, 0, 1); }, {}},
        {"numbers up to the largest int", [] { return zvCom::createAnimation3("x_", "%d", INT_MAX, 5, 0.1f, 0, 1); },
         {}},
        {"rotated forward", [] { return zvCom::createAnimation4("firen_grd_", 15, 0.05f, 3, -1); }, forward},
        {"rotated backward", [] { return zvCom::createAnimation5("firen_grd_", 15, 0.05f, 3, -1); }, backward},
        {"rotated by a whole turn", [] { return zvCom::createAnimation4("x_", 3, 0.1f, 4, 1); }, Names("x_", {2, 3, 1})},
        {"rotated into a missing frame", [] { return zvCom::createAnimation4("x_", 5, 0.1f, 1, 1); },
         Names("x_", {2, 3})},
        {"rotated backward into a missing frame", [] { return zvCom::createAnimation5("x_", 4, 0.1f, 0, 1); }, {}},
        {"rotated over a huge cycle", [] { return zvCom::createAnimation4("x_", INT_MAX, 0.1f, 0, 1); },
         Names("x_", {1, 2, 3})},
        {"rotated negative count", [] { return zvCom::createAnimation4("x_", -3, 0.1f, 0, 1); }, {}},
        {"reversed negative count", [] { return zvCom::createAnimation5("x_", -3, 0.1f, 0, 1); }, {}},
        // A percent sign in a prefix is part of the name.
        {"percent in the prefix", [] { return zvCom::createAnimation("odd%d_", 3, 0.1f, 0, 1); }, {"odd%d_1.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Animation* a = c.build();
        // An empty list is still an animation: missing frames, odd formats and negative counts
        // must not give null. The assertion is fatal because Shown() goes through the pointer.
        ASSERT_TRUE(a);
        EXPECT_EQ(Shown(a), c.frames);
    }
}

TEST_F(FrameAnimationTest, DelayAndLoopsAreTheCallersAndMinusOneRunsPracticallyForever)
{
    loadFrames(Names("x_", Range(1, 3)));
    Animation* forever = zvCom::createAnimation("x_", 5, 0.1f, 0, -1);
    EXPECT_FLOAT_EQ(forever->getDelayPerFrame(), 0.1f);
    // The loop count is unsigned, so -1 becomes 4294967295, the largest 32-bit value: a very large
    // number of rounds and not a special endless mode.
    EXPECT_EQ(forever->getLoops(), 4294967295u);
    Animation* twice = zvCom::createAnimation4("x_", 3, 0.05f, 1, 2);
    EXPECT_EQ(twice->getLoops(), 2u);

    // Played on a sprite: frames 2, 3, 1 twice over 0.3 s, then it is done.
    Sprite* sprite = Sprite::create();
    scene()->addChild(sprite);
    // Three frames of 0.05 s played twice last 0.3 s.
    sprite->runAction(AnimateAction::create(twice));
    std::vector<std::string> seen;
    // Samples in the middle of each frame time.
    run(0.02);
    // Samples fall at 0.02, 0.07 and so on up to 0.27 s. The last run() brings the clock to 0.32
    // s, past the end, so the action must be gone afterwards.
    for (int i = 0; i < 6; ++i) {
        seen.push_back(FrameCache::Instance()->getName(sprite->getFrame()));
        run(0.05);
    }
    EXPECT_EQ(seen, Names("x_", {2, 3, 1, 2, 3, 1}));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(FrameAnimationTest, OnlyTheRotatedBuildersGiveNothingForCountZero)
{
    loadFrames(Names("x_", Range(1, 3)));
    // Callers of the two rotated builders have to expect null for a count of exactly 0; a negative
    // count gives them an empty animation instead. The other three return an empty animation for
    // 0, or for a range that runs the wrong way.
    EXPECT_EQ(zvCom::createAnimation4("x_", 0, 0.1f, 0, -1), nullptr);
    EXPECT_EQ(zvCom::createAnimation5("x_", 0, 0.1f, 2, -1), nullptr);
    EXPECT_TRUE(zvCom::createAnimation("x_", 0, 0.1f, 0, -1));
    EXPECT_TRUE(zvCom::createAnimation2("x_", 0, 1, 0.1f, 0, -1));
    EXPECT_TRUE(zvCom::createAnimation3("x_", "%d", 1, 0, 0.1f, 0, -1));
}

} // namespace
