#pragma once

#include "engine/core/Node.h"
#include "engine/render/DrawNode.h"
#include "engine/render/RenderTypes.h"

#include <cstdint>

// The hit-point bar over tanks, buildings and stored tanks: a back and a
// front rectangle drawn with two draw nodes. The bar's position is the
// middle of its lower edge.
class zvDrawHudBar : public zvengine::Node {
public:
    static zvDrawHudBar* create() { return zvengine::create<zvDrawHudBar>(); }
    const char* kindName() const override { return "zvDrawHudBar"; }

    // Style 1: red back, green front; 2: magenta back, yellow front; any
    // other style draws nothing. Always true.
    virtual bool init_data(float width, float height, uint8_t style);
    // Redraws for a fill ratio (clamped to 0..1) and a layer number.
    void set_bar(float ratio, int layer);
    // The front and back colour of a hit-point layer: each layer fills over
    // the colour of the one below it.
    static void GETBARCOLOR(int layer, zvengine::Color4F& front, zvengine::Color4F& back);

    // A solid white frame both rectangles are drawn from (see
    // DrawNode::setSolidFrame); null draws them with the colour program.
    void setSolidFrame(zvengine::SpriteFrame* white);

    zvengine::DrawNode* getFront() const { return m_pFront; }
    zvengine::DrawNode* getBack() const { return m_pBack; }

private:
    zvengine::DrawNode* m_pFront = nullptr;
    zvengine::DrawNode* m_pBack = nullptr;
    float m_fWidth = 0;
    float m_fHeight = 0;
    uint8_t m_nStyle = 0;
};

// The filled polygon of the attribute chart: a fan of triangles from the
// node's origin through each pair of neighbouring corners.
class zvDraw6SideMap : public zvengine::Node {
public:
    static zvDraw6SideMap* create() { return zvengine::create<zvDraw6SideMap>(); }
    const char* kindName() const override { return "zvDraw6SideMap"; }
    virtual bool init_data(const zvengine::Vec2* points, int count, const zvengine::Color4F& colour);
};

// One dot of size 5 at each point.
class zvDraw6SidePosMap : public zvengine::Node {
public:
    static zvDraw6SidePosMap* create() { return zvengine::create<zvDraw6SidePosMap>(); }
    const char* kindName() const override { return "zvDraw6SidePosMap"; }
    virtual bool init_data(const zvengine::Vec2* points, int count, const zvengine::Color4F& colour);
};
