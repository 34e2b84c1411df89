/*
 * Feeds made-up SDL events into the queue, runs app frames to handle them and checks what reaches
 * the engine's listeners, the text field and the application delegate. The fixture logs touches
 * and keys in one list, so their order can be checked too; nothing arrives until a frame has run.
 * Tests with a bool parameter run offscreen and in a window. The last tests need no events: they
 * check the window fitting, key and file name functions, and the services the app installs while
 * it is open.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/sdl/SdlMixerBackend.h"
#include "engine/core/Director.h"
#include "engine/desktop/DesktopInput.h"
#include "engine/ui/TextField.h"
#include "tests/engine/desktop/desktop_test_util.h"

#include <SDL.h>

#include <string>
#include <vector>

using namespace zvengine;
using zvtest::DesktopTest;

namespace {

// One entry of the fixture's log. Key entries leave the position at zero, since only touches have
// one.
struct Heard {
    std::string what;
    Vec2 at;
};

// Takes window pixels with y counted from the top, as SDL reports them. SDL_Event is a union, so
// only the member that belongs to the type may be filled in.
void PushMouse(Uint32 type, Uint32 window, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = window;
        e.motion.x = x;
        e.motion.y = y;
        // Every motion claims that the left button is held, even one sent before a press. A touch
        // must therefore begin from the button event and not from this state.
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.windowID = window;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    // SDL returns 1 only if the event was queued; 0 means a filter dropped it. A failure here
    // leaves the helper but not the calling test.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushKey(Uint32 type, Uint32 window, SDL_Keycode key, bool repeat = false)
{
    SDL_Event e{};
    e.type = type;
    e.key.windowID = window;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushWindowEvent(Uint32 window, Uint8 what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Logs the life-cycle calls and switches drawing off and on itself, so the focus test's checks of
// isDrawing() depend on these two handlers being called.
class Delegate : public ApplicationDelegate {
public:
    bool launch() override
    {
        calls.push_back("launch");
        return true;
    }
    void enterBackground() override
    {
        calls.push_back("background");
        Director::Instance()->stopDrawing();
    }
    void enterForeground() override
    {
        calls.push_back("foreground");
        Director::Instance()->startDrawing();
    }
    std::vector<std::string> calls;
};

class DesktopInputTest : public zvtest::DesktopTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        // The pointer has to be set before a test opens the app, because launch() is expected in
        // the log right after opening.
        m_pDelegate = &m_Delegate;
        TouchListener* touches = TouchListener::create();
        // Returning true accepts the touch, so that its later moves and its end are delivered to
        // this listener as well.
        touches->began = [this](Touch& t, Event&) {
            heard.push_back({"began", t.getLocation()});
            return true;
        };
        touches->moved = [this](Touch& t, Event&) { heard.push_back({"moved", t.getLocation()}); };
        touches->ended = [this](Touch& t, Event&) { heard.push_back({"ended", t.getLocation()}); };
        touches->cancelled = [this](Touch& t, Event&) { heard.push_back({"cancelled", t.getLocation()}); };
        director()->getEventDispatcher().addListenerWithFixedPriority(touches, 1);
        KeyListener* keys = KeyListener::create();
        // Keys are logged by their engine number, so the tests compare text such as "press 146".
        keys->pressed = [this](KeyCode k, Event&) { heard.push_back({"press " + std::to_string(int(k)), {}}); };
        keys->released = [this](KeyCode k, Event&) { heard.push_back({"release " + std::to_string(int(k)), {}}); };
        director()->getEventDispatcher().addListenerWithFixedPriority(keys, 1);
    }
    bool openMode() { return openOrSkip(GetParam()); }
    Uint32 windowId() const { return m_App.window()->windowId(); }

    Delegate m_Delegate;
    std::vector<Heard> heard;
};

std::string ModeName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Offscreen" : "Window";
}

} // namespace

TEST_P(DesktopInputTest, AKeyPressOfWArrivesAsTheEngineKeyCode)
{
    if (!openMode())
        GTEST_SKIP() << "no display for a window";
    PushKey(SDL_KEYDOWN, windowId(), SDLK_w);
    PushKey(SDL_KEYDOWN, windowId(), SDLK_w, true); // the keyboard's repeat
    PushKey(SDL_KEYUP, windowId(), SDLK_w);
    PushKey(SDL_KEYDOWN, windowId(), SDLK_ESCAPE); // no engine code
    m_App.frame(1.0f / 60);
    // Four events go in and two come out: the repeat is dropped, and Escape, which maps to code 0,
    // reaches no listener.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].what, "press 146");
    EXPECT_EQ(heard[1].what, "release 146");
}

TEST_P(DesktopInputTest, AMouseDragArrivesAsOneTouchInDesignPoints)
{
    if (!openMode())
        GTEST_SKIP() << "no display for a window";
    // The window is 1334 x 750 pixels showing a 1334 x 750 design: y flips.
    PushMouse(SDL_MOUSEMOTION, windowId(), 10, 10); // no button held: no touch
    PushMouse(SDL_MOUSEBUTTONDOWN, windowId(), 100, 50);
    PushMouse(SDL_MOUSEMOTION, windowId(), 130, 80);
    PushMouse(SDL_MOUSEMOTION, windowId(), 160, 110);
    PushMouse(SDL_MOUSEBUTTONUP, windowId(), 170, 120);
    m_App.frame(1.0f / 60);
    // Design y is 750 minus window y: 50 becomes 700, 80 becomes 670. The motion before the press
    // leaves no entry, and both moves of the same frame arrive separately and in order.
    const std::vector<std::pair<std::string, Vec2>> expected = {
        {"began", {100, 700}}, {"moved", {130, 670}}, {"moved", {160, 640}}, {"ended", {170, 630}}};
    ASSERT_EQ(heard.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(heard[i].what, expected[i].first) << i;
        EXPECT_EQ(heard[i].at, expected[i].second) << i;
    }
    EXPECT_FALSE(m_App.input()->isTouching());
}

TEST_P(DesktopInputTest, FocusSendsTheAppToTheBackgroundAndBack)
{
    if (!openMode())
        GTEST_SKIP() << "no display for a window";
    ASSERT_EQ(m_Delegate.calls, std::vector<std::string>{"launch"});
    EXPECT_TRUE(m_App.isLaunched());
    // The window's own first focus comes before the test's events.
    for (int i = 0; i < 5; ++i) {
        m_App.frame(1.0f / 60);
        SDL_Delay(10);
    }
    ASSERT_EQ(m_Delegate.calls, std::vector<std::string>{"launch"});
    // Opens a touch that is still held when the focus goes, so the loss has something to cancel.
    PushMouse(SDL_MOUSEBUTTONDOWN, windowId(), 100, 50);
    PushWindowEvent(windowId(), SDL_WINDOWEVENT_FOCUS_LOST);
    // Sent twice on purpose: only a change of state may reach the delegate, so the log must show
    // one background call. The gain below is doubled for the same reason.
    PushWindowEvent(windowId(), SDL_WINDOWEVENT_FOCUS_LOST);
    m_App.frame(1.0f / 60);
    EXPECT_TRUE(m_App.isInBackground());
    EXPECT_FALSE(director()->isDrawing());
    // Read after the frame that handled the loss, so the next frame shows whether drawing has
    // really stopped.
    const uint64_t drawnBefore = m_App.renderer()->getFrameCount();
    m_App.frame(1.0f / 60);
    EXPECT_EQ(m_App.renderer()->getFrameCount(), drawnBefore) << "nothing is drawn in the background";
    PushWindowEvent(windowId(), SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(windowId(), SDL_WINDOWEVENT_FOCUS_GAINED);
    m_App.frame(1.0f / 60);
    EXPECT_EQ(m_Delegate.calls, (std::vector<std::string>{"launch", "background", "foreground"}));
    EXPECT_TRUE(director()->isDrawing());
    // The touch held while the focus went was cancelled, once.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].what, "began");
    EXPECT_EQ(heard[1].what, "cancelled");
}

TEST_P(DesktopInputTest, ClosingTheWindowEndsTheLoop)
{
    if (!openMode())
        GTEST_SKIP() << "no display for a window";
    EXPECT_TRUE(m_App.frame(1.0f / 60));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Queued before run(), which loops until the app is asked to quit; without the event the test
    // would not end.
    SDL_PushEvent(&quit);
    EXPECT_EQ(m_App.run(), 0);
    EXPECT_TRUE(m_App.quitRequested());
}

// The copy is cut to the event's fixed buffer and always ends in a zero, so longer text has to be
// sent in pieces. Unlike the other helpers it sets no window id.
void PushText(const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST_P(DesktopInputTest, TypedTextAndEditingKeysReachTheAttachedFieldAndNoGameKeys)
{
    if (!openMode())
        GTEST_SKIP() << "no display for a window";
    TextField* field = TextField::create("name", "", 24);
    ASSERT_TRUE(field);
    field->setMaxLength(6);
    m_pScene->addChild(field);
    // The cast is unchecked and holds only while the app is open with its own keyboard installed
    // as the backend.
    DesktopKeyboard& keyboard = *static_cast<DesktopKeyboard*>(InputMethod::Instance()->getBackend());
    EXPECT_FALSE(keyboard.isTextInputOn()) << "no field: letters are game keys, no input method";

    PushText("lost"); // nothing attached: no text
    m_App.frame(1.0f / 60);
    EXPECT_EQ(field->getString(), "");
    ASSERT_TRUE(field->attachKeyboard());
    EXPECT_TRUE(keyboard.isTextInputOn());
    heard.clear();
    // A real key press sends both a key event and a text event. Only the text may insert the
    // letter, or the field would hold it twice.
    PushKey(SDL_KEYDOWN, windowId(), SDLK_w);
    PushText("w");
    PushKey(SDL_KEYUP, windowId(), SDLK_w);
    PushText("坦克");
    // The text is now "w坦克". Left puts the caret before the last character, the two backspaces
    // delete 坦 and then w, and End moves behind 克. Five of the seven letters then fit under the
    // cap of 6.
    PushKey(SDL_KEYDOWN, windowId(), SDLK_LEFT);
    PushKey(SDL_KEYDOWN, windowId(), SDLK_BACKSPACE);
    PushKey(SDL_KEYDOWN, windowId(), SDLK_BACKSPACE, true); // held: repeats edit too
    PushKey(SDL_KEYDOWN, windowId(), SDLK_END);
    PushText("abcdefg");
    m_App.frame(1.0f / 60);
    EXPECT_EQ(field->getString(), "克abcde") << "the cap of 6 cuts at a character";
    EXPECT_TRUE(heard.empty()) << "typing is no steering";

    PushKey(SDL_KEYDOWN, windowId(), SDLK_RETURN);
    m_App.frame(1.0f / 60);
    EXPECT_FALSE(field->isAttached());
    EXPECT_FALSE(keyboard.isTextInputOn());
    // With the field detached the same key is a game key again, which shows that the typing mode
    // was really left.
    PushKey(SDL_KEYDOWN, windowId(), SDLK_w);
    m_App.frame(1.0f / 60);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].what, "press 146");
}

INSTANTIATE_TEST_SUITE_P(Modes, DesktopInputTest, ::testing::Values(true, false), ModeName);

TEST(DesktopWindowSize, AWindowIsCutToTheUsableAreaOfItsDisplay)
{
    struct Case {
        Size wanted, usable, fitted;
    };
    // Width and height are cut separately, without keeping the proportions: 1334 x 750 in 1000 x
    // 750 becomes 1000 x 750. A usable area of zero leaves the wanted size unchanged instead of
    // giving an empty window.
    const Case cases[] = {
        {{1334, 750}, {1000, 750}, {1000, 750}}, {{1334, 750}, {2400, 1080}, {1334, 750}},
        {{1334, 750}, {1280, 720}, {1280, 720}}, {{2400, 1080}, {1920, 1040}, {1920, 1040}},
        {{1334, 750}, {0, 0}, {1334, 750}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitWindowToDisplay(c.wanted, c.usable), c.fitted) << c.usable.width << " x " << c.usable.height;
}

TEST(DesktopKeys, LettersMapToTheEngineKeyCodes)
{
    // The letters are consecutive from a = 124, so w, 22 places later, is 146. Keys without an
    // engine code give 0.
    const std::pair<SDL_Keycode, int> cases[] = {{SDLK_a, 124}, {SDLK_d, 127}, {SDLK_j, 133}, {SDLK_k, 134},
                                                 {SDLK_s, 142}, {SDLK_w, 146}, {SDLK_z, 149}, {SDLK_ESCAPE, 0},
                                                 {SDLK_0, 0},   {SDLK_UP, 0}};
    for (auto [key, code] : cases)
        EXPECT_EQ(int(DesktopInput::KeyCodeFor(key)), code) << SDL_GetKeyName(key);
}

TEST(DesktopFramePath, OnlyANumberConversionTakesTheFrameNumber)
{
    // Only the first %d, with an optional width, is replaced by 7. Other percent signs are copied
    // as they are, so a pattern with %s or %n cannot make the formatting read or write arguments
    // that do not exist. A second %d stays in the name.
    const std::pair<const char*, const char*> cases[] = {
        {"frame_%04d.png", "frame_0007.png"}, {"f%d.png", "f7.png"},     {"f%3d.png", "f  7.png"},
        {"100%_%d.png", "100%_7.png"},        {"%s%n.png", "%s%n.png"},   {"still.png", "still.png"},
        {"a%d_%d.png", "a7_%d.png"}};
    for (auto [pattern, path] : cases)
        EXPECT_EQ(DesktopApp::FramePath(pattern, 7), path) << pattern;
}

TEST_F(DesktopTest, TheAppInstallsTheDesktopServicesWhileOpen)
{
    ASSERT_TRUE(open(true, true));
    EXPECT_NE(dynamic_cast<SdlMixerBackend*>(AudioEngine::Instance()->backend()), nullptr);
    EXPECT_EQ(ScreenCapture::Instance(), &m_App.screenCapture());
    MessageBox* box = MessageBox::Instance();
    EXPECT_NE(dynamic_cast<SdlMessageBox*>(box), nullptr);
    // Offscreen nobody could click the dialog: it is written out instead.
    ::testing::internal::CaptureStderr();
    box->show("Notice", "the dialog text");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("the dialog text"), std::string::npos);

    bool failed = false;
    // The folder does not exist, so writing fails and the callback gets false. As failed starts
    // out false, a callback that never runs fails the test too.
    ScreenCapture::Instance()->capture(m_Dir.file("no/such/folder/shot.png"),
                                       [&](bool ok, const std::string&) { failed = !ok; });
    // The completion runs in a later frame than the one captured, hence two frames.
    m_App.frame(1.0f / 60);
    m_App.frame(1.0f / 60);
    EXPECT_TRUE(failed);

    m_App.close();
    // After closing, the app's services must no longer be the installed ones. The cast gives null
    // both for another type and for no object, so either passes; the instances are fetched anew
    // because the old pointers may be stale.
    EXPECT_EQ(dynamic_cast<SdlMixerBackend*>(AudioEngine::Instance()->backend()), nullptr);
    EXPECT_NE(ScreenCapture::Instance(), &m_App.screenCapture());
    EXPECT_EQ(dynamic_cast<SdlMessageBox*>(MessageBox::Instance()), nullptr);
}
