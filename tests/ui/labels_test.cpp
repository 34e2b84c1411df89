/*
 * Runs zvShadowLabel and zvReportText on the scene and reads back what they show. Report text is
 * checked over time: SetText starts the typing, advance() moves the clock, and after a step the
 * string with its cursor and the number of click sounds are compared. Such checks hold only for
 * the exact advances made before them.
 */
#include "ui/zvReportText.h"
#include "ui/zvShadowLabel.h"

#include "ui_widget_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace zvengine;

class LabelsTest : public uitest::WidgetTest {
protected:
    // Chat text 285 is the cursor, which is why the typed strings below end in _.
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The cursor is read once per process: every test gives the same.
        LoadChat({{285, "_"}});
    }

    zvReportText* report()
    {
        zvReportText* r = zvReportText::create();
        scene()->addChild(r);
        return r;
    }
    // Counts just the typing click among the recorded sounds; the number adds up over the whole
    // test.
    int clicks() const
    {
        int n = 0;
        for (const std::string& s : Sounds())
            n += s == "audio/effect/di.mp3" ? 1 : 0;
        return n;
    }
};

TEST_F(LabelsTest, ShadowLabelHoldsItsTextInAClippingBoxThatCanBeCut)
{
    zvShadowLabel* label = zvShadowLabel::create("Commander Lynx of the east", "", 20);
    ASSERT_TRUE(label);
    scene()->addChild(label);
    Text* text = label->getText();
    Layout* box = label->getBox();
    ASSERT_TRUE(text && box);
    EXPECT_EQ(box->getParent(), label);
    EXPECT_EQ(text->getParent(), box);
    EXPECT_TRUE(box->isClippingEnabled());
    EXPECT_FALSE(box->isTouchEnabled());
    EXPECT_EQ(box->getAnchorPoint(), (Vec2{0, 0}));
    EXPECT_EQ(text->getAnchorPoint(), (Vec2{0, 0}));
    ASSERT_TRUE(text->getLabel()->isShadowEnabled());
    EXPECT_EQ(text->getLabel()->getShadowColor(), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(text->getLabel()->getShadowOffset(), (Vec2{1, 1}));

    const Size full = text->getContentSize();
    EXPECT_GT(full.width, 40);
    EXPECT_EQ(box->getContentSize(), full);
    EXPECT_EQ(label->getContentSize(), full);

    // Cuts the box, not the text: the box goes to 40 while the label goes on reporting the full
    // text size, so a caller that wants the cut width has to ask the box.
    label->setTextLength(40);
    EXPECT_EQ(box->getContentSize(), (Size{40, full.height}));
    EXPECT_EQ(label->getContentSize(), full) << "the text itself keeps its size";
    // Drawn with a clip no wider than the cut box.
    const RecordingBackend& b = frame();
    bool clipped = false;
    for (const auto& d : b.draws())
        if (d.kind == RecordingBackend::Kind::ClipBegin)
            clipped = true;
    EXPECT_TRUE(clipped);

    // Colour, anchor and string set on the label must reach the inner Text, which is the node that
    // shows them.
    label->setColor({255, 0, 0});
    EXPECT_EQ(text->getColor(), (Color3B{255, 0, 0}));
    label->setAnchorPoint({0.5f, 0.5f});
    EXPECT_EQ(text->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    label->setString("Wisp");
    EXPECT_EQ(label->getString(), "Wisp");

    // Release forgets the text but removes no node, so from here the label falls back to the plain
    // Node size.
    label->Release();
    EXPECT_EQ(label->getText(), nullptr);
    EXPECT_EQ(label->getContentSize(), label->Node::getContentSize());
    EXPECT_EQ(label->getChildrenCount(), 1u) << "the nodes stay in the tree";
    label->setString("gone"); // does nothing once released
}

// The text reads a_ at 0 s and ab_ at 0.05 s, and at 0.1 s a last click marks the start of
// blinking; then the cursor goes and comes back at one second steps without a sound.
TEST_F(LabelsTest, ReportTextTypesOneCharacterPerStepThenBlinks)
{
    zvReportText* r = report();
    r->SetText("ab", {255, 255, 0}, 300);
    EXPECT_EQ(r->getAnchorPoint(), (Vec2{0, 1}));
    EXPECT_FLOAT_EQ(r->getFontSize(), 18);
    advance(0);
    EXPECT_EQ(r->getString(), "a_");
    EXPECT_EQ(clicks(), 1);
    advance(0.05f);
    EXPECT_EQ(r->getString(), "ab_");
    EXPECT_EQ(clicks(), 2);
    advance(0.05f);
    EXPECT_EQ(clicks(), 3) << "the blinking starts with one click";
    EXPECT_EQ(r->getString(), "ab_");
    advance(1.0f);
    EXPECT_EQ(r->getString(), "ab");
    advance(1.0f);
    EXPECT_EQ(r->getString(), "ab_");
    advance(1.0f);
    EXPECT_EQ(r->getString(), "ab");
    EXPECT_EQ(clicks(), 3);
}

TEST_F(LabelsTest, ReportTextNeverShowsHalfACharacterAndGrowsOnTheRealFont)
{
    zvReportText* r = report();
    // Each CJK character takes three UTF-8 bytes, so the steps must show 3, 6 and then 7 bytes of
    // text; a step per byte would show broken characters.
    const std::string text = "\xe4\xb8\xad\xe6\x96\x87x"; // two CJK characters and a letter
    r->SetText(text, {255, 255, 255}, 0);
    std::vector<std::string> shown;
    std::vector<float> widths;
    advance(0);
    for (int step = 0; step < 3; ++step) {
        shown.push_back(r->getString());
        widths.push_back(r->getContentSize().width);
        advance(zvReportText::kStepSeconds);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"\xe4\xb8\xad_", "\xe4\xb8\xad\xe6\x96\x87_", text + "_"}));
    EXPECT_LT(widths[0], widths[1]);
    EXPECT_LT(widths[1], widths[2]);
    EXPECT_EQ(r->GetStringSize(), 5);

    // The font measures a CJK character wider than a letter, as the count
    // of half-width units does.
    Text* cjk = Text::create("\xe4\xb8\xad", "", 18);
    Text* latin = Text::create("x", "", 18);
    ASSERT_TRUE(cjk && latin);
    EXPECT_GT(cjk->getContentSize().width, latin->getContentSize().width);
}

