/*
 * Derives scale and design size from the frame size and the requested design whenever either
 * changes.
 */
#include "engine/core/View.h"

#include <new>

namespace zvengine {

View* View::create(const std::string& name, Size frameSize)
{
    View* view = new (std::nothrow) View(name);
    if (!view)
        return nullptr;
    view->m_FrameSize = frameSize;
    view->m_RequestedDesign = frameSize;
    view->apply();
    return autoreleased(view);
}

void View::setFrameSize(Size frameSize)
{
    m_FrameSize = frameSize;
    apply();
}

void View::setDesignResolution(Size designSize, Policy policy)
{
    m_RequestedDesign = designSize;
    m_Policy = policy;
    apply();
}

void View::apply()
{
    // With an empty size these defaults stay, so frameToDesign() does not divide by zero.
    m_DesignSize = m_RequestedDesign;
    m_ScaleX = m_ScaleY = 1;
    if (m_RequestedDesign.width <= 0 || m_RequestedDesign.height <= 0 || m_FrameSize.width <= 0 ||
        m_FrameSize.height <= 0)
        return;
    switch (m_Policy) {
    case Policy::FixedHeight:
        // A 1200 by 600 frame with a requested 400 by 300 gets scale 2 and a design of 600 by 300.
        m_ScaleX = m_ScaleY = m_FrameSize.height / m_RequestedDesign.height;
        m_DesignSize.width = m_FrameSize.width / m_ScaleX;
        break;
    }
}

Vec2 View::frameToDesign(Vec2 pixel) const
{
    return {pixel.x / m_ScaleX, (m_FrameSize.height - pixel.y) / m_ScaleY};
}

} // namespace zvengine
