// Rectangle clips inside a material group, cut on the CPU: a nickname's
// clipping panel over every tank would otherwise put stencil commands
// between the group's quads, ending the group at each one.
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace zvengine {

namespace {

bool SameColour(const Color4B& a, const Color4B& b)
{
    return a == b;
}

// A quad square on the screen (bl to br along x, bl to tl along y) whose
// picture coordinates are an affine map of its corners and whose colour is
// one: cutting it anywhere gives what the clip would have shown.
bool CanCut(const Quad& q)
{
    if (q.bl.y != q.br.y || q.tl.y != q.tr.y || q.bl.x != q.tl.x || q.br.x != q.tr.x)
        return false;
    if (q.bl.z != q.br.z || q.bl.z != q.tl.z || q.bl.z != q.tr.z)
        return false;
    if (!SameColour(q.bl.color, q.br.color) || !SameColour(q.bl.color, q.tl.color) ||
        !SameColour(q.bl.color, q.tr.color))
        return false;
    auto even = [](float bl, float br, float tl, float tr) {
        return std::fabs(tr - (tl + br - bl)) <= 1e-6f * std::max(1.0f, std::fabs(tr));
    };
    return even(q.bl.u, q.br.u, q.tl.u, q.tr.u) && even(q.bl.v, q.br.v, q.tl.v, q.tr.v);
}

// The part of [0, 1] whose points a + s (b - a) lie in [lo, hi].
bool Span(float a, float b, float lo, float hi, float& s0, float& s1)
{
    if (a == b) {
        s0 = 0, s1 = 1;
        return a >= lo && a <= hi;
    }
    float p = (lo - a) / (b - a), q = (hi - a) / (b - a);
    s0 = std::max(0.0f, std::min(p, q));
    s1 = std::min(1.0f, std::max(p, q));
    return s0 < s1;
}

void Cut(Quad& q, const float area[4])
{
    float s0, s1, t0, t1;
    const bool inX = Span(q.bl.x, q.br.x, area[0], area[2], s0, s1);
    const bool inY = Span(q.bl.y, q.tl.y, area[1], area[3], t0, t1);
    if (!inX || !inY) {
        // Nothing of it shows: a quad of no area.
        q.br = q.tl = q.tr = q.bl;
        return;
    }
    if (s0 == 0 && s1 == 1 && t0 == 0 && t1 == 1)
        return;
    const Vertex bl = q.bl, br = q.br, tl = q.tl;
    auto at = [&](float s, float t) {
        Vertex v = bl;
        v.x = bl.x + s * (br.x - bl.x);
        v.y = bl.y + t * (tl.y - bl.y);
        v.u = bl.u + s * (br.u - bl.u) + t * (tl.u - bl.u);
        v.v = bl.v + s * (br.v - bl.v) + t * (tl.v - bl.v);
        return v;
    };
    q.bl = at(s0, t0);
    q.br = at(s1, t0);
    q.tl = at(s0, t1);
    q.tr = at(s1, t1);
    // The cut edges exactly on the clip's (the spans were taken from them).
    auto edge = [](float s, float a, float b, float lo, float hi) {
        if (s == 0 || s == 1)
            return a + s * (b - a);
        float x = a + s * (b - a);
        return std::fabs(x - lo) < std::fabs(x - hi) ? lo : hi;
    };
    const float xl = edge(s0, bl.x, br.x, area[0], area[2]), xr = edge(s1, bl.x, br.x, area[0], area[2]);
    const float yb = edge(t0, bl.y, tl.y, area[1], area[3]), yt = edge(t1, bl.y, tl.y, area[1], area[3]);
    q.bl.x = q.tl.x = xl;
    q.br.x = q.tr.x = xr;
    q.bl.y = q.br.y = yb;
    q.tl.y = q.tr.y = yt;
}

} // namespace

bool Renderer::beginRectClip(const Mat4& transform, const Rect& rect)
{
    if (m_Group == 0 || m_bRectClip || !m_bInFrame)
        return false;
    Mat4 world;
    if (!m_Projection.apply(transform, world) || !world.isAffine())
        return false;
    const float* m = world.m;
    // Square on the screen: no turn, no shear.
    if (m[1] != 0 || m[4] != 0 || m[0] == 0 || m[5] == 0)
        return false;
    const float x0 = m[0] * rect.minX() + m[12], x1 = m[0] * rect.maxX() + m[12];
    const float y0 = m[5] * rect.minY() + m[13], y1 = m[5] * rect.maxY() + m[13];
    m_ClipArea[0] = std::min(x0, x1);
    m_ClipArea[1] = std::min(y0, y1);
    m_ClipArea[2] = std::max(x0, x1);
    m_ClipArea[3] = std::max(y0, y1);
    m_ClipFirst = m_Commands.size();
    m_ClipTransform = transform;
    m_ClipRect = rect;
    m_ClipGroup = m_Group;
    m_bRectClip = true;
    return true;
}

bool Renderer::canCutFrom(size_t first) const
{
    for (size_t i = first; i < m_Commands.size(); ++i) {
        const RenderCommand& c = m_Commands[i];
        if (c.kind != CommandKind::Quads)
            return false;
        for (uint32_t k = 0; k < c.count; ++k)
            if (!CanCut(m_Quads[c.first + k]))
                return false;
    }
    return true;
}

void Renderer::cutFrom(size_t first)
{
    for (size_t i = first; i < m_Commands.size(); ++i) {
        RenderCommand& c = m_Commands[i];
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (uint32_t k = 0; k < c.count; ++k) {
            Quad& q = m_Quads[c.first + k];
            Cut(q, m_ClipArea);
            const float qx0 = std::min(q.bl.x, q.br.x), qx1 = std::max(q.bl.x, q.br.x);
            const float qy0 = std::min(q.bl.y, q.tl.y), qy1 = std::max(q.bl.y, q.tl.y);
            if (k == 0)
                x0 = qx0, x1 = qx1, y0 = qy0, y1 = qy1;
            x0 = std::min(x0, qx0), x1 = std::max(x1, qx1);
            y0 = std::min(y0, qy0), y1 = std::max(y1, qy1);
        }
        if (c.group)
            c.bounds = Rect{{x0, y0}, {x1 - x0, y1 - y0}};
    }
}

void Renderer::endRectClip(float globalZ, uint32_t id)
{
    if (!m_bRectClip)
        return;
    m_bRectClip = false;
    const size_t first = std::min(m_ClipFirst, m_Commands.size());
    if (canCutFrom(first)) {
        cutFrom(first);
        return;
    }
    // The stencil clip after all, in the order a clip makes it: begin, the
    // filled rectangle (of the group the clip began in), content, the
    // clipped commands, end.
    const size_t before = m_Commands.size();
    beginClip(globalZ, id, 1, false);
    const uint32_t group = m_Group;
    m_Group = m_ClipGroup;
    fillRect(m_ClipTransform, m_ClipRect, Color4B{255, 255, 255, 255}, globalZ);
    m_Group = group;
    beginClipContent(globalZ, id);
    std::rotate(m_Commands.begin() + std::ptrdiff_t(first), m_Commands.begin() + std::ptrdiff_t(before),
                m_Commands.end());
    endClip(globalZ, id);
    for (size_t i = first; i < m_Commands.size(); ++i)
        m_Commands[i].order = uint32_t(i);
}

} // namespace zvengine
