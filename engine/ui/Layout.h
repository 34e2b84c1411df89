#pragma once

#include "engine/ui/Widget.h"

namespace zvengine {

// A panel: a rectangle of its content size that holds other nodes, with an
// optional background colour and optional clipping (children draw, and
// take touches, only inside the rectangle). Anchored at its bottom left.
// A touch-enabled panel takes and swallows the touches that begin on it
// (a touch block over what lies behind).
class Layout : public Widget {
public:
    Layout();
    static Layout* create();
    bool init() override;
    const char* kindName() const override { return "Layout"; }

    // A background colour is drawn once one is set; opacity 0 hides it.
    void setBackgroundColor(Color3B color);
    void setBackgroundColor(Color3B color, uint8_t opacity);
    Color3B getBackgroundColor() const { return m_Background; }
    void setBackgroundOpacity(uint8_t opacity) { m_BackgroundOpacity = opacity; }
    uint8_t getBackgroundOpacity() const { return m_BackgroundOpacity; }
    void setBackgroundEnabled(bool enabled) { m_bBackground = enabled; }
    bool isBackgroundEnabled() const { return m_bBackground; }

    void setClippingEnabled(bool enabled) { m_bClip = enabled; }
    bool isClippingEnabled() const { return m_bClip; }
    bool clipsChildren() const override { return m_bClip; }

    void visit(FrameRenderer& renderer, const Mat4& parentTransform) override;
    void draw(FrameRenderer& renderer, const Mat4& transform) override;

protected:
    Widget* makeEmptyCopy() const override;
    void copyFrom(const Widget& other) override;

private:
    Color3B m_Background{0, 0, 0};
    uint8_t m_BackgroundOpacity = 255;
    bool m_bBackground = false;
    bool m_bClip = false;
    uint32_t m_ClipId;
};

} // namespace zvengine
