/*
 * Checks the pulsing tag and the bobbing badge by letting time run in steps and reading scale or
 * position at points where the motion is known. The fixture loads the frames first, since the tag
 * and the badge show pictures found by name. The tag's optional button comes from a maker set in
 * global widget links, so the button test sets them before init_data() and clears them again.
 */
#include "engine/render/Sprite.h"
#include "ui/zvTag.h"
#include "ui_test_util.h"

#include <gtest/gtest.h>

namespace {

using namespace zvengine;

class TagTest : public zvtest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        loadFrames({"tag_kuang.png", "tag_kuang2.png"}, 64, 64, "tags");
        loadFrames({"new.png"}, 40, 24, "badge");
    }

    // Relies on the picture being the first child. The node must have a child, as front() of an
    // empty list is undefined; a first child of another type gives null.
    static Sprite* frameOf(const Node& node) { return dynamic_cast<Sprite*>(node.getChildren().front()); }
};

struct RecordingButtonMaker : ZVButtonMaker {
    Node* makeButton(const std::string& normal, const std::string& pressed, const Size& size) override
    {
        calls.push_back(normal + "|" + pressed);
        Node* button = Node::create();
        button->setContentSize(size);
        return button;
    }
    std::vector<std::string> calls;
};

TEST_F(TagTest, ATagPulsesItsOwnNodeByHalfAScaleMoreAndBackEachTwoDurations)
{
    // The peak is the given scale plus 0.5, but the pulse starts from 1 and not from that scale:
    // 0.8 gives 1 to 1.3 and back.
    struct Case {
        float scale;
        float peak;
    } cases[] = {{1, 1.5f}, {0.8f, 1.3f}, {1.2f, 1.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        zvTag* tag = zvTag::create();
        ASSERT_TRUE(tag->init_data(0.2f, c.scale, 1));
        scene()->addChild(tag);
        ASSERT_EQ(tag->getChildrenCount(), 1u);
        // The frame keeps the scale it was given; the tag node pulses.
        EXPECT_FLOAT_EQ(frameOf(*tag)->getScale(), c.scale);
        const float mid = (1 + c.peak) / 2;
        // Each step is added to the time already run. With a duration of 0.2 the peak falls at 0.2
        // and 0.6 and the return to 1 at 0.4 and 0.8; for a peak of 1.5 the halfway value is 1.25.
        const std::vector<std::pair<double, float>> expected = {
            {0.1, mid}, {0.1, c.peak}, {0.1, mid}, {0.1, 1}, {0.2, c.peak}, {0.2, 1}};
        for (const auto& [step, scale] : expected) {
            run(step);
            EXPECT_NEAR(tag->getScaleX(), scale, 1e-3);
            EXPECT_NEAR(tag->getScaleY(), scale, 1e-3);
        }
        EXPECT_FLOAT_EQ(frameOf(*tag)->getScale(), c.scale);
        tag->removeFromParent();
    }
}

TEST_F(TagTest, TheKindChoosesTheFrameAndASizeGivesItsScaleFactors)
{
    FrameCache* frames = FrameCache::Instance();
    struct Case {
        int kind;
        const char* frame;
    } cases[] = {{1, "tag_kuang.png"}, {2, "tag_kuang2.png"}};
    for (const Case& c : cases) {
        zvTag* tag = zvTag::create();
        // These are factors for width and height, not points. When given they replace the single
        // scale, so the 1.2 passed below does not show in the frame.
        Size factors{2, 0.5f};
        ASSERT_TRUE(tag->init_data(0.2f, 1.2f, c.kind, nullptr, &factors));
        Sprite* frame = frameOf(*tag);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(frame->isFrameDisplayed(frames->getFrame(c.frame))) << c.frame;
        EXPECT_FLOAT_EQ(frame->getScaleX(), 2);
        EXPECT_FLOAT_EQ(frame->getScaleY(), 0.5f);
        // The tag's size is its picture's, whatever it is scaled by.
        EXPECT_EQ(tag->getContentSize(), (Size{64, 64}));
    }
}

TEST_F(TagTest, SetContentSizeScalesTheFrameToPointsOnlyWithBothSides)
{
    struct Case {
        Size size;
        // Wanted size divided by the picture's 64: 96 / 64 = 1.5. One side of 0 leaves both
        // factors at 1, so {128, 0} does not give 2.
        float scaleX, scaleY;
    } cases[] = {
        {{128, 64}, 2, 1},
        {{32, 96}, 0.5f, 1.5f},
        {{0, 64}, 1, 1},
        {{128, 0}, 1, 1},
    };
    for (const Case& c : cases) {
        zvTag* tag = zvTag::create();
        ASSERT_TRUE(tag->init_data(0.2f, 1, 1));
        tag->SetContentSize(c.size);
        EXPECT_FLOAT_EQ(frameOf(*tag)->getScaleX(), c.scaleX) << c.size.width << " x " << c.size.height;
        EXPECT_FLOAT_EQ(frameOf(*tag)->getScaleY(), c.scaleY) << c.size.width << " x " << c.size.height;
    }
    // Without children nothing changes, and the size is the node's own.
    zvTag* empty = zvTag::create();
    empty->Node::setContentSize({7, 9});
    empty->SetContentSize({128, 64});
    EXPECT_EQ(empty->getContentSize(), (Size{7, 9}));
    EXPECT_EQ(empty->getChildrenCount(), 0u);
}

TEST_F(TagTest, AnInvisibleButtonOfTheFrameSizeIsAddedAndHandedBack)
{
    RecordingButtonMaker maker;
    ZVWidgetLinks links;
    links.button = &maker;
    ZVSetWidgetLinks(links);
    zvTag* tag = zvTag::create();
    Node* button = nullptr;
    ASSERT_TRUE(tag->init_data(0.2f, 0.8f, 1, &button));
    ASSERT_TRUE(button);
    EXPECT_EQ(maker.calls, (std::vector<std::string>{"null64.png|null64.png"}));
    ASSERT_EQ(tag->getChildrenCount(), 2u);
    EXPECT_EQ(tag->getChildren()[1], button);
    // The button takes the unscaled size of the picture; the 0.8 would have made it 51.2.
    EXPECT_EQ(button->getContentSize(), (Size{64, 64}));

    // Without a button maker the tag has its frame only.
    ZVSetWidgetLinks({});
    zvTag* plain = zvTag::create();
    // button still points to the first tag's button, so null below shows that the call overwrites
    // it.
    ASSERT_TRUE(plain->init_data(0.2f, 1, 1, &button));
    EXPECT_EQ(button, nullptr);
    EXPECT_EQ(plain->getChildrenCount(), 1u);
}

TEST_F(TagTest, TheNewBadgeBobsFourPointsUpAndBackEachTwoDurations)
{
    zvNewTag* badge = zvNewTag::create();
    ASSERT_TRUE(badge->init_data(0.5f, 1));
    badge->setPosition(100, 40);
    scene()->addChild(badge);
    ASSERT_EQ(badge->getChildrenCount(), 1u);
    EXPECT_TRUE(frameOf(*badge)->isFrameDisplayed(FrameCache::Instance()->getFrame("new.png")));
    EXPECT_EQ(badge->getContentSize(), (Size{40, 24}));
    // Half of the 4 points after 0.25 s, all at 0.5 s, back at 1 s and up again at 1.5 s.
    for (const auto& [step, y] : std::vector<std::pair<double, float>>{{0.25, 42}, {0.25, 44}, {0.5, 40}, {0.5, 44}}) {
        run(step);
        EXPECT_NEAR(badge->getPositionY(), y, 1e-3);
        EXPECT_FLOAT_EQ(badge->getPositionX(), 100);
    }
    // Drawn while it is shown, gone with it.
    EXPECT_EQ(zvtest::DrawnQuads(frame()).size(), 1u);
    badge->removeFromParent();
    EXPECT_TRUE(zvtest::DrawnQuads(frame()).empty());
}

} // namespace
