/*
 * Opens message dialogs on a running scene, taps their buttons through the event dispatcher and
 * checks what the callbacks, the sound recorder and a fake battle link were told. The fixture
 * first writes small pictures and two chat table rows, because the expected sizes, positions and
 * button titles come from them. Callbacks are handed the address of one shared Heard, which also
 * looks at the scene, so a bare entry such as "confirm" shows that the dialog was already gone and
 * the data pointer was right. Records and dialogs last for a whole test, so looping tests clear or
 * remove them between cases.
 */
#include "sound_test.h"
#include "ui_test_util.h"

#include "data/BaseChatTableManager.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/zv_table_fixture.h"
#include "ui/ZVUiClientLinks.h"
#include "ui/zvDialogBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace zvengine;

// What the dialog's callers heard, and whether the dialog was still on the
// scene when they heard it.
struct Heard {
    // Must be set before a callback can run, since note() walks this scene's children; SetUp does
    // it.
    Scene* scene = nullptr;
    std::vector<std::string> calls;

    // Looks at direct children only, which is enough because the dialogs are attached straight to
    // the scene.
    bool dialogShown() const
    {
        for (Node* child : scene->getChildren())
            if (dynamic_cast<zvDialogBox*>(child))
                return true;
        return false;
    }
    void note(const char* what, void* userData)
    {
        std::string line = what;
        // Marks go into the text itself, so a test that expects a bare "function" fails on a wrong
        // pointer or a wrong order without a further check. The pointer comparison matters for the
        // function form, whose lambda reaches this object through its capture and not through
        // userData.
        if (userData != this)
            line += " (foreign data)";
        if (dialogShown())
            line += " (dialog still shown)";
        calls.push_back(line);
    }
};

// A free function, because the plain form of the dialog takes a function pointer with a separate
// void pointer. The cast is valid as long as the caller passes the address of a Heard, as
// openPlain does.
void OnConfirm(void* userData)
{
    static_cast<Heard*>(userData)->note("confirm", userData);
}

void OnCancel(void* userData)
{
    static_cast<Heard*>(userData)->note("cancel", userData);
}

// The battle scene as the dialog sees it, recording what it was told.
struct FakeBattle : ZVDialogBattleLink {
    // Compared by address. While it is null no node counts as the battle scene, which is how a
    // test plays "another scene".
    const Node* battleScene = nullptr;
    bool viewExists = true;
    std::vector<std::string> calls;

    bool IsBattleSceneWithView(const Node* node) const override { return node && node == battleScene && viewExists; }
    void SetControlsTouchEnabled(bool enabled) override { calls.push_back(enabled ? "controls on" : "controls off"); }
    void ClearHeldInput(float repeatSeconds) override
    {
        char text[48];
        // Two decimals turn the float into stable text: 0.4f becomes "0.40", so whole call lists
        // can be compared as strings.
        std::snprintf(text, sizeof text, "held input cleared, repeat %.2f", double(repeatSeconds));
        calls.push_back(text);
    }
};

