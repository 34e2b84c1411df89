/*
 * Shows a string through one Label that serves as the widget's renderer, and keeps the label's
 * layout and the widget's size in step. The setters for text, font and size hand their value to
 * the label and then call relayout(), which gives the label its area and asks Widget to update the
 * content size. onSizeChanged() goes the other way: it fits the label to the widget's box and
 * centres it. The label is made in init(), so setters need a widget that came from create().
 * Between beginChanges() and endChanges() relayout() does nothing.
 */
#include "engine/ui/Text.h"

namespace zvengine {

Text::Text() = default;

Text* Text::create()
{
    return zvengine::create<Text>();
}

Text* Text::create(const std::string& text, const std::string& font, float size)
{
    Text* t = create();
    if (!t)
        return nullptr;
    if (!font.empty() && !t->setFontName(font))
        return nullptr;
    t->setFontSize(size);
    t->setString(text);
    return t;
}

bool Text::init()
{
    m_pLabel = Label::create("", "", 20);
    if (!m_pLabel || !Widget::init())
        return false;
    m_pLabel->setAnchorPoint({0.5f, 0.5f});
    addRenderer(m_pLabel);
    setAutoSize(true);
    return true;
}

size_t Text::getStringLength() const
{
    size_t n = 0;
    // Counts the bytes that start a character: UTF-8 continuation bytes have the top bits 10. In
    // "né" (6E C3 A9) the bytes 6E and C3 count and A9 does not, so the result is 2.
    for (unsigned char c : getString())
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

void Text::setString(const std::string& text)
{
    // The same text again costs no new layout.
    if (text == m_pLabel->getString())
        return;
    m_pLabel->setString(text);
    relayout();
}

void Text::setFontSize(float size)
{
    m_pLabel->setFontSize(size);
    relayout();
}

bool Text::setFontName(const std::string& font)
{
    bool ok = m_pLabel->setFontFile(font);
    relayout();
    return ok;
}

void Text::setTextArea(Size area)
{
    m_Area = area;
    // With a fixed size the area becomes the widget's own size, because relayout() then reads
    // getCustomSize(). m_Area is what relayout() uses while auto size is on.
    if (!isAutoSize())
        Widget::setContentSize(area);
    relayout();
}

void Text::setTextHorizontalAlignment(Label::HAlign align)
{
    m_pLabel->setAlignment(align, m_pLabel->getVerticalAlignment());
}

void Text::setTextVerticalAlignment(Label::VAlign align)
{
    m_pLabel->setAlignment(m_pLabel->getHorizontalAlignment(), align);
}

Size Text::getTextSize() const
{
    // Height is lines times line height: 3 lines of 24 give 72, whatever area the label was given.
    return {m_pLabel->getTextWidth(), float(m_pLabel->getStringNumLines()) * m_pLabel->getLineHeight()};
}

Size Text::getRendererSize() const
{
    return m_pLabel->getContentSize();
}

void Text::beginChanges()
{
    m_bHeld = true;
    m_pLabel->beginChanges();
}

void Text::endChanges()
{
    // Begins are not counted: the first endChanges() closes the group, and a further one does
    // nothing.
    if (!m_bHeld)
        return;
    // Cleared before relayout(), which would otherwise return at once.
    m_bHeld = false;
    m_pLabel->endChanges();
    relayout();
}

void Text::relayout()
{
    // Held: endChanges() does it once the label is laid out.
    if (m_bHeld)
        return;
    // Without auto size the label takes the widget's box as its area.
    if (!isAutoSize()) {
        Size box = getCustomSize();
        m_pLabel->setDimensions(box);
    } else {
        m_pLabel->setDimensions(m_Area);
    }
    updateContentSize();
}

void Text::onSizeChanged()
{
    if (!m_pLabel)
        return;
    if (!isAutoSize()) {
        Size box = getCustomSize();
        // After relayout() the label already has this box, so it is not laid out a second time.
        if (!(m_pLabel->getDimensions() == box))
            m_pLabel->setDimensions(box);
        // A free side takes what the text measures.
        Size measured = m_pLabel->getContentSize();
        Size shown{box.width > 0 ? box.width : measured.width, box.height > 0 ? box.height : measured.height};
        if (!(getContentSize() == shown)) {
            // Node's version is called by name, so a measured side does not go through
            // Widget::setContentSize(), which setTextArea() uses for a size that was asked for.
            // With a box of (200, 0) and a measured height of 48 the widget becomes (200, 48) and
            // the label stands at (100, 24).
            Node::setContentSize(shown);
        }
    }
    Size s = getContentSize();
    m_pLabel->setPosition({s.width / 2, s.height / 2});
}

Widget* Text::makeEmptyCopy() const
{
    return Text::create();
}

void Text::copyFrom(const Widget& other)
{
    const auto& o = static_cast<const Text&>(other);
    const Label& from = *o.m_pLabel;
    // Written straight to the label, so the widget is not laid out after each value.
    m_pLabel->setFontFile(from.getFontFile());
    m_pLabel->setFontSize(from.getFontSize());
    m_pLabel->setAlignment(from.getHorizontalAlignment(), from.getVerticalAlignment());
    m_pLabel->setTextColor(from.getTextColor());
    if (from.isShadowEnabled())
        m_pLabel->enableShadow(from.getShadowColor(), from.getShadowOffset());
    else
        m_pLabel->disableShadow();
    m_pLabel->setString(from.getString());
    m_Area = o.m_Area;
    Widget::copyFrom(other);
    // Last, so that it works with the auto size and custom size as they stand after
    // Widget::copyFrom().
    relayout();
}

} // namespace zvengine
