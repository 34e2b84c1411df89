#include "engine/render/Renderer.h"

#include "engine/core/Director.h"
#include "engine/render/RenderResources.h"
#include "engine/render/ShaderProgram.h"

#include <algorithm>
#include <cmath>

namespace zvengine {

namespace {

// Room the buffers get before the first frame, so that a screen's first
// triangles or custom draws, coming after many frames without any, do not
// allocate in the middle of a steady run (a vector grows from nothing in
// several steps).
constexpr size_t kFirstCommands = 1024, kFirstQuads = 2048, kFirstVertices = 1024, kFirstIndices = 2048,
                 kFirstTransforms = 64;

template <class T>
void ReserveAtLeast(std::vector<T>& list, size_t n)
{
    if (list.capacity() < n)
        list.reserve(n);
}

Vertex ToWorld(const Mat4& t, const Vertex& v)
{
    Vertex out = v;
    Vec3 p = t.transform(Vec3{v.x, v.y, v.z});
    out.x = p.x;
    out.y = p.y;
    out.z = p.z;
    return out;
}

// ToWorld for a transform whose last row is (0, 0, 0, 1): the same sums
// in the same order, so the same numbers.
inline Vertex ToWorldAffine(const Mat4& t, const Vertex& v)
{
    const float* m = t.m;
    Vertex out = v;
    out.x = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12];
    out.y = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13];
    out.z = m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14];
    return out;
}

// A command of a program that draws like another is recorded with that
// one, so it joins the other's batches: the material is changed and the
// factor for the colours returned; null when the program stands for none.
const Color4F* TakeEquivalent(Material& material)
{
    if (material.program < kFirstLoadedProgram)
        return nullptr;
    const ShaderProgram* p = RenderResources::findProgram(material.program);
    if (!p || !p->hasEquivalent())
        return nullptr;
    material.program = p->getEquivalentProgram();
    return &p->getEquivalentColorFactor();
}

uint8_t Scaled(uint8_t channel, float factor)
{
    return uint8_t(std::lround(std::clamp(float(channel) * factor, 0.0f, 255.0f)));
}

void Scale(Vertex& v, const Color4F& f)
{
    v.color = {Scaled(v.color.r, f.r), Scaled(v.color.g, f.g), Scaled(v.color.b, f.b), Scaled(v.color.a, f.a)};
}

} // namespace

void Renderer::setProjection(const CameraProjection& projection)
{
    takeProjection(projection);
    m_bOwnProjection = true;
}

void Renderer::takeProjection(const CameraProjection& projection)
{
    if (!(projection.centre == m_Projection.centre) || projection.distance != m_Projection.distance)
        dropCameraStamp();
    m_Projection = projection;
}

void Renderer::beginFrame(const Color4F& clearColor)
{
    Director* d = Director::Instance();
    m_Visible = Rect{d->getVisibleOrigin(), d->getVisibleSize()};
    setCullArea(m_Visible);
    if (!m_bOwnProjection)
        takeProjection(CameraProjection::forDesignArea(m_Visible));
    m_ClearColor = clearColor;
    m_Commands.clear();
    m_Quads.clear();
    m_Vertices.clear();
    m_Indices.clear();
    m_Transforms.clear();
    ReserveAtLeast(m_Commands, kFirstCommands);
    ReserveAtLeast(m_Quads, kFirstQuads);
    ReserveAtLeast(m_Vertices, kFirstVertices);
    ReserveAtLeast(m_Indices, kFirstIndices);
    ReserveAtLeast(m_Transforms, kFirstTransforms);
    m_DrawCount = 0;
    m_Group = 0;
    m_bRectClip = false;
    m_bInFrame = true;
}

uint32_t Renderer::beginMaterialGroup()
{
    uint32_t outer = m_Group;
    m_Group = ++m_LastGroup;
    return outer;
}

void Renderer::endMaterialGroup(uint32_t previous)
{
    // The outer group goes on as a new one: the inner group's commands stand
    // between its parts.
    m_Group = previous == 0 ? 0 : ++m_LastGroup;
}

