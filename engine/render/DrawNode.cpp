/*
 * Keeps flat shapes in a ShapeBuilder and sends them to the renderer whenever the node is drawn,
 * until clear() empties it. The drawing methods just add geometry, with their own width or the
 * node's current line width. draw() then picks one of two ways: quads textured from the solid
 * frame, when one is set and solidFills() accepts the geometry, or a single triangles command.
 * Opacity is applied to copies, so the stored shapes keep their full alpha from frame to frame.
 */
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
    // The corners run round the outline: (0,0) and (4,3) give (0,0), (4,0), (4,3), (0,3), and the
    // closed flag adds the last side.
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
    // Tested before the fading below, since drawSolidQuads() scales the alpha of its own copies.
    if (m_pSolidFrame && solidFills()) {
        drawSolidQuads(*r, transform, opacity);
        return;
    }
    if (opacity != 255) {
        // Fading the stored vertices would compound over the frames. Integer arithmetic rounds
        // down: alpha 200 at opacity 128 becomes 100.
        m_Faded.assign(vertices.begin(), vertices.end());
        for (Vertex& v : m_Faded)
            v.color.a = uint8_t(v.color.a * opacity / 255);
        drawn = m_Faded.data();
    }
    r->addTriangles(getGlobalZOrder(), Material{kNoTexture, kProgramColor, kBlendAlpha}, transform, drawn,
                    vertices.size(), indices.data(), indices.size());
}

bool DrawNode::solidFills() const
{
    const auto& vertices = m_Shapes.vertices();
    const auto& indices = m_Shapes.indices();
    // Each fill has 4 vertices and 6 indices, so 8 vertices need exactly 12 indices; this also
    // keeps the reads below in range.
    if (vertices.size() % 4 != 0 || indices.size() != vertices.size() / 4 * 6)
        return false;
    constexpr uint16_t kFan[6] = {0, 1, 2, 0, 2, 3};
    for (size_t q = 0; q < vertices.size() / 4; ++q) {
        const auto base = uint16_t(q * 4);
        // The second fill, with base 4, must read 4 5 6 4 6 7; another order could be other
        // shapes.
        for (size_t i = 0; i < 6; ++i)
            if (indices[q * 6 + i] != base + kFan[i])
                return false;
        for (size_t i = 1; i < 4; ++i)
            if (!(vertices[base + i].color == vertices[base].color))
                return false;
    }
    return true;
}

void DrawNode::drawSolidQuads(Renderer& r, const Mat4& transform, uint8_t opacity) const
{
    // The middle of the frame: filtering reads no texel but white.
    Vec2 uv[4];
    m_pSolidFrame->getTexCoords(uv);
    const float u = (uv[0].x + uv[3].x) / 2, v = (uv[0].y + uv[3].y) / 2;
    const Material material{m_pSolidFrame->getTexture()->getId(), kProgramTextureColor, kBlendAlpha};
    // Each fill is corners a b c d as triangles (a b c) (a c d); as a quad
    // it is bl a, br b, tr c, tl d, split the other way, which covers the
    // same pixels of a convex one-coloured shape. Built on the stack a few
    // at a time (the renderer copies them; its runs join them again), so a
    // node shown for the first time allocates nothing in the visit.
    constexpr size_t kAtOnce = 8;
    Quad quads[kAtOnce];
    const auto& vertices = m_Shapes.vertices();
    // Relies on solidFills() having passed, which makes the vertex count a multiple of 4. Ten
    // fills go out as 8 and then 2; the inner loop moves the position on.
    for (size_t at = 0; at < vertices.size();) {
        size_t count = 0;
        for (; count < kAtOnce && at < vertices.size(); ++count, at += 4) {
            Quad& quad = quads[count];
            // The members run bl, br, tl, tr, so corner d comes before c.
            quad = {vertices[at], vertices[at + 1], vertices[at + 3], vertices[at + 2]};
            for (Vertex* corner : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
                corner->u = u;
                corner->v = v;
                corner->color.a = uint8_t(corner->color.a * opacity / 255);
            }
        }
        r.addQuads(getGlobalZOrder(), material, transform, quads, count);
    }
}

} // namespace zvengine
