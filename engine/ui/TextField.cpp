#include "engine/ui/TextField.h"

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

// The first max code points of s (all of it for max 0).
std::string CutTo(const std::string& s, size_t max)
{
    if (max == 0)
        return s;
    size_t n = 0;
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
    if (m_pField)
        m_pField->insertText(utf8);
}

void InputMethod::deleteBackward()
{
    if (m_pField)
        m_pField->deleteBackward();
}

void InputMethod::closeKeyboard()
{
    if (m_pField)
        m_pField->detachKeyboard();
}

// ---- The field ----------------------------------------------------------------

TextField::TextField() = default;

TextField::~TextField()
{
    InputMethod* ime = InputMethod::Instance();
    if (ime->m_pField == this)
        ime->m_pField = nullptr;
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
        if (m_bPassword)
            for (size_t i = CodePoints(m_Text); i > 0; --i)
                shown += m_PasswordChar;
        m_pLabel->setString(m_bPassword ? shown : m_Text);
        m_pLabel->setTextColor(m_TextColor);
    }
    updateContentSize();
}

void TextField::setString(const std::string& text)
{
    m_Text = CutTo(text, m_MaxLength);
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
    setString(m_Text);
}

void TextField::setPasswordMode(bool enabled)
{
    m_bPassword = enabled;
    refresh();
}

void TextField::setPasswordChar(const std::string& mark)
{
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
    if (m_pDelegate && !m_pDelegate->onTextFieldAttach(this))
        return false;
    if (ime->m_pField && !ime->m_pField->detachKeyboard())
        return false;
    ime->m_pField = this;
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
    ime->m_pField = nullptr;
    fire(TextFieldEvent::Detach);
    return true;
}

void TextField::insertText(const std::string& utf8)
{
    size_t line = utf8.find('\n');
    std::string typed = utf8.substr(0, line);
    if (!typed.empty()) {
        size_t before = m_Text.size();
        setString(m_Text + typed);
        if (m_Text.size() != before)
            fire(TextFieldEvent::Insert);
    }
    if (line != std::string::npos)
        detachKeyboard();
}

void TextField::deleteBackward()
{
    if (m_Text.empty())
        return;
    size_t i = m_Text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(m_Text[i]) & 0xC0) == 0x80)
        --i;
    m_Text.erase(i);
    refresh();
    fire(TextFieldEvent::Delete);
}

bool TextField::onTouchBegan(Touch& touch, Event& event)
{
    bool took = Widget::onTouchBegan(touch, event);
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
    m_Listener = o.m_Listener;
    m_pDelegate = o.m_pDelegate;
    Widget::copyFrom(other);
    refresh();
}

} // namespace zvengine
