#pragma once

#include "engine/render/RenderCommand.h"
#include "engine/render/RenderTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zvengine {

// The renderer interface a backend implements: the recorder here, the
// OpenGL ES 2 backend of engine/desktop. The renderer calls it once per
// frame, after sorting and batching, in draw order.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual void beginFrame(const Color4F& clearColor) = 0;
    // 4 vertices per quad, in world space: design points of the running
    // scene after the battle camera (see CameraProjection), so a backend
    // draws them with a plain orthographic projection of the design area.
    virtual void drawQuads(const Material& material, const Quad* quads, size_t count) = 0;
    virtual void drawTriangles(const Material& material, const Vertex* vertices, size_t vertexCount,
                               const uint16_t* indices, size_t indexCount) = 0;
    // Runs the node's drawing code; a backend may wrap it (state resets).
    virtual void drawCustom(CustomDraw& draw, const Mat4& transform) { draw.onDraw(*this, transform); }
    virtual void beginClip(uint32_t id, float alphaThreshold, bool inverted) = 0;
    virtual void beginClipContent(uint32_t id) = 0;
    virtual void endClip(uint32_t id) = 0;
    // A grid node's subtree: id is its render target, a texture of
    // RenderResources (no pixels, the size of the visible area); the
    // commands up to endGrid draw into it, and the grid's tiles then draw as
    // quads of that texture.
    virtual void beginGrid(uint32_t id) = 0;
    virtual void endGrid(uint32_t id) = 0;
    // A uniform of a program by name, 1 to 16 floats. The renderer sends a
    // loaded program's changed uniforms just before a draw that uses it.
    virtual void setUniform(uint32_t program, const std::string& name, const float* values, size_t count) = 0;
    // A custom draw makes a program current for its own drawing (draws of
    // the renderer name theirs in their material).
    virtual void useProgram(uint32_t program) {}
    virtual void endFrame() = 0;
};

} // namespace zvengine