// Gives each test a scene, the dialog's pictures and texts, and recorders for callbacks and
// sounds. The open helpers return the new dialog so that a test can ask it for its buttons and
// text.
class DialogBoxTest : public zvtest::UiTest {
protected:
    void SetUp() override
    {
        // The base goes first, because file() and scene() used below belong to it.
        UiTest::SetUp();
        std::filesystem::create_directories(file("base"));
        // The picture sizes are the measure for the layout test: the dialog takes its 480 by 280
        // from this one and each button its 160 by 56 from the next two. Changing them here means
        // changing the numbers there.
        ASSERT_TRUE(zvtest::WritePng(file("base/dl_gbk.png"), zvtest::SolidImage(480, 280, {40, 40, 90, 255})));
        ASSERT_TRUE(zvtest::WritePng(file("base/dl_buttonbk_n.png"), zvtest::SolidImage(160, 56, {0, 120, 0, 255})));
        ASSERT_TRUE(zvtest::WritePng(file("base/dl_buttonbk_d.png"), zvtest::SolidImage(160, 56, {0, 60, 0, 255})));
        // Row 5 supplies the confirm title and row 6 the cancel title. Without these rows the
        // dialog falls back to other words, which has a test of its own.
        ASSERT_TRUE(zvtest::LoadTableRows<BaseChatTableManager>(
            {zvtest::Row(5, 1, {{1, "OK"}}), zvtest::Row(6, 1, {{1, "Cancel"}})}));
        // Two different volumes on purpose: clicks() expects 0.7, so a click played at the other
        // volume, 0.5, would be noticed.
        zvtest::RecordedSound::SetVolumes(true, 0.5f, true, 0.7f);
        m_Heard.scene = scene();
    }
    void TearDown() override
    {
        // The link points at a FakeBattle on the test's stack, which is already destroyed when
        // TearDown runs. Clearing it keeps the next test's dialogs from calling a dead object.
        ZVSetDialogBattleLink(nullptr);
        // The table is shared by the whole process, so its rows would otherwise carry over into
        // later tests. After the test that releases it itself, this is a second release.
        BaseChatTableManager::ReleaseInstance();
        UiTest::TearDown();
    }

    // Opens the function pointer form on the running scene. OnCancel is passed for every kind,
    // including those that have no cancel button. The checks inside are EXPECT and not ASSERT,
    // because a fatal assertion cannot be used in a function that returns a value.
    zvDialogBox* openPlain(int kind, const char* text = "The connection to the server was lost.")
    {
        zvDialogBox* dialog = zvDialogBox::create();
        EXPECT_TRUE(dialog->init_data2(text, &OnConfirm, kind, 24, &m_Heard, &OnCancel));
        return dialog;
    }
    // Opens the function object form, which takes no cancel callback; a cancel button here can do
    // no more than close the dialog.
    zvDialogBox* openFunction(int kind)
    {
        zvDialogBox* dialog = zvDialogBox::create();
        EXPECT_TRUE(dialog->init_data_cpp11(
            "Restart the game?", [this](void* userData) { m_Heard.note("function", userData); }, kind, 24,
            &m_Heard));
        return dialog;
    }

