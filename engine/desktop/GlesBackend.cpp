/*
 * Draws the engine's quads and triangles with OpenGL ES 2, keeping GL copies of programs and
 * textures that are made on first use and refreshed when their version changes. beginFrame sets
 * the design area and the screen target, draws bind a material and stream their vertices, and
 * endFrame closes what is still open. Clips form a stack with one stencil bit a level, grids a
 * stack of targets that record how many clips were open before them. The projection carries a
 * serial, by which a program's stale matrix is noticed.
 */
#include "engine/desktop/GlesBackend.h"

#include "engine/core/Director.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"
#include "engine_desktop_shaders.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace zvengine {

namespace {

// uint16 indices reach 65,535 vertices: 16,383 whole quads.
constexpr size_t kQuadsPerDraw = 16383;

// These locations are shared by all programs: ensureShared enables the three arrays and upload
// points them at the stream, so a loaded program gets vertex data only for attributes placed at 0,
// 1 or 2.
constexpr GLuint kPosition = 0;
constexpr GLuint kColor = 1;
constexpr GLuint kTexCoord = 2;

const std::vector<std::pair<std::string, uint32_t>>& BuiltinAttributes()
{
    static const std::vector<std::pair<std::string, uint32_t>> attributes = {
        {"zv_Position", kPosition}, {"zv_Color", kColor}, {"zv_TexCoord", kTexCoord}};
    return attributes;
}

GLenum GlFactor(BlendFactor f)
{
    switch (f) {
    case BlendFactor::Zero:
        return GL_ZERO;
    case BlendFactor::One:
        return GL_ONE;
    case BlendFactor::SrcAlpha:
        return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstColor:
        return GL_DST_COLOR;
    case BlendFactor::OneMinusDstColor:
        return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLuint Compile(GLenum kind, const std::string& source, std::string& log)
{
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string text2(size_t(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, text2.data());
    log = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + std::string(text2.c_str());
    glDeleteShader(shader);
    return 0;
}

} // namespace

GlesBackend::GlesBackend()
{
    RenderResources::addObserver(this);
}

GlesBackend::~GlesBackend()
{
    RenderResources::removeObserver(this);
    deleteAll();
}

void GlesBackend::setFramebufferSize(int width, int height)
{
    m_FbWidth = std::max(width, 1);
    m_FbHeight = std::max(height, 1);
}

// Drops the names without a GL call, as fits a context that is gone along with its objects.
// Clearing m_bShared makes ensureShared build everything anew, version 0 makes programFor compile
// loaded programs again, and the empty texture map forces full uploads.
void GlesBackend::forgetGlObjects()
{
    m_bShared = false;
    m_VertexBuffer = m_QuadIndices = m_StreamIndices = m_White = 0;
    for (GlProgram* p : {&m_Color, &m_TextureColor, &m_AlphaTest}) {
        p->name = 0;
        p->version = 0;
        p->slots.clear();
    }
    // Loaded programs keep their values for the rebuild.
    for (auto& [id, p] : m_Programs) {
        p.name = 0;
        p.version = 0;
        p.slots.clear();
    }
    m_Textures.clear();
    m_CurrentProgram = 0;
}

void GlesBackend::deleteAll()
{
    if (!m_bShared)
        return;
    for (GlProgram* p : {&m_Color, &m_TextureColor, &m_AlphaTest})
        if (p->name)
            glDeleteProgram(p->name);
    for (auto& [id, p] : m_Programs)
        if (p.name)
            glDeleteProgram(p.name);
    for (auto& [id, t] : m_Textures) {
        glDeleteTextures(1, &t.name);
        if (t.framebuffer)
            glDeleteFramebuffers(1, &t.framebuffer);
        if (t.stencil)
            glDeleteRenderbuffers(1, &t.stencil);
    }
    GLuint buffers[] = {m_VertexBuffer, m_QuadIndices, m_StreamIndices};
    glDeleteBuffers(3, buffers);
    glDeleteTextures(1, &m_White);
    // The stored uniform values go too, which forgetGlObjects alone would keep.
    m_Programs.clear();
    forgetGlObjects();
}

void GlesBackend::ensureShared()
{
    if (m_bShared)
        return;
    m_bShared = true;
    glGenBuffers(1, &m_VertexBuffer);
    glGenBuffers(1, &m_StreamIndices);
    glGenBuffers(1, &m_QuadIndices);
    std::vector<uint16_t> indices(kQuadsPerDraw * 6);
    for (size_t q = 0; q < kQuadsPerDraw; ++q) {
        // Quad 1 has base 4 and gets 4, 5, 6, 6, 5, 7. The last one, 16382, has base 65528 and
        // ends at 65531, still within uint16.
        const uint16_t base = uint16_t(q * 4);
        const uint16_t pattern[6] = {0, 1, 2, 2, 1, 3}; // (bl, br, tl), (tl, br, tr)
        for (int i = 0; i < 6; ++i)
            indices[q * 6 + size_t(i)] = uint16_t(base + pattern[i]);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    for (GLuint a : {kPosition, kColor, kTexCoord})
        glEnableVertexAttribArray(a);

    // Untextured draws sample white, so one program serves both.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_White);
    glBindTexture(GL_TEXTURE_2D, m_White);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const std::string vertex = ShaderProgram::builtinVertexSource();
    build(m_Color, vertex, kColorFragmentSource, BuiltinAttributes(), kProgramColor);
    build(m_TextureColor, vertex, ShaderProgram::builtinFragmentSource(), BuiltinAttributes(), kProgramTextureColor);
    build(m_AlphaTest, vertex, kAlphaTestFragmentSource, BuiltinAttributes(), 0);
    auto it = m_AlphaTest.slots.find("u_alphaThreshold");
    m_AlphaThresholdLocation = it == m_AlphaTest.slots.end() ? -1 : it->second.location;
    m_CurrentProgram = 0;
}

// Compiles and links a program into p, replacing what it held, and lists its uniforms. On failure
// p has no name, failed is set and the log is kept in m_LastProgramError; only the first failure
// in a row is printed. On success the program is left in use with its stored values applied.
bool GlesBackend::build(GlProgram& p, const std::string& vertex, const std::string& fragment,
                        const std::vector<std::pair<std::string, uint32_t>>& attributes, uint32_t id)
{
    if (p.name)
        glDeleteProgram(p.name);
    // GL may give a deleted name out again, so the cached current program is forgotten; otherwise
    // glUseProgram could be skipped for the new one.
    if (m_CurrentProgram == p.name)
        m_CurrentProgram = 0;
    p.name = 0;
    p.slots.clear();
    p.mvp = -1;
    // A new program holds no matrix; serial 0 makes current upload the projection once setTarget
    // has moved the serial on.
    p.mvpSerial = 0;
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, log);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, log) : 0;
    GLuint prog = 0;
    if (vs && fs) {
        prog = glCreateProgram();
        glAttachShader(prog, vs);
        glAttachShader(prog, fs);
        // Attribute locations take effect at link time, so they are bound first.
        for (const auto& [name, location] : attributes)
            glBindAttribLocation(prog, location, name.c_str());
        glLinkProgram(prog);
        GLint ok = GL_FALSE;
        glGetProgramiv(prog, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            GLint length = 0;
            glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &length);
            std::string text(size_t(std::max(length, 1)), '\0');
            glGetProgramInfoLog(prog, length, nullptr, text.data());
            log = "link: " + std::string(text.c_str());
            glDeleteProgram(prog);
            prog = 0;
        }
    }
    if (vs)
        glDeleteShader(vs);
    if (fs)
        glDeleteShader(fs);
    if (!prog) {
        if (!p.failed)
            std::fprintf(stderr, "gles: program %u does not build: %s\n", unsigned(id), log.c_str());
        p.failed = true;
        m_LastProgramError = log;
        return false;
    }
    p.failed = false;
    p.name = prog;
    GLint count = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    char name[256];
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(prog, GLuint(i), sizeof name, nullptr, &size, &type, name);
        // Arrays answer "name[0]"; the game sets them by their plain name.
        if (char* bracket = std::strchr(name, '['))
            *bracket = '\0';
        p.slots[name] = UniformSlot{glGetUniformLocation(prog, name), type};
    }
    auto mvp = p.slots.find(ShaderProgram::kMvpMatrix);
    p.mvp = mvp == p.slots.end() ? -1 : mvp->second.location;
    glUseProgram(prog);
    m_CurrentProgram = prog;
    auto sampler = p.slots.find(ShaderProgram::kTexture0);
    if (sampler != p.slots.end())
        glUniform1i(sampler->second.location, 0);
    // glUniform calls write to the program in use, so this comes after glUseProgram. It restores
    // values set before a rebuild or before the first successful build.
    for (const auto& [uniform, values] : p.values)
        applyValue(p, uniform, values.data(), values.size());
    return true;
}

