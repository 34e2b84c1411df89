#pragma once

#include "engine/core/Geometry.h"
#include "engine/render/Image.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderResources.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zvengine {

// Draws the renderer's command stream with OpenGL ES 2 into the current
// context's default framebuffer. Vertices arrive in design points (the
// camera applied), so every program sees zv_MVPMatrix as the orthographic
// projection of the director's visible area onto the framebuffer (or onto
// a grid's target, flipped so the target reads like a picture). The
// backend owns that uniform: values the game sets for it are not used.
//
// Textures and programs are made on first use from what RenderResources
// holds, and again whenever their version grows; a removed one is freed.
// Clips nest through one stencil bit per level (up to 8). A program that
// does not compile or link is reported once with its log, and its draws use
// the built-in texture-colour program instead.
//
// Needs a current context from construction to destruction; after the
// context was lost, forgetGlObjects() before the next frame makes
// everything again in the new one.
class GlesBackend final : public RenderBackend, public RenderResourceObserver {
public:
    static constexpr int kMaxClipDepth = 8;

    GlesBackend();
    ~GlesBackend() override;
    GlesBackend(const GlesBackend&) = delete;
    GlesBackend& operator=(const GlesBackend&) = delete;

    // The default framebuffer's size in pixels.
    void setFramebufferSize(int width, int height);
    int framebufferWidth() const { return m_FbWidth; }
    int framebufferHeight() const { return m_FbHeight; }
    // Drops every GL name without deleting it (its context is gone).
    void forgetGlObjects();

    void beginFrame(const Color4F& clearColor) override;
    void drawQuads(const Material& material, const Quad* quads, size_t count) override;
    void drawTriangles(const Material& material, const Vertex* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount) override;
    void beginClip(uint32_t id, float alphaThreshold, bool inverted) override;
    void beginClipContent(uint32_t id) override;
    void endClip(uint32_t id) override;
    void beginGrid(uint32_t id) override;
    void endGrid(uint32_t id) override;
    void setUniform(uint32_t program, const std::string& name, const float* values, size_t count) override;
    void useProgram(uint32_t program) override;
    void endFrame() override;

    void onTextureRemoved(uint32_t id) override;
    void onProgramRemoved(uint32_t id) override;

    // The default framebuffer as drawn so far (call before the swap): top
    // row first, alpha forced opaque, as a screenshot shows it.
    Image readFramebuffer();

    // Pictures held on the GPU (render targets included).
    size_t textureCount() const { return m_Textures.size(); }
    // Draw calls of the last frame (quads split at 16,383 per call).
    size_t drawCallCount() const { return m_LastDrawCalls; }
    // Programs (by id) that failed to build, and the log of the last one.
    bool programFailed(uint32_t id) const;
    const std::string& lastProgramError() const { return m_LastProgramError; }
    // GL errors seen at the ends of frames so far.
    size_t glErrorCount() const { return m_GlErrors; }

private:
    struct UniformSlot {
        int location = -1;
        unsigned type = 0;
    };
    struct GlProgram {
        unsigned name = 0;
        uint64_t version = 0;
        bool failed = false;
        int mvp = -1;
        uint64_t mvpSerial = 0;
        std::unordered_map<std::string, UniformSlot> slots;
        // Every value set, so a rebuilt program gets them all again.
        std::unordered_map<std::string, std::vector<float>> values;
    };
    struct GlTexture {
        unsigned name = 0;
        uint64_t version = 0;
        int width = 0;
        int height = 0;
        // Render targets: their framebuffer and stencil.
        unsigned framebuffer = 0;
        unsigned stencil = 0;
    };
    struct Clip {
        uint8_t bit = 0;
        bool inverted = false;
        bool active = false;
    };
    struct Target {
        unsigned framebuffer = 0;
        int width = 0;
        int height = 0;
        bool flipped = false;
        size_t clipDepth = 0;
    };

    void ensureShared();
    void deleteAll();
    bool build(GlProgram& p, const std::string& vertex, const std::string& fragment,
               const std::vector<std::pair<std::string, uint32_t>>& attributes, uint32_t id);
    GlProgram* programFor(uint32_t id);
    GlProgram* current(uint32_t id);
    void applyValue(GlProgram& p, const std::string& name, const float* values, size_t count);
    GlTexture* textureFor(uint32_t id);
    void bindMaterial(const Material& material);
    void setTarget(const Target& target);
    void applyClipTest();
    void upload(const Vertex* vertices, size_t count);

    int m_FbWidth = 1;
    int m_FbHeight = 1;
    bool m_bShared = false;
    unsigned m_VertexBuffer = 0;
    size_t m_VertexCapacity = 0;
    unsigned m_QuadIndices = 0;
    unsigned m_StreamIndices = 0;
    size_t m_IndexCapacity = 0;
    unsigned m_White = 0;
    GlProgram m_Color;
    GlProgram m_TextureColor;
    GlProgram m_AlphaTest;
    int m_AlphaThresholdLocation = -1;
    std::unordered_map<uint32_t, GlProgram> m_Programs;
    std::unordered_map<uint32_t, GlTexture> m_Textures;
    unsigned m_CurrentProgram = 0;

    Rect m_Design;
    Mat4 m_Projection;
    uint64_t m_ProjectionSerial = 1;
    std::vector<Target> m_Targets;
    std::vector<Clip> m_Clips;
    bool m_bStencilPass = false;
    float m_ClipAlpha = 1;

    size_t m_DrawCalls = 0;
    size_t m_LastDrawCalls = 0;
    size_t m_GlErrors = 0;
    std::string m_LastProgramError;
    std::vector<uint8_t> m_ReadRow;
};

} // namespace zvengine
