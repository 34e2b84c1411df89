/*
 * Turns each drawing, clip, grid and program call into one entry of a draw list, copying the
 * geometry into frame-wide arrays that the entry addresses by start and count. List order is call
 * order, including the draws a custom node makes from inside its own callback. beginFrame empties
 * the frame's data, so references into it hold only until then, while endFrame merely counts.
 * Uniforms stay out of the draw list: they go to a per-frame log and to a table of latest values
 * that outlives frames.
 */
#include "engine/render/RecordingBackend.h"

#include <algorithm>
#include <cstdio>

namespace zvengine {

namespace {

RecordingBackend::Draw Make(RecordingBackend::Kind kind, const Material& material = {})
{
    RecordingBackend::Draw d;
    d.kind = kind;
    d.material = material;
    return d;
}

} // namespace

void RecordingBackend::beginFrame(const Color4F& clearColor)
{
    m_Clear = clearColor;
    m_Draws.clear();
    m_Quads.clear();
    m_Vertices.clear();
    m_Indices.clear();
    // m_Latest is left alone: the renderer sends only changed uniforms, so uniform() must still
    // find values set in earlier frames.
    m_FrameUniforms.clear();
    // Room before the first frame: a screen's first triangles after many
    // frames of quads only should not allocate in a steady run.
    if (m_Draws.capacity() < 256) {
        // The draw list's capacity stands for all four buffers; clearing does not give the room
        // back, so later frames skip this.
        m_Draws.reserve(256);
        m_Quads.reserve(2048);
        m_Vertices.reserve(1024);
        m_Indices.reserve(2048);
    }
}

void RecordingBackend::drawQuads(const Material& material, const Quad* quads, size_t count)
{
    Draw d = Make(Kind::Quads, material);
    // Taken before the insert: with 10 quads stored, a draw of 4 gets first 10 and covers quads 10
    // to 13.
    d.first = m_Quads.size();
    d.count = count;
    m_Quads.insert(m_Quads.end(), quads, quads + count);
    m_Draws.push_back(d);
}

void RecordingBackend::drawTriangles(const Material& material, const Vertex* vertices, size_t vertexCount,
                                     const uint16_t* indices, size_t indexCount)
{
    Draw d = Make(Kind::Triangles, material);
    d.first = m_Vertices.size();
    d.count = vertexCount;
    d.firstIndex = m_Indices.size();
    d.indexCount = indexCount;
    m_Vertices.insert(m_Vertices.end(), vertices, vertices + vertexCount);
    // Indices are kept as given, relative to the draw's own vertices: index 2 in a draw whose
    // first is 100 means m_Vertices[102].
    m_Indices.insert(m_Indices.end(), indices, indices + indexCount);
    m_Draws.push_back(d);
}

void RecordingBackend::drawCustom(CustomDraw& draw, const Mat4& transform)
{
    Draw d = Make(Kind::Custom);
    d.custom = &draw;
    d.transform = transform;
    // Recorded before the callback runs, because onDraw draws through this same backend and its
    // entries must follow this one.
    m_Draws.push_back(d);
    draw.onDraw(*this, transform);
}

void RecordingBackend::beginClip(uint32_t id, float alphaThreshold, bool inverted)
{
    Draw d = Make(Kind::ClipBegin);
    d.id = id;
    d.alphaThreshold = alphaThreshold;
    d.inverted = inverted;
    m_Draws.push_back(d);
}

void RecordingBackend::marker(Kind kind, uint32_t id)
{
    Draw d = Make(kind);
    d.id = id;
    m_Draws.push_back(d);
}

void RecordingBackend::beginClipContent(uint32_t id)
{
    marker(Kind::ClipContent, id);
}

void RecordingBackend::endClip(uint32_t id)
{
    marker(Kind::ClipEnd, id);
}

void RecordingBackend::beginGrid(uint32_t id)
{
    marker(Kind::GridBegin, id);
}

void RecordingBackend::endGrid(uint32_t id)
{
    marker(Kind::GridEnd, id);
}

void RecordingBackend::setUniform(uint32_t program, const std::string& name, const float* values, size_t count)
{
    // Values past the sixteenth are dropped, so a count of 20 stores the first 16.
    count = std::min<size_t>(count, 16);
    Uniform u{program, name, std::vector<float>(values, values + count)};
    auto it = std::find_if(m_Latest.begin(), m_Latest.end(),
                           [&](const Uniform& l) { return l.program == program && l.name == name; });
    if (it == m_Latest.end())
        m_Latest.push_back(u);
    else
        it->values = u.values;
    // Moved last, since both branches above still copy from u.
    m_FrameUniforms.push_back(std::move(u));
}

void RecordingBackend::useProgram(uint32_t program)
{
    Draw d = Make(Kind::UseProgram);
    d.material.program = program;
    m_Draws.push_back(d);
}

size_t RecordingBackend::drawCallCount() const
{
    // A custom entry does not count itself, but quads and triangles drawn by its callback do.
    return size_t(std::count_if(m_Draws.begin(), m_Draws.end(),
                                [](const Draw& d) { return d.kind == Kind::Quads || d.kind == Kind::Triangles; }));
}

const std::vector<float>* RecordingBackend::uniform(uint32_t program, const std::string& name) const
{
    for (const Uniform& l : m_Latest)
        if (l.program == program && l.name == name)
            return &l.values;
    // A pointer returned above lasts only until setUniform adds a new entry, which may move the
    // table.
    return nullptr;
}

void RecordingBackend::endFrame()
{
    ++m_Frames;
}

std::string RecordingBackend::describe() const
{
    // Indexed by the value of Kind, so the names must stay in the enum's order.
    static const char* const kNames[] = {"quads", "triangles", "custom",   "clip",   "clip-content",
                                         "clip-end", "grid",   "grid-end", "use-program"};
    std::string out;
    char line[96];
    for (const Draw& d : m_Draws) {
        if (d.kind == Kind::UseProgram)
            std::snprintf(line, sizeof line, "%s prog=%u\n", kNames[int(d.kind)], d.material.program);
        else if (d.kind == Kind::Quads || d.kind == Kind::Triangles)
            std::snprintf(line, sizeof line, "%s tex=%u prog=%u n=%zu\n", kNames[int(d.kind)], d.material.texture,
                          d.material.program, d.count);
        else
            std::snprintf(line, sizeof line, "%s id=%u\n", kNames[int(d.kind)], d.id);
        out += line;
    }
    return out;
}

} // namespace zvengine
