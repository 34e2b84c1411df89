/*
 * Sends touches and keystrokes to the widgets of a loaded layout and checks what their listeners
 * hear and what the widgets show. Touches go through the scene's dispatcher at world points taken
 * from the widgets themselves, so hit testing, swallowing and clipping take part. Typing goes
 * through the InputMethod singleton, which passes text to whichever field a tap has attached. Many
 * checks count clicks or events over a whole test, so the order of the steps matters: a later
 * number includes what earlier touches added.
 */
#include "ui_test_util.h"

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace zvengine;
using Phase = TouchPhase;

// What a widget's listeners heard.
struct Heard {
    int clicks = 0;
    std::vector<TouchEventType> events;

    // Both closures hold this object's address, so it has to stay alive and in place for as long
    // as touches can reach the widget.
    void listen(Widget* w)
    {
        w->setClickListener([this](EngineObject*) { ++clicks; });
        w->setTouchEventListener([this](EngineObject*, TouchEventType t) { events.push_back(t); });
    }
};

class WidgetTouchTest : public zvtest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_pRoot = load("all_widgets");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use m_pRoot
        // without checking it again.
        ASSERT_TRUE(m_pRoot);
    }
    template <class T>
    T* find(const char* path)
    {
        // Checked with EXPECT because gtest's ASSERT returns without a value and cannot stand in a
        // function that returns a pointer. The path in the message tells which lookup failed.
        T* w = FindByPathAs<T>(m_pRoot, path);
        EXPECT_TRUE(w) << path;
        return w;
    }

    Widget* m_pRoot = nullptr;
};

TEST_F(WidgetTouchTest, AButtonClicksOnceForATouchThatBeginsAndEndsOnIt)
{
    auto* button = find<Button>("Btn_Center");
    Vec2 on = centreOf(button);
    // 200 points above the centre, which is clear of the button.
    Vec2 off = on + Vec2{0, 200};
    using T = TouchEventType;
    struct Case {
        const char* what;
        std::vector<std::pair<Phase, Vec2>> steps;
        int clicks;
        std::vector<TouchEventType> events;
    } cases[] = {
        {"begins and ends on it", {{Phase::Began, on}, {Phase::Ended, on}}, 1, {T::Began, T::Ended}},
        {"moves on it", {{Phase::Began, on}, {Phase::Moved, on + Vec2{10, 5}}, {Phase::Ended, on}}, 1,
         {T::Began, T::Moved, T::Ended}},
        {"leaves it", {{Phase::Began, on}, {Phase::Moved, off}, {Phase::Ended, off}}, 0,
         {T::Began, T::Moved, T::Cancelled}},
        {"leaves and comes back",
         {{Phase::Began, on}, {Phase::Moved, off}, {Phase::Moved, on}, {Phase::Ended, on}},
         1,
         {T::Began, T::Moved, T::Moved, T::Ended}},
        {"begins elsewhere", {{Phase::Began, off}, {Phase::Moved, on}, {Phase::Ended, on}}, 0, {}},
        {"is cancelled", {{Phase::Began, on}, {Phase::Cancelled, on}}, 0, {T::Began, T::Cancelled}},
    };
    // A fresh Heard for each case starts the counts at zero, and listen points the same button at
    // it. The cases show that the place of the Ended decides: a finger that comes back still
    // clicks, one that lifts outside gives Cancelled, and one that began elsewhere is not heard at
    // all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Heard heard;
        heard.listen(button);
        for (const auto& [phase, at] : c.steps)
            touch(phase, at);
        EXPECT_EQ(heard.clicks, c.clicks);
        EXPECT_EQ(heard.events, c.events);
        // However the touch ended, the pressed look must be gone, or the next case would start
        // from a pressed button.
        EXPECT_FALSE(button->isHighlighted());
    }
}