bool Renderer::isRectVisible(const Mat4& transform, const Rect& rect) const
{
    // Most planes lie at z 0, where the camera changes nothing: no copy.
    Mat4 projected;
    const Mat4* world = &transform;
    if (transform.m[14] != 0 && m_Projection.distance > 0) {
        if (!m_Projection.apply(transform, projected))
            return false;
        world = &projected;
    }
    const float* m = world->m;
    // The corners' bounds of an affine map: the centre plus the spread.
    float cx = rect.origin.x + rect.size.width / 2, cy = rect.origin.y + rect.size.height / 2;
    float hx = rect.size.width / 2, hy = rect.size.height / 2;
    float px = m[0] * cx + m[4] * cy + m[12], py = m[1] * cx + m[5] * cy + m[13];
    float ex = std::fabs(m[0] * hx) + std::fabs(m[4] * hy), ey = std::fabs(m[1] * hx) + std::fabs(m[5] * hy);
    return px + ex >= m_Visible.minX() && px - ex <= m_Visible.maxX() && py + ey >= m_Visible.minY() &&
        py - ey <= m_Visible.maxY();
}

bool Renderer::takeScreenBox(const Mat4& transform, const Rect& rect, float box[4]) const
{
    // The same numbers as isRectVisible's test.
    Mat4 projected;
    const Mat4* world = &transform;
    if (transform.m[14] != 0 && m_Projection.distance > 0) {
        if (!m_Projection.apply(transform, projected))
            return false;
        world = &projected;
    }
    return FrameRenderer::takeScreenBox(*world, rect, box);
}

bool Renderer::visibleAreaIn(const Mat4& transform, Rect& out) const
{
    Mat4 world;
    if (!m_Projection.apply(transform, world))
        return false;
    const float* m = world.m;
    float det = m[0] * m[5] - m[4] * m[1];
    if (det == 0 || !std::isfinite(det))
        return false;
    // The inverse of the plane's 2D map, applied to the visible corners.
    float ia = m[5] / det, ib = -m[1] / det, ic = -m[4] / det, id = m[0] / det;
    auto back = [&](float x, float y) {
        float dx = x - m[12], dy = y - m[13];
        return Vec2{ia * dx + ic * dy, ib * dx + id * dy};
    };
    const Vec2 corners[4] = {back(m_Visible.minX(), m_Visible.minY()), back(m_Visible.maxX(), m_Visible.minY()),
                             back(m_Visible.minX(), m_Visible.maxY()), back(m_Visible.maxX(), m_Visible.maxY())};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    out = Rect{{x0, y0}, {x1 - x0, y1 - y0}};
    return true;
}

RenderCommand& Renderer::push(CommandKind kind, float globalZ)
{
    RenderCommand& c = m_Commands.emplace_back();
    c.kind = kind;
    c.globalZ = globalZ;
    c.order = uint32_t(m_Commands.size() - 1);
    return c;
}

void Renderer::addQuads(float globalZ, const Material& material, const Mat4& transform, const Quad* quads,
                        size_t count)
{
    recordQuads(globalZ, material, transform, quads, count, nullptr);
}

void Renderer::addQuads(float globalZ, const Material& material, const Mat4& transform, const Quad* quads,
                        size_t count, Color4B colour)
{
    recordQuads(globalZ, material, transform, quads, count, &colour);
}