// Finds the GL program for an id, building it when the source's version differs from the one last
// built. Unknown, removed and failed programs are drawn with the textured built-in, so the result
// is not null.
GlesBackend::GlProgram* GlesBackend::programFor(uint32_t id)
{
    if (id == kProgramColor)
        return &m_Color;
    if (id < kFirstLoadedProgram)
        return &m_TextureColor;
    const ShaderProgram* source = RenderResources::findProgram(id);
    if (!source)
        return &m_TextureColor;
    GlProgram& p = m_Programs[id];
    if (p.version != source->getVersion()) {
        // Noted before building, so a source that fails is not compiled again on every draw; a new
        // version or forgetGlObjects brings another try.
        p.version = source->getVersion();
        std::vector<std::pair<std::string, uint32_t>> attributes;
        for (const ShaderProgram::Attribute& a : source->getAttributes())
            attributes.emplace_back(a.name, a.location);
        build(p, source->getVertexSource(), source->getFragmentSource(), attributes, id);
    }
    return p.failed ? &m_TextureColor : &p;
}

GlesBackend::GlProgram* GlesBackend::current(uint32_t id)
{
    GlProgram* p = programFor(id);
    // While a clip's shape is drawn with a threshold below 1, the alpha-test program stands in for
    // the textured built-in. The plain color program and loaded ones stay as they are, and so does
    // everything at a threshold of 1.
    if (m_bStencilPass && m_ClipAlpha < 1 && p == &m_TextureColor && m_AlphaTest.name)
        p = &m_AlphaTest;
    if (m_CurrentProgram != p->name) {
        glUseProgram(p->name);
        m_CurrentProgram = p->name;
    }
    // The matrix is sent lazily: setTarget raises the serial, and a program gets the new
    // projection when it is next used. Two draws in a row to one target send it once.
    if (p->mvp >= 0 && p->mvpSerial != m_ProjectionSerial) {
        glUniformMatrix4fv(p->mvp, 1, GL_FALSE, m_Projection.m);
        p->mvpSerial = m_ProjectionSerial;
    }
    if (p == &m_AlphaTest)
        glUniform1f(m_AlphaThresholdLocation, m_ClipAlpha);
    return p;
}