TEST_F(WidgetTouchTest, PressedZoomScalesThePictureAndTitleWhilePressed)
{
    auto* button = find<Button>("Btn_Center");
    Vec2 on = centreOf(button);
    touch(Phase::Began, on);
    // Time moves on before the look is read, so the zoom is not required in the very moment of the
    // touch.
    advance(0.1f);
    // The pressed picture shows, zoomed by the zoom scale.
    EXPECT_TRUE(button->getPressedRenderer()->isVisible());
    EXPECT_FALSE(button->getNormalRenderer()->isVisible());
    EXPECT_FLOAT_EQ(button->getPressedRenderer()->getScale(), 1.1f);
    EXPECT_FLOAT_EQ(button->getTitleLabel()->getScale(), 1.1f);
    // The button itself keeps its scale (and so its touch area).
    EXPECT_EQ(button->getScale(), 1);
    // The finger is still down but off the button, and that alone must bring back the normal
    // picture and scale.
    touch(Phase::Moved, on + Vec2{0, 300});
    advance(0.1f);
    EXPECT_TRUE(button->getNormalRenderer()->isVisible());
    EXPECT_FLOAT_EQ(button->getNormalRenderer()->getScale(), 1);
    EXPECT_FLOAT_EQ(button->getTitleLabel()->getScale(), 1);
    // Ends the touch before the next one begins, since both use the same finger id.
    touch(Phase::Ended, on + Vec2{0, 300});

    // Without the zoom the pressed picture still replaces the normal one, but at scale 1.
    button->setPressedZoomEnabled(false);
    touch(Phase::Began, on);
    advance(0.1f);
    EXPECT_TRUE(button->getPressedRenderer()->isVisible());
    EXPECT_FLOAT_EQ(button->getPressedRenderer()->getScale(), 1);
    touch(Phase::Ended, on);
}

TEST_F(WidgetTouchTest, DisabledAndHiddenButtonsTakeNoTouchAndLetItThrough)
{
    auto* button = find<Button>("Btn_Center");
    // A panel behind the button that takes touches.
    Layout* behind = Layout::create();
    behind->setContentSize({400, 400});
    behind->setPosition({467, 175});
    behind->setTouchEnabled(true);
    // The order of -1 puts the panel behind the button, while its 400 x 400 area still covers the
    // button's centre. Whatever the button lets through lands on it.
    m_pRoot->addChild(behind, -1);
    Heard onButton, onBehind;
    onButton.listen(button);
    onBehind.listen(behind);
    Vec2 on = centreOf(button);

    tap(on);
    EXPECT_EQ(onButton.clicks, 1);
    EXPECT_EQ(onBehind.clicks, 0) << "the button swallows what it takes";

    button->setEnabled(false);
    EXPECT_TRUE(button->getDisabledRenderer()->isVisible());
    tap(on);
    EXPECT_EQ(onButton.clicks, 1);
    // Still the Began and Ended of the first tap: a disabled button hears no events either, not
    // just no click.
    EXPECT_TRUE(onButton.events.size() == 2u);
    EXPECT_EQ(onBehind.clicks, 1);

    button->setEnabled(true);
    button->setVisible(false);
    tap(on);
    EXPECT_EQ(onButton.clicks, 1);
    EXPECT_EQ(onBehind.clicks, 2);

    // Hidden with a parent hidden: the same.
    button->setVisible(true);
    Node* holder = Node::create();
    // Taken out with clean-up (its listener goes) and put back elsewhere.
    button->retain();
    button->removeFromParent();
    holder->addChild(button);
    button->release();
    m_pRoot->addChild(holder);
    holder->setVisible(false);
    // The button itself is visible again and only its parent is hidden, so the whole chain of
    // parents must count for touches. The holder is not moved, so the point still lies on the
    // button.
    tap(on);
    EXPECT_EQ(onButton.clicks, 1);
    EXPECT_EQ(onBehind.clicks, 3);
    holder->setVisible(true);
    tap(on);
    EXPECT_EQ(onButton.clicks, 2) << "a widget moved to another parent takes touches again";

    button->setSwallowTouches(false);
    tap(on);
    EXPECT_EQ(onButton.clicks, 3);
    // The count was 3 before, so this one tap gives the single addition. The tap before it,
    // swallowed by the shown button, added nothing.
    EXPECT_EQ(onBehind.clicks, 4) << "without swallowing the panel behind hears it too";
}