void Renderer::recordQuads(float globalZ, const Material& material, const Mat4& transform, const Quad* quads,
                           size_t count, const Color4B* colour)
{
    Mat4 world;
    if (!quads || count == 0 || !m_Projection.apply(transform, world))
        return;
    RenderCommand& c = push(CommandKind::Quads, globalZ);
    c.material = material;
    const Color4F* factor = TakeEquivalent(c.material);
    c.first = uint32_t(m_Quads.size());
    c.count = uint32_t(count);
    if (world.isAffine()) {
        // The usual case: the same sums without the projective part (w is 1).
        for (size_t i = 0; i < count; ++i) {
            const Quad& q = quads[i];
            m_Quads.push_back({ToWorldAffine(world, q.bl), ToWorldAffine(world, q.br), ToWorldAffine(world, q.tl),
                               ToWorldAffine(world, q.tr)});
        }
    } else {
        for (size_t i = 0; i < count; ++i) {
            const Quad& q = quads[i];
            m_Quads.push_back(
                {ToWorld(world, q.bl), ToWorld(world, q.br), ToWorld(world, q.tl), ToWorld(world, q.tr)});
        }
    }
    if (colour)
        for (size_t i = c.first; i < m_Quads.size(); ++i) {
            Quad& q = m_Quads[i];
            q.bl.color = q.br.color = q.tl.color = q.tr.color = *colour;
        }
    if (factor)
        for (size_t i = c.first; i < m_Quads.size(); ++i)
            for (Vertex* v : {&m_Quads[i].bl, &m_Quads[i].br, &m_Quads[i].tl, &m_Quads[i].tr})
                Scale(*v, *factor);
    c.group = m_Group;
    if (m_Group) {
        float x0 = m_Quads[c.first].bl.x, x1 = x0, y0 = m_Quads[c.first].bl.y, y1 = y0;
        for (size_t i = c.first; i < m_Quads.size(); ++i)
            for (const Vertex* v : {&m_Quads[i].bl, &m_Quads[i].br, &m_Quads[i].tl, &m_Quads[i].tr}) {
                x0 = std::min(x0, v->x), x1 = std::max(x1, v->x);
                y0 = std::min(y0, v->y), y1 = std::max(y1, v->y);
            }
        c.bounds = Rect{{x0, y0}, {x1 - x0, y1 - y0}};
    }
}

void Renderer::addTriangles(float globalZ, const Material& material, const Mat4& transform, const Vertex* vertices,
                            size_t vertexCount, const uint16_t* indices, size_t indexCount)
{
    Mat4 world;
    if (!vertices || !indices || vertexCount == 0 || indexCount == 0 || !m_Projection.apply(transform, world))
        return;
    RenderCommand& c = push(CommandKind::Triangles, globalZ);
    c.material = material;
    const Color4F* factor = TakeEquivalent(c.material);
    c.first = uint32_t(m_Vertices.size());
    c.count = uint32_t(vertexCount);
    c.firstIndex = uint32_t(m_Indices.size());
    c.indexCount = uint32_t(indexCount);
    for (size_t i = 0; i < vertexCount; ++i) {
        m_Vertices.push_back(ToWorld(world, vertices[i]));
        if (factor)
            Scale(m_Vertices.back(), *factor);
    }
    // Indices past the command's vertices would read another command's.
    for (size_t i = 0; i < indexCount; ++i)
        m_Indices.push_back(indices[i] < vertexCount ? indices[i] : uint16_t(0));
    // In a material group triangles are filed like quads (a unit's bars
    // among the units).
    c.group = m_Group;
    if (m_Group) {
        float x0 = m_Vertices[c.first].x, x1 = x0, y0 = m_Vertices[c.first].y, y1 = y0;
        for (size_t i = c.first; i < m_Vertices.size(); ++i) {
            x0 = std::min(x0, m_Vertices[i].x), x1 = std::max(x1, m_Vertices[i].x);
            y0 = std::min(y0, m_Vertices[i].y), y1 = std::max(y1, m_Vertices[i].y);
        }
        c.bounds = Rect{{x0, y0}, {x1 - x0, y1 - y0}};
    }
}

void Renderer::addCustom(float globalZ, CustomDraw* draw, const Mat4& transform)
{
    Mat4 world;
    if (!draw || !m_Projection.apply(transform, world))
        return;
    RenderCommand& c = push(CommandKind::Custom, globalZ);
    c.custom = draw;
    c.transform = uint32_t(m_Transforms.size());
    m_Transforms.push_back(world);
}

void Renderer::beginClip(float globalZ, uint32_t id, float alphaThreshold, bool inverted)
{
    RenderCommand& c = push(CommandKind::ClipBegin, globalZ);
    c.id = id;
    c.alphaThreshold = alphaThreshold;
    c.inverted = inverted;
}

void Renderer::beginClipContent(float globalZ, uint32_t id)
{
    push(CommandKind::ClipContent, globalZ).id = id;
}

void Renderer::endClip(float globalZ, uint32_t id)
{
    push(CommandKind::ClipEnd, globalZ).id = id;
}

void Renderer::beginGrid(float globalZ, uint32_t id)
{
    push(CommandKind::GridBegin, globalZ).id = id;
}

void Renderer::endGrid(float globalZ, uint32_t id)
{
    push(CommandKind::GridEnd, globalZ).id = id;
}

