/*
 * Tests the text input layer with a fake text field that records what it is told. A touch goes
 * through the event dispatcher to the layer, which attaches or detaches the field; the field then
 * asks its delegate, the layer again, whether the keyboard may open or close. The widget links
 * must name the field maker before the layer is created, as creation gives null without one.
 * Further tests cover the rising keyboard, the release of the layer and the cursor's shape.
 */
#include "engine/core/Director.h"
#include "ui/zvTextInput.h"
#include "ui_test_util.h"

#include <gtest/gtest.h>

namespace {

using namespace zvengine;

// The widget library's text field as the text input layer drives it: it
// keeps what it is given and opens or closes the keyboard as a real field
// does, asking its delegate first.
class FakeTextField : public Node, public ZVTextField {
public:
    Node* asNode() override { return this; }
    void setString(const std::string& t) override { text = t; }
    void setPlaceHolder(const std::string& t) override { placeholder = t; }
    void setPlaceHolderColor(const Color4B& c) override { placeholderColor = c; }
    void setTextColor(const Color4B& c) override { textColor = c; }
    void enableShadow(const Color4B& c, const Size& offset, int blur) override
    {
        shadowColor = c;
        shadowOffset = offset;
        shadowBlur = blur;
    }
    void setDelegate(ZVTextFieldDelegate* d) override { delegate = d; }
    void attachWithIME() override
    {
        // Counted before the delegate is asked, so a refused attach counts as well. Without a
        // delegate the keyboard opens.
        ++attaches;
        if (!delegate || delegate->onInputAttach())
            open = true;
    }
    void detachWithIME() override
    {
        ++detaches;
        if (!delegate || delegate->onInputDetach())
            open = false;
    }

    std::string text, placeholder, font;
    float fontSize = 0;
    // Start values that differ from those the layer sets, so a colour or a blur of 0 that was not
    // passed on is noticed.
    Color4B placeholderColor{0, 0, 0, 0}, textColor{0, 0, 0, 0}, shadowColor{0, 0, 0, 0};
    Size shadowOffset;
    int shadowBlur = -1;
    ZVTextFieldDelegate* delegate = nullptr;
    bool open = false;
    int attaches = 0, detaches = 0;
};

struct FakeFieldMaker : ZVTextFieldMaker {
    ZVTextField* makeTextField(const std::string& placeholder, const std::string& fontName, float fontSize) override
    {
        FakeTextField* f = create<FakeTextField>();
        f->placeholder = placeholder;
        f->font = fontName;
        f->fontSize = fontSize;
        made = f;
        return f;
    }
    // The field made last, not owned here; the fixture reads it right after creating the layer.
    FakeTextField* made = nullptr;
};

class TextInputTest : public zvtest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ZVWidgetLinks links;
        links.textField = &maker;
        ZVSetWidgetLinks(links);
        layer = zvTextInput::create("nickname", "fonts/ui.ttf", 24);
        ASSERT_TRUE(layer);
        held = layer;
        field = maker.made;
        // The field covers 150..250 x 80..120 of the layer.
        field->setContentSize({100, 40});
        field->setPosition(200, 100);
        scene()->addChild(layer);
        advance(0);
    }

    void tap(Vec2 from, Vec2 to)
    {
        auto& events = director()->getEventDispatcher();
        // The Moved phase is sent even for a plain tap, with from and to equal, and one touch id
        // links the three events.
        events.dispatchTouch(TouchPhase::Began, 1, from);
        events.dispatchTouch(TouchPhase::Moved, 1, to);
        events.dispatchTouch(TouchPhase::Ended, 1, to);
    }

    FakeFieldMaker maker;
    zvTextInput* layer = nullptr;
    // Kept past its removal from the scene.
    RefPtr<zvTextInput> held;
    FakeTextField* field = nullptr;
};