// One tap runs in a fixed order: the click listener, the toggle, then the event listener. Starting
// selected, the first tap shows true to the click listener and false to the event listener, and
// the second tap shows the reverse.
TEST_F(WidgetTouchTest, ACheckBoxClickListenerSeesTheStateBeforeTheToggle)
{
    auto* box = find<CheckBox>("Image_Panel/check");
    ASSERT_TRUE(box->isSelected());
    std::vector<bool> seenByClick;
    std::vector<CheckBoxEvent> events;
    std::vector<bool> seenByEvent;
    box->setClickListener([&](EngineObject* sender) {
        auto* b = dynamic_cast<CheckBox*>(sender);
        // ASSERT works inside this lambda because it returns nothing. It leaves the lambda only,
        // not the test.
        ASSERT_TRUE(b);
        seenByClick.push_back(b->isSelected());
    });
    box->setEventListener([&](EngineObject* sender, CheckBoxEvent e) {
        events.push_back(e);
        seenByEvent.push_back(static_cast<CheckBox*>(sender)->isSelected());
    });
    Vec2 on = centreOf(box);
    tap(on);
    tap(on);
    EXPECT_EQ(seenByClick, (std::vector<bool>{true, false}));
    EXPECT_EQ(events, (std::vector<CheckBoxEvent>{CheckBoxEvent::Unselected, CheckBoxEvent::Selected}));
    EXPECT_EQ(seenByEvent, (std::vector<bool>{false, true}));
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->getCrossRenderer()->isVisible());

    // Set by code: no listener; a touch that leaves: no toggle.
    box->setSelected(false);
    EXPECT_FALSE(box->getCrossRenderer()->isVisible());
    touch(Phase::Began, on);
    // 500 points to the right is well off the box, so the touch ends without a click and both
    // lists stay at two entries.
    touch(Phase::Moved, on + Vec2{500, 0});
    touch(Phase::Ended, on + Vec2{500, 0});
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(seenByClick.size(), 2u);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(WidgetTouchTest, ATextFieldTypesWhileAttachedAndItsDetachCarriesItsText)
{
    auto* field = find<TextField>("Image_Panel/inputname");
    InputMethod* keyboard = InputMethod::Instance();
    std::vector<TextFieldEvent> events;
    std::vector<std::string> textAtEvent;
    // The text is copied at the moment of each event, which lets the test check that a Detach
    // already carries the final text.
    field->setEventListener([&](EngineObject* sender, TextFieldEvent e) {
        events.push_back(e);
        textAtEvent.push_back(static_cast<TextField*>(sender)->getString());
    });
    EXPECT_EQ(field->getLabel()->getString(), "name"); // the placeholder while empty

    keyboard->insertText("lost"); // nothing is attached yet
    EXPECT_EQ(field->getString(), "");
    tap(centreOf(field));
    EXPECT_TRUE(field->isAttached());
    keyboard->insertText("hello");
    // Two characters of three bytes each in UTF-8. The delete that follows takes the whole last
    // character and leaves valid text.
    keyboard->insertText("名字");
    keyboard->deleteBackward();
    EXPECT_EQ(field->getString(), "hello名");
    EXPECT_EQ(field->getLabel()->getString(), "hello名");
    // A touch elsewhere ends the typing.
    tap({700, 600});
    EXPECT_FALSE(field->isAttached());
    using E = TextFieldEvent;
    // Events count calls, not characters: "hello" and the two-character text give one Insert each.
    EXPECT_EQ(events, (std::vector<TextFieldEvent>{E::Attach, E::Insert, E::Insert, E::Delete, E::Detach}));
    EXPECT_EQ(textAtEvent.back(), "hello名");
    // Pins the number behind the name, so reordering the enumerators fails here.
    EXPECT_EQ(int(E::Detach), 1);

    // At most 8 characters; "\n" ends the typing too.
    tap(centreOf(field));
    // The field kept its six characters from the first round, so the cap of 8 leaves room for
    // "ab". The line break still ends the typing although the text before it was cut.
    keyboard->insertText("abcdefgh\nxyz");
    EXPECT_EQ(field->getString(), "hello名ab");
    EXPECT_EQ(field->getStringLength(), 8u);
    EXPECT_FALSE(field->isAttached());
    EXPECT_EQ(events.back(), E::Detach);
    EXPECT_EQ(textAtEvent.back(), "hello名ab");

    field->setPasswordMode(true);
    // One star for each of the 8 characters, not for each byte. Only the label is masked, and
    // getString keeps the real text.
    EXPECT_EQ(field->getLabel()->getString(), "********");
    EXPECT_EQ(field->getString(), "hello名ab");

    // Touches off: a tap no longer attaches it.
    field->setTouchEnabled(false);
    tap(centreOf(field));
    EXPECT_FALSE(field->isAttached());

    // A field that leaves the scene while typing detaches.
    field->setTouchEnabled(true);
    tap(centreOf(field));
    ASSERT_TRUE(field->isAttached());
    // The field is not touched after this call, since leaving its parent may have freed it. The
    // checks use the keyboard and the local event list instead.
    field->removeFromParent();
    EXPECT_EQ(keyboard->getAttached(), nullptr);
    EXPECT_EQ(events.back(), E::Detach);
}

