#pragma once

#include "engine/core/Events.h"
#include "engine/core/Geometry.h"
#include "engine/ui/TextField.h"

union SDL_Event;

namespace zvengine {

class DesktopWindow;

// SDL's input in the engine's terms, dispatched through the director's event
// dispatcher: the left mouse button is the single touch (id 0, began while
// pressed, moved while held, ended on release, cancelled when the window
// loses focus while held), at the pointer's place in design points; letter
// keys are the engine's key codes, pressed and released once each (the
// keyboard's repeats are not new presses). While a text field is attached
// to the keyboard, SDL's text input (UTF-8) is typed into it, Backspace,
// Delete, the arrows, Home and End edit it (repeats included), Enter ends
// the typing and Escape closes the keyboard; keys then are no game keys.
class DesktopInput {
public:
    static constexpr int kTouchId = 0;

    // The window whose pointer units are mapped to its pixels (null: one
    // pixel per unit).
    explicit DesktopInput(const DesktopWindow* window = nullptr) : m_pWindow(window) {}

    // True when the event reached the engine as a touch or a key.
    bool handle(const SDL_Event& event);
    bool isTouching() const { return m_bTouching; }
    // Ends a held touch as cancelled (the window went away or lost focus).
    void cancelTouch();

    // True when the key went to the attached text field.
    static bool EditKey(int sdlKey);
    // KeyCode::None for keys the engine has no code for.
    static KeyCode KeyCodeFor(int sdlKey);
    // A pointer position of the window in design points.
    Vec2 toDesign(int x, int y) const;

private:
    const DesktopWindow* m_pWindow;
    bool m_bTouching = false;
    Vec2 m_Last;
};

// The desktop's keyboard for text fields: SDL's text input runs exactly
// while a field is attached (so letters are game keys otherwise and no
// input method pops up); the keyboard takes no room on the screen.
class DesktopKeyboard : public KeyboardBackend {
public:
    void showKeyboard() override;
    void hideKeyboard() override;
    bool isTextInputOn() const;
};

} // namespace zvengine
