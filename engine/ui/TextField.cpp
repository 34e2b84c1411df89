/*
 * Edits one line of UTF-8 text and routes keyboard input to the one field that is attached.
 * InputMethod holds that field and forwards each key to it, opening or closing the platform's
 * keyboard as the field comes and goes. An edit changes m_Text and the byte offset m_Cursor
 * together, then refresh() rebuilds the shown label, updates the size and places the cursor, and
 * after that the listener is told. Callers count in characters, while the text is cut and erased
 * by bytes, so the helpers at the top convert between the two.
 */
#include "engine/ui/TextField.h"

#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "engine/render/Label.h"

namespace zvengine {

namespace {

size_t CodePoints(const std::string& s)
{
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offset of code point n of s (s.size() past the end).
size_t OffsetOf(const std::string& s, size_t n)
{
    size_t i = 0;
    // n goes down only at bytes that start a character. In "aéb" (4 bytes) character 2 is found at
    // offset 3, and any n from 3 up gives 4, the end.
    for (; i < s.size(); ++i)
        if (!IsContinuation(s[i]) && n-- == 0)
            return i;
    return i;
}

// The first max code points of s (all of it for max 0).
std::string CutTo(const std::string& s, size_t max)
{
    if (max == 0)
        return s;
    size_t n = 0;
    // Stops at the start of the first character too many, so none is split: "aéb" cut to 2 gives
    // the 3 bytes of "aé".
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n++ == max)
            return s.substr(0, i);
    return s;
}

} // namespace

// ---- The keyboard -------------------------------------------------------------

InputMethod* InputMethod::Instance()
{
    static InputMethod instance;
    return &instance;
}

void InputMethod::insertText(const std::string& utf8)
{
    // With no field attached the key is dropped, here and in the other forwarders.
    if (m_pField)
        m_pField->insertText(utf8);
}

void InputMethod::deleteBackward()
{
    if (m_pField)
        m_pField->deleteBackward();
}

void InputMethod::deleteForward()
{
    if (m_pField)
        m_pField->deleteForward();
}

void InputMethod::moveCursor(int characters)
{
    if (m_pField)
        m_pField->moveCursor(characters);
}

void InputMethod::moveCursorToStart()
{
    if (m_pField)
        m_pField->setCursorPosition(0);
}

void InputMethod::moveCursorToEnd()
{
    if (m_pField)
        m_pField->setCursorPosition(m_pField->getStringLength());
}

void InputMethod::closeKeyboard()
{
    if (m_pField)
        m_pField->detachKeyboard();
}

void InputMethod::setBackend(KeyboardBackend* backend)
{
    // The old keyboard is closed while its pointer is still at hand; the new one is then brought
    // to the state the attached field calls for.
    if (m_pBackend && m_pField)
        m_pBackend->hideKeyboard();
    m_pBackend = backend;
    if (m_pBackend) {
        if (m_pField)
            m_pBackend->showKeyboard();
        else
            m_pBackend->hideKeyboard();
    }
}

void InputMethod::setField(TextField* field)
{
    const bool was = m_pField != nullptr;
    m_pField = field;
    // The keyboard is told only when "a field is attached" changes. Delegates, events and the
    // cursor are left to attachKeyboard() and detachKeyboard().
    if (!m_pBackend || was == (field != nullptr))
        return;
    if (field)
        m_pBackend->showKeyboard();
    else
        m_pBackend->hideKeyboard();
}

// ---- The field ----------------------------------------------------------------

TextField::TextField() = default;

TextField::~TextField()
{
    InputMethod* ime = InputMethod::Instance();
    // Clears the pointer directly, so InputMethod does not keep a dead field. detachKeyboard()
    // would ask the delegate, which may refuse, and call the listener with an object already being
    // destroyed.
    if (ime->m_pField == this)
        ime->setField(nullptr);
}

TextField* TextField::create()
{
    return zvengine::create<TextField>();
}

TextField* TextField::create(const std::string& placeholder, const std::string& font, float size)
{
    TextField* f = create();
    if (!f)
        return nullptr;
    f->setFontName(font);
    f->setFontSize(size);
    f->setPlaceholder(placeholder);
    return f;
}

bool TextField::init()
{
    m_pLabel = Label::create("", "", 20);
    if (!m_pLabel || !Widget::init())
        return false;
    m_pLabel->setAnchorPoint({0.5f, 0.5f});
    addRenderer(m_pLabel);
    m_pMeasure = Label::create("", "", 20);
    m_pCursor = DrawNode::create();
    if (!m_pMeasure || !m_pCursor)
        return false;
    m_pCursor->setVisible(false);
    addRenderer(m_pCursor);
    setAutoSize(true);
    setTouchEnabled(true);
    refresh();
    return true;
}

size_t TextField::getStringLength() const
{
    return CodePoints(m_Text);
}

void TextField::refresh()
{
    if (m_Text.empty()) {
        m_pLabel->setString(m_Placeholder);
        m_pLabel->setTextColor(m_PlaceholderColor);
    } else {
        std::string shown;
        // One mark per character, not per byte: "né" shows two marks.
        if (m_bPassword)
            for (size_t i = CodePoints(m_Text); i > 0; --i)
                shown += m_PasswordChar;
        m_pLabel->setString(m_bPassword ? shown : m_Text);
        m_pLabel->setTextColor(m_TextColor);
    }
    // The size comes first because placeCursor() reads it. The cursor is then placed explicitly,
    // since it can move while the size stays the same.
    updateContentSize();
    placeCursor();
}

void TextField::placeCursor()
{
    // onSizeChanged() needs only the label to get here, and init() makes the label before the
    // other two.
    if (!m_pCursor || !m_pMeasure)
        return;
    // The shown text before the cursor, measured in the label's font; the
    // label stands centred in the field.
    std::string before = m_Text.substr(0, m_Cursor);
    if (m_bPassword) {
        std::string marks;
        for (size_t i = CodePoints(before); i > 0; --i)
            marks += m_PasswordChar;
        before = marks;
    }
    m_pMeasure->setFontFile(m_pLabel->getFontFile());
    m_pMeasure->setFontSize(m_pLabel->getFontSize());
    m_pMeasure->setString(before);
    const Size field = getContentSize();
    // Empty text counts as width 0 even though the label shows the placeholder, so the cursor then
    // stands in the middle of the field.
    const float shownWidth = m_Text.empty() ? 0 : m_pLabel->getContentSize().width;
    const float height = m_pLabel->getLineHeight() > 0 ? m_pLabel->getLineHeight() : m_pLabel->getFontSize();
    // Left edge of the centred text plus the width before the cursor: a field 200 wide, text 80
    // wide and 30 before the cursor give 100 - 40 + 30 = 90.
    const float x = field.width / 2 - shownWidth / 2 + (before.empty() ? 0 : m_pMeasure->getTextWidth());
    m_pCursor->clear();
    const Color4F colour{m_TextColor.r / 255.0f, m_TextColor.g / 255.0f, m_TextColor.b / 255.0f, 1};
    // Drawn around y = 0, so that placing the node at half the field's height centres the mark.
    m_pCursor->drawSolidRect({0, -height / 2}, {2, height / 2}, colour);
    m_pCursor->setPosition({x, field.height / 2});
}

void TextField::showCursor(bool shown)
{
    if (!m_pCursor)
        return;
    // Ends the running blink, so two never overlap and the new one begins with a full half second
    // of visible cursor.
    m_pCursor->stopAllActions();
    m_pCursor->setVisible(shown);
    if (shown)
        m_pCursor->runAction(RepeatForeverAction::create(SequenceAction::create(
            {DelayAction::create(kCursorBlinkSeconds), VisibilityAction::hide(),
             DelayAction::create(kCursorBlinkSeconds), VisibilityAction::show()})));
}

size_t TextField::getCursorPosition() const
{
    return CodePoints(m_Text.substr(0, m_Cursor));
}

void TextField::setCursorPosition(size_t characters)
{
    // A position past the end becomes the end of the text.
    m_Cursor = OffsetOf(m_Text, characters);
    placeCursor();
    // A moved cursor shows at once rather than in the middle of a blink.
    if (isAttached())
        showCursor(true);
}

void TextField::moveCursor(int characters)
{
    // Signed, so a move left past the start can be seen and held to 0: from 2, a move of -5 gives
    // -3 and so 0. Too far right is held by setCursorPosition().
    const long at = long(getCursorPosition()) + characters;
    setCursorPosition(at < 0 ? 0 : size_t(at));
}

void TextField::setString(const std::string& text)
{
    // Setting text from code fires no event; only typing and deleting do.
    m_Text = CutTo(text, m_MaxLength);
    m_Cursor = m_Text.size();
    refresh();
}

void TextField::setPlaceholder(const std::string& text)
{
    m_Placeholder = text;
    refresh();
}

void TextField::setMaxLength(size_t characters)
{
    m_MaxLength = characters;
    // Taken in characters before the cut and turned back into bytes after it. With "abcdef", the
    // cursor at 5 and a new maximum of 3, it ends at 3; an offset left past the end would make the
    // next insert throw.
    const size_t cursor = getCursorPosition();
    m_Text = CutTo(m_Text, m_MaxLength);
    m_Cursor = OffsetOf(m_Text, cursor);
    refresh();
}

void TextField::setPasswordMode(bool enabled)
{
    m_bPassword = enabled;
    refresh();
}

void TextField::setPasswordChar(const std::string& mark)
{
    // An empty mark would make a password take no room at all, so it falls back to the star.
    m_PasswordChar = mark.empty() ? "*" : mark;
    refresh();
}

void TextField::setFontName(const std::string& font)
{
    m_pLabel->setFontFile(font);
    refresh();
}

void TextField::setFontSize(float size)
{
    m_pLabel->setFontSize(size);
    refresh();
}

float TextField::getFontSize() const
{
    return m_pLabel->getFontSize();
}

void TextField::setTextColor(Color4B color)
{
    m_TextColor = color;
    refresh();
}

void TextField::setPlaceholderColor(Color4B color)
{
    m_PlaceholderColor = color;
    refresh();
}

void TextField::enableShadow(Color4B color, Vec2 offset)
{
    m_pLabel->enableShadow(color, offset);
}

void TextField::fire(TextFieldEvent event)
{
    if (m_Listener) {
        // The listener may release the field or set another listener. The reference keeps the
        // field alive through the call, and the copy keeps the running function alive.
        RefPtr<TextField> keep(this);
        EventListener fn = m_Listener;
        fn(this, event);
    }
}

bool TextField::attachKeyboard()
{
    InputMethod* ime = InputMethod::Instance();
    if (ime->m_pField == this)
        return true;
    // This field's delegate is asked before the other field is detached, so a refusal here leaves
    // the other one typing. The other field's delegate can refuse as well, and then nothing
    // changes hands.
    if (m_pDelegate && !m_pDelegate->onTextFieldAttach(this))
        return false;
    if (ime->m_pField && !ime->m_pField->detachKeyboard())
        return false;
    ime->setField(this);
    showCursor(true);
    fire(TextFieldEvent::Attach);
    return true;
}

bool TextField::detachKeyboard()
{
    InputMethod* ime = InputMethod::Instance();
    if (ime->m_pField != this)
        return true;
    if (m_pDelegate && !m_pDelegate->onTextFieldDetach(this))
        return false;
    // Done before the event, so a listener sees the field as detached, and calling
    // detachKeyboard() again from there just returns true.
    ime->setField(nullptr);
    showCursor(false);
    fire(TextFieldEvent::Detach);
    return true;
}

void TextField::insertText(const std::string& utf8)
{
    size_t line = utf8.find('\n');
    // Only what stands before the first newline is typed; without one, npos takes the whole
    // string. With "abc", a maximum of 5 and the input "xyz\nq", "xy" goes in, the rest is dropped
    // and the field detaches.
    std::string typed = utf8.substr(0, line);
    // Control characters are keys, not text.
    std::erase_if(typed, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    if (m_MaxLength > 0) {
        const size_t have = CodePoints(m_Text);
        // A full field is handled apart because CutTo() reads a maximum of 0 as no limit and would
        // let everything in.
        typed = have >= m_MaxLength ? std::string() : CutTo(typed, m_MaxLength - have);
    }
    if (!typed.empty()) {
        m_Text.insert(m_Cursor, typed);
        m_Cursor += typed.size();
        refresh();
        // Restarts the blink, so the cursor stays visible while typing. An edit made from code on
        // a field that is not attached shows no cursor.
        if (isAttached())
            showCursor(true);
        fire(TextFieldEvent::Insert);
    }
    if (line != std::string::npos)
        detachKeyboard();
}

void TextField::deleteBackward()
{
    if (m_Cursor == 0)
        return;
    // Steps back over continuation bytes to the character's first byte. In "né" with the cursor at
    // 3, i goes from 2 to 1, two bytes are erased and the cursor becomes 1.
    size_t i = m_Cursor - 1;
    while (i > 0 && IsContinuation(m_Text[i]))
        --i;
    m_Text.erase(i, m_Cursor - i);
    m_Cursor = i;
    refresh();
    if (isAttached())
        showCursor(true);
    fire(TextFieldEvent::Delete);
}

void TextField::deleteForward()
{
    if (m_Cursor >= m_Text.size())
        return;
    // Takes in the continuation bytes that follow, so a whole character goes. The cursor's offset
    // stays, as the text after it moves up.
    size_t end = m_Cursor + 1;
    while (end < m_Text.size() && IsContinuation(m_Text[end]))
        ++end;
    m_Text.erase(m_Cursor, end - m_Cursor);
    refresh();
    if (isAttached())
        showCursor(true);
    fire(TextFieldEvent::Delete);
}

bool TextField::onTouchBegan(Touch& touch, Event& event)
{
    bool took = Widget::onTouchBegan(touch, event);
    // A touch this field does not take counts as a touch elsewhere and ends the typing, if the
    // delegate agrees.
    if (!took && isAttached())
        detachKeyboard();
    return took;
}

void TextField::onClicked()
{
    attachKeyboard();
}

void TextField::onExit()
{
    detachKeyboard();
    Widget::onExit();
}

Size TextField::getRendererSize() const
{
    return m_pLabel->getContentSize();
}

void TextField::onSizeChanged()
{
    if (!m_pLabel)
        return;
    Size s = getContentSize();
    m_pLabel->setPosition({s.width / 2, s.height / 2});
    placeCursor();
}

Widget* TextField::makeEmptyCopy() const
{
    return TextField::create();
}

void TextField::copyFrom(const Widget& other)
{
    const auto& o = static_cast<const TextField&>(other);
    m_pLabel->setFontFile(o.m_pLabel->getFontFile());
    m_pLabel->setFontSize(o.m_pLabel->getFontSize());
    if (o.m_pLabel->isShadowEnabled())
        m_pLabel->enableShadow(o.m_pLabel->getShadowColor(), o.m_pLabel->getShadowOffset());
    m_Placeholder = o.m_Placeholder;
    m_PasswordChar = o.m_PasswordChar;
    m_MaxLength = o.m_MaxLength;
    m_bPassword = o.m_bPassword;
    m_TextColor = o.m_TextColor;
    m_PlaceholderColor = o.m_PlaceholderColor;
    m_Text = o.m_Text;
    // The copy's cursor starts at the end, wherever the source's stands. Being attached is not
    // copied, while the listener and the delegate pointer are shared with the source.
    m_Cursor = m_Text.size();
    m_Listener = o.m_Listener;
    m_pDelegate = o.m_pDelegate;
    Widget::copyFrom(other);
    refresh();
}

} // namespace zvengine