TEST_F(WidgetTouchTest, AScrollViewClipsItsContentAndADragOnAButtonScrollsInsteadOfClicking)
{
    auto* view = find<ScrollView>("MapScrollView");
    auto* door = find<Button>("MapScrollView/MapNode12");
    Heard heard;
    heard.listen(door);
    // At inner x 600 the door lies outside the 400 points the view shows.
    tap(centreOf(door));
    EXPECT_EQ(heard.clicks, 0);

    // Shifting the content left by 400 brings the door from inner x 600 to 200, inside the 400
    // points shown.
    view->setInnerContainerPosition({-400, 0});
    Vec2 on = centreOf(door);
    EXPECT_EQ(on, (Vec2{667, 75}));
    tap(on);
    EXPECT_EQ(heard.clicks, 1);

    // A finger that starts on the door and drags left moves the content.
    touch(Phase::Began, on);
    touch(Phase::Moved, on + Vec2{-5, 0});
    EXPECT_EQ(view->getInnerContainerPosition().x, -400) << "short of a drag nothing moves";
    // The content follows the finger from the point where it last stood: -60 is 55 further than
    // -5, so x goes from -400 to -455. The five points moved before the drag began are not caught
    // up.
    touch(Phase::Moved, on + Vec2{-60, 0});
    EXPECT_TRUE(view->isDragging());
    EXPECT_EQ(view->getInnerContainerPosition().x, -455);
    // The content is 1200 wide and the view 400, so x can go no lower than 400 - 1200 = -800.
    touch(Phase::Moved, on + Vec2{-2000, 0});
    EXPECT_EQ(view->getInnerContainerPosition().x, -800) << "a drag stays within the content";
    touch(Phase::Ended, on + Vec2{-2000, 0});
    EXPECT_EQ(heard.clicks, 1);
    // The view took the touch over when the drag began, so the door is told Cancelled and its
    // click count stays at 1.
    EXPECT_EQ(heard.events.back(), TouchEventType::Cancelled);

    // On the view itself (no button there), a vertical drag of a
    // horizontal view moves nothing.
    Vec2 empty = view->convertToWorldSpace({20, 20});
    touch(Phase::Began, empty);
    touch(Phase::Moved, empty + Vec2{0, 100});
    // The first move was purely vertical and shifted nothing. This one adds 300 across, which
    // counts in full: x goes from -800 to -500 and y stays 0.
    touch(Phase::Moved, empty + Vec2{300, 100});
    touch(Phase::Ended, empty + Vec2{300, 100});
    EXPECT_EQ(view->getInnerContainerPosition(), (Vec2{-800 + 300, 0}));

    view->jumpToLeft();
    EXPECT_EQ(view->getInnerContainerPosition().x, 0);
    view->jumpToRight();
    EXPECT_EQ(view->getInnerContainerPosition().x, -800);
}

} // namespace

