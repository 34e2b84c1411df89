#pragma once

#include "engine/core/Geometry.h"
#include "engine/render/RenderTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvengine {

class RenderBackend;

// Colour as the Parts give it: RGBA floats 0..1.
Color4B ToColor4B(const Color4F& color);

// Flat-coloured shapes as triangles, in the space of whoever draws them:
// what draw nodes keep and what custom draws build for their immediate
// drawing (polylines with a width, filled rectangles). Lines are quads of
// their width around the segment, so any width draws on any backend.
class ShapeBuilder {
public:
    void clear();
    bool empty() const { return m_Indices.empty(); }

    void addTriangle(Vec2 a, Vec2 b, Vec2 c, const Color4F& color);
    // A line of the given width (in points) from a to b; a width of 0 or
    // less draws one point wide.
    void addLine(Vec2 a, Vec2 b, float width, const Color4F& color);
    // Joined segments; closed joins the last point back to the first.
    void addPolyline(const Vec2* points, size_t count, float width, const Color4F& color, bool closed = false);
    void addSolidRect(Vec2 origin, Vec2 destination, const Color4F& color);
    // A convex polygon filled as a fan from its first point, with an outline
    // of borderWidth (none for 0).
    void addPolygon(const Vec2* points, size_t count, const Color4F& fill, float borderWidth,
                    const Color4F& border);
    // A filled disc of the radius.
    void addDot(Vec2 centre, float radius, const Color4F& color);
    // The outline of a circle (ellipse with unequal scales) from angle
    // (radians, counter-clockwise from +x) around in segments steps, with a
    // line back to the centre when asked.
    void addCircle(Vec2 centre, float radius, float angle, unsigned segments, bool lineToCentre, float scaleX,
                   float scaleY, float lineWidth, const Color4F& color);

    const std::vector<Vertex>& vertices() const { return m_Vertices; }
    const std::vector<uint16_t>& indices() const { return m_Indices; }

    // Takes the shapes to world space with transform and draws them with
    // the colour program: for custom draws, which draw straight into the
    // backend. opacity scales every alpha.
    void submit(RenderBackend& backend, const Mat4& transform, uint8_t opacity = 255);

private:
    uint16_t vertex(Vec2 p, Color4B color);
    bool room(size_t vertices) const;

    std::vector<Vertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
    std::vector<Vertex> m_World;
    std::vector<Vec2> m_Points;
};

} // namespace zvengine
