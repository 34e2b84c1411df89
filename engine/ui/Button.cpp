#include "engine/ui/Button.h"

#include "engine/core/ActionKinds.h"
#include "engine/render/Label.h"

namespace zvengine {

namespace {

const std::string kNoTitle;
constexpr double kZoomSeconds = 0.05;

Size NaturalSize(const SlicedSprite* s)
{
    return s && s->getFrame() ? s->getFrame()->getOriginalSize() : Size{};
}

} // namespace

Button::Button() : m_pNormal(SlicedSprite::create()), m_pPressed(SlicedSprite::create()), m_pDisabled(SlicedSprite::create())
{
}

Button* Button::create()
{
    return zvengine::create<Button>();
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       PictureSource source)
{
    Button* b = create();
    if (b && !b->loadPictures(normal, pressed, disabled, source))
        return nullptr; // the pool frees it
    return b;
}

bool Button::init()
{
    if (!m_pNormal || !m_pPressed || !m_pDisabled || !Widget::init())
        return false;
    addRenderer(m_pNormal);
    addRenderer(m_pPressed);
    addRenderer(m_pDisabled);
    setAutoSize(true);
    setTouchEnabled(true);
    onLookChanged();
    return true;
}

bool Button::load(SlicedSprite* renderer, const std::string& name, PictureSource source)
{
    bool ok = renderer->loadPicture(name, source);
    updateContentSize();
    onLookChanged();
    return ok;
}

bool Button::loadPictures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          PictureSource source)
{
    bool a = loadNormalPicture(normal, source);
    bool b = loadPressedPicture(pressed, source);
    bool c = loadDisabledPicture(disabled, source);
    return a && b && c;
}

bool Button::loadNormalPicture(const std::string& name, PictureSource source)
{
    return load(m_pNormal, name, source);
}

bool Button::loadPressedPicture(const std::string& name, PictureSource source)
{
    return load(m_pPressed, name, source);
}

bool Button::loadDisabledPicture(const std::string& name, PictureSource source)
{
    return load(m_pDisabled, name, source);
}

void Button::setSliced(bool sliced)
{
    for (SlicedSprite* s : {m_pNormal, m_pPressed, m_pDisabled})
        s->setSliced(sliced);
    onSizeChanged();
}

void Button::setCapInsets(const Insets& insets)
{
    for (SlicedSprite* s : {m_pNormal, m_pPressed, m_pDisabled})
        s->setCapInsets(insets);
}

Label* Button::getTitleLabel()
{
    if (!m_pTitle) {
        m_pTitle = Label::create("", m_TitleFont, m_TitleSize);
        if (!m_pTitle)
            return nullptr;
        m_pTitle->setAnchorPoint({0.5f, 0.5f});
        m_pTitle->setTextColor({m_TitleColor.r, m_TitleColor.g, m_TitleColor.b, 255});
        addRenderer(m_pTitle);
        onSizeChanged();
    }
    return m_pTitle;
}

void Button::setTitleText(const std::string& text)
{
    if (text.empty() && !m_pTitle)
        return;
    if (Label* l = getTitleLabel())
        l->setString(text);
}

const std::string& Button::getTitleText() const
{
    return m_pTitle ? m_pTitle->getString() : kNoTitle;
}

void Button::setTitleFontSize(float size)
{
    m_TitleSize = size;
    if (m_pTitle)
        m_pTitle->setFontSize(size);
}

void Button::setTitleFontName(const std::string& font)
{
    m_TitleFont = font;
    if (m_pTitle)
        m_pTitle->setFontFile(font);
}

void Button::setTitleColor(Color3B color)
{
    m_TitleColor = color;
    if (m_pTitle)
        m_pTitle->setTextColor({color.r, color.g, color.b, 255});
}

Size Button::getRendererSize() const
{
    return NaturalSize(m_pNormal);
}

void Button::onSizeChanged()
{
    Size size = getContentSize();
    Vec2 centre{size.width / 2, size.height / 2};
    for (SlicedSprite* s : {m_pNormal, m_pPressed, m_pDisabled}) {
        s->setPosition(centre);
        // Auto size shows each picture at its own size.
        s->setContentSize(isAutoSize() ? NaturalSize(s) : size);
    }
    if (m_pTitle)
        m_pTitle->setPosition(centre);
}

void Button::zoomTo(Node* node, float scale)
{
    if (!node)
        return;
    node->stopActionByTag(kZoomActionTag);
    if (node->getScaleX() == scale && node->getScaleY() == scale)
        return;
    Action* a = ScaleAction::to(kZoomSeconds, scale);
    a->setTag(kZoomActionTag);
    node->runAction(a);
}

void Button::onLookChanged()
{
    if (!m_pNormal)
        return;
    Look look = getLook();
    SlicedSprite* shown = m_pNormal;
    if (look == Look::Pressed && m_pPressed->hasPicture())
        shown = m_pPressed;
    else if (look == Look::Disabled && m_pDisabled->hasPicture())
        shown = m_pDisabled;
    for (SlicedSprite* s : {m_pNormal, m_pPressed, m_pDisabled}) {
        s->setVisible(s == shown);
        if (s != shown) {
            s->stopActionByTag(kZoomActionTag);
            s->setScale(1);
        }
    }
    float scale = m_bZoom && look == Look::Pressed ? 1 + m_ZoomScale : 1;
    zoomTo(shown, scale);
    zoomTo(m_pTitle, scale);
}

Widget* Button::makeEmptyCopy() const
{
    return Button::create();
}

void Button::copyFrom(const Widget& other)
{
    const auto& o = static_cast<const Button&>(other);
    m_pNormal->copyLook(*o.m_pNormal);
    m_pPressed->copyLook(*o.m_pPressed);
    m_pDisabled->copyLook(*o.m_pDisabled);
    m_bZoom = o.m_bZoom;
    m_ZoomScale = o.m_ZoomScale;
    m_TitleFont = o.m_TitleFont;
    m_TitleSize = o.m_TitleSize;
    m_TitleColor = o.m_TitleColor;
    if (o.m_pTitle) {
        if (Label* l = getTitleLabel()) {
            l->setString(o.m_pTitle->getString());
            if (o.m_pTitle->isShadowEnabled())
                l->enableShadow(o.m_pTitle->getShadowColor(), o.m_pTitle->getShadowOffset());
        }
    }
    Widget::copyFrom(other);
}

} // namespace zvengine
