#pragma once

#include "engine/render/RenderTypes.h"

#include <cstdint>

namespace zvengine {

class RenderBackend;

// A node's own drawing code, run by the backend in command order (shader
// effects, immediate lines and rectangles). The node owns the object and
// keeps it alive while its command is queued.
class CustomDraw {
public:
    virtual ~CustomDraw() = default;
    virtual void onDraw(RenderBackend& backend, const Mat4& transform) = 0;
};

enum class CommandKind : uint8_t {
    Quads,
    Triangles,
    Custom,
    // A clipped subtree: ClipBegin, the stencil's own commands, ClipContent,
    // the clipped commands, ClipEnd.
    ClipBegin,
    ClipContent,
    ClipEnd,
    // A subtree drawn into a grid effect's target.
    GridBegin,
    GridEnd,
};

// One command of a frame. The renderer keeps the vertex data in its own
// buffers; first and count index them.
struct RenderCommand {
    CommandKind kind = CommandKind::Quads;
    float globalZ = 0;
    // Position in the frame's queue; the sort keeps it for equal globalZ.
    uint32_t order = 0;
    Material material;
    // Quads: first quad and quad count. Triangles: first vertex and vertex
    // count, then first index and index count.
    uint32_t first = 0;
    uint32_t count = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    // Custom: the drawing code and its transform (into the renderer's list).
    CustomDraw* custom = nullptr;
    uint32_t transform = 0;
    // Clips and grids: the owner's id; clips also the stencil's alpha test
    // and whether the clip shows the outside.
    uint32_t id = 0;
    float alphaThreshold = 1;
    bool inverted = false;
    // Quads of a material group (0: none) and their bounds on the screen.
    uint32_t group = 0;
    Rect bounds;
};

} // namespace zvengine