    // One fixed touch id, so that successive phases belong to the same finger.
    void touch(TouchPhase phase, Vec2 at) { director()->getEventDispatcher().dispatchTouch(phase, 1, at); }
    void tap(Vec2 at)
    {
        touch(TouchPhase::Began, at);
        touch(TouchPhase::Ended, at);
    }
    static Vec2 centreOf(const Node* node)
    {
        // Goes through the node's own coordinates, so it also works for a button nested in the
        // dialog, whose position is relative to its parent and not to the scene.
        Size s = node->getContentSize();
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // The dialog clicks heard so far.
    size_t clicks() const
    {
        size_t n = 0;
        // Other recorded operations are skipped. Every play found must be the dialog's click at
        // the effect volume and unlooped, so a wrong sound fails here even when the count is
        // right.
        for (const auto& c : m_Sound.recorder().calls())
            if (c.op == RecordingAudioBackend::Op::Play) {
                EXPECT_EQ(c.file, "base/dl_click.mp3");
                EXPECT_FLOAT_EQ(c.volume, 0.7f);
                EXPECT_FALSE(c.loop);
                ++n;
            }
        return n;
    }
    size_t dialogsShown() const
    {
        size_t n = 0;
        // Adds 1 for each child that is a dialog and 0 for the rest, so leftovers and duplicates
        // show up in the count.
        for (Node* child : scene()->getChildren())
            n += dynamic_cast<zvDialogBox*>(child) != nullptr;
        return n;
    }

    // A member, so the recorder exists before SetUp runs and is still there during TearDown.
    zvtest::RecordedSound m_Sound;
    Heard m_Heard;
};

TEST_F(DialogBoxTest, OneButtonSitsInTheMiddleAndTwoAtAThirdAndAtSevenTenths)
{
    const float w = 480, h = 280;
    // Only kind 2 gives a second button. Kinds 0, 3 and -2 check that values outside 1 and 2 are
    // treated like a single button dialog.
    struct Case {
        int kind;
        bool two;
    } cases[] = {{1, false}, {2, true}, {0, false}, {3, false}, {-2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        zvDialogBox* dialog = openPlain(c.kind, "Are you sure?");
        EXPECT_EQ(dialog->getParent(), scene());
        EXPECT_EQ(dialog->getDialogParent(), scene());
        EXPECT_EQ(dialog->getLocalZOrder(), 100);
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the comma in the value would split the macro's arguments.
        EXPECT_EQ(dialog->getPosition(), (Vec2{1334 / 2.0f, 750 / 2.0f}));
        EXPECT_EQ(dialog->getContentSize(), (Size{w, h}));

        Button* confirm = dialog->getConfirmButton();
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->getParent(), dialog);
        EXPECT_EQ(confirm->getContentSize(), (Size{160, 56}));
        // In numbers: with two buttons confirm stands at x = 480 / 3.2 = 150, alone at 240, and in
        // both cases at y = 280 / 5 = 56. Cancel goes to x = 480 / 1.4, about 342.9.
        EXPECT_EQ(confirm->getPosition(), (c.two ? Vec2{w / 3.2f, h / 5} : Vec2{w / 2, h / 5}));
        Button* cancel = dialog->getCancelButton();
        EXPECT_EQ(cancel != nullptr, c.two);
        if (cancel) {
            EXPECT_EQ(cancel->getPosition(), (Vec2{w / 1.4f, h / 5}));
            EXPECT_EQ(cancel->getTitleText(), "Cancel");
        }
        // The cancel entry is null for a single button and is skipped.
        for (Button* b : {confirm, cancel}) {
            if (!b)
                continue;
            EXPECT_FLOAT_EQ(b->getTitleFontSize(), 20);
            EXPECT_EQ(b->getTitleColor(), (Color3B{255, 255, 0}));
        }
        EXPECT_EQ(confirm->getTitleText(), "OK");

        Text* text = dialog->getText();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->getParent(), dialog);
        EXPECT_EQ(text->getString(), "Are you sure?");
        // Three fifths of the height is y = 168, well above the buttons' 56.
        EXPECT_EQ(text->getPosition(), (Vec2{w / 2, 3 * h / 5}));
        EXPECT_FLOAT_EQ(text->getFontSize(), 20);
        EXPECT_EQ(text->getTextColor(), (Color4B{245, 236, 34, 255}));
        EXPECT_TRUE(text->getLabel()->isShadowEnabled());
        EXPECT_EQ(text->getLabel()->getShadowColor(), (Color4B{0, 0, 0, 255}));
        EXPECT_EQ(text->getLabel()->getShadowOffset(), (Vec2{2, -2}));
        // The scene is shared by the cases, so the dialog must go before the next one opens.
        dialog->removeFromParent();
    }
}

TEST_F(DialogBoxTest, WithoutTheBaseTextsTheButtonsSayYesAndNo)
{
    // Drops the rows SetUp loaded, so the dialog finds no texts when it builds its buttons. It has
    // to happen before the dialog is opened.
    BaseChatTableManager::ReleaseInstance();
    zvDialogBox* dialog = openPlain(2);
    EXPECT_EQ(dialog->getConfirmButton()->getTitleText(), "Yes");
    EXPECT_EQ(dialog->getCancelButton()->getTitleText(), "No");
}

