#pragma once

// Header only, for the render tests and the engine benchmarks (which link
// engine/render).

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

namespace zvtest {

// A node that emits one quad over its content rectangle, in its displayed
// colour and opacity, with the material given: the stand-in for a sprite.
class QuadNode : public zvengine::Node {
public:
    static QuadNode* make(zvengine::Size size, const zvengine::Material& material = {})
    {
        QuadNode* n = zvengine::create<QuadNode>();
        if (n) {
            n->setContentSize(size);
            n->material = material;
        }
        return n;
    }
    const char* kindName() const override { return "QuadNode"; }
    void draw(zvengine::FrameRenderer& renderer, const zvengine::Mat4& transform) override
    {
        zvengine::Renderer* r = renderer.asRenderer();
        if (!r)
            return;
        zvengine::Size s = getContentSize();
        zvengine::Color3B c = getDisplayedColor();
        zvengine::Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
        zvengine::Quad q;
        q.bl = {0, 0, 0, color, 0, 1};
        q.br = {s.width, 0, 0, color, 1, 1};
        q.tl = {0, s.height, 0, color, 0, 0};
        q.tr = {s.width, s.height, 0, color, 1, 0};
        r->addQuads(getGlobalZOrder(), material, transform, &q, 1);
    }

    zvengine::Material material;
};

} // namespace zvtest