void GlesBackend::applyValue(GlProgram& p, const std::string& name, const float* v, size_t count)
{
    auto it = p.slots.find(name);
    // Names without a slot are skipped, since a linker may drop unused uniforms. The projection
    // belongs to current, which tracks it by serial; a value written here would go unnoticed by
    // that check.
    if (it == p.slots.end() || it->second.location < 0 || name == ShaderProgram::kMvpMatrix)
        return;
    const GLint at = it->second.location;
    // The type declared in the shader decides the call. Too few values leave the uniform unchanged
    // and surplus ones are ignored: four floats for a vec2 set the first two. Reading v[0]
    // unchecked relies on setUniform refusing a count of 0.
    switch (it->second.type) {
    case GL_FLOAT:
        glUniform1f(at, v[0]);
        break;
    case GL_FLOAT_VEC2:
        if (count >= 2)
            glUniform2f(at, v[0], v[1]);
        break;
    case GL_FLOAT_VEC3:
        if (count >= 3)
            glUniform3f(at, v[0], v[1], v[2]);
        break;
    case GL_FLOAT_VEC4:
        if (count >= 4)
            glUniform4f(at, v[0], v[1], v[2], v[3]);
        break;
    case GL_FLOAT_MAT2:
        if (count >= 4)
            glUniformMatrix2fv(at, 1, GL_FALSE, v);
        break;
    case GL_FLOAT_MAT3:
        if (count >= 9)
            glUniformMatrix3fv(at, 1, GL_FALSE, v);
        break;
    case GL_FLOAT_MAT4:
        if (count >= 16)
            glUniformMatrix4fv(at, 1, GL_FALSE, v);
        break;
    case GL_INT:
    case GL_BOOL:
    case GL_SAMPLER_2D:
    case GL_SAMPLER_CUBE:
        // Integers, booleans and samplers arrive as floats and are rounded: 1.9999 becomes 2,
        // where a cast would give 1.
        glUniform1i(at, GLint(std::lround(v[0])));
        break;
    default:
        break;
    }
}

