#include "engine/render/DrawNode.h"

#include "engine/render/Renderer.h"

namespace zvengine {

DrawNode* DrawNode::create(float lineWidth)
{
    DrawNode* n = zvengine::create<DrawNode>();
    if (n)
        n->setLineWidth(lineWidth);
    return n;
}

void DrawNode::drawLine(Vec2 from, Vec2 to, const Color4F& color)
{
    m_Shapes.addLine(from, to, m_LineWidth, color);
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float width, const Color4F& color)
{
    m_Shapes.addLine(from, to, width, color);
}

void DrawNode::drawPolyline(const Vec2* points, size_t count, bool closed, const Color4F& color)
{
    m_Shapes.addPolyline(points, count, m_LineWidth, color, closed);
}

void DrawNode::drawRect(Vec2 origin, Vec2 destination, const Color4F& color)
{
    const Vec2 corners[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
    m_Shapes.addPolyline(corners, 4, m_LineWidth, color, true);
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, const Color4F& color)
{
    m_Shapes.addSolidRect(origin, destination, color);
}

void DrawNode::drawPolygon(const Vec2* points, size_t count, const Color4F& fill, float borderWidth,
                           const Color4F& border)
{
    m_Shapes.addPolygon(points, count, fill, borderWidth, border);
}

void DrawNode::drawSolidPolygon(const Vec2* points, size_t count, const Color4F& color)
{
    m_Shapes.addPolygon(points, count, color, 0, color);
}

void DrawNode::drawTriangle(Vec2 a, Vec2 b, Vec2 c, const Color4F& color)
{
    m_Shapes.addTriangle(a, b, c, color);
}

void DrawNode::drawDot(Vec2 centre, float radius, const Color4F& color)
{
    m_Shapes.addDot(centre, radius, color);
}

void DrawNode::drawCircle(Vec2 centre, float radius, float angle, unsigned segments, bool lineToCentre,
                          const Color4F& color, float scaleX, float scaleY)
{
    m_Shapes.addCircle(centre, radius, angle, segments, lineToCentre, scaleX, scaleY, m_LineWidth, color);
}

void DrawNode::clear()
{
    m_Shapes.clear();
}

void DrawNode::draw(FrameRenderer& renderer, const Mat4& transform)
{
    Renderer* r = renderer.asRenderer();
    if (!r || m_Shapes.empty())
        return;
    const auto& vertices = m_Shapes.vertices();
    const auto& indices = m_Shapes.indices();
    const Vertex* drawn = vertices.data();
    uint8_t opacity = getDisplayedOpacity();
    if (opacity != 255) {
        m_Faded.assign(vertices.begin(), vertices.end());
        for (Vertex& v : m_Faded)
            v.color.a = uint8_t(v.color.a * opacity / 255);
        drawn = m_Faded.data();
    }
    r->addTriangles(getGlobalZOrder(), Material{kNoTexture, kProgramColor, kBlendAlpha}, transform, drawn,
                    vertices.size(), indices.data(), indices.size());
}

} // namespace zvengine
