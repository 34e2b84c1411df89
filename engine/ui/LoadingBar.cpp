/*
 * Shows a percentage as a horizontal band of one picture that itself spans the whole widget. The
 * percentage and direction are stored here, and applyPercent() turns them into the band whenever
 * either changes. The picture's own size serves as the renderer size, while a change of the
 * widget's size is passed on to the bar.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

namespace zvengine {

LoadingBar::LoadingBar() : m_pBar(SlicedSprite::create()) {}

LoadingBar* LoadingBar::create()
{
    return zvengine::create<LoadingBar>();
}

LoadingBar* LoadingBar::create(const std::string& name, PictureSource source, float percent)
{
    LoadingBar* b = create();
    if (!b || !b->loadPicture(name, source))
        return nullptr;
    b->setPercent(percent);
    return b;
}

bool LoadingBar::init()
{
    if (!m_pBar || !Widget::init())
        return false;
    addRenderer(m_pBar);
    setAutoSize(true);
    applyPercent();
    return true;
}

bool LoadingBar::loadPicture(const std::string& name, PictureSource source)
{
    if (!m_pBar->loadPicture(name, source))
        return false;
    updateContentSize();
    return true;
}

void LoadingBar::setPercent(float percent)
{
    // NaN is caught first because std::clamp would let it through.
    m_Percent = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, 100.0f);
    applyPercent();
}

void LoadingBar::setDirection(Direction direction)
{
    m_Direction = direction;
    applyPercent();
}

void LoadingBar::setSliced(bool sliced)
{
    m_pBar->setSliced(sliced);
}

// The band is given in fractions of the width: 30 percent is 0 to 0.3 from the left, or 0.7 to 1
// in the other direction.
void LoadingBar::applyPercent()
{
    float f = m_Percent / 100;
    if (m_Direction == Direction::LeftToRight)
        m_pBar->setHorizontalBand(0, f);
    else
        m_pBar->setHorizontalBand(1 - f, 1);
}

// Without a frame the size is zero.
Size LoadingBar::getRendererSize() const
{
    return m_pBar->getFrame() ? m_pBar->getFrame()->getOriginalSize() : Size{};
}

void LoadingBar::onSizeChanged()
{
    Size size = getContentSize();
    m_pBar->setPosition({size.width / 2, size.height / 2});
    m_pBar->setContentSize(size);
}

Widget* LoadingBar::makeEmptyCopy() const
{
    return LoadingBar::create();
}

void LoadingBar::copyFrom(const Widget& other)
{
    const auto& o = static_cast<const LoadingBar&>(other);
    m_pBar->copyLook(*o.m_pBar);
    m_Direction = o.m_Direction;
    Widget::copyFrom(other);
    // Set after the direction, so that the band is computed from both copied values.
    setPercent(o.m_Percent);
}

} // namespace zvengine
