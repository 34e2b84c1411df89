#pragma once

#include "engine/core/Geometry.h"

#include <cstdint>
#include <limits>

namespace zvengine {

class Renderer;

// What the core needs of drawing. The draw visit hands this to every node's
// draw(); engine/render's Renderer implements it and takes the render
// commands (quads, triangles, custom draws, clips, grids) that render's
// nodes emit through asRenderer(). The core itself draws only the flat
// colour of a fading scene change, so it never sees a command type and the
// libraries link one way: render on core.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;

    virtual void beginFrame(const Color4F& clearColor) = 0;
    // Sorts the frame's commands and hands them to the backend.
    virtual void endFrame() = 0;
    // A rectangle of one colour in the space of transform.
    virtual void fillRect(const Mat4& transform, const Rect& rect, const Color4B& color, float globalZ) = 0;
    // Whether a rectangle in the space of transform reaches into the area
    // the frame shows (everything does for a renderer that draws nothing).
    virtual bool isRectVisible(const Mat4& /*transform*/, const Rect& /*rect*/) const { return true; }
    // Whether plain sprites and labels off the screen are left out of the
    // frame (off by default: every node drawn makes its commands). Subtree
    // bounds a node declares count either way.
    void setCullsOffScreen(bool culls) { m_bCullsOffScreen = culls; }
    bool cullsOffScreen() const { return m_bCullsOffScreen; }
    // Whether a world-space box (min x, min y, max x, max y) of a plane at
    // z 0 reaches into the area the frame shows: the visit's test of a box
    // it kept from an earlier frame. Everything does until a renderer that
    // culls sets its area.
    bool isWorldBoxVisible(const float box[4]) const
    {
        const float* area = m_pCuller->m_CullArea;
        return box[2] >= area[0] && box[0] <= area[2] && box[3] >= area[1] && box[1] <= area[3];
    }
    // The box (min x, min y, max x, max y) on the screen of a rectangle in
    // the space of transform, with isRectVisible's arithmetic (through the
    // camera for a plane off z 0); false when the plane is not drawn.
    bool screenBoxOf(const Mat4& transform, const Rect& rect, float box[4]) const
    {
        return m_pCuller->takeScreenBox(transform, rect, box);
    }
    // A stamp naming this renderer's camera as it is, for keeping boxes of
    // planes off z 0 (1 to 254, taken on first use and again after the
    // camera changed); 0 once the process has used up the stamps, when such
    // boxes are no longer kept.
    uint8_t cameraStamp();
    // Commands made between the two calls (from one node's subtree) may be
    // drawn grouped by material where they overlap nothing they would move
    // past; begin hands back the group to give end. Groups do not nest: an
    // inner one starts a group of its own.
    virtual uint32_t beginMaterialGroup() { return 0; }
    virtual void endMaterialGroup(uint32_t /*previous*/) {}
    // The command renderer of engine/render; null for a renderer that only
    // counts frames (the core's tests and a director without a backend).
    virtual Renderer* asRenderer() { return nullptr; }

protected:
    // A renderer that hands its commands on to another one takes the other's
    // area, camera and screen boxes for the visit's kept boxes too.
    void cullWith(FrameRenderer& other) { m_pCuller = &other; }
    // screenBoxOf of this renderer (the affine map's box, no camera).
    virtual bool takeScreenBox(const Mat4& transform, const Rect& rect, float box[4]) const;
    // The camera changed: boxes kept through it no longer hold.
    void dropCameraStamp() { m_CameraStamp = 0; }
    // The area isRectVisible tests planes at z 0 against.
    void setCullArea(const Rect& area)
    {
        m_CullArea[0] = area.minX();
        m_CullArea[1] = area.minY();
        m_CullArea[2] = area.maxX();
        m_CullArea[3] = area.maxY();
    }

private:
    uint8_t takeCameraStamp();

    FrameRenderer* m_pCuller = this;
    bool m_bCullsOffScreen = false;
    uint8_t m_CameraStamp = 0; // 0: none taken since the camera changed
    float m_CullArea[4] = {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
};

// Draws nothing; the director uses it until a renderer is set, so the visit
// runs headless too.
class NullFrameRenderer final : public FrameRenderer {
public:
    void beginFrame(const Color4F&) override {}
    void endFrame() override {}
    void fillRect(const Mat4&, const Rect&, const Color4B&, float) override {}
};

} // namespace zvengine