void Renderer::fillRect(const Mat4& transform, const Rect& rect, const Color4B& color, float globalZ)
{
    Quad q;
    q.bl = {rect.minX(), rect.minY(), 0, color, 0, 0};
    q.br = {rect.maxX(), rect.minY(), 0, color, 0, 0};
    q.tl = {rect.minX(), rect.maxY(), 0, color, 0, 0};
    q.tr = {rect.maxX(), rect.maxY(), 0, color, 0, 0};
    addQuads(globalZ, Material{kNoTexture, kProgramColor, kBlendAlpha}, transform, &q, 1);
}

void Renderer::endFrame()
{
    if (!m_bInFrame)
        return;
    m_bInFrame = false;
    ++m_Frames;
    auto before = [](const RenderCommand& a, const RenderCommand& b) {
        return a.globalZ != b.globalZ ? a.globalZ < b.globalZ : a.order < b.order;
    };
    // The emission order breaks ties, so an unstable sort gives the stable
    // result without stable_sort's temporary buffer.
    if (!std::is_sorted(m_Commands.begin(), m_Commands.end(), before))
        std::sort(m_Commands.begin(), m_Commands.end(), before);
    submit();
}

void Renderer::applyProgram(uint32_t program)
{
    if (program < kFirstLoadedProgram)
        return;
    if (const ShaderProgram* p = RenderResources::findProgram(program))
        p->applyUniforms(*m_pBackend);
}

void Renderer::submit()
{
    if (!m_pBackend)
        return;
    RenderBackend& backend = *m_pBackend;
    backend.beginFrame(m_ClearColor);
    m_BatchQuads.clear();
    Material batchMaterial;
    // A batch whose commands' quads follow each other in the frame's list
    // (the usual case: sorting moved nothing) is drawn from that list; only
    // a batch of scattered ranges is copied together.
    size_t runFirst = 0, runCount = 0;
    auto flush = [&] {
        if (m_BatchQuads.empty() && runCount == 0)
            return;
        applyProgram(batchMaterial.program);
        if (m_BatchQuads.empty())
            backend.drawQuads(batchMaterial, m_Quads.data() + runFirst, runCount);
        else
            backend.drawQuads(batchMaterial, m_BatchQuads.data(), m_BatchQuads.size());
        ++m_DrawCount;
        m_BatchQuads.clear();
        runCount = 0;
    };
    // No group holds more commands (or batches) than the frame: reserved
    // once per growth of the command list, never while filing.
    const size_t most = m_Commands.capacity();
    for (auto* list : {&m_GroupCommands, &m_GroupTargets, &m_GroupOrder})
        list->reserve(most);
    m_GroupPrevious.reserve(most);
    m_GroupBatches.reserve(most);
    m_BatchQuads.reserve(m_Quads.capacity());
    m_BatchVertices.reserve(m_Vertices.capacity());
    m_BatchIndices.reserve(m_Indices.capacity());
    m_GroupBatches.clear();
    m_GroupCommands.clear();
    m_GroupTargets.clear();
    m_GroupPrevious.clear();
    m_OpenGroup = 0;
    for (uint32_t at = 0; at < m_Commands.size(); ++at) {
        const RenderCommand& c = m_Commands[at];
        if ((c.kind == CommandKind::Quads || c.kind == CommandKind::Triangles) && c.group != 0) {
            if (c.group != m_OpenGroup || c.globalZ != m_OpenGroupZ) {
                flushGroup();
                m_OpenGroup = c.group;
                m_OpenGroupZ = c.globalZ;
                m_CellBatch.assign(size_t(kGridColumns * kGridRows), -1);
            }
            // What came before the group is drawn before it.
            flush();
            placeInGroup(at);
            continue;
        }
        flushGroup();
        if (c.kind == CommandKind::Quads) {
            if ((!m_BatchQuads.empty() || runCount) && !(c.material == batchMaterial))
                flush();
            batchMaterial = c.material;
            if (c.count == 0)
                continue;
            if (m_BatchQuads.empty() && runCount == 0) {
                runFirst = c.first;
                runCount = c.count;
            } else if (m_BatchQuads.empty() && runFirst + runCount == c.first) {
                runCount += c.count;
            } else {
                if (m_BatchQuads.empty()) {
                    m_BatchQuads.insert(m_BatchQuads.end(), m_Quads.begin() + std::ptrdiff_t(runFirst),
                                        m_Quads.begin() + std::ptrdiff_t(runFirst + runCount));
                    runCount = 0;
                }
                m_BatchQuads.insert(m_BatchQuads.end(), m_Quads.begin() + c.first, m_Quads.begin() + c.first + c.count);
            }
            continue;
        }
        flush();
        switch (c.kind) {
        case CommandKind::Triangles:
            applyProgram(c.material.program);
            backend.drawTriangles(c.material, m_Vertices.data() + c.first, c.count, m_Indices.data() + c.firstIndex,
                                  c.indexCount);
            ++m_DrawCount;
            break;
        case CommandKind::Custom:
            backend.drawCustom(*c.custom, m_Transforms[c.transform]);
            ++m_DrawCount;
            break;
        case CommandKind::ClipBegin:
            backend.beginClip(c.id, c.alphaThreshold, c.inverted);
            break;
        case CommandKind::ClipContent:
            backend.beginClipContent(c.id);
            break;
        case CommandKind::ClipEnd:
            backend.endClip(c.id);
            break;
        case CommandKind::GridBegin:
            backend.beginGrid(c.id);
            break;
        case CommandKind::GridEnd:
            backend.endGrid(c.id);
            break;
        case CommandKind::Quads:
            break;
        }
    }
    flushGroup();
    flush();
    backend.endFrame();
}

