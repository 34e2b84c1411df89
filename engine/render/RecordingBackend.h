#pragma once

#include "engine/render/RenderBackend.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zvengine {

// The headless backend: keeps what the last frame would have drawn, in
// order, and every uniform set, so tests assert on draws instead of pixels.
class RecordingBackend final : public RenderBackend {
public:
    enum class Kind { Quads, Triangles, Custom, ClipBegin, ClipContent, ClipEnd, GridBegin, GridEnd, UseProgram };

    struct Draw {
        Kind kind = Kind::Quads;
        Material material;
        // Quads: quads drawn; triangles: vertices and indices; all index the
        // recorder's own copies. UseProgram: the program in material.
        size_t first = 0;
        size_t count = 0;
        size_t firstIndex = 0;
        size_t indexCount = 0;
        const CustomDraw* custom = nullptr;
        Mat4 transform;
        uint32_t id = 0;
        float alphaThreshold = 1;
        bool inverted = false;
    };

    struct Uniform {
        uint32_t program;
        std::string name;
        std::vector<float> values;
    };

    void beginFrame(const Color4F& clearColor) override;
    void drawQuads(const Material& material, const Quad* quads, size_t count) override;
    void drawTriangles(const Material& material, const Vertex* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount) override;
    void drawCustom(CustomDraw& draw, const Mat4& transform) override;
    void beginClip(uint32_t id, float alphaThreshold, bool inverted) override;
    void beginClipContent(uint32_t id) override;
    void endClip(uint32_t id) override;
    void beginGrid(uint32_t id) override;
    void endGrid(uint32_t id) override;
    void setUniform(uint32_t program, const std::string& name, const float* values, size_t count) override;
    void useProgram(uint32_t program) override;
    void endFrame() override;

    // The last frame.
    const std::vector<Draw>& draws() const { return m_Draws; }
    const std::vector<Quad>& quads() const { return m_Quads; }
    const std::vector<Vertex>& vertices() const { return m_Vertices; }
    const std::vector<uint16_t>& indices() const { return m_Indices; }
    // Uniforms set during the last frame, in order.
    const std::vector<Uniform>& uniformsSet() const { return m_FrameUniforms; }
    // The latest value of a uniform over all frames; null when never set.
    const std::vector<float>* uniform(uint32_t program, const std::string& name) const;
    const Color4F& clearColor() const { return m_Clear; }
    uint64_t frames() const { return m_Frames; }
    size_t quadCount() const { return m_Quads.size(); }
    // One line per draw ("quads tex=3 prog=2 n=10"), for readable failures.
    std::string describe() const;
    // Draws of quads and triangles only (what costs a draw call).
    size_t drawCallCount() const;
    // The quads of one quads draw.
    const Quad* quadsOf(const Draw& draw) const { return m_Quads.data() + draw.first; }

private:
    void marker(Kind kind, uint32_t id);

    std::vector<Draw> m_Draws;
    std::vector<Quad> m_Quads;
    std::vector<Vertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
    std::vector<Uniform> m_FrameUniforms;
    std::vector<Uniform> m_Latest;
    Color4F m_Clear;
    uint64_t m_Frames = 0;
};

} // namespace zvengine
