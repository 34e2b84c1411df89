#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"

namespace zvengine {

namespace {

// Clip ids of panels count down from the top of the range, so they never
// meet the clip nodes' ids (counted up from 1) in one frame.
uint32_t NextPanelClipId()
{
    static uint32_t next = 0xFFFFFFFFu;
    return next--;
}

} // namespace

Layout::Layout() : m_ClipId(NextPanelClipId()) {}

Layout* Layout::create()
{
    return zvengine::create<Layout>();
}

bool Layout::init()
{
    setAnchorPoint({0, 0});
    return true;
}

void Layout::setBackgroundColor(Color3B color)
{
    m_Background = color;
    m_bBackground = true;
}

void Layout::setBackgroundColor(Color3B color, uint8_t opacity)
{
    setBackgroundColor(color);
    m_BackgroundOpacity = opacity;
}

void Layout::visit(FrameRenderer& renderer, const Mat4& parentTransform)
{
    Renderer* r = renderer.asRenderer();
    if (!m_bClip || !r || !isVisible()) {
        Widget::visit(renderer, parentTransform);
        return;
    }
    const Mat4& world = updateWorldTransform(parentTransform);
    // Everything inside is cut to the panel: a panel off the screen shows
    // nothing (a nickname over a tank far away).
    if (renderer.cullsOffScreen() && !renderer.isRectVisible(world, Rect{{0, 0}, getContentSize()}))
        return;
    float z = getGlobalZOrder();
    // Among a layer's units, what lies inside is cut to the panel instead
    // (the renderer falls back to the stencil where it cannot).
    if (r->beginRectClip(world, Rect{{0, 0}, getContentSize()})) {
        visitChildrenAndDraw(renderer, world);
        r->endRectClip(z, m_ClipId);
        return;
    }
    // The stencil is the panel's rectangle.
    r->beginClip(z, m_ClipId, 1, false);
    r->fillRect(world, Rect{{0, 0}, getContentSize()}, Color4B{255, 255, 255, 255}, z);
    r->beginClipContent(z, m_ClipId);
    visitChildrenAndDraw(renderer, world);
    r->endClip(z, m_ClipId);
}

void Layout::draw(FrameRenderer& renderer, const Mat4& transform)
{
    if (m_bBackground && m_BackgroundOpacity > 0) {
        Color3B c = getDisplayedColor();
        Color4B fill{uint8_t(unsigned(m_Background.r) * c.r / 255), uint8_t(unsigned(m_Background.g) * c.g / 255),
                     uint8_t(unsigned(m_Background.b) * c.b / 255),
                     uint8_t(unsigned(m_BackgroundOpacity) * getDisplayedOpacity() / 255)};
        renderer.fillRect(transform, Rect{{0, 0}, getContentSize()}, fill, getGlobalZOrder());
    }
    Widget::draw(renderer, transform);
}

Widget* Layout::makeEmptyCopy() const
{
    return Layout::create();
}

void Layout::copyFrom(const Widget& other)
{
    Widget::copyFrom(other);
    const auto& o = static_cast<const Layout&>(other);
    m_Background = o.m_Background;
    m_BackgroundOpacity = o.m_BackgroundOpacity;
    m_bBackground = o.m_bBackground;
    m_bClip = o.m_bClip;
}

} // namespace zvengine