TEST_F(DialogBoxTest, TextsLongerThanFortyFiveBytesWrapAtFourHundredPoints)
{
    // Fifteen characters of 3 bytes make exactly 45 bytes and stay on one line; a sixteenth makes
    // 48 and wraps. That shows the limit counts bytes and not characters, since 16 plain letters
    // would be far below it.
    std::string wide;
    for (int i = 0; i < 15; ++i)
        wide += "\xe4\xb8\xad"; // 3 bytes each
    std::string longText;
    // Steps of 5 bytes end at exactly 1500, a text with spaces to break at.
    while (longText.size() < 1500)
        longText += "word ";
    struct Case {
        std::string text;
        bool wraps;
    } cases[] = {
        {std::string(45, 'a'), false},
        {std::string(46, 'a'), true},
        {wide, false},
        {wide + "\xe4\xb8\xad", true},
        {longText, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        zvDialogBox* dialog = openPlain(1, c.text.c_str());
        Text* text = dialog->getText();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->getString(), c.text);
        // A wrapped text gets a width of 400 and height 0, which leaves the height open; an
        // unwrapped one has no area set at all.
        EXPECT_EQ(text->getTextArea(), (c.wraps ? Size{400, 0} : Size{0, 0}));
        if (c.wraps) {
            EXPECT_LE(text->getContentSize().width, 400);
        } else {
            EXPECT_EQ(text->getLabel()->getStringNumLines(), 1u);
        }
        dialog->removeFromParent();
    }
    // The loop checks width only. This makes sure that the long text is really broken into lines
    // and not cut or squeezed.
    zvDialogBox* dialog = openPlain(1, longText.c_str());
    EXPECT_GT(dialog->getText()->getLabel()->getStringNumLines(), 10u);
}

