/*
 * Draws lightning bolts and two kinds of laser as shapes rebuilt for the drawn frame. In each node
 * draw queues a command; when it runs, it clears the node's shape list, lets BuildFrame fill it
 * and submits it with the node's opacity. Once started, BuildFrame also advances the frame
 * counter, so blinking and reshaping follow drawn frames, not time. init_data has to come before
 * drawing, since it sets the end points and the start that BuildFrame relies on.
 */
#include "sprites/bullet/zvLightning.h"

#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "foundation/zv_random.h"

#include <algorithm>
#include <cmath>

using namespace zvengine;

namespace {

// The angle across a run: atan(dx / dy) turned a quarter; a level run
// (dy 0) gives the quarter of dx's sign without dividing by zero.
void CrossAxis(Vec2 d, float& s, float& c)
{
    // The angle is measured from the y axis, so the sine goes with x and the cosine with y. A run
    // of (0, 100) has base 0 and gives s = 1, c = 0, a shift along x alone; a run of (100, 0)
    // gives s near 0 and c near -1, a shift along y.
    float base;
    if (d.y != 0)
        base = std::atan(d.x / d.y);
    else
        base = d.x >= 0 ? 1.5707964f : -1.5707964f;
    const float a = base + 1.5707964f;
    s = std::sin(a);
    c = std::cos(a);
}

Color4F FromBytes(Color4B c)
{
    // The cast comes before the division, as whole-number division would give 0 for each value
    // below 255. 150 becomes about 0.59.
    return {float(c.r) / 255, float(c.g) / 255, float(c.b) / 255, float(c.a) / 255};
}

template <class T>
void RemoveAfter(T* node, float delay)
{
    node->runAction(SequenceAction::create({DelayAction::create(delay), RemoveSelfAction::create()}));
}

} // namespace

// --- zvLightning -----------------------------------------------------------

zvLightning::zvLightning()
{
    m_drawCommand.setFunction([this](RenderBackend& backend, const Mat4& transform) {
        m_Shapes.clear();
        if (BuildFrame(m_Shapes))
            m_Shapes.submit(backend, transform, getDisplayedOpacity());
    });
}

zvLightning* zvLightning::create()
{
    return zvengine::create<zvLightning>();
}

bool zvLightning::init_data(Vec2 start, Vec2 end, float delay, bool endFixed, float width, float refresh)
{
    m_startPos = start;
    m_endPos = end;
    m_bEndFixed = endFixed;
    m_fLineWidth = width;
    m_fRefreshFrames = refresh;
    // With a delay the shape is still made now, but BuildFrame draws nothing until start_this
    // runs.
    if (delay <= 0)
        m_bStart = true;
    else
        runAction(SequenceAction::create({DelayAction::create(delay), CallbackAction::create([this] { start_this(); })}));
    Reshape();
    return true;
}

void zvLightning::start_this()
{
    m_bStart = true;
}

void zvLightning::remove_this()
{
    if (getParent())
        removeFromParent();
}

// An end moved by SetEndPos takes effect here, at the next reshape, and not before.
void zvLightning::Reshape()
{
    std::fill(std::begin(m_points), std::end(m_points), Vec2{});
    m_nPointCount = get_light_points_real(m_startPos, m_endPos, m_points, kMainStep);
}

int zvLightning::get_light_points(Vec2 from, Vec2 to, Vec2* out, float step)
{
    const Vec2 d{to.x - from.x, to.y - from.y};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    const int n = step > 0 ? int(len / step) : 0;
    // A run of 50 with step 4 gives n = 12 and 13 points: the start, eleven jittered ones at 4 to
    // 44 along the run, and the end. The cap keeps the writes inside a buffer of kMaxFine points.
    const int count = std::min(n + 1, kMaxFine);
    out[0] = from;
    if (count > 1) {
        float s, c;
        CrossAxis(d, s, c);
        for (int i = 1; i < count - 1; ++i) {
            const float rx = zvRandomFloat(-step, step);
            const float ry = zvRandomFloat(-step, step);
            out[i] = {from.x + float(i) * step * d.x / len + rx * s, from.y + float(i) * step * d.y / len + ry * c};
        }
    }
    // For a run shorter than one step count is 1, so this overwrites out[0], and
    // get_light_points_real drops the segment for having fewer than two points.
    out[count - 1] = to;
    return count;
}

