#pragma once

#include "engine/core/FrameRenderer.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/RenderTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvengine {

// Takes the commands that the draw visit emits, then at the end of the
// frame sorts them by global z (stably: equal z keeps emission order),
// merges consecutive quad commands of one material into one draw and hands
// everything to the backend in that order. Vertices are taken to world
// space, and through the battle camera, when they are added; a loaded
// program's changed uniforms reach the backend just before its next draw.
// A command of a loaded program that declares an equivalent
// (ShaderProgram::setEquivalent) is recorded with that program and its
// colours multiplied by the factor.
// The buffers keep their capacity, so a steady frame allocates nothing.
class Renderer final : public FrameRenderer {
public:
    explicit Renderer(RenderBackend* backend = nullptr) : m_pBackend(backend) {}
    // Not owned; without one the frame is sorted and then dropped.
    void setBackend(RenderBackend* backend) { m_pBackend = backend; }
    RenderBackend* getBackend() const { return m_pBackend; }
    // The camera of the frames from now on; without one, each frame takes
    // the director's visible area.
    void setProjection(const CameraProjection& projection);
    void useDirectorProjection() { m_bOwnProjection = false; }
    const CameraProjection& getProjection() const { return m_Projection; }
    // Whether a content box of the size, under the transform and the
    // camera, reaches into the visible area of this frame (a node that
    // skips drawing what is off the screen).
    bool isVisible(const Mat4& transform, const Size& size) const { return isRectVisible(transform, {{0, 0}, size}); }
    bool isRectVisible(const Mat4& transform, const Rect& rect) const override;
    bool takeScreenBox(const Mat4& transform, const Rect& rect, float box[4]) const override;
    // The part of the visible area that a node of this transform sees, in
    // its own space (axis-aligned bounds); false when the node's plane is
    // not drawn at all (behind the camera) or its transform collapses.
    bool visibleAreaIn(const Mat4& transform, Rect& out) const;

    void beginFrame(const Color4F& clearColor) override;
    void endFrame() override;
    void fillRect(const Mat4& transform, const Rect& rect, const Color4B& color, float globalZ) override;
    Renderer* asRenderer() override { return this; }
    uint32_t beginMaterialGroup() override;
    void endMaterialGroup(uint32_t previous) override;

    // Quads and vertices in the space of transform.
    void addQuads(float globalZ, const Material& material, const Mat4& transform, const Quad* quads, size_t count);
    // The same, every vertex taking the given colour: quads shared by many
    // nodes (a label's glyphs) are coloured as they are recorded, with no
    // coloured copy per node.
    void addQuads(float globalZ, const Material& material, const Mat4& transform, const Quad* quads, size_t count,
                  Color4B colour);
    void addTriangles(float globalZ, const Material& material, const Mat4& transform, const Vertex* vertices,
                      size_t vertexCount, const uint16_t* indices, size_t indexCount);
    void addCustom(float globalZ, CustomDraw* draw, const Mat4& transform);
    void beginClip(float globalZ, uint32_t id, float alphaThreshold, bool inverted);
    void beginClipContent(float globalZ, uint32_t id);
    void endClip(float globalZ, uint32_t id);
    // A clip to a rectangle of the given transform's space, inside a
    // material group: where the rectangle lies square on the screen, the
    // commands made until endRectClip are cut to it on the CPU when they
    // all are quads that can be cut exactly (square, picture and colour
    // spread evenly), so no stencil commands break the group; otherwise
    // endRectClip puts the stencil clip around them after all (what
    // beginClip, a filled rectangle, beginClipContent and endClip make).
    // False (nothing begun) outside a group, for a slanted rectangle or
    // inside another such clip: the caller clips with the stencil itself.
    bool beginRectClip(const Mat4& transform, const Rect& rect);
    void endRectClip(float globalZ, uint32_t id);
    void beginGrid(float globalZ, uint32_t id);
    void endGrid(float globalZ, uint32_t id);

