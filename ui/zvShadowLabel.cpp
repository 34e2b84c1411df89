/*
 * Nests a shadowed text in a clipping box and the box in this node, then forwards the label's
 * calls to them. The references are stored at the end of create, so each setter tests its own and
 * does nothing when the parts were not made or Release has dropped them. Of the setters, only
 * setTextLength touches the box.
 */
#include "ui/zvShadowLabel.h"

using namespace zvengine;

zvShadowLabel* zvShadowLabel::create(const std::string& text, const std::string& fontFile, float size)
{
    zvShadowLabel* label = zvengine::create<zvShadowLabel>();
    if (!label)
        return nullptr;
    Text* t = Text::create();
    Layout* box = Layout::create();
    // The caller still gets a label here, but an empty one whose setters have no effect.
    if (!t || !box)
        return label;
    if (!fontFile.empty())
        t->setFontName(fontFile);
    t->setString(text);
    t->setFontSize(size);
    t->enableShadow({0, 0, 0, 255}, {1, 1}, 0);
    t->setAnchorPoint({0, 0});
    // The box copies the text's size, so string, font and font size must be set before this.
    box->setContentSize(t->getContentSize());
    box->setTouchEnabled(false);
    box->setClippingEnabled(true);
    box->setAnchorPoint({0, 0});
    box->addChild(t);
    label->addChild(box);
    label->m_pText = t;
    label->m_pBox = box;
    return label;
}

void zvShadowLabel::setString(const std::string& text)
{
    if (m_pText)
        m_pText->setString(text);
}

std::string zvShadowLabel::getString() const
{
    return m_pText ? m_pText->getString() : std::string();
}

void zvShadowLabel::setFontSize(float size)
{
    if (m_pText)
        m_pText->setFontSize(size);
}

void zvShadowLabel::setTextAreaSize(const Size& size)
{
    if (m_pText)
        m_pText->setTextArea(size);
}

void zvShadowLabel::setAutoSize(bool autoSize)
{
    if (m_pText)
        m_pText->setAutoSize(autoSize);
}

void zvShadowLabel::setColor(const Color3B& colour)
{
    if (m_pText)
        m_pText->setColor(colour);
}

void zvShadowLabel::setAnchorPoint(const Vec2& anchor)
{
    if (m_pText)
        m_pText->setAnchorPoint(anchor);
}

Size zvShadowLabel::getContentSize() const
{
    return m_pText ? m_pText->getContentSize() : Node::getContentSize();
}

void zvShadowLabel::setTextLength(float n)
{
    // The height is kept: with n = 50 a box of 120 x 20 becomes 50 x 20.
    if (m_pBox)
        m_pBox->setContentSize({n, m_pBox->getContentSize().height});
}

void zvShadowLabel::Release()
{
    m_pText.reset();
    m_pBox.reset();
}