// The platform's keyboard as the field opens and closes it.
class KeyboardRecorder : public KeyboardBackend {
public:
    void showKeyboard() override { calls.push_back("show"); }
    void hideKeyboard() override { calls.push_back("hide"); }
    // Keeps the calls in order, so a test can compare the whole history and notice an extra show
    // or hide.
    std::vector<std::string> calls;
};

TEST_F(WidgetTouchTest, TypingGoesInAtTheCursorAndTheCapCutsAtACharacterBoundary)
{
    auto* field = find<TextField>("Image_Panel/inputname");
    InputMethod* keyboard = InputMethod::Instance();
    KeyboardRecorder platform;
    // The InputMethod is a singleton and keeps a pointer to this local object, so the backend must
    // be taken out again before the test returns.
    keyboard->setBackend(&platform);
    EXPECT_EQ(platform.calls, std::vector<std::string>{"hide"}) << "no field: the keyboard starts closed";
    EXPECT_EQ(keyboard->keyboardRect().size, Size{}) << "a desktop keyboard takes no room";

    tap(centreOf(field));
    ASSERT_TRUE(field->isAttached());
    EXPECT_TRUE(field->getCursorNode()->isVisible());
    keyboard->insertText("坦克ab");
    // Four characters are in the field, so two steps back put the cursor at 2, counted in
    // characters although the first two take three bytes each.
    keyboard->moveCursor(-2);
    EXPECT_EQ(field->getCursorPosition(), 2u);
    keyboard->insertText("X");
    EXPECT_EQ(field->getString(), "坦克Xab");
    // After the X the cursor stands at 3. The two deletes take the X and the character before it,
    // and leave the cursor at 1.
    keyboard->deleteBackward();
    keyboard->deleteBackward();
    EXPECT_EQ(field->getString(), "坦ab") << "a whole character goes, never a byte of it";
    keyboard->moveCursorToStart();
    keyboard->deleteForward();
    EXPECT_EQ(field->getString(), "ab");
    // Moves past either end stop there: -5 from 0 stays at 0, and +9 ends at 2, the length of
    // "ab".
    keyboard->moveCursor(-5);
    EXPECT_EQ(field->getCursorPosition(), 0u);
    keyboard->moveCursor(9);
    EXPECT_EQ(field->getCursorPosition(), 2u);

    // The cursor stands after the text before it: further right as it moves.
    const float atEnd = field->getCursorNode()->getPositionX();
    keyboard->moveCursorToStart();
    const float atStart = field->getCursorNode()->getPositionX();
    EXPECT_LT(atStart, atEnd);
    // From start to end the cursor covers the label's full width, with one point of tolerance.
    EXPECT_NEAR(atEnd - atStart, field->getLabel()->getContentSize().width, 1.0f);

    // The cap of 8 characters takes six more of the eight typed, cut after
    // whole characters (three bytes each), wherever the cursor is.
    keyboard->moveCursorToEnd();
    keyboard->insertText("一二三四五六七八");
    EXPECT_EQ(field->getString(), "ab一二三四五六");
    EXPECT_EQ(field->getStringLength(), 8u);
    keyboard->insertText("z");
    EXPECT_EQ(field->getString(), "ab一二三四五六") << "a full field takes nothing";
    keyboard->insertText("\x01\x1b");
    EXPECT_EQ(field->getStringLength(), 8u);

    // The field is full, yet the line break still has its effect, because it ends the typing
    // instead of adding a character.
    keyboard->insertText("\n");
    EXPECT_FALSE(field->isAttached());
    EXPECT_FALSE(field->getCursorNode()->isVisible());
    // The first hide came with setBackend, the show with the tap that attached the field, and the
    // last hide with the line break. The edits between them made no calls.
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"hide", "show", "hide"}));
    keyboard->setBackend(nullptr);
}