TEST_F(TextInputTest, TheFieldIsMadeWhiteWithABlackShadowAndTheLayerAsItsDelegate)
{
    ASSERT_TRUE(field);
    EXPECT_EQ(layer->getTextField(), field);
    EXPECT_EQ(field->getParent(), layer);
    EXPECT_EQ(field->placeholder, "nickname");
    EXPECT_EQ(field->font, "fonts/ui.ttf");
    EXPECT_FLOAT_EQ(field->fontSize, 24);
    EXPECT_EQ(field->placeholderColor, (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(field->textColor, (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(field->shadowColor, (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(field->shadowOffset, (Size{2, -2}));
    EXPECT_EQ(field->shadowBlur, 0);
    EXPECT_EQ(field->delegate, static_cast<ZVTextFieldDelegate*>(layer));
    EXPECT_FALSE(layer->isBlinking());
    EXPECT_TRUE(layer->isClickEnabled());

    // Without the widget library there is no layer.
    ZVSetWidgetLinks({});
    EXPECT_EQ(zvTextInput::create("x", "", 20), nullptr);
}

TEST_F(TextInputTest, ATapOpensOrClosesTheKeyboardAndADragOfMoreThanFivePointsDoesNeither)
{
    struct Case {
        const char* name;
        Vec2 from, to;
        // Attach and detach calls expected; a drag gives neither. The distance loses its fraction
        // before it is compared with 5: 100 - 94.1 = 5.9 counts as 5 and is a tap, while 6 is a
        // drag.
        int attaches, detaches;
    } cases[] = {
        {"tap inside", {200, 100}, {200, 100}, 1, 0},
        {"on the field's corner", {150, 80}, {150, 80}, 1, 0},
        {"5 points right is still a tap", {200, 100}, {205, 100}, 1, 0},
        {"5.9 points down counts as 5", {200, 100}, {200, 94.1f}, 1, 0},
        {"tap beside the field", {300, 100}, {300, 100}, 0, 1},
        {"just below the field", {200, 79}, {200, 79}, 0, 1},
        {"6 points right", {200, 100}, {206, 100}, 0, 0},
        {"6 points up", {200, 100}, {200, 106}, 0, 0},
        {"6 points left from outside", {306, 100}, {300, 100}, 0, 0},
    };
    for (const Case& c : cases) {
        // The field is shared by the cases, so the counts start over. Its open flag is not reset,
        // and a tap inside still attaches when it is already open.
        field->attaches = field->detaches = 0;
        tap(c.from, c.to);
        EXPECT_EQ(field->attaches, c.attaches) << c.name;
        EXPECT_EQ(field->detaches, c.detaches) << c.name;
    }
}

TEST_F(TextInputTest, DisabledClicksAndAReleasedLayerIgnoreTaps)
{
    layer->setClickEnable(false);
    tap({200, 100}, {200, 100});
    EXPECT_EQ(field->attaches + field->detaches, 0);
    layer->setClickEnable(true);
    tap({200, 100}, {200, 100});
    EXPECT_EQ(field->attaches, 1);

    // Turned off first so that the check for enabled below shows Release() resetting the flag.
    layer->setClickEnable(false);
    EXPECT_TRUE(layer->Release());
    EXPECT_EQ(layer->getTextField(), nullptr);
    EXPECT_TRUE(layer->isClickEnabled());
    EXPECT_EQ(field->delegate, nullptr);
    tap({200, 100}, {200, 100});
    EXPECT_EQ(field->attaches, 1);
    layer->setString("ignored");
    EXPECT_EQ(field->text, "");
    // Leaving the screen after the release gives nothing back twice.
    layer->removeFromParent();
    advance(0);
}

TEST_F(TextInputTest, TheFieldBlinksWhileTheKeyboardIsOpenAndIsWholeAgainAfter)
{
    tap({200, 100}, {200, 100});
    ASSERT_TRUE(field->open);
    EXPECT_TRUE(layer->isBlinking());
    EXPECT_NE(field->getActionByTag(zvTextInput::kBlinkTag), nullptr);
    // Fade out over 0.25 s, in over 0.25 s, forever.
    for (const auto& [step, opacity] : std::vector<std::pair<double, int>>{{0.25, 0}, {0.25, 255}, {0.25, 0}}) {
        // The steps add up: 0 at 0.25 s, 255 at 0.5 s, 0 at 0.75 s. The tolerance of 1 allows for
        // rounding to whole opacities.
        run(step);
        EXPECT_NEAR(field->getOpacity(), opacity, 1) << step;
    }
    // A second attach does not start a second blink.
    field->attachWithIME();
    EXPECT_EQ(field->getNumberOfRunningActions(), 1u);

    // 0.1 s into a fade in from 0 gives about 102 (0.1 / 0.25 * 255), so the tap that follows
    // meets a partly faded field and 255 must be restored at once.
    run(0.1);
    EXPECT_LT(field->getOpacity(), 200);
    tap({400, 100}, {400, 100});
    EXPECT_FALSE(field->open);
    EXPECT_FALSE(layer->isBlinking());
    EXPECT_EQ(field->getActionByTag(zvTextInput::kBlinkTag), nullptr);
    EXPECT_EQ(field->getOpacity(), 255);
    // Longer than one fade, so a blink that was still running would show.
    run(0.3);
    EXPECT_EQ(field->getOpacity(), 255);

    // It blinks again the next time.
    tap({200, 100}, {200, 100});
    run(0.25);
    EXPECT_NEAR(field->getOpacity(), 0, 1);
}

TEST_F(TextInputTest, TheKeyboardRisingOverTheFieldMovesEveryChildUpUntilTheFieldSitsOnIt)
{
    layer->setPosition(30, 10);
    Node* label = Node::create();
    label->setPosition(40, 300);
    layer->addChild(label);

    // Not over the field (its bottom is at 90 in the world): nothing moves.
    layer->onKeyboardShow({{0, 0}, {1334, 60}});
    EXPECT_EQ(field->getPosition(), (Vec2{200, 100}));

    // The top is at 300 and the field's bottom at 100 - 20 + 10 = 90, so the children rise by 210:
    // the field from 100 to 310, the label from 300 to 510. The layer itself stays.
    const Rect keyboard{{0, 0}, {1334, 300}};
    layer->onKeyboardShow(keyboard);
    Vec2 bottom = layer->convertToWorldSpace({field->getPositionX(), field->getPositionY() - 20});
    EXPECT_FLOAT_EQ(bottom.y, keyboard.maxY());
    EXPECT_EQ(field->getPosition(), (Vec2{200, 310}));
    EXPECT_EQ(label->getPosition(), (Vec2{40, 510}));
    EXPECT_EQ(layer->getPosition(), (Vec2{30, 10}));
}

TEST_F(TextInputTest, TextGoesToTheFieldAndItsPlaceholder)
{
    // setString() sets the placeholder as well; setPlaceHolder() below leaves the text alone.
    layer->setString("Ada");
    EXPECT_EQ(field->text, "Ada");
    EXPECT_EQ(field->placeholder, "Ada");
    layer->setPlaceHolder("your name");
    EXPECT_EQ(field->text, "Ada");
    EXPECT_EQ(field->placeholder, "your name");
}

TEST_F(TextInputTest, ALayerThatLeavesWhileBlinkingLetsGoOfEverythingOnce)
{
    tap({200, 100}, {200, 100});
    run(0.1);
    // The test's own reference keeps the blink alive to count the others.
    RefPtr<Action> blink(field->getActionByTag(zvTextInput::kBlinkTag));
    ASSERT_TRUE(blink);
    // Counts are compared with each other, as the layer is not the sole holder of the action while
    // it runs.
    const uint32_t whileBlinking = blink->getReferenceCount();
    layer->removeFromParent();
    advance(0);
    const uint32_t afterLeaving = blink->getReferenceCount();
    EXPECT_LT(afterLeaving, whileBlinking) << "leaving gives the layer's reference back";
    // Released after leaving: nothing is given back twice.
    EXPECT_TRUE(layer->Release());
    advance(0);
    // A second return of the same reference would show as a count below afterLeaving.
    EXPECT_EQ(blink->getReferenceCount(), afterLeaving);
    EXPECT_EQ(layer->getTextField(), nullptr);
}

TEST_F(TextInputTest, TheCursorIsASolidBlockOfTenByTwentyTwoPoints)
{
    zvCursor* cursor = zvCursor::create();
    ASSERT_TRUE(cursor->init_data({10, 20, 30}));
    cursor->setPosition(500, 400);
    scene()->addChild(cursor);
    const RecordingBackend& b = frame();
    // The area is 10 * 22 = 220, and the bounds start at the cursor's position, so the block is
    // not centred on it.
    zvtest::TriangleCover cover = zvtest::CoverOfTriangles(b);
    EXPECT_NEAR(cover.area, 220, 1e-3);
    EXPECT_EQ(cover.bounds.origin, (Vec2{500, 400}));
    EXPECT_EQ(cover.bounds.size, (Size{10, 22}));
    // Without vertices the loop below would check nothing and pass.
    ASSERT_FALSE(b.vertices().empty());
    for (const Vertex& v : b.vertices())
        EXPECT_EQ(v.color, (Color4B{10, 20, 30, 255}));
}

} // namespace
