#pragma once

#include "engine/core/EngineObject.h"
#include "engine/core/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zvengine {

class RenderBackend;

// A shader program of GLSL ES 1.00 sources with its attribute bindings and
// uniform values. Commands name it by id (from kFirstLoadedProgram on);
// backends find its sources through RenderResources and build it when they
// need it. Uniforms are kept by name; the renderer sends the ones that
// changed to the backend before the next draw with the program, so a value
// set once stays set, as on a GL program.
//
// Names every program can rely on (docs/formats.md): attributes
// "zv_Position" (vec4), "zv_Color" (vec4, 0..1) and "zv_TexCoord" (vec2,
// v down) at locations 0, 1 and 2; built-in uniforms "zv_MVPMatrix" (design
// points to clip space) and "zv_Texture0" (the draw's texture, unit 0).
class ShaderProgram : public EngineObject {
public:
    enum class UniformKind : uint8_t { Float, Vec2, Vec3, Vec4, Mat4, Sampler };

    struct Uniform {
        std::string name;
        UniformKind kind = UniformKind::Float;
        uint8_t count = 0;
        float values[16] = {};
        bool dirty = false;
    };

    struct Attribute {
        std::string name;
        uint32_t location = 0;
    };

    static constexpr const char* kMvpMatrix = "zv_MVPMatrix";
    static constexpr const char* kTexture0 = "zv_Texture0";

    // Sources read through the search paths; null, with a message naming
    // the file, when one is missing or empty.
    static ShaderProgram* createFromFiles(const std::string& vertexFile, const std::string& fragmentFile);
    // Null when a source is empty.
    static ShaderProgram* createFromSources(const std::string& vertexSource, const std::string& fragmentSource);
    // The built-in position-texture-colour vertex shader (positions already
    // in clip space through zv_MVPMatrix) with the caller's fragment shader.
    static ShaderProgram* createWithBuiltinVertex(const std::string& fragmentSource);
    static const char* builtinVertexSource();
    static const char* builtinFragmentSource();

    uint32_t getId() const { return m_Id; }
    const std::string& getVertexSource() const { return m_Vertex; }
    const std::string& getFragmentSource() const { return m_Fragment; }
    // Grows with every new source or binding (a backend rebuilds).
    uint64_t getVersion() const { return m_Version; }

    void bindAttribute(const std::string& name, uint32_t location);
    const std::vector<Attribute>& getAttributes() const { return m_Attributes; }
    // New sources (a context that was lost and rebuilt); false when empty.
    bool reload(const std::string& vertexSource, const std::string& fragmentSource);

    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, float x, float y);
    void setUniformVec3(const std::string& name, float x, float y, float z);
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);
    void setUniformMat4(const std::string& name, const Mat4& value);
    // The texture unit a sampler reads.
    void setUniformSampler(const std::string& name, int unit);
    // Null when never set.
    const Uniform* findUniform(const std::string& name) const;
    const std::vector<Uniform>& getUniforms() const { return m_Uniforms; }

    // Keeps zv_MVPMatrix (the running view's design area) and zv_Texture0 up
    // to date from now on.
    void setBuiltinUniforms();
    bool usesBuiltinUniforms() const { return m_bBuiltins; }

    // Sends the uniforms changed since the last call (the renderer does this
    // before a draw with the program).
    void applyUniforms(RenderBackend& backend) const;
    // For custom draws: makes the program current, then applyUniforms.
    void use(RenderBackend& backend) const;

    // Declares that this program draws exactly what the given program draws
    // with every vertex colour multiplied by the factor (a shadow: the
    // textured program in translucent black). The renderer then records
    // commands of this program with that one and the multiplied colours, so
    // they join its batches. Only the program's maker knows its shaders do
    // so. One step only: the other program's own equivalent is not taken.
    void setEquivalent(uint32_t program, const Color4F& colorFactor);
    void clearEquivalent() { m_bEquivalent = false; }
    bool hasEquivalent() const { return m_bEquivalent; }
    uint32_t getEquivalentProgram() const { return m_EquivalentProgram; }
    const Color4F& getEquivalentColorFactor() const { return m_EquivalentFactor; }

private:
    ShaderProgram(std::string vertex, std::string fragment);
    ~ShaderProgram() override;
    void set(const std::string& name, UniformKind kind, const float* values, uint8_t count);
    void refreshBuiltins() const;

    uint32_t m_Id;
    std::string m_Vertex;
    std::string m_Fragment;
    uint64_t m_Version = 1;
    std::vector<Attribute> m_Attributes;
    mutable std::vector<Uniform> m_Uniforms;
    bool m_bBuiltins = false;
    bool m_bEquivalent = false;
    uint32_t m_EquivalentProgram = 0;
    Color4F m_EquivalentFactor;
};

// The orthographic projection of a design area to clip space (-1..1).
Mat4 OrthographicProjection(const Rect& area);

} // namespace zvengine
