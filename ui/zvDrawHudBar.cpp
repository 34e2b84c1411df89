/*
 * Draws the small bars and coloured shapes of the battle display with draw nodes. A bar keeps two
 * nodes, the background added first and the filled part over it; init_data creates them and
 * set_bar clears and redraws them whenever the value changes. The two map classes draw once from a
 * list of points and keep no state for later changes.
 */
#include "ui/zvDrawHudBar.h"

using zvengine::Color4F;
using zvengine::DrawNode;
using zvengine::Vec2;

namespace {

const Color4F kRed{1, 0, 0, 1};
const Color4F kGreen{0, 1, 0, 1};
const Color4F kMagenta{1, 0, 1, 1};
const Color4F kYellow{1, 1, 0, 1};
const Color4F kLayerBlue{0, 0.1f, 1, 1};
const Color4F kLayerPurple{0.75f, 0, 0.75f, 1};
const Color4F kLayerYellow{1, 1, 0.1f, 1};

constexpr float kLineWidth = 2;

} // namespace

// Both nodes are shifted left by half the width, so shapes drawn from 0 to 40 appear from -20 to
// 20 around the bar's position. Vertically the bar starts at that position and goes up. A style
// other than 1 or 2 draws nothing.
bool zvDrawHudBar::init_data(float width, float height, uint8_t style)
{
    m_fWidth = width;
    m_fHeight = height;
    m_nStyle = style;
    m_pBack = DrawNode::create(kLineWidth);
    m_pFront = DrawNode::create(kLineWidth);
    m_pBack->setPosition(-width / 2, 0);
    m_pFront->setPosition(-width / 2, 0);
    addChild(m_pBack);
    addChild(m_pFront);
    const Vec2 full{width, height};
    if (style == 1) {
        m_pBack->drawSolidRect({0, 0}, full, kRed);
        m_pFront->drawSolidRect({0, 0}, full, kGreen);
    } else if (style == 2) {
        m_pBack->drawSolidRect({0, 0}, full, kMagenta);
        m_pFront->drawSolidRect({0, 0}, full, kYellow);
    }
    return true;
}

void zvDrawHudBar::set_bar(float ratio, int layer)
{
    // Until init_data has made the nodes, a call does nothing.
    if (!m_pFront || !m_pBack)
        return;
    if (ratio < 0)
        ratio = 0;
    if (ratio >= 1)
        ratio = 1;
    // A draw node keeps what was drawn earlier, so without clearing, a shrinking bar would still
    // show its old length.
    m_pFront->clear();
    m_pBack->clear();
    // For width 40 and ratio 0.25 this is 40 - 0.75 * 40 = 10.
    const float filled = m_fWidth - (1 - ratio) * m_fWidth;
    if (m_nStyle == 1) {
        Color4F front = kGreen, back = kRed;
        GETBARCOLOR(layer, front, back);
        m_pFront->drawSolidRect({0, 0}, {filled, m_fHeight}, front);
        m_pBack->drawSolidRect({0, 0}, {m_fWidth, m_fHeight}, back);
    } else if (m_nStyle == 2) {
        m_pFront->drawSolidRect({0, 0}, {filled, m_fHeight}, kYellow);
    }
}

// Reaches only nodes that exist, so it has an effect only after init_data.
void zvDrawHudBar::setSolidFrame(zvengine::SpriteFrame* white)
{
    if (m_pFront)
        m_pFront->setSolidFrame(white);
    if (m_pBack)
        m_pBack->setSolidFrame(white);
}

// Stacks several bars in one: the background of a layer is the front colour of the layer below, so
// emptying layer 3 uncovers the blue of layer 2. The colours repeat every four layers, 6 looking
// like 2. Layer 5 has the green front of layer 1 but yellow behind it; values outside 2 to 9 give
// green on red.
void zvDrawHudBar::GETBARCOLOR(int layer, Color4F& front, Color4F& back)
{
    switch (layer) {
    case 2:
    case 6:
        front = kLayerBlue, back = kGreen;
        break;
    case 3:
    case 7:
        front = kLayerPurple, back = kLayerBlue;
        break;
    case 4:
    case 8:
        front = kLayerYellow, back = kLayerPurple;
        break;
    case 5:
    case 9:
        front = kGreen, back = kLayerYellow;
        break;
    default:
        front = kGreen, back = kRed;
        break;
    }
}

// Fills the shape as a fan around the origin, so the points must go round it in order. The
// remainder closes the outline: with 6 points the last triangle joins points 5 and 0. Null points
// give an empty node.
bool zvDraw6SideMap::init_data(const Vec2* points, int count, const Color4F& colour)
{
    DrawNode* fan = DrawNode::create(kLineWidth);
    for (int i = 0; points && i < count; ++i)
        fan->drawTriangle({0, 0}, points[i], points[(i + 1) % count], colour);
    addChild(fan);
    return true;
}

// Marks each point by itself, so their order does not matter here. Half the dot size, 2.5, is
// passed on for each.
bool zvDraw6SidePosMap::init_data(const Vec2* points, int count, const Color4F& colour)
{
    constexpr float kDotSize = 5;
    DrawNode* dots = DrawNode::create(kLineWidth);
    for (int i = 0; points && i < count; ++i)
        dots->drawDot(points[i], kDotSize / 2, colour);
    addChild(dots);
    return true;
}