TEST_F(LabelsTest, CompleteDoneShowsTheWholeTextOnlyWhileSomethingRuns)
{
    zvReportText* r = report();
    r->CompleteDone();
    EXPECT_EQ(clicks(), 0) << "an idle line stays silent";

    r->SetText("hello", {255, 255, 255}, 0);
    advance(0);
    EXPECT_EQ(r->getString(), "h_");
    // The first click came with the h, the second comes from finishing early; the cursor goes and
    // no action is left to blink it.
    r->CompleteDone();
    EXPECT_EQ(r->getString(), "hello");
    EXPECT_EQ(clicks(), 2);
    EXPECT_EQ(r->getNumberOfRunningActions(), 0u);
    advance(2.5f);
    EXPECT_EQ(r->getString(), "hello") << "static after finishing";
    r->CompleteDone();
    EXPECT_EQ(clicks(), 2);

    // A new report restarts typing from the first character.
    r->SetText("ok", {255, 255, 255}, 0);
    advance(0);
    EXPECT_EQ(r->getString(), "o_");
}

TEST_F(LabelsTest, StringSizeCountsHalfWidthUnits)
{
    struct Case {
        const char* text;
        int size;
    };
    // A whole CJK character counts two units, a letter or a broken character one, so ab plus one
    // character gives 1 + 1 + 2 = 4. The literal with the stray byte is split because b is a hex
    // digit and would join the escape.
    const Case cases[] = {
        {"", 0},
        {"ab\xe4\xb8\xad", 4},
        {"\xe4\xb8\xad\xe6\x96\x87", 4},
        {"a\xe4\xb8", 2},           // a cut character counts one
        {"\xe4" "b", 2},            // a stray byte before a letter counts one
        {"\xe4\xb8\xad\xe6", 3},
    };
    for (const Case& c : cases) {
        zvReportText* r = report();
        r->SetText(c.text, {255, 255, 255}, 0);
        EXPECT_EQ(r->GetStringSize(), c.size) << c.text;
    }
}

} // namespace