    // The last frame as submitted: commands after the sort, and the number
    // of draws the backend was given (merged quads count once).
    const std::vector<RenderCommand>& getCommands() const { return m_Commands; }
    const Quad* getQuads() const { return m_Quads.data(); }
    const Mat4& getTransform(uint32_t index) const { return m_Transforms[index]; }
    size_t getDrawCount() const { return m_DrawCount; }
    uint64_t getFrameCount() const { return m_Frames; }

private:
    void recordQuads(float globalZ, const Material& material, const Mat4& transform, const Quad* quads, size_t count,
                     const Color4B* colour);
    RenderCommand& push(CommandKind kind, float globalZ);
    // Boxes kept through the old camera go when its values change.
    void takeProjection(const CameraProjection& projection);
    void submit();
    void applyProgram(uint32_t program);
    // Material groups at submission: the group's quads and triangles
    // commands are filed into batches in order (quads and triangles apart);
    // a command joins a batch of its material only
    // when no later batch touches a cell of the screen grid that it covers
    // (else it would be drawn under something it was drawn over), or, where
    // the cells say so only because they are coarse, when no command of the
    // later batches overlaps its bounds.
    void placeInGroup(uint32_t command);
    // The last batch from first + 1 to last with a command that overlaps
    // the bounds (more than edges that meet), else first; after kExactLooks commands the batch being
    // looked at counts as overlapping (never wrong, only fewer merges).
    int lastOverlapping(const Rect& bounds, int first, int last) const;
    // Whether the commands from first on can be cut to the rectangle clip,
    // and the cut itself.
    bool canCutFrom(size_t first) const;
    void cutFrom(size_t first);
    void flushGroup();
    void drawGroupTriangles(const Material& material, size_t from, size_t to);
    static constexpr int kGridColumns = 128, kGridRows = 72;
    // Enough for the few signs and bars in the batches over a unit's; a
    // command below a big batch (a tile layer's) keeps the cells' answer.
    static constexpr int kExactLooks = 32;
    // A batch of the open group; its commands are found through the flat
    // lists below (no list per batch, so a steady frame allocates nothing).
    struct GroupBatch {
        Material material;
        bool triangles = false; // triangles and quads are drawn apart
        uint32_t count = 0; // commands filed into it
        uint32_t next = 0;  // at the flush: where its next command goes
        int last = -1;      // its latest command in m_GroupCommands
    };

    RenderBackend* m_pBackend;
    CameraProjection m_Projection;
    Rect m_Visible;
    bool m_bOwnProjection = false;
    Color4F m_ClearColor;
    std::vector<RenderCommand> m_Commands;
    std::vector<Quad> m_Quads;
    std::vector<Quad> m_BatchQuads;
    std::vector<Vertex> m_BatchVertices;
    std::vector<uint16_t> m_BatchIndices;
    std::vector<Vertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
    std::vector<Mat4> m_Transforms;
    size_t m_DrawCount = 0;
    uint64_t m_Frames = 0;
    uint32_t m_Group = 0;
    uint32_t m_LastGroup = 0;
    // The open group's batches, its commands in emission order with the
    // batch each joined, and at the flush the commands sorted by batch;
    // all kept with their capacity, reserved to the frame's command list.
    std::vector<GroupBatch> m_GroupBatches;
    std::vector<uint32_t> m_GroupCommands;
    std::vector<uint32_t> m_GroupTargets;
    std::vector<uint32_t> m_GroupOrder;
    // Per entry of m_GroupCommands, the batch's command before it, or -1.
    std::vector<int> m_GroupPrevious;
    uint32_t m_OpenGroup = 0;
    float m_OpenGroupZ = 0;
    // Per cell of the screen grid, the last batch that covers it, or -1.
    std::vector<int> m_CellBatch;
    bool m_bInFrame = false;
    // The open rectangle clip: its area on the screen (min x, min y, max x,
    // max y), its first command, its transform and rectangle, its group.
    bool m_bRectClip = false;
    float m_ClipArea[4] = {};
    size_t m_ClipFirst = 0;
    Mat4 m_ClipTransform;
    Rect m_ClipRect;
    uint32_t m_ClipGroup = 0;
};

} // namespace zvengine
