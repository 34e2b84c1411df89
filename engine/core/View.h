#pragma once

#include "engine/core/EngineObject.h"
#include "engine/core/Geometry.h"

#include <string>

namespace zvengine {

// The window the director draws into: its frame size in pixels and the
// design resolution that the game lays out in. Headless it is just these
// numbers; the desktop's window derives from it.
class View : public EngineObject {
public:
    enum class Policy {
        // The design height always fills the frame; the design width follows
        // the frame's ratio (design width = frame width / scale).
        FixedHeight,
    };

    static View* create(const std::string& name, Size frameSize);
    bool init() { return true; }

    const std::string& getName() const { return m_Name; }
    void setFrameSize(Size frameSize);
    Size getFrameSize() const { return m_FrameSize; }
    void setDesignResolution(Size designSize, Policy policy);
    // The design size after the policy (the width of a fixed height follows
    // the frame).
    Size getDesignSize() const { return m_DesignSize; }
    Policy getPolicy() const { return m_Policy; }
    // Design points shown: all of the design size.
    Size getVisibleSize() const { return m_DesignSize; }
    Vec2 getVisibleOrigin() const { return {}; }
    float getScaleX() const { return m_ScaleX; }
    float getScaleY() const { return m_ScaleY; }
    // A frame pixel (origin top left, y down) to design points (y up).
    Vec2 frameToDesign(Vec2 pixel) const;

    explicit View(std::string name) : m_Name(std::move(name)) {}

private:
    void apply();

    std::string m_Name;
    Size m_FrameSize;
    Size m_RequestedDesign;
    Size m_DesignSize;
    Policy m_Policy = Policy::FixedHeight;
    float m_ScaleX = 1;
    float m_ScaleY = 1;
};

} // namespace zvengine
