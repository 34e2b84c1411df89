/*
 * Shows a button as up to three picture renderers stacked at its centre, with a title label over
 * them. Only the normal picture is made at construction; the other two and the label come on
 * demand through stateRenderer and getTitleLabel, so their pointers are checked before use.
 * onSizeChanged lays out whatever exists, and onLookChanged shows one picture for the current
 * look, hides the others and starts the zoom. Title settings are kept in members, so they can be
 * set before there is a label.
 */
#include "engine/ui/Button.h"

#include "engine/core/ActionKinds.h"
#include "engine/render/Label.h"

namespace zvengine {

namespace {

// getTitleText returns a reference, so the text of a button without a label needs storage that
// outlives the call.
const std::string kNoTitle;
constexpr double kZoomSeconds = 0.05;

Size NaturalSize(const SlicedSprite* s)
{
    return s && s->getFrame() ? s->getFrame()->getOriginalSize() : Size{};
}

} // namespace

Button::Button() : m_pNormal(SlicedSprite::create()) {}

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
    return initWithPictures({m_pNormal});
}

// slot must be the member itself, since its address tells which state is being made. A disabled
// picture goes in at index 2 when a pressed one exists, else at 1; a pressed one made later goes
// in at 1, beneath it.
SlicedSprite* Button::stateRenderer(SlicedSprite*& slot)
{
    if (slot)
        return slot;
    SlicedSprite* s = SlicedSprite::create();
    if (!s)
        return nullptr;
    s->setSliced(m_pNormal->isSliced());
    s->setCapInsets(m_pNormal->getCapInsets());
    // Not shown until it has a picture (onLookChanged).
    s->setVisible(false);
    // Normal, pressed, disabled, then the title: the order they draw in.
    size_t at = 1 + (&slot == &m_pDisabled && m_pPressed ? 1 : 0);
    // Stored before onSizeChanged, which walks the members and would otherwise skip the new
    // picture.
    slot = s;
    insertRenderer(s, at);
    onSizeChanged();
    return s;
}

bool Button::loadPictures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          PictureSource source)
{
    // Three separate results instead of one && chain, so a failed picture does not keep the later
    // ones from loading.
    bool a = loadNormalPicture(normal, source);
    bool b = loadPressedPicture(pressed, source);
    bool c = loadDisabledPicture(disabled, source);
    return a && b && c;
}

bool Button::loadNormalPicture(const std::string& name, PictureSource source)
{
    return loadStatePicture(m_pNormal, name, source);
}

bool Button::loadPressedPicture(const std::string& name, PictureSource source)
{
    // No picture to empty: the button stays as it is.
    if (name.empty() && !m_pPressed)
        return true;
    SlicedSprite* s = stateRenderer(m_pPressed);
    return s && loadStatePicture(s, name, source);
}

bool Button::loadDisabledPicture(const std::string& name, PictureSource source)
{
    if (name.empty() && !m_pDisabled)
        return true;
    SlicedSprite* s = stateRenderer(m_pDisabled);
    return s && loadStatePicture(s, name, source);
}

void Button::setSliced(bool sliced)
{
    for (SlicedSprite* s : {m_pNormal, m_pPressed, m_pDisabled})
        if (s)
            s->setSliced(sliced);
    onSizeChanged();
}

void Button::setCapInsets(const Insets& insets)
{
    for (SlicedSprite* s : {m_pNormal, m_pPressed, m_pDisabled})
        if (s)
            s->setCapInsets(insets);
}

Label* Button::getTitleLabel()
{
    // When creation fails the member stays null, and the next call tries again.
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

// Measured from the normal picture alone, so a pressed picture of another size does not change the
// result.
Size Button::getRendererSize() const
{
    return NaturalSize(m_pNormal);
}

// At a content size of 100 x 40 everything is centred on (50, 20). A 90 x 36 pressed picture keeps
// its size under auto size and becomes 100 x 40 without it; the title is only moved.
void Button::onSizeChanged()
{
    Size size = getContentSize();
    Vec2 centre{size.width / 2, size.height / 2};
    for (SlicedSprite* s : {m_pNormal, m_pPressed, m_pDisabled}) {
        if (!s)
            continue;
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
    // Stopped before the scale is compared, so an earlier zoom cannot go on towards its old
    // target.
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
    if (look == Look::Pressed && m_pPressed && m_pPressed->hasPicture())
        shown = m_pPressed;
    else if (look == Look::Disabled && m_pDisabled && m_pDisabled->hasPicture())
        shown = m_pDisabled;
    for (SlicedSprite* s : {m_pNormal, m_pPressed, m_pDisabled}) {
        if (!s)
            continue;
        s->setVisible(s == shown);
        if (s != shown) {
            s->stopActionByTag(kZoomActionTag);
            s->setScale(1);
        }
    }
    // With the default zoom scale the target is 1.1 while pressed. If a pressed picture was
    // showing, release swaps back to a normal picture already at scale 1, so only the title
    // shrinks gradually.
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
    if (SlicedSprite* s = o.m_pPressed ? stateRenderer(m_pPressed) : nullptr)
        s->copyLook(*o.m_pPressed);
    if (SlicedSprite* s = o.m_pDisabled ? stateRenderer(m_pDisabled) : nullptr)
        s->copyLook(*o.m_pDisabled);
    m_bZoom = o.m_bZoom;
    m_ZoomScale = o.m_ZoomScale;
    m_TitleFont = o.m_TitleFont;
    m_TitleSize = o.m_TitleSize;
    m_TitleColor = o.m_TitleColor;
    if (o.m_pTitle) {
        // A label made here takes the font, size and colour copied just above, so those lines have
        // to come first.
        if (Label* l = getTitleLabel()) {
            l->setString(o.m_pTitle->getString());
            if (o.m_pTitle->isShadowEnabled())
                l->enableShadow(o.m_pTitle->getShadowColor(), o.m_pTitle->getShadowOffset());
        }
    }
    Widget::copyFrom(other);
}

} // namespace zvengine
