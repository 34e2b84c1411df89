#pragma once

#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace zvengine {

class TextField;

// What a text field reports, in this order of values (event 1 is the end
// of typing: the keyboard detached).
enum class TextFieldEvent : int { Attach = 0, Detach = 1, Insert = 2, Delete = 3 };

// May refuse a field's attach or detach (a field that must keep focus).
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool onTextFieldAttach(TextField* field) { return true; }
    virtual bool onTextFieldDetach(TextField* field) { return true; }
};

// The platform's keyboard: opened when a field attaches and closed when it
// detaches (the desktop starts and stops SDL's text input).
class KeyboardBackend {
public:
    virtual ~KeyboardBackend() = default;
    virtual void showKeyboard() = 0;
    virtual void hideKeyboard() = 0;
    // The rectangle an on-screen keyboard covers in design points; empty
    // where the keyboard takes no room on the screen.
    virtual Rect keyboardRect() const { return {}; }
};

// The keyboard: at most one text field is attached and receives what the
// platform types (the desktop sends its text input, Backspace, Delete, the
// arrows, Home, End and Enter here). Main thread only.
class InputMethod {
public:
    static InputMethod* Instance();

    TextField* getAttached() const { return m_pField; }
    bool isKeyboardShown() const { return m_pField != nullptr; }
    // Text typed on the keyboard; "\n" ends the typing (the field detaches).
    void insertText(const std::string& utf8);
    void deleteBackward();
    void deleteForward();
    // Moves the attached field's cursor by characters (negative: left).
    void moveCursor(int characters);
    void moveCursorToStart();
    void moveCursorToEnd();
    // The platform closed the keyboard.
    void closeKeyboard();

    // Installs the platform's keyboard (not owned; null: none). A field
    // attached now opens it at once.
    void setBackend(KeyboardBackend* backend);
    KeyboardBackend* getBackend() const { return m_pBackend; }
    Rect keyboardRect() const { return m_pBackend ? m_pBackend->keyboardRect() : Rect{}; }

private:
    friend class TextField;
    InputMethod() = default;
    void setField(TextField* field);
    TextField* m_pField = nullptr;
    KeyboardBackend* m_pBackend = nullptr;
};

// A one-line text entry: its text (or, while empty, a placeholder in its
// own colour), a maximum length in characters (0: none), a password mode
// that shows one mark per character. A click on the field attaches it to
// the keyboard; a touch that begins elsewhere, "\n" or detachKeyboard()
// detaches it. While attached a blinking cursor marks where typing goes;
// text is inserted there and cut to the maximum length at a character
// boundary. Its event listener hears every attach, detach, insert and
// delete, with the field (and so its text) as sender.
class TextField : public Widget {
public:
    using EventListener = std::function<void(EngineObject* sender, TextFieldEvent event)>;

    TextField();
    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& font, float size);
    bool init() override;
    const char* kindName() const override { return "TextField"; }

    static constexpr float kCursorBlinkSeconds = 0.5f;

    // Cut to the maximum length; the cursor goes to the end.
    void setString(const std::string& text);
    const std::string& getString() const { return m_Text; }
    size_t getStringLength() const;
    void setPlaceholder(const std::string& text);
    const std::string& getPlaceholder() const { return m_Placeholder; }
    void setMaxLength(size_t characters);
    size_t getMaxLength() const { return m_MaxLength; }
    void setPasswordMode(bool enabled);
    bool isPasswordMode() const { return m_bPassword; }
    void setPasswordChar(const std::string& mark);
    void setFontName(const std::string& font);
    void setFontSize(float size);
    float getFontSize() const;
    void setTextColor(Color4B color);
    void setPlaceholderColor(Color4B color);
    void enableShadow(Color4B color, Vec2 offset);
    // The shown text (or placeholder).
    Label* getLabel() const { return m_pLabel; }

    void setEventListener(EventListener listener) { m_Listener = std::move(listener); }
    void setDelegate(TextFieldDelegate* delegate) { m_pDelegate = delegate; }

    // False when the delegate refused.
    bool attachKeyboard();
    bool detachKeyboard();
    bool isAttached() const { return InputMethod::Instance()->getAttached() == this; }
    // What the keyboard hands the attached field.
    void insertText(const std::string& utf8);
    void deleteBackward();
    void deleteForward();
    // The cursor in characters from the start (0..length).
    size_t getCursorPosition() const;
    void setCursorPosition(size_t characters);
    void moveCursor(int characters);
    // The cursor's mark (shown while attached), in the field's space.
    Node* getCursorNode() const { return m_pCursor; }

    Size getRendererSize() const override;
    void onExit() override;

protected:
    ~TextField() override;
    bool onTouchBegan(Touch& touch, Event& event) override;
    void onClicked() override;
    void onSizeChanged() override;
    Widget* makeEmptyCopy() const override;
    void copyFrom(const Widget& other) override;

private:
    void fire(TextFieldEvent event);
    void refresh();
    void placeCursor();
    void showCursor(bool shown);

    Label* m_pLabel = nullptr;
    DrawNode* m_pCursor = nullptr;
    // Measures the shown text before the cursor (not in the tree).
    RefPtr<Label> m_pMeasure;
    // Byte offset of the cursor in m_Text, always at a character's start.
    size_t m_Cursor = 0;
    std::string m_Text;
    std::string m_Placeholder;
    std::string m_PasswordChar = "*";
    size_t m_MaxLength = 0;
    bool m_bPassword = false;
    Color4B m_TextColor{255, 255, 255, 255};
    Color4B m_PlaceholderColor{127, 127, 127, 255};
    EventListener m_Listener;
    TextFieldDelegate* m_pDelegate = nullptr;
};

} // namespace zvengine
