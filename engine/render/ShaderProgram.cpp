/*
 * Holds a shader program's sources, attribute locations and uniform values on the CPU, and hands
 * the values to a backend when the program is used. The constructor registers the object under an
 * id that the backend calls then carry, and the destructor removes it. Setters only store a value
 * and mark it dirty; use selects the program and sends what is dirty. Once setBuiltinUniforms has
 * been called, the projection is recomputed from the director's visible area before uniforms are
 * looked up or sent.
 */
#include "engine/render/ShaderProgram.h"

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderResources.h"
#include "engine/render/RenderTypes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace zvengine {

namespace {

// A fragment source paired with this one through createWithBuiltinVertex receives its input in
// v_color and v_texCoord, so it must declare them with the same types.
const char kBuiltinVertex[] = R"(attribute vec4 zv_Position;
attribute vec4 zv_Color;
attribute vec2 zv_TexCoord;
uniform mat4 zv_MVPMatrix;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = zv_MVPMatrix * zv_Position;
    v_color = zv_Color;
    v_texCoord = zv_TexCoord;
}
)";

// The varyings carry their own precision because GLSL ES gives floats no default in fragment
// shaders. The product means a white vertex colour leaves the texture unchanged.
const char kBuiltinFragment[] = R"(varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D zv_Texture0;
void main()
{
    gl_FragColor = v_color * texture2D(zv_Texture0, v_texCoord);
}
)";

