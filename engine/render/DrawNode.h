#pragma once

#include "engine/core/Node.h"
#include "engine/render/Shapes.h"
#include "engine/render/SpriteFrame.h"

#include <cstddef>

namespace zvengine {

class Renderer;

// A node that draws the flat shapes added to it (lines with a width, solid
// rectangles, polygons, triangles, dots, circles) until it is cleared, in
// its own space, as one triangles command with the colour program. Its
// displayed opacity scales the shapes' alpha.
class DrawNode : public Node {
public:
    static DrawNode* create(float lineWidth = 1);
    const char* kindName() const override { return "DrawNode"; }

    // The width of lines and outlines drawn from now on.
    void setLineWidth(float width) { m_LineWidth = width; }
    float getLineWidth() const { return m_LineWidth; }

    void drawLine(Vec2 from, Vec2 to, const Color4F& color);
    // A segment of the given width (a thick line).
    void drawSegment(Vec2 from, Vec2 to, float width, const Color4F& color);
    void drawPolyline(const Vec2* points, size_t count, bool closed, const Color4F& color);
    // The outline of the rectangle between two corners.
    void drawRect(Vec2 origin, Vec2 destination, const Color4F& color);
    void drawSolidRect(Vec2 origin, Vec2 destination, const Color4F& color);
    void drawPolygon(const Vec2* points, size_t count, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    void drawSolidPolygon(const Vec2* points, size_t count, const Color4F& color);
    void drawTriangle(Vec2 a, Vec2 b, Vec2 c, const Color4F& color);
    // A filled disc (a dot of size s has radius s / 2).
    void drawDot(Vec2 centre, float radius, const Color4F& color);
    void drawCircle(Vec2 centre, float radius, float angle, unsigned segments, bool lineToCentre,
                    const Color4F& color, float scaleX = 1, float scaleY = 1);
    void clear();

    // A solid white frame: while set, shapes that are only one-coloured
    // four-cornered fills (bars) are drawn as textured quads from its middle
    // (white times the colour is the colour), so they join the batches of
    // the sprites of its texture instead of a draw of their own. Null (the
    // default) draws triangles with the colour program.
    void setSolidFrame(SpriteFrame* frame) { m_pSolidFrame = frame; }
    SpriteFrame* getSolidFrame() const { return m_pSolidFrame.get(); }

    bool isEmpty() const { return m_Shapes.empty(); }
    const ShapeBuilder& getShapes() const { return m_Shapes; }

    void draw(FrameRenderer& renderer, const Mat4& transform) override;

protected:
    ShapeBuilder m_Shapes;

private:
    // Whether the shapes are all one-coloured four-cornered fills, and
    // their drawing as quads of the solid frame.
    bool solidFills() const;
    void drawSolidQuads(Renderer& r, const Mat4& transform, uint8_t opacity) const;

    float m_LineWidth = 1;
    std::vector<Vertex> m_Faded;
    RefPtr<SpriteFrame> m_pSolidFrame;
};

} // namespace zvengine