void GlesBackend::setUniform(uint32_t program, const std::string& name, const float* values, size_t count)
{
    if (program < kFirstLoadedProgram || !values || count == 0 || count > 16 ||
        !RenderResources::findProgram(program))
        return;
    ensureShared();
    auto& stored = m_Programs[program].values[name];
    // Stored before programFor, which may build the program and apply the stored values then. They
    // also outlive a failed build, ready for a later version that compiles.
    stored.assign(values, values + count);
    GlProgram* p = programFor(program);
    // A loaded id that yields the built-in has failed to build; writing to it would change a
    // uniform of a program that others share.
    if (p == &m_TextureColor || !p->name)
        return;
    if (m_CurrentProgram != p->name) {
        glUseProgram(p->name);
        m_CurrentProgram = p->name;
    }
    applyValue(*p, name, values, count);
}

void GlesBackend::useProgram(uint32_t program)
{
    ensureShared();
    current(program);
}

// Returns the GL copy of a texture, creating or updating it if its version or size has changed, or
// null when there is no such texture. The unchanged case returns without binding, so bindMaterial
// binds the name itself.
GlesBackend::GlTexture* GlesBackend::textureFor(uint32_t id)
{
    const Texture* source = id == kNoTexture ? nullptr : RenderResources::findTexture(id);
    if (!source)
        return nullptr;
    GlTexture& t = m_Textures[id];
    const bool target = source->isRenderTarget();
    int width = source->getPixelsWide(), height = source->getPixelsHigh();
    if (target) {
        // A target holds the screen at the framebuffer's resolution, not at
        // one pixel a point.
        const float scale = m_Design.size.height > 0 ? float(m_FbHeight) / m_Design.size.height : 1;
        // The height sets the scale for both sides: with a design height of 750 and a framebuffer
        // of 1500 rows, a 1334x750 target becomes 2668x1500.
        width = std::max(1, int(std::lround(width * scale)));
        height = std::max(1, int(std::lround(height * scale)));
    }
    if (t.name && t.version == source->getVersion() && t.width == width && t.height == height)
        return &t;
    if (!t.name)
        glGenTextures(1, &t.name);
    glBindTexture(GL_TEXTURE_2D, t.name);
    const bool sizeChanged = t.width != width || t.height != height;
    if (!target) {
        // New or resized pictures need full storage. Otherwise the rows from y0 up to but not
        // including y1 are sent: for 10 and 14 in a picture 256 wide, 4 rows starting at byte
        // 10240. Failing that, the whole picture goes into the existing storage.
        int y0 = 0, y1 = 0;
        if (sizeChanged || !t.version)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, source->getPixels());
        else if (source->rowsChangedSince(t.version, y0, y1))
            // Whole rows: GL ES 2 cannot upload part of a row from a wider
            // picture.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, width, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                            source->getPixels() + size_t(y0) * size_t(width) * 4);
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, source->getPixels());
    } else if (sizeChanged || !t.framebuffer) {
        // Storage without pixels, as the target is drawn into. A new version at the same size
        // skips this branch and keeps what the target holds.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        if (!t.framebuffer)
            glGenFramebuffers(1, &t.framebuffer);
        if (!t.stencil)
            glGenRenderbuffers(1, &t.stencil);
        glBindRenderbuffer(GL_RENDERBUFFER, t.stencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
        // A target can be set up in the middle of a frame, so the framebuffer in use is put back
        // afterwards.
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.name, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.stencil);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            std::fprintf(stderr, "gles: the render target of texture %u is incomplete\n", unsigned(id));
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    }
    const GLint filter = source->getFilter() == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = source->getWrap() == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t.version = source->getVersion();
    t.width = width;
    t.height = height;
    return &t;
}

void GlesBackend::onTextureRemoved(uint32_t id)
{
    auto it = m_Textures.find(id);
    if (it == m_Textures.end())
        return;
    if (m_bShared) {
        glDeleteTextures(1, &it->second.name);
        if (it->second.framebuffer)
            glDeleteFramebuffers(1, &it->second.framebuffer);
        if (it->second.stencil)
            glDeleteRenderbuffers(1, &it->second.stencil);
    }
    m_Textures.erase(it);
}

void GlesBackend::onProgramRemoved(uint32_t id)
{
    auto it = m_Programs.find(id);
    if (it == m_Programs.end())
        return;
    if (m_bShared && it->second.name) {
        if (m_CurrentProgram == it->second.name)
            m_CurrentProgram = 0;
        glDeleteProgram(it->second.name);
    }
    m_Programs.erase(it);
}

