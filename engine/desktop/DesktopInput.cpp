/*
 * Turns SDL events into engine input: the left mouse button becomes one touch, letters become key
 * codes, and while the keyboard is shown keys edit text instead. handle() tells whether it used
 * the event. m_bTouching is true from Began until Ended or Cancelled, and m_Last keeps the latest
 * position for a cancel, which brings none of its own.
 */
#include "engine/desktop/DesktopInput.h"

#include "engine/core/Director.h"
#include "engine/desktop/DesktopWindow.h"

#include <SDL.h>

namespace zvengine {

void DesktopKeyboard::showKeyboard()
{
    SDL_StartTextInput();
}

void DesktopKeyboard::hideKeyboard()
{
    SDL_StopTextInput();
}

bool DesktopKeyboard::isTextInputOn() const
{
    return SDL_IsTextInputActive() == SDL_TRUE;
}

bool DesktopInput::EditKey(int sdlKey)
{
    InputMethod* ime = InputMethod::Instance();
    switch (sdlKey) {
    case SDLK_BACKSPACE:
        ime->deleteBackward();
        return true;
    case SDLK_DELETE:
        ime->deleteForward();
        return true;
    case SDLK_LEFT:
        ime->moveCursor(-1);
        return true;
    case SDLK_RIGHT:
        ime->moveCursor(1);
        return true;
    case SDLK_HOME:
        ime->moveCursorToStart();
        return true;
    case SDLK_END:
        ime->moveCursorToEnd();
        return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        // SDL sends no text event for Return, so the line break is inserted here.
        ime->insertText("\n");
        return true;
    case SDLK_ESCAPE:
        ime->closeKeyboard();
        return true;
    default:
        return false;
    }
}

KeyCode DesktopInput::KeyCodeFor(int sdlKey)
{
    // SDLK_c lies two past SDLK_a and so gives the code two past KeyCode::A. This needs the
    // letters in KeyCode to stay in a row.
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
        return KeyCode(int(KeyCode::A) + (sdlKey - SDLK_a));
    return KeyCode::None;
}

Vec2 DesktopInput::toDesign(int x, int y) const
{
    Vec2 pixel{float(x), float(y)};
    if (m_pWindow) {
        // Mouse positions come in window units, which can be larger than pixels. In a window 800
        // units and 1600 pixels wide, x 100 becomes pixel 200.
        Size units = m_pWindow->windowSize(), pixels = m_pWindow->drawableSize();
        if (units.width > 0 && units.height > 0) {
            pixel.x *= pixels.width / units.width;
            pixel.y *= pixels.height / units.height;
        }
    }
    View* view = Director::Instance()->getView();
    if (!view)
        return pixel;
    return view->frameToDesign(pixel);
}

void DesktopInput::cancelTouch()
{
    if (!m_bTouching)
        return;
    // Cleared before the dispatch, so a listener that leads back here does not cause a second
    // cancel.
    m_bTouching = false;
    Director::Instance()->getEventDispatcher().dispatchTouch(TouchPhase::Cancelled, kTouchId, m_Last);
}

bool DesktopInput::handle(const SDL_Event& event)
{
    EventDispatcher& events = Director::Instance()->getEventDispatcher();
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT || m_bTouching)
            return false;
        m_bTouching = true;
        m_Last = toDesign(event.button.x, event.button.y);
        events.dispatchTouch(TouchPhase::Began, kTouchId, m_Last);
        return true;
    case SDL_MOUSEMOTION:
        // Motion without a held button is mere hovering, which has no touch to move.
        if (!m_bTouching)
            return false;
        m_Last = toDesign(event.motion.x, event.motion.y);
        events.dispatchTouch(TouchPhase::Moved, kTouchId, m_Last);
        return true;
    case SDL_MOUSEBUTTONUP:
        // After a cancel the button's release still arrives; it is dropped here, so no Ended
        // follows a Cancelled.
        if (event.button.button != SDL_BUTTON_LEFT || !m_bTouching)
            return false;
        m_bTouching = false;
        m_Last = toDesign(event.button.x, event.button.y);
        events.dispatchTouch(TouchPhase::Ended, kTouchId, m_Last);
        return true;
    case SDL_TEXTINPUT:
        if (!InputMethod::Instance()->isKeyboardShown())
            return false;
        InputMethod::Instance()->insertText(event.text.text);
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (InputMethod::Instance()->isKeyboardShown()) {
            // Typing is no steering; the text itself comes as text input.
            if (event.type == SDL_KEYDOWN)
                EditKey(event.key.keysym.sym);
            return true;
        }
        // A held letter counts as one press. The check comes after the text branch, so a held
        // backspace goes on deleting.
        if (event.key.repeat)
            return false;
        KeyCode code = KeyCodeFor(event.key.keysym.sym);
        if (code == KeyCode::None)
            return false;
        events.dispatchKey(code, event.type == SDL_KEYDOWN);
        return true;
    }
    case SDL_WINDOWEVENT:
        // If the touch was cancelled already, this does nothing.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            cancelTouch();
        return false;
    default:
        return false;
    }
}

} // namespace zvengine
