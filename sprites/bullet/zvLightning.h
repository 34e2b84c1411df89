#pragma once

#include "engine/core/Node.h"
#include "engine/render/CustomCommand.h"
#include "engine/core/Geometry.h"
#include "engine/render/Shapes.h"
#include "foundation/zv_types.h"

// Beams drawn with immediate shapes instead of sprites: each node queues
// one custom draw command at its global z, and the command builds the
// node's shapes and draws them with the node's transform. Lightning and
// laser bullets make them, move their end while the beam lasts and take
// them off the map.

// A jagged bolt between two points whose shape is made anew once its frame
// counter passes the refresh count.
class zvLightning : public zvengine::Node {
public:
    static constexpr int kMaxPoints = 1000;
    // Fine points of one refinement; main segments of one bolt.
    static constexpr int kMaxFine = 199;
    static constexpr float kMainStep = 50, kFineStep = 4;

    static zvLightning* create();
    zvLightning();
    const char* kindName() const override { return "zvLightning"; }

    virtual bool init_data(zvengine::Vec2 start, zvengine::Vec2 end, float delay, bool endFixed, float width,
                           float refresh);
    void start_this();
    void SetEndPos(zvengine::Vec2 end) { m_endPos = end; }
    void remove_this();

    // A straight run from `from` to `to` in steps of `step`, each point
    // jittered across the run by up to `step`; the last point is `to`.
    // `out` holds room for kMaxFine points.
    int get_light_points(zvengine::Vec2 from, zvengine::Vec2 to, zvengine::Vec2* out, float step);
    // The bolt: main points `step` apart, each segment refined in 4-point
    // steps; at most kMaxPoints points appended to `out`.
    int get_light_points_real(zvengine::Vec2 from, zvengine::Vec2 to, zvengine::Vec2* out, float step);

    // One frame's drawing step into `shapes` (node space); false when
    // drawing is off.
    bool BuildFrame(zvengine::ShapeBuilder& shapes);
    void draw(zvengine::FrameRenderer& renderer, const zvengine::Mat4& transform) override;

    zvengine::CustomCommand m_drawCommand;
    zvengine::Vec2 m_startPos, m_endPos;
    zvengine::Vec2 m_points[kMaxPoints] = {};
    int m_nPointCount = 0;
    int m_nFrameCount = 0;
    bool m_bStart = false;
    bool m_bEndFixed = false;
    float m_fLineWidth = 1;
    float m_fRefreshFrames = 3;

private:
    void Reshape();
    zvengine::ShapeBuilder m_Shapes;
};

// A straight laser of three nested filled bands, two frames on and two off.
class zvLightningLaser : public zvengine::Node {
public:
    static zvLightningLaser* create();
    zvLightningLaser();
    const char* kindName() const override { return "zvLightningLaser"; }

    virtual bool init_data(zvengine::Vec2 start, zvengine::Vec2 end, bt_direction_type d, float halfWidth,
                           float removeDelay);
    void start_this() { m_bStart = true; }
    void SetEndPos(zvengine::Vec2 end) { m_endPos = end; }
    // Leaves the map after the remove delay.
    void remove_this();

    // Band 0 outer, 1 middle, 2 inner: its rectangle's corners.
    void GetBand(int band, zvengine::Vec2& from, zvengine::Vec2& to) const;
    bool BuildFrame(zvengine::ShapeBuilder& shapes);
    void draw(zvengine::FrameRenderer& renderer, const zvengine::Mat4& transform) override;

    zvengine::CustomCommand m_drawCommand;
    zvengine::Vec2 m_outerHalf, m_middleHalf, m_innerHalf;
    bool m_bStart = false;
    zvengine::Vec2 m_startPos, m_endPos;
    float m_fRemoveDelay = 0;
    int m_nFrameCount = 0;
    zvengine::Color4F m_innerColor{0, 0, 0, 0}, m_middleColor{0, 0, 0, 0}, m_outerColor{0, 0, 0, 0};
    // Cells the bullet head has passed since the beam started (beam steps).
    int m_nCellCount = 0;

private:
    zvengine::ShapeBuilder m_Shapes;
};

// A straight laser of five parallel lines, blinking like the banded one.
class zvLightningLaser2 : public zvengine::Node {
public:
    static constexpr int kMaxPoints = 1000;

    static zvLightningLaser2* create();
    zvLightningLaser2();
    const char* kindName() const override { return "zvLightningLaser2"; }

    virtual bool init_data(zvengine::Vec2 start, zvengine::Vec2 end, bt_direction_type d, float width,
                           float removeDelay);
    void start_this() { m_bStart = true; }
    void SetEndPos(zvengine::Vec2 end) { m_points[1] = end; }
    void remove_this();

    // The shifts of the side lines A, B (outer) and C, D (inner), chosen by
    // where the end lies from the start.
    static void SideOffsets(zvengine::Vec2 start, zvengine::Vec2 end, zvengine::Vec2 out[4]);
    bool BuildFrame(zvengine::ShapeBuilder& shapes);
    void draw(zvengine::FrameRenderer& renderer, const zvengine::Mat4& transform) override;

    zvengine::CustomCommand m_drawCommand;
    bool m_bStart = false;
    zvengine::Vec2 m_points[kMaxPoints] = {};
    int m_nPointCount = 2;
    float m_fRemoveDelay = 0;
    float m_fLineWidth = 1;
    int m_nFrameCount = 0;
    zvengine::Color4B m_coreColor{0, 0, 0, 0}, m_innerColor{0, 0, 0, 0}, m_outerColor{0, 0, 0, 0};
    int m_nCellCount = 0;

private:
    zvengine::ShapeBuilder m_Shapes;
};

// The two-on, two-off blink of the lasers: the frame counter after its
// increment shows the beam when it is 0 or 1 modulo 4.
inline bool ZVLaserFrameShown(int frameCount)
{
    return frameCount % 4 == 0 || frameCount % 4 == 1;
}