bool GlesBackend::programFailed(uint32_t id) const
{
    auto it = m_Programs.find(id);
    return it != m_Programs.end() && it->second.failed;
}

void GlesBackend::setTarget(const Target& target)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);
    m_Projection = OrthographicProjection(m_Design);
    // In the column-major matrix m[5] scales y and m[13] shifts it, so negating both mirrors clip
    // space: a point at y 1 moves to -1.
    if (target.flipped) {
        // Row 0 of a target is the top of the screen, as in a picture.
        m_Projection.m[5] = -m_Projection.m[5];
        m_Projection.m[13] = -m_Projection.m[13];
    }
    ++m_ProjectionSerial;
}

void GlesBackend::beginFrame(const Color4F& clearColor)
{
    ensureShared();
    Director* d = Director::Instance();
    m_Design = Rect{d->getVisibleOrigin(), d->getVisibleSize()};
    m_Targets.clear();
    m_Clips.clear();
    m_bStencilPass = false;
    m_DrawCalls = 0;
    setTarget(Target{0, m_FbWidth, m_FbHeight, false, 0});
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // glClear obeys the color and stencil masks, so these are opened first. applyClipTest can
    // leave the stencil mask at 0, and without the reset the stencil clear would then do nothing.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);
}

void GlesBackend::bindMaterial(const Material& material)
{
    current(material.program);
    GlTexture* t = textureFor(material.texture);
    glBindTexture(GL_TEXTURE_2D, t ? t->name : m_White);
    // The alpha channel always gathers coverage, so a grid's target holds
    // the alpha that its tiles are blended with.
    glBlendFuncSeparate(GlFactor(material.blend.src), GlFactor(material.blend.dst), GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GlesBackend::upload(const Vertex* vertices, size_t count)
{
    const size_t bytes = count * sizeof(Vertex);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    // Fresh storage for every draw (the driver orphans the old one): writing
    // into storage that a queued draw still reads would wait for that draw.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), vertices, GL_STREAM_DRAW);
    // The pointers refer to the buffer bound now, and the offsets count from its start. Color
    // bytes are normalized, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
}

void GlesBackend::drawQuads(const Material& material, const Quad* quads, size_t count)
{
    if (!quads || count == 0)
        return;
    ensureShared();
    bindMaterial(material);
    static_assert(sizeof(Quad) == 4 * sizeof(Vertex), "a quad is four vertices in a row");
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndices);
    // Each batch is uploaded from vertex 0, so the same index buffer serves them all: 20,000 quads
    // make one draw of 16,383 and one of 3,617.
    for (size_t first = 0; first < count; first += kQuadsPerDraw) {
        const size_t n = std::min(kQuadsPerDraw, count - first);
        upload(&quads[first].bl, n * 4);
        glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, nullptr);
        ++m_DrawCalls;
    }
}

void GlesBackend::drawTriangles(const Material& material, const Vertex* vertices, size_t vertexCount,
                                const uint16_t* indices, size_t indexCount)
{
    if (!vertices || !indices || vertexCount == 0 || indexCount == 0)
        return;
    ensureShared();
    bindMaterial(material);
    // Indices cannot reach past 65,535 vertices.
    upload(vertices, std::min(vertexCount, size_t(65536)));
    const size_t bytes = indexCount * sizeof(uint16_t);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_StreamIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(bytes), indices, GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT, nullptr);
    ++m_DrawCalls;
}