// An empty file counts as a failure, like a missing one, and out is written only on success.
bool ReadSource(const std::string& file, std::string& out)
{
    std::vector<uint8_t> bytes;
    if (!FileUtils::Instance()->getContents(file, bytes) || bytes.empty()) {
        std::fprintf(stderr, "shader: \"%s\" not found or empty\n", file.c_str());
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace

// Maps the area to -1..1 on both axes. With origin x 100 and width 800, m[0] is 0.0025 and m[12]
// is -1.25, so x 100 lands on -1 and x 900 on 1.
Mat4 OrthographicProjection(const Rect& area)
{
    Mat4 m;
    // A zero or negative size becomes 1, which keeps the divisions below finite.
    float w = area.size.width > 0 ? area.size.width : 1;
    float h = area.size.height > 0 ? area.size.height : 1;
    m.m[0] = 2 / w;
    m.m[5] = 2 / h;
    // Depth is not used for order (the renderer sorts); keep every z inside.
    m.m[10] = -1.0f / 4096;
    m.m[12] = -1 - 2 * area.origin.x / w;
    m.m[13] = -1 - 2 * area.origin.y / h;
    return m;
}

ShaderProgram::ShaderProgram(std::string vertex, std::string fragment)
    : m_Vertex(std::move(vertex)), m_Fragment(std::move(fragment))
{
    m_Attributes = {{"zv_Position", 0}, {"zv_Color", 1}, {"zv_TexCoord", 2}};
    m_Id = RenderResources::addProgram(this);
}

ShaderProgram::~ShaderProgram()
{
    RenderResources::removeProgram(m_Id);
}

ShaderProgram* ShaderProgram::createFromFiles(const std::string& vertexFile, const std::string& fragmentFile)
{
    std::string vertex, fragment;
    if (!ReadSource(vertexFile, vertex) || !ReadSource(fragmentFile, fragment))
        return nullptr;
    return createFromSources(vertex, fragment);
}

ShaderProgram* ShaderProgram::createFromSources(const std::string& vertexSource, const std::string& fragmentSource)
{
    if (vertexSource.empty() || fragmentSource.empty())
        return nullptr;
    return autoreleased(new (std::nothrow) ShaderProgram(vertexSource, fragmentSource));
}

ShaderProgram* ShaderProgram::createWithBuiltinVertex(const std::string& fragmentSource)
{
    return createFromSources(kBuiltinVertex, fragmentSource);
}

const char* ShaderProgram::builtinVertexSource()
{
    return kBuiltinVertex;
}

const char* ShaderProgram::builtinFragmentSource()
{
    return kBuiltinFragment;
}

// A known name gets its location replaced, a new one is appended. The version rises even when the
// location stays the same.
void ShaderProgram::bindAttribute(const std::string& name, uint32_t location)
{
    auto it = std::find_if(m_Attributes.begin(), m_Attributes.end(), [&](const Attribute& a) { return a.name == name; });
    if (it != m_Attributes.end())
        it->location = location;
    else
        m_Attributes.push_back({name, location});
    ++m_Version;
    RenderResources::programChanged(*this);
}

// If either source is empty, nothing changes and the old pair stays in use. The id is kept on
// success, so whatever refers to the program by id still finds it.
bool ShaderProgram::reload(const std::string& vertexSource, const std::string& fragmentSource)
{
    if (vertexSource.empty() || fragmentSource.empty())
        return false;
    m_Vertex = vertexSource;
    m_Fragment = fragmentSource;
    ++m_Version;
    // A new program on the GPU has none of the old values.
    for (Uniform& u : m_Uniforms)
        u.dirty = true;
    RenderResources::programChanged(*this);
    return true;
}

// Finds the uniform by name or adds it, then overwrites kind, count and values. It is marked dirty
// even when the value is equal, and values must hold at least count floats.
void ShaderProgram::set(const std::string& name, UniformKind kind, const float* values, uint8_t count)
{
    auto it = std::find_if(m_Uniforms.begin(), m_Uniforms.end(), [&](const Uniform& u) { return u.name == name; });
    if (it == m_Uniforms.end()) {
        m_Uniforms.emplace_back();
        it = m_Uniforms.end() - 1;
        it->name = name;
    }
    it->kind = kind;
    it->count = count;
    std::copy(values, values + count, it->values);
    it->dirty = true;
}

void ShaderProgram::setUniformFloat(const std::string& name, float value)
{
    set(name, UniformKind::Float, &value, 1);
}

void ShaderProgram::setUniformVec2(const std::string& name, float x, float y)
{
    const float v[2] = {x, y};
    set(name, UniformKind::Vec2, v, 2);
}

void ShaderProgram::setUniformVec3(const std::string& name, float x, float y, float z)
{
    const float v[3] = {x, y, z};
    set(name, UniformKind::Vec3, v, 3);
}

void ShaderProgram::setUniformVec4(const std::string& name, float x, float y, float z, float w)
{
    const float v[4] = {x, y, z, w};
    set(name, UniformKind::Vec4, v, 4);
}

void ShaderProgram::setUniformMat4(const std::string& name, const Mat4& value)
{
    set(name, UniformKind::Mat4, value.m, 16);
}

void ShaderProgram::setUniformSampler(const std::string& name, int unit)
{
    // Values are stored as floats whatever their kind, so the unit is converted too.
    const float v = float(unit);
    set(name, UniformKind::Sampler, &v, 1);
}

const ShaderProgram::Uniform* ShaderProgram::findUniform(const std::string& name) const
{
    // Without this, a lookup of the matrix could return the one for an earlier visible area.
    refreshBuiltins();
    for (const Uniform& u : m_Uniforms)
        if (u.name == name)
            return &u;
    return nullptr;
}

void ShaderProgram::setBuiltinUniforms()
{
    // Must be set before refreshBuiltins, which returns at once while it is false.
    m_bBuiltins = true;
    setUniformSampler(kTexture0, 0);
    refreshBuiltins();
}

void ShaderProgram::refreshBuiltins() const
{
    if (!m_bBuiltins)
        return;
    Director* d = Director::Instance();
    Mat4 mvp = OrthographicProjection(Rect{d->getVisibleOrigin(), d->getVisibleSize()});
    for (Uniform& u : m_Uniforms) {
        if (u.name != kMvpMatrix)
            continue;
        // Marked dirty only on a real change, so a steady view does not resend the matrix. A value
        // set by hand under this name is overwritten here.
        if (!std::equal(mvp.m, mvp.m + 16, u.values)) {
            std::copy(mvp.m, mvp.m + 16, u.values);
            u.dirty = true;
        }
        return;
    }
    // Reached when no uniform has the matrix name yet, so the entry is added once and later calls
    // update it.
    Uniform u;
    u.name = kMvpMatrix;
    u.kind = UniformKind::Mat4;
    u.count = 16;
    std::copy(mvp.m, mvp.m + 16, u.values);
    u.dirty = true;
    m_Uniforms.push_back(std::move(u));
}

void ShaderProgram::applyUniforms(RenderBackend& backend) const
{
    refreshBuiltins();
    for (Uniform& u : m_Uniforms) {
        if (!u.dirty)
            continue;
        u.dirty = false;
        backend.setUniform(m_Id, u.name, u.values, u.count);
    }
}

void ShaderProgram::setEquivalent(uint32_t program, const Color4F& colorFactor)
{
    // Passing the program's own id turns the equivalent off.
    m_bEquivalent = program != m_Id;
    m_EquivalentProgram = program;
    m_EquivalentFactor = colorFactor;
}

// Using the program again with no uniform changed costs just the useProgram call.
void ShaderProgram::use(RenderBackend& backend) const
{
    backend.useProgram(m_Id);
    applyUniforms(backend);
}

} // namespace zvengine