TEST_F(DialogBoxTest, ButtonsCloseTheDialogFirstAndOnlyAFunctionConfirmOrACancelClicks)
{
    // The expected list has bare names, so each row also demands that the dialog was off the scene
    // when its callback ran. A plain confirm is silent, while cancel clicks in both forms and a
    // function confirm clicks too.
    struct Case {
        const char* what;
        bool function;
        int kind;
        bool cancel;
        std::vector<std::string> heard;
        size_t clicks;
    } cases[] = {
        {"plain confirm", false, 2, false, {"confirm"}, 0},
        {"plain cancel", false, 2, true, {"cancel"}, 1},
        {"plain single button", false, 1, false, {"confirm"}, 0},
        {"function confirm", true, 2, false, {"function"}, 1},
        {"function cancel only closes", true, 2, true, {}, 1},
        {"function single button", true, 1, false, {"function"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both records belong to the fixture and would otherwise add up from case to case.
        m_Heard.calls.clear();
        m_Sound.recorder().clear();
        zvDialogBox* dialog = c.function ? openFunction(c.kind) : openPlain(c.kind);
        advance(0.1f);
        // Showing the dialog for a while must not call anything by itself.
        EXPECT_TRUE(m_Heard.calls.empty());
        tap(centreOf(c.cancel ? dialog->getCancelButton() : dialog->getConfirmButton()));
        EXPECT_EQ(m_Heard.calls, c.heard);
        EXPECT_EQ(clicks(), c.clicks);
        EXPECT_EQ(dialogsShown(), 0u);
        advance(0.1f);
    }

    // A dialog with no callbacks at all just closes.
    zvDialogBox* bare = zvDialogBox::create();
    // Both callbacks are null, so closing must not depend on having one to call.
    ASSERT_TRUE(bare->init_data2("Saved.", nullptr, 2, 24, nullptr, nullptr));
    tap(centreOf(bare->getConfirmButton()));
    EXPECT_EQ(dialogsShown(), 0u);
}

TEST_F(DialogBoxTest, AButtonPressedAfterTheDialogLeftDoesNothing)
{
    // The extra reference keeps the dialog alive. The first confirmAction takes it off the scene,
    // and without this the later calls could reach a destroyed object.
    RefPtr<zvDialogBox> dialog = openPlain(2);
    dialog->confirmAction();
    // Stands for a second press that arrives late. Neither repeat may call back, and the silent
    // cancelAction shows that the click is skipped as well.
    dialog->confirmAction();
    dialog->cancelAction();
    EXPECT_EQ(m_Heard.calls, (std::vector<std::string>{"confirm"}));
    EXPECT_EQ(clicks(), 0u);
}

TEST_F(DialogBoxTest, NoTouchReachesWhatLiesBelowWhileItIsShown)
{
    // Below: a full-screen widget and a layer listening for touches.
    Widget* panel = Widget::create();
    // Anchored at the lower left and as large as the whole 1334 by 750 view, so every point tapped
    // below lies on it.
    panel->setTouchEnabled(true);
    panel->setAnchorPoint({0, 0});
    panel->setContentSize({1334, 750});
    int panelClicks = 0;
    panel->setClickListener([&](EngineObject*) { ++panelClicks; });
    scene()->addChild(panel, 5);
    Layer* map = Layer::create();
    int mapTouches = 0;
    TouchListener* listener = TouchListener::create();
    // Counts first, then returns true to claim the touch; the comma expression yields its last
    // value.
    listener->began = [&](Touch&, Event&) { return ++mapTouches, true; };
    map->getEventDispatcher().addListenerWithSceneGraphPriority(listener, map);
    scene()->addChild(map, 0);

    zvDialogBox* dialog = openPlain(2);
    advance(0);
    // Local (10, 270) in a 480 by 280 dialog is close to its upper left corner: inside the box but
    // far from both buttons.
    Vec2 corner = dialog->convertToWorldSpace({10, 270});
    // Two points outside the dialog and two on its background, as both areas have to hold touches
    // back.
    for (Vec2 at : {Vec2{10, 10}, Vec2{1300, 700}, centreOf(dialog), corner}) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        tap(at);
    }
    // A touch that begins beside a button and ends on it is no press either.
    touch(TouchPhase::Began, corner);
    touch(TouchPhase::Moved, centreOf(dialog->getConfirmButton()));
    touch(TouchPhase::Ended, centreOf(dialog->getConfirmButton()));
    EXPECT_EQ(panelClicks, 0);
    EXPECT_EQ(mapTouches, 0);
    EXPECT_TRUE(m_Heard.calls.empty());
    EXPECT_EQ(dialogsShown(), 1u);

    // With the dialog gone the same point must reach the panel. This also proves that the zeros
    // above were the dialog's doing and not a panel that never hears a touch.
    tap(centreOf(dialog->getCancelButton()));
    tap({10, 10});
    EXPECT_EQ(panelClicks, 1);
    EXPECT_EQ(m_Heard.calls, (std::vector<std::string>{"cancel"}));
}

TEST_F(DialogBoxTest, TheBattleControlsGoOffWhileItIsShownAndComeBackWithEitherButton)
{
    FakeBattle battle;
    ZVSetDialogBattleLink(&battle);
    struct Case {
        const char* what;
        bool runningIsBattle;
        bool viewExists;
        bool cancel;
        std::vector<std::string> calls;
    } cases[] = {
        {"battle scene, confirm", true, true, false,
         {"controls off", "held input cleared, repeat 0.40", "controls on"}},
        {"battle scene, cancel", true, true, true, {"controls off", "held input cleared, repeat 0.40", "controls on"}},
        {"battle scene without its view", true, false, false, {}},
        {"another scene", false, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null battleScene matches no node, so the running scene counts as some other scene.
        battle.battleScene = c.runningIsBattle ? scene() : nullptr;
        battle.viewExists = c.viewExists;
        battle.calls.clear();
        // The cases use both ways of opening, so the controls are checked for the function pointer
        // and the function object form.
        zvDialogBox* dialog = c.cancel ? openPlain(2) : openFunction(1);
        // Input stops at once, before any frame.
        EXPECT_EQ(battle.calls.size(), c.calls.empty() ? 0u : 2u);
        advance(0.5f);
        tap(centreOf(c.cancel ? dialog->getCancelButton() : dialog->getConfirmButton()));
        EXPECT_EQ(battle.calls, c.calls);
    }
}

TEST_F(DialogBoxTest, WithoutARunningSceneNothingIsShown)
{
    FakeBattle battle;
    ZVSetDialogBattleLink(&battle);
    zvDialogBox* orphan = zvDialogBox::create();
    // A scene is still running here, yet a null parent is refused and not replaced by that scene.
    EXPECT_FALSE(orphan->init_data(nullptr, "text", &OnConfirm, 1, 24, &m_Heard, nullptr));
    EXPECT_FALSE(orphan->getParent());

    // From here on the director has no running scene, which the forms without a parent argument
    // depend on. The assertion after it is fatal because the remaining checks would mean nothing
    // otherwise.
    director()->purge();
    ASSERT_EQ(director()->getRunningScene(), nullptr);
    zvDialogBox* plain = zvDialogBox::create();
    EXPECT_FALSE(plain->init_data2("text", &OnConfirm, 2, 24, &m_Heard, &OnCancel));
    EXPECT_FALSE(plain->getParent());
    zvDialogBox* function = zvDialogBox::create();
    EXPECT_FALSE(function->init_data_cpp11("text", [](void*) {}, 1, 24, nullptr));
    EXPECT_FALSE(function->getParent());
    ZVDialogBoxOpener opener;
    EXPECT_FALSE(opener.init_data2("text", &OnConfirm, 2, 24, &m_Heard, &OnCancel, "zvDialogBox337"));
    EXPECT_FALSE(opener.init_data_cpp11("text", [](void*) {}, 1, 24, nullptr));
    EXPECT_TRUE(battle.calls.empty());
}

TEST_F(DialogBoxTest, TheAppShellsOpenerNamesItsDialogSoACallerCanReplaceIt)
{
    ZVDialogBoxOpener opener;
    const char* name = "zvDialogBox337";
    for (int i = 0; i < 3; ++i) {
        // In the first round there is no such child yet, so removing by name has to tolerate a
        // miss. Later rounds remove the dialog of the round before, which leaves one after three
        // openings.
        scene()->removeChildByName(name);
        ASSERT_TRUE(opener.init_data2("Lost the connection.", &OnConfirm, 2, 24, &m_Heard, &OnCancel, name));
        advance(0.1f);
    }
    EXPECT_EQ(dialogsShown(), 1u);
    // The opener returns only success or failure, so the name is the way back to the dialog.
    auto* dialog = dynamic_cast<zvDialogBox*>(scene()->getChildByName(name));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getText()->getString(), "Lost the connection.");
    tap(centreOf(dialog->getCancelButton()));
    EXPECT_EQ(m_Heard.calls, (std::vector<std::string>{"cancel"}));
    EXPECT_EQ(clicks(), 1u);

    // Unnamed, with a function object: one button that calls it.
    ASSERT_TRUE(opener.init_data_cpp11(
        "Restart?", [this](void* userData) { m_Heard.note("function", userData); }, 1, 24, &m_Heard));
    EXPECT_EQ(dialogsShown(), 1u);
    // Without a name it is found by position: the named dialog has closed, and the new one is last
    // among the scene's children.
    auto* restart = dynamic_cast<zvDialogBox*>(scene()->getChildren().back());
    ASSERT_TRUE(restart);
    EXPECT_TRUE(restart->getName().empty());
    EXPECT_FALSE(restart->getCancelButton());
    tap(centreOf(restart->getConfirmButton()));
    // The records were not cleared in between, so both lists still hold the cancel from before:
    // two callbacks and two clicks in total.
    EXPECT_EQ(m_Heard.calls, (std::vector<std::string>{"cancel", "function"}));
    EXPECT_EQ(clicks(), 2u);
}

} // namespace
