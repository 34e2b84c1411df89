/*
 * Checks the makers that hand user interface code a button and a text field behind plain
 * interfaces. The tests cast the results back to the engine's own classes, so they can drive the
 * interface on one side and see the effect on the other. Touches go through the dispatcher and
 * typed text through the shared InputMethod, the field receiving it only while attached.
 */
#include "ui_test_util.h"

#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "ui/ZVEngineWidgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zvengine;

class EngineWidgetsTest : public zvtest::UiTest {
protected:
    // A press and release at one point under the same touch id, which is what makes a click.
    void tap(Vec2 at)
    {
        director()->getEventDispatcher().dispatchTouch(TouchPhase::Began, 1, at);
        director()->getEventDispatcher().dispatchTouch(TouchPhase::Ended, 1, at);
    }
};

// The layer side of a text field: what it heard, and whether it lets the
// keyboard open and close.
struct Owner : ZVTextFieldDelegate {
    // Each request is noted before it is answered, so refused ones appear here too.
    std::vector<std::string> heard;
    bool allowAttach = true, allowDetach = true;

    bool onInputAttach() override { return heard.push_back("attach"), allowAttach; }
    bool onInputDetach() override { return heard.push_back("detach"), allowDetach; }
};

TEST_F(EngineWidgetsTest, TheButtonMakerGivesARealButtonOfTheSizeAskedFor)
{
    // The pictures are 24 by 24 while the button is asked for at 64 by 48, so a button that kept
    // its picture's size would be caught.
    loadFrames({"null64.png", "tag_p.png"}, 24, 24);
    ZVEngineButtonMaker maker;
    Node* node = maker.makeButton("null64.png", "tag_p.png", {64, 48});
    auto* button = dynamic_cast<Button*>(node);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->getContentSize(), (Size{64, 48}));
    EXPECT_TRUE(button->getNormalRenderer()->getFrame());
    button->setPosition(200, 100);
    scene()->addChild(button);
    int clicks = 0;
    button->setClickListener([&](EngineObject*) { ++clicks; });
    // Anywhere on the asked size, beyond the 24-point picture.
    tap({200 + 30, 100 + 22});
    // Half the width is 32: 30 to the right still hits, 40 misses. The first tap at (30, 22) also
    // lies well beyond the picture's half size of 12.
    tap({200 + 40, 100});
    EXPECT_EQ(clicks, 1);

    // A missing normal picture gives null and not an empty button, so callers have to check the
    // result.
    EXPECT_EQ(maker.makeButton("missing.png", "tag_p.png", {64, 64}), nullptr);
}

TEST_F(EngineWidgetsTest, TheTextFieldOpensTheKeyboardOnlyWhenItsLayerSaysAndTellsTheLayerEveryChange)
{
    ZVEngineTextFieldMaker maker;
    ZVTextField* field = maker.makeTextField("Your name", "", 20);
    ASSERT_TRUE(field);
    // The same object seen from the engine's side, used below to check what the interface calls
    // did.
    auto* engineField = dynamic_cast<TextField*>(field->asNode());
    ASSERT_TRUE(engineField);
    EXPECT_EQ(engineField->getPlaceholder(), "Your name");
    EXPECT_FLOAT_EQ(engineField->getFontSize(), 20);
    field->setPlaceHolder("Nickname");
    field->setPlaceHolderColor({255, 255, 255, 255});
    field->setTextColor({255, 255, 255, 255});
    field->enableShadow({0, 0, 0, 255}, {2, -2}, 0);
    EXPECT_EQ(engineField->getPlaceholder(), "Nickname");
    EXPECT_EQ(engineField->getLabel()->getShadowOffset(), (Vec2{2, -2}));
    field->asNode()->setPosition(300, 300);
    scene()->addChild(field->asNode());
    Owner owner;
    field->setDelegate(&owner);

    // A tap on the field itself is the layer's to judge.
    tap({300, 300});
    // The field must not open the keyboard by itself, and since it did not try, the delegate was
    // not asked either.
    EXPECT_FALSE(engineField->isAttached());
    EXPECT_TRUE(owner.heard.empty());

    field->attachWithIME();
    EXPECT_TRUE(engineField->isAttached());
    InputMethod::Instance()->insertText("Tank");
    EXPECT_EQ(engineField->getString(), "Tank");
    // The keyboard's own close reaches the layer as well.
    InputMethod::Instance()->insertText("er\n");
    // The line break closes the keyboard and is not stored: "Tank" plus "er" gives "Tanker".
    EXPECT_FALSE(engineField->isAttached());
    EXPECT_EQ(engineField->getString(), "Tanker");
    EXPECT_EQ(owner.heard, (std::vector<std::string>{"attach", "detach"}));

    // The delegate is asked and says no, so an "attach" is recorded but the field stays closed.
    owner.allowAttach = false;
    field->attachWithIME();
    EXPECT_FALSE(engineField->isAttached());
    owner.allowAttach = true;
    owner.allowDetach = false;
    field->attachWithIME();
    field->detachWithIME();
    // A refused detach leaves the keyboard open.
    EXPECT_TRUE(engineField->isAttached());
    owner.allowDetach = true;
    field->setString("Zuva");
    EXPECT_EQ(engineField->getString(), "Zuva");

    // Without a delegate nothing asks.
    field->detachWithIME();
    // With no delegate the attach goes through unasked and leaves no entry in the list.
    field->setDelegate(nullptr);
    field->attachWithIME();
    EXPECT_TRUE(engineField->isAttached());
    // Leaving the scene while attached must release the keyboard, or InputMethod would keep a
    // pointer to a removed field. The field is not used after this, because its parent may have
    // held the last reference.
    field->asNode()->removeFromParent();
    EXPECT_FALSE(InputMethod::Instance()->getAttached());
    // In order: the first open and close, the refused attach, the granted attach, the refused
    // detach and the last detach. The attach without a delegate is absent.
    EXPECT_EQ(owner.heard, (std::vector<std::string>{"attach", "detach", "attach", "attach", "detach", "detach"}));
}

} // namespace