void Renderer::placeInGroup(uint32_t command)
{
    const RenderCommand& c = m_Commands[command];
    // Wholly off the screen: nothing of it would be seen, and clamped to the
    // edge cells it would only hold the others back.
    if (!m_Visible.intersects(c.bounds))
        return;
    const float cw = m_Visible.size.width > 0 ? m_Visible.size.width / kGridColumns : 1;
    const float ch = m_Visible.size.height > 0 ? m_Visible.size.height / kGridRows : 1;
    // Off-grid parts count on the edge cells: coarser, never wrong.
    auto cell = [](float v, float size, int count) {
        return int(std::clamp(std::floor(v / size), 0.0f, float(count - 1)));
    };
    int cx0 = cell(c.bounds.minX() - m_Visible.minX(), cw, kGridColumns);
    int cx1 = cell(c.bounds.maxX() - m_Visible.minX(), cw, kGridColumns);
    int cy0 = cell(c.bounds.minY() - m_Visible.minY(), ch, kGridRows);
    int cy1 = cell(c.bounds.maxY() - m_Visible.minY(), ch, kGridRows);
    int above = -1;
    for (int y = cy0; y <= cy1; ++y)
        for (int x = cx0; x <= cx1; ++x)
            above = std::max(above, m_CellBatch[size_t(y * kGridColumns + x)]);
    // The earliest batch of the material that nothing covering these cells
    // follows (the earliest leaves the later batches free for what is drawn
    // over this command); else a new batch at the end.
    const int batches = int(m_GroupBatches.size());
    const bool triangles = c.kind == CommandKind::Triangles;
    auto fits = [&](int j) {
        return m_GroupBatches[size_t(j)].material == c.material && m_GroupBatches[size_t(j)].triangles == triangles;
    };
    // A cell is shared by what only lies next to each other (a name just
    // over another tank's bar): below the cells' last batch, the earliest
    // batch of the material may still do when no command after it overlaps.
    if (above > 0) {
        int first = 0;
        while (first < above && !fits(first))
            ++first;
        if (first < above)
            above = lastOverlapping(c.bounds, first, above);
    }
    int target = -1;
    for (int j = std::max(above, 0); j < batches; ++j)
        if (fits(j)) {
            target = j;
            break;
        }
    if (target < 0) {
        target = batches;
        m_GroupBatches.push_back({c.material, triangles, 0, 0});
    }
    GroupBatch& batch = m_GroupBatches[size_t(target)];
    ++batch.count;
    m_GroupPrevious.push_back(batch.last);
    batch.last = int(m_GroupCommands.size());
    m_GroupCommands.push_back(command);
    m_GroupTargets.push_back(uint32_t(target));
    for (int y = cy0; y <= cy1; ++y)
        for (int x = cx0; x <= cx1; ++x) {
            int& last = m_CellBatch[size_t(y * kGridColumns + x)];
            last = std::max(last, target);
        }
}

