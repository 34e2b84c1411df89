/*
 * Keeps a whole percentage from 0 to 100 and shows it with a bar, a progress picture cut to that
 * share and one of three ball pictures. Touches pass through follow(), which turns the finger's x
 * into a percentage, and setPercent(), which stores it and has place() update the pictures. The
 * listener is called from follow() only, so changes made by code are silent. Picture loads share
 * load(), which refreshes both the size and the choice of ball.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace zvengine {

namespace {

// A missing sprite or one without a picture measures zero.
Size NaturalSize(const SlicedSprite* s)
{
    return s && s->getFrame() ? s->getFrame()->getOriginalSize() : Size{};
}

} // namespace

Slider::Slider()
    : m_pBar(SlicedSprite::create()), m_pProgress(SlicedSprite::create()), m_pBall(SlicedSprite::create()),
      m_pBallPressed(SlicedSprite::create()), m_pBallDisabled(SlicedSprite::create())
{
}

Slider* Slider::create()
{
    return zvengine::create<Slider>();
}

bool Slider::init()
{
    // Checked before Widget::init() because sizing and placing use these sprites without testing
    // them.
    for (SlicedSprite* s : {m_pBar, m_pProgress, m_pBall, m_pBallPressed, m_pBallDisabled})
        if (!s)
            return false;
    if (!Widget::init())
        return false;
    for (SlicedSprite* s : {m_pBar, m_pProgress, m_pBall, m_pBallPressed, m_pBallDisabled})
        addRenderer(s);
    setAutoSize(true);
    setTouchEnabled(true);
    onLookChanged();
    return true;
}

bool Slider::load(SlicedSprite* renderer, const std::string& name, PictureSource source)
{
    bool ok = renderer->loadPicture(name, source);
    // The bar's picture supplies the natural size, and the choice of ball depends on which
    // pictures exist, so both are settled again after a load.
    updateContentSize();
    onLookChanged();
    return ok;
}

bool Slider::loadBar(const std::string& name, PictureSource source)
{
    return load(m_pBar, name, source);
}

bool Slider::loadProgressBar(const std::string& name, PictureSource source)
{
    return load(m_pProgress, name, source);
}

bool Slider::loadBall(const std::string& name, PictureSource source)
{
    return load(m_pBall, name, source);
}

bool Slider::loadBallPressed(const std::string& name, PictureSource source)
{
    return load(m_pBallPressed, name, source);
}

bool Slider::loadBallDisabled(const std::string& name, PictureSource source)
{
    return load(m_pBallDisabled, name, source);
}

void Slider::setPercent(int percent)
{
    m_Percent = std::clamp(percent, 0, 100);
    place();
}

void Slider::follow(const Touch& touch)
{
    float width = getContentSize().width;
    if (width <= 0)
        return;
    // In the slider's own space, so position and scale of its parents do not matter. An x of 50 on
    // a width of 200 gives 25; a finger beyond either end gives 0 or 100.
    float x = convertToNodeSpace(touch.getLocation()).x;
    int percent = int(std::lround(std::clamp(x / width, 0.0f, 1.0f) * 100));
    // Moves too small to change the whole percentage do not reach the listener.
    if (percent == m_Percent)
        return;
    setPercent(percent);
    if (m_Listener) {
        // The listener may release the slider or replace m_Listener while it runs; the reference
        // and the copied function keep both alive until it returns.
        RefPtr<Slider> keep(this);
        EventListener fn = m_Listener;
        fn(this, SliderEvent::PercentChanged);
    }
}

bool Slider::onTouchBegan(Touch& touch, Event& event)
{
    if (!Widget::onTouchBegan(touch, event))
        return false;
    follow(touch);
    return true;
}

void Slider::onTouchMoved(Touch& touch, Event& event)
{
    Widget::onTouchMoved(touch, event);
    // Once the touch has been taken, the percentage stays where it was.
    if (!isTouchTaken())
        follow(touch);
}

void Slider::onLookChanged()
{
    if (!m_pBall)
        return;
    // The normal ball stands in for a pressed or disabled one that has no picture. Exactly one of
    // the three is left visible.
    Look look = getLook();
    SlicedSprite* ball = m_pBall;
    if (look == Look::Pressed && m_pBallPressed->hasPicture())
        ball = m_pBallPressed;
    else if (look == Look::Disabled && m_pBallDisabled->hasPicture())
        ball = m_pBallDisabled;
    for (SlicedSprite* s : {m_pBall, m_pBallPressed, m_pBallDisabled})
        s->setVisible(s == ball);
}

Size Slider::getRendererSize() const
{
    return NaturalSize(m_pBar);
}

void Slider::place()
{
    Size size = getContentSize();
    float f = float(m_Percent) / 100;
    m_pProgress->setHorizontalBand(0, f);
    // At 25 percent on a width of 200 the balls go to x = 50. The hidden ones move too, so a
    // change of look needs no new placing.
    for (SlicedSprite* s : {m_pBall, m_pBallPressed, m_pBallDisabled})
        s->setPosition({size.width * f, size.height / 2});
}

void Slider::onSizeChanged()
{
    Size size = getContentSize();
    // The progress picture gets the full size like the bar; place() shortens it through its band,
    // so the two stay aligned.
    for (SlicedSprite* s : {m_pBar, m_pProgress}) {
        s->setPosition({size.width / 2, size.height / 2});
        s->setContentSize(size);
    }
    for (SlicedSprite* s : {m_pBall, m_pBallPressed, m_pBallDisabled})
        s->setContentSize(NaturalSize(s));
    place();
}

Widget* Slider::makeEmptyCopy() const
{
    return Slider::create();
}

void Slider::copyFrom(const Widget& other)
{
    const auto& o = static_cast<const Slider&>(other);
    // The pictures come before Widget::copyFrom() so that any measuring there finds the bar's
    // picture.
    m_pBar->copyLook(*o.m_pBar);
    m_pProgress->copyLook(*o.m_pProgress);
    m_pBall->copyLook(*o.m_pBall);
    m_pBallPressed->copyLook(*o.m_pBallPressed);
    m_pBallDisabled->copyLook(*o.m_pBallDisabled);
    m_Listener = o.m_Listener;
    Widget::copyFrom(other);
    setPercent(o.m_Percent);
    // copyLook() also copied which ball was visible in the source; this chooses again by the
    // copy's own look.
    onLookChanged();
}

} // namespace zvengine
