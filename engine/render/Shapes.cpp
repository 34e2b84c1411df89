/*
 * Gathers flat-coloured triangles in one vertex list and one list of 16-bit indices, then hands
 * both to the backend in a single draw. Lines, outlines and circles end as separate quads from
 * addLine(), while rectangles, fills and dots write their own triangles. Room for the indices is
 * asked for before vertices are added. Shapes pile up until clear(), since submit() transforms a
 * copy and leaves the lists as they were.
 */
#include "engine/render/Shapes.h"

#include "engine/render/RenderBackend.h"

#include <algorithm>
#include <cmath>

namespace zvengine {

namespace {

uint8_t Channel(float v)
{
    // The negated test also sends NaN to 0, which a plain v <= 0 would let through.
    if (!(v > 0))
        return 0;
    if (v >= 1)
        return 255;
    return uint8_t(std::lround(v * 255));
}

} // namespace

Color4B ToColor4B(const Color4F& c)
{
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

void ShapeBuilder::clear()
{
    m_Vertices.clear();
    m_Indices.clear();
}

bool ShapeBuilder::room(size_t vertices) const
{
    // Indices are 16 bits; a shape that would pass them is left out.
    return m_Vertices.size() + vertices <= 65535;
}

// The caller must have asked room() first: past 65536 vertices the returned index would wrap
// around.
uint16_t ShapeBuilder::vertex(Vec2 p, Color4B color)
{
    m_Vertices.push_back({p.x, p.y, 0, color, 0, 0});
    return uint16_t(m_Vertices.size() - 1);
}

void ShapeBuilder::addTriangle(Vec2 a, Vec2 b, Vec2 c, const Color4F& color)
{
    if (!room(3))
        return;
    Color4B k = ToColor4B(color);
    uint16_t i = vertex(a, k), j = vertex(b, k), l = vertex(c, k);
    m_Indices.insert(m_Indices.end(), {i, j, l});
}

void ShapeBuilder::addLine(Vec2 a, Vec2 b, float width, const Color4F& color)
{
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = std::sqrt(dx * dx + dy * dy);
    // A segment without length has no direction, and the normal below would divide by zero.
    if (len <= 0 || !room(4))
        return;
    float half = (width > 0 ? width : 1) / 2;
    // The segment's normal, half a width long: from (0, 0) to (10, 0) at width 2 it is (0, 1), so
    // the corners lie at y 1 and -1.
    float nx = -dy / len * half, ny = dx / len * half;
    Color4B k = ToColor4B(color);
    uint16_t p0 = vertex({a.x + nx, a.y + ny}, k);
    uint16_t p1 = vertex({a.x - nx, a.y - ny}, k);
    uint16_t p2 = vertex({b.x + nx, b.y + ny}, k);
    uint16_t p3 = vertex({b.x - nx, b.y - ny}, k);
    m_Indices.insert(m_Indices.end(), {p0, p1, p2, p2, p1, p3});
}

void ShapeBuilder::addPolyline(const Vec2* points, size_t count, float width, const Color4F& color, bool closed)
{
    if (!points || count < 2)
        return;
    for (size_t i = 0; i + 1 < count; ++i)
        addLine(points[i], points[i + 1], width, color);
    // With two points the closing line would only draw the same segment again.
    if (closed && count > 2)
        addLine(points[count - 1], points[0], width, color);
}

void ShapeBuilder::addSolidRect(Vec2 origin, Vec2 destination, const Color4F& color)
{
    if (!room(4))
        return;
    Color4B k = ToColor4B(color);
    uint16_t a = vertex(origin, k);
    uint16_t b = vertex({destination.x, origin.y}, k);
    uint16_t c = vertex(destination, k);
    uint16_t d = vertex({origin.x, destination.y}, k);
    m_Indices.insert(m_Indices.end(), {a, b, c, a, c, d});
}

void ShapeBuilder::addPolygon(const Vec2* points, size_t count, const Color4F& fill, float borderWidth,
                              const Color4F& border)
{
    // This room is for the fill alone. Each border line asks for its own four vertices in
    // addLine(), so a nearly full builder can take the fill and drop border lines.
    if (!points || count < 3 || !room(count))
        return;
    Color4B k = ToColor4B(fill);
    if (k.a > 0) {
        uint16_t first = vertex(points[0], k);
        uint16_t previous = vertex(points[1], k);
        for (size_t i = 2; i < count; ++i) {
            uint16_t next = vertex(points[i], k);
            m_Indices.insert(m_Indices.end(), {first, previous, next});
            previous = next;
        }
    }
    if (borderWidth > 0)
        addPolyline(points, count, borderWidth, border, true);
}

void ShapeBuilder::addDot(Vec2 centre, float radius, const Color4F& color)
{
    constexpr unsigned kSegments = 24;
    if (radius <= 0 || !room(kSegments + 1))
        return;
    Color4B k = ToColor4B(color);
    uint16_t c = vertex(centre, k);
    uint16_t first = 0, previous = 0;
    for (unsigned i = 0; i <= kSegments; ++i) {
        float a = float(2 * M_PI * i / kSegments);
        // The last step takes the first rim vertex again, which closes the disc exactly: 24
        // triangles from 25 vertices, the centre included.
        uint16_t v = i == kSegments ? first : vertex({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}, k);
        if (i == 0)
            first = v;
        else
            m_Indices.insert(m_Indices.end(), {c, previous, v});
        previous = v;
    }
}

void ShapeBuilder::addCircle(Vec2 centre, float radius, float angle, unsigned segments, bool lineToCentre,
                             float scaleX, float scaleY, float lineWidth, const Color4F& color)
{
    if (segments == 0 || radius <= 0)
        return;
    // At this limit a circle with its centre lines takes 16392 vertices, so it fits an empty
    // builder.
    segments = std::min(segments, 4096u);
    std::vector<Vec2>& points = m_Points;
    points.clear();
    for (unsigned i = 0; i < segments; ++i) {
        float a = angle + float(2 * M_PI * i / segments);
        points.push_back({centre.x + radius * std::cos(a) * scaleX, centre.y + radius * std::sin(a) * scaleY});
    }
    // Round the whole circle, then in to the centre and back out.
    if (lineToCentre) {
        points.push_back(points.front());
        points.push_back(centre);
    }
    // Closing joins the last point to the first: with the centre appended that is the line back
    // out, without it the last side of the ring.
    addPolyline(points.data(), points.size(), lineWidth, color, true);
}

void ShapeBuilder::submit(RenderBackend& backend, const Mat4& transform, uint8_t opacity)
{
    if (m_Indices.empty())
        return;
    m_World.resize(m_Vertices.size());
    for (size_t i = 0; i < m_Vertices.size(); ++i) {
        Vertex v = m_Vertices[i];
        Vec3 p = transform.transform(Vec3{v.x, v.y, v.z});
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
        // Whole-number division: alpha 128 at opacity 128 gives 64, and opacity 255 leaves alpha
        // as it was.
        v.color.a = uint8_t(v.color.a * opacity / 255);
        m_World[i] = v;
    }
    backend.drawTriangles(Material{kNoTexture, kProgramColor, kBlendAlpha}, m_World.data(), m_World.size(),
                          m_Indices.data(), m_Indices.size());
}

} // namespace zvengine