int zvLightning::get_light_points_real(Vec2 from, Vec2 to, Vec2* out, float step)
{
    const Vec2 d{to.x - from.x, to.y - from.y};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // A run of 220 with step 50 gives 4 segments, with main points near 50, 100, 150 and 200. A
    // run shorter than one step gives no points, so nothing is drawn.
    const int segments = step > 0 ? std::min(int(len / step), kMaxFine) : 0;
    if (segments < 1)
        return 0;
    float s, c;
    CrossAxis(d, s, c);
    Vec2 main[kMaxFine + 1];
    main[0] = from;
    for (int i = 0; i < segments; ++i) {
        const float rx = zvRandomFloat(-step, step);
        const float ry = zvRandomFloat(-step, step);
        main[i + 1] = {from.x + float(i + 1) * step * d.x / len + rx * s,
                       from.y + float(i + 1) * step * d.y / len + ry * c};
    }
    // Without a fixed end the bolt stops at the last jittered point, near 200 of 220 in the
    // example; with it the last segment stretches to the true end.
    if (m_bEndFixed)
        main[segments] = to;
    int count = 0;
    Vec2 fine[kMaxFine];
    for (int i = 0; i < segments && count < kMaxPoints; ++i) {
        const int n = get_light_points(main[i], main[i + 1], fine, kFineStep);
        if (n < 2)
            continue;
        // Each segment starts on the last point of the one before, so the joints stand twice in
        // out. The segment that reaches kMaxPoints is cut short.
        const int take = std::min(n, kMaxPoints - count);
        std::copy(fine, fine + take, out + count);
        count += take;
    }
    return count;
}

bool zvLightning::BuildFrame(ShapeBuilder& shapes)
{
    if (!m_bStart)
        return false;
    // With a refresh of 3 the counter is 4 after four drawn frames, and the fifth resets it and
    // makes a new shape, so each shape lasts four frames.
    if (m_fRefreshFrames < float(m_nFrameCount)) {
        m_nFrameCount = 0;
        Reshape();
    }
    ++m_nFrameCount;
    if (m_nPointCount < 2)
        return true;
    shapes.addPolyline(m_points, size_t(m_nPointCount), m_fLineWidth * 20, FromBytes({50, 50, 255, 150}));
    shapes.addPolyline(m_points, size_t(m_nPointCount), m_fLineWidth * 5, FromBytes({255, 255, 255, 255}));
    return true;
}

void zvLightning::draw(FrameRenderer& renderer, const Mat4& transform)
{
    m_drawCommand.submit(renderer, getGlobalZOrder(), transform);
}

// --- zvLightningLaser ------------------------------------------------------

zvLightningLaser::zvLightningLaser()
{
    m_drawCommand.setFunction([this](RenderBackend& backend, const Mat4& transform) {
        m_Shapes.clear();
        if (BuildFrame(m_Shapes))
            m_Shapes.submit(backend, transform, getDisplayedOpacity());
    });
}

zvLightningLaser* zvLightningLaser::create()
{
    return zvengine::create<zvLightningLaser>();
}

bool zvLightningLaser::init_data(Vec2 start, Vec2 end, bt_direction_type d, float w, float removeDelay)
{
    m_startPos = start;
    m_endPos = end;
    m_fRemoveDelay = removeDelay;
    m_innerColor = {1, 1, 1, 1};
    m_middleColor = {0.15f, 0.15f, 1, 1};
    m_outerColor = {0, 0, 1, 1};
    // The half sizes widen the beam only across its direction. With w = 6 a vertical beam gets
    // bands 12, 8 and 4 wide.
    if (d == bt_direction_up || d == bt_direction_down) {
        m_outerHalf = {w, 0};
        m_middleHalf = {w * 2 / 3, 0};
        m_innerHalf = {w / 3, 0};
    } else if (d == bt_direction_right || d == bt_direction_left) {
        m_outerHalf = {0, w};
        m_middleHalf = {0, w * 2 / 3};
        m_innerHalf = {0, w / 3};
    }
    m_bStart = true;
    return true;
}