namespace {

// Edges that meet (a bar's top on the name over it) come out of the
// transforms a little apart either way; an overlap thinner than this covers
// no pixel of both, so it does not hold a command back. Along an axis where
// one is thinner still, it must lie within the other to overlap.
constexpr float kTouch = 1.0f / 64;

bool Overlap(const Rect& a, const Rect& b)
{
    auto along = [](float minA, float maxA, float minB, float maxB) {
        const float over = std::min(maxA, maxB) - std::max(minA, minB);
        return over >= std::min({kTouch, maxA - minA, maxB - minB});
    };
    return along(a.minX(), a.maxX(), b.minX(), b.maxX()) && along(a.minY(), a.maxY(), b.minY(), b.maxY());
}

} // namespace

int Renderer::lastOverlapping(const Rect& bounds, int first, int last) const
{
    int looks = kExactLooks;
    for (int b = last; b > first; --b)
        for (int i = m_GroupBatches[size_t(b)].last; i >= 0; i = m_GroupPrevious[size_t(i)]) {
            if (looks-- == 0 || Overlap(m_Commands[m_GroupCommands[size_t(i)]].bounds, bounds))
                return b;
        }
    return first;
}

void Renderer::flushGroup()
{
    if (!m_GroupBatches.empty()) {
        // The commands sorted by batch, each batch's in emission order.
        uint32_t start = 0;
        for (GroupBatch& batch : m_GroupBatches) {
            batch.next = start;
            start += batch.count;
        }
        m_GroupOrder.resize(m_GroupCommands.size());
        for (size_t i = 0; i < m_GroupCommands.size(); ++i)
            m_GroupOrder[m_GroupBatches[m_GroupTargets[i]].next++] = m_GroupCommands[i];
        size_t at = 0;
        for (const GroupBatch& batch : m_GroupBatches) {
            const size_t end = at + batch.count;
            if (batch.triangles) {
                drawGroupTriangles(batch.material, at, end);
                at = end;
                continue;
            }
            m_BatchQuads.clear();
            for (; at < end; ++at) {
                const RenderCommand& c = m_Commands[m_GroupOrder[at]];
                m_BatchQuads.insert(m_BatchQuads.end(), m_Quads.begin() + c.first,
                                    m_Quads.begin() + c.first + c.count);
            }
            applyProgram(batch.material.program);
            m_pBackend->drawQuads(batch.material, m_BatchQuads.data(), m_BatchQuads.size());
            ++m_DrawCount;
        }
        m_BatchQuads.clear();
    }
    m_GroupBatches.clear();
    m_GroupCommands.clear();
    m_GroupTargets.clear();
    m_GroupPrevious.clear();
    m_OpenGroup = 0;
}

void Renderer::drawGroupTriangles(const Material& material, size_t from, size_t to)
{
    // The batch's commands one after the other, their indices moved on by
    // the vertices before them; a batch past the 16-bit indices is drawn
    // in parts, in order.
    auto draw = [&] {
        if (m_BatchIndices.empty())
            return;
        applyProgram(material.program);
        m_pBackend->drawTriangles(material, m_BatchVertices.data(), m_BatchVertices.size(), m_BatchIndices.data(),
                                  m_BatchIndices.size());
        ++m_DrawCount;
        m_BatchVertices.clear();
        m_BatchIndices.clear();
    };
    m_BatchVertices.clear();
    m_BatchIndices.clear();
    for (size_t at = from; at < to; ++at) {
        const RenderCommand& c = m_Commands[m_GroupOrder[at]];
        if (m_BatchVertices.size() + c.count > 65536)
            draw();
        const auto base = uint16_t(m_BatchVertices.size());
        m_BatchVertices.insert(m_BatchVertices.end(), m_Vertices.begin() + c.first,
                               m_Vertices.begin() + c.first + c.count);
        for (uint32_t i = 0; i < c.indexCount; ++i)
            m_BatchIndices.push_back(uint16_t(base + m_Indices[c.firstIndex + i]));
    }
    draw();
}

} // namespace zvengine
