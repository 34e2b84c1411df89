/*
 * Draws a sprite's quad cut down to a percentage, as a bar or as a clock-like sweep around a
 * midpoint. draw() copies the sprite's current quad, tints it and lets buildBar() or buildRadial()
 * fill the member vertex and index lists, which it then records as triangles. Both builders take
 * their vertices from at(), which finds the texture coordinates for a position. Their arithmetic
 * relies on the ranges the setters clamp to.
 */
#include "engine/render/ProgressTimer.h"

#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace zvengine {

namespace {

float Clamp01(float v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Clockwise angle from straight up, 0..2 pi.
float ClockAngle(float dx, float dy)
{
    // The arguments are swapped from the usual order so that zero points up: (1, 0) gives pi / 2,
    // and (-1, 0) gives -pi / 2, raised to 3 pi / 2.
    float a = std::atan2(dx, dy);
    return a < 0 ? a + float(2 * M_PI) : a;
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    ProgressTimer* t = zvengine::create<ProgressTimer>();
    if (t) {
        t->setAnchorPoint({0.5f, 0.5f});
        t->setSprite(sprite);
    }
    return t;
}

void ProgressTimer::setSprite(Sprite* sprite)
{
    m_pSprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size{});
}

void ProgressTimer::setPercentage(float percent)
{
    // NaN is tested first because std::clamp would let it through.
    m_Percentage = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(Vec2 midpoint)
{
    m_Midpoint = {Clamp01(midpoint.x), Clamp01(midpoint.y)};
}

void ProgressTimer::setBarChangeRate(Vec2 rate)
{
    m_Rate = {Clamp01(rate.x), Clamp01(rate.y)};
}

Vertex ProgressTimer::at(const Quad& q, float x, float y) const
{
    // The quad is an upright rectangle; texture coordinates are affine in
    // its sides (also for a frame stored turned).
    float w = q.br.x - q.bl.x, h = q.tl.y - q.bl.y;
    // Fractions along the two sides; a side of zero length gives 0 instead of a division by zero.
    float s = w != 0 ? (x - q.bl.x) / w : 0, t = h != 0 ? (y - q.bl.y) / h : 0;
    Vertex v = q.bl;
    v.x = x;
    v.y = y;
    // Both sides contribute to u and to v, since in a turned frame u changes along the height.
    // Depth and colour stay those of the bottom-left corner.
    v.u = q.bl.u + (q.br.u - q.bl.u) * s + (q.tl.u - q.bl.u) * t;
    v.v = q.bl.v + (q.br.v - q.bl.v) * s + (q.tl.v - q.bl.v) * t;
    return v;
}

void ProgressTimer::buildBar(const Quad& q)
{
    float a = m_Percentage / 100;
    // A rate of 1 makes a side follow the percentage and 0 keeps it full. At 25 percent, rate 1
    // and midpoint 0.5, fx is 0.25 and the bar spans 0.375 to 0.625, growing from the middle;
    // midpoint 0 grows it from the left.
    float fx = m_Rate.x * a + (1 - m_Rate.x), fy = m_Rate.y * a + (1 - m_Rate.y);
    float s0 = m_Midpoint.x * (1 - fx), s1 = s0 + fx;
    float t0 = m_Midpoint.y * (1 - fy), t1 = t0 + fy;
    if (s1 <= s0 || t1 <= t0)
        return;
    float w = q.br.x - q.bl.x, h = q.tl.y - q.bl.y;
    float x0 = q.bl.x + w * s0, x1 = q.bl.x + w * s1, y0 = q.bl.y + h * t0, y1 = q.bl.y + h * t1;
    m_Vertices = {at(q, x0, y0), at(q, x1, y0), at(q, x0, y1), at(q, x1, y1)};
    m_Indices = {0, 1, 2, 2, 1, 3};
}

void ProgressTimer::buildRadial(const Quad& q)
{
    const float x0 = q.bl.x, x1 = q.br.x, y0 = q.bl.y, y1 = q.tl.y;
    const float cx = x0 + (x1 - x0) * m_Midpoint.x, cy = y0 + (y1 - y0) * m_Midpoint.y;
    const float sweep = float(2 * M_PI) * m_Percentage / 100;
    // Mirrored along x, a counter-clockwise sweep is a clockwise one.
    const float sign = m_bReverse ? -1.0f : 1.0f;

    // The vertices form a fan: the centre, the point above it on the top border, the corners the
    // sweep has passed, and the sweep's end.
    m_Vertices.push_back(at(q, cx, cy));
    m_Vertices.push_back(at(q, cx, y1));
    struct Corner {
        float angle, x, y;
    } corners[4] = {{0, x1, y1}, {0, x1, y0}, {0, x0, y0}, {0, x0, y1}};
    for (Corner& c : corners)
        c.angle = ClockAngle(sign * (c.x - cx), c.y - cy);
    // The order in which a sweep meets the corners depends on the midpoint and the direction.
    std::sort(std::begin(corners), std::end(corners), [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    // A corner at angle 0 lies straight above the centre and is already there as the starting
    // point.
    for (const Corner& c : corners)
        if (c.angle > 0 && c.angle < sweep)
            m_Vertices.push_back(at(q, c.x, c.y));
    if (sweep >= float(2 * M_PI)) {
        m_Vertices.push_back(at(q, cx, y1));
    } else {
        // Where the sweep's edge meets the border of the rectangle.
        float dx = sign * std::sin(sweep), dy = std::cos(sweep);
        // The nearest border along the direction wins. A component close to zero runs parallel to
        // its borders and is skipped, which avoids a huge or undefined quotient. In a 100 x 100
        // square at 25 percent, dx is 1, so t is 50 and the edge ends halfway up the right side.
        float t = 1e30f;
        if (dx > 1e-6f)
            t = std::min(t, (x1 - cx) / dx);
        if (dx < -1e-6f)
            t = std::min(t, (x0 - cx) / dx);
        if (dy > 1e-6f)
            t = std::min(t, (y1 - cy) / dy);
        if (dy < -1e-6f)
            t = std::min(t, (y0 - cy) / dy);
        m_Vertices.push_back(at(q, cx + dx * t, cy + dy * t));
    }
    // Each triangle joins the centre to two neighbouring points: half a sweep of a centred square
    // has 5 vertices and so 3 triangles.
    for (uint16_t i = 1; size_t(i) + 1 < m_Vertices.size(); ++i)
        m_Indices.insert(m_Indices.end(), {0, i, uint16_t(i + 1)});
}

void ProgressTimer::draw(FrameRenderer& renderer, const Mat4& transform)
{
    Renderer* r = renderer.asRenderer();
    if (!r || !m_pSprite || !m_pSprite->getFrame() || m_Percentage <= 0)
        return;
    // Cleared on each draw because buildRadial() appends, and because empty indices are how
    // buildBar() reports nothing to show.
    m_Vertices.clear();
    m_Indices.clear();
    Quad q = m_pSprite->getQuad();
    uint8_t opacity = uint8_t(q.bl.color.a * getDisplayedOpacity() / 255);
    Color3B tint = getDisplayedColor();
    for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        v->color.a = opacity;
        v->color.r = uint8_t(v->color.r * tint.r / 255);
        v->color.g = uint8_t(v->color.g * tint.g / 255);
        v->color.b = uint8_t(v->color.b * tint.b / 255);
    }
    if (m_Type == Type::Bar)
        buildBar(q);
    else
        buildRadial(q);
    if (m_Indices.empty())
        return;
    r->addTriangles(getGlobalZOrder(), m_pSprite->getMaterial(), transform, m_Vertices.data(), m_Vertices.size(),
                    m_Indices.data(), m_Indices.size());
}

} // namespace zvengine