// Sets the test for drawing clipped content from the whole clip stack. With a normal clip on bit 1
// and an inverted one on bit 2, mask is 3 and ref is 1: a pixel passes where the first shape was
// drawn and the second was not. Stencil writes are masked off, so content leaves the shapes
// intact.
void GlesBackend::applyClipTest()
{
    GLuint ref = 0, mask = 0;
    for (const Clip& c : m_Clips) {
        if (!c.active)
            continue;
        mask |= c.bit;
        if (!c.inverted)
            ref |= c.bit;
    }
    if (!mask) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, GLint(ref), mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Opens a clip and prepares for drawing its shape: color writes are off and each pixel drawn sets
// the clip's bit. beginClipContent must follow before the content, and endClip closes the clip.
void GlesBackend::beginClip(uint32_t id, float alphaThreshold, bool inverted)
{
    const size_t base = m_Targets.empty() ? 0 : m_Targets.back().clipDepth;
    // Levels count from the innermost grid: with clipDepth 2 and three clips open, the level is 1
    // and the bit is 2.
    const size_t level = m_Clips.size() - base;
    Clip clip;
    clip.inverted = inverted;
    if (level >= size_t(kMaxClipDepth)) {
        // Deeper clips than stencil bits draw their content unclipped.
        m_Clips.push_back(clip);
        m_bStencilPass = false;
        return;
    }
    clip.bit = uint8_t(1u << level);
    clip.active = true;
    m_Clips.push_back(clip);
    glEnable(GL_STENCIL_TEST);
    // The mask confines the clear to this clip's bit, so the bits of outer levels survive. The
    // clear is needed because an earlier clip at the same level may have used the bit too.
    glStencilMask(clip.bit);
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, clip.bit, clip.bit);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    m_bStencilPass = true;
    m_ClipAlpha = alphaThreshold;
}

void GlesBackend::beginClipContent(uint32_t id)
{
    if (!m_bStencilPass)
        return;
    m_bStencilPass = false;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    applyClipTest();
}

void GlesBackend::endClip(uint32_t id)
{
    // Turns color writes back on if the content was never begun.
    beginClipContent(id);
    const size_t base = m_Targets.empty() ? 0 : m_Targets.back().clipDepth;
    // A clip opened outside the current grid is not popped from inside it.
    if (m_Clips.size() > base)
        m_Clips.pop_back();
    applyClipTest();
}

void GlesBackend::beginGrid(uint32_t id)
{
    const Texture* source = RenderResources::findTexture(id);
    GlTexture* t = source && source->isRenderTarget() ? textureFor(id) : nullptr;
    Target target;
    if (t && t->framebuffer)
        target = Target{t->framebuffer, t->width, t->height, true, m_Clips.size()};
    else // no target: the subtree draws straight into what is drawn now
        target = m_Targets.empty() ? Target{0, m_FbWidth, m_FbHeight, false, m_Clips.size()} : m_Targets.back();
    target.clipDepth = m_Clips.size();
    m_Targets.push_back(target);
    setTarget(target);
    // Outer clips do not cut the drawing inside the grid; endGrid turns their test on again for
    // what follows.
    glDisable(GL_STENCIL_TEST);
    if (t && t->framebuffer) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(0xff);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
}

void GlesBackend::endGrid(uint32_t id)
{
    if (m_Targets.empty())
        return;
    // Discards clips left open inside the grid: with clipDepth 2 and four on the stack, two stay.
    m_Clips.resize(std::min(m_Clips.size(), m_Targets.back().clipDepth));
    m_Targets.pop_back();
    setTarget(m_Targets.empty() ? Target{0, m_FbWidth, m_FbHeight, false, 0} : m_Targets.back());
    applyClipTest();
}

void GlesBackend::endFrame()
{
    while (!m_Targets.empty())
        endGrid(0);
    m_Clips.clear();
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m_LastDrawCalls = m_DrawCalls;
    // glGetError hands out one flag at a time, so it is asked until none is left. The first eight
    // errors are printed, the rest just counted.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (m_GlErrors++ < 8)
            std::fprintf(stderr, "gles: GL error 0x%04x in a frame\n", unsigned(e));
    }
}

// Copies the screen's framebuffer into an opaque picture with the top row first. It leaves
// framebuffer 0 bound, and it must run before the swap, after which the back buffer's contents are
// undefined.
Image GlesBackend::readFramebuffer()
{
    const int w = m_FbWidth, h = m_FbHeight;
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's row 0 is the bottom one.
    const size_t stride = size_t(w) * 4;
    m_ReadRow.resize(stride);
    // Rows trade places in pairs from the outside in; with a height of 5, row 0 swaps with 4 and 1
    // with 3, and row 2 stays.
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* top = rgba.data() + size_t(y) * stride;
        uint8_t* bottom = rgba.data() + size_t(h - 1 - y) * stride;
        std::memcpy(m_ReadRow.data(), top, stride);
        std::memcpy(top, bottom, stride);
        std::memcpy(bottom, m_ReadRow.data(), stride);
    }
    // Blending gathers coverage in alpha, which could otherwise make the saved picture
    // see-through.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    Image image;
    image.initWithPixels(w, h, std::move(rgba));
    return image;
}

} // namespace zvengine