void zvLightningLaser::remove_this()
{
    RemoveAfter(this, m_fRemoveDelay);
}

void zvLightningLaser::GetBand(int band, Vec2& from, Vec2& to) const
{
    const Vec2 half = band == 0 ? m_outerHalf : band == 1 ? m_middleHalf : m_innerHalf;
    from = {m_startPos.x - half.x, m_startPos.y - half.y};
    to = {m_endPos.x + half.x, m_endPos.y + half.y};
}

bool zvLightningLaser::BuildFrame(ShapeBuilder& shapes)
{
    if (!m_bStart)
        return false;
    ++m_nFrameCount;
    if (!ZVLaserFrameShown(m_nFrameCount))
        return false;
    const Color4F* colours[3] = {&m_outerColor, &m_middleColor, &m_innerColor};
    for (int band = 0; band < 3; ++band) {
        Vec2 from, to;
        GetBand(band, from, to);
        shapes.addSolidRect(from, to, *colours[band]);
    }
    return true;
}

void zvLightningLaser::draw(FrameRenderer& renderer, const Mat4& transform)
{
    m_drawCommand.submit(renderer, getGlobalZOrder(), transform);
}

// --- zvLightningLaser2 -----------------------------------------------------

zvLightningLaser2::zvLightningLaser2()
{
    m_drawCommand.setFunction([this](RenderBackend& backend, const Mat4& transform) {
        m_Shapes.clear();
        if (BuildFrame(m_Shapes))
            m_Shapes.submit(backend, transform, getDisplayedOpacity());
    });
}

zvLightningLaser2* zvLightningLaser2::create()
{
    return zvengine::create<zvLightningLaser2>();
}

bool zvLightningLaser2::init_data(Vec2 start, Vec2 end, bt_direction_type, float w, float removeDelay)
{
    m_points[0] = start;
    m_points[1] = end;
    m_nPointCount = 2;
    m_fRemoveDelay = removeDelay;
    m_fLineWidth = w;
    m_coreColor = {255, 255, 255, 255};
    m_innerColor = {38, 38, 255, 255};
    m_outerColor = {0, 0, 255, 255};
    m_bStart = true;
    return true;
}

void zvLightningLaser2::remove_this()
{
    RemoveAfter(this, m_fRemoveDelay);
}

// For a slanted beam the two shifts of a pair fall on opposite sides of it. An end up and to the
// right takes (-8, 0) and (0, -8), one line above the core and one below.
void zvLightningLaser2::SideOffsets(Vec2 s, Vec2 e, Vec2 out[4])
{
    if (e.x <= s.x && e.y >= s.y) {
        out[0] = {8, 0}, out[1] = {0, -8}, out[2] = {4, 0}, out[3] = {0, -4};
    } else if (e.x > s.x && e.y >= s.y) {
        out[0] = {-8, 0}, out[1] = {0, -8}, out[2] = {-4, 0}, out[3] = {0, -4};
    } else if (e.x < s.x) {
        out[0] = {0, -8}, out[1] = {-8, 0}, out[2] = {0, -4}, out[3] = {-4, 0};
    } else {
        out[0] = {0, -8}, out[1] = {8, 0}, out[2] = {0, -4}, out[3] = {4, 0};
    }
}

bool zvLightningLaser2::BuildFrame(ShapeBuilder& shapes)
{
    if (!m_bStart)
        return false;
    ++m_nFrameCount;
    if (!ZVLaserFrameShown(m_nFrameCount))
        return false;
    const Vec2 s = m_points[0], e = m_points[1];
    Vec2 off[4];
    SideOffsets(s, e, off);
    const float width = m_fLineWidth * 12;
    for (int i = 0; i < 4; ++i) {
        const Color4F colour = FromBytes(i < 2 ? m_outerColor : m_innerColor);
        shapes.addLine({s.x + off[i].x, s.y + off[i].y}, {e.x + off[i].x, e.y + off[i].y}, width, colour);
    }
    shapes.addLine(s, e, width, FromBytes(m_coreColor));
    return true;
}

void zvLightningLaser2::draw(FrameRenderer& renderer, const Mat4& transform)
{
    m_drawCommand.submit(renderer, getGlobalZOrder(), transform);
}
