#pragma once

#include "engine/core/Node.h"

namespace zvengine {

// The root of a tree the director runs. The director calls onEnter when it
// becomes the running scene, onEntryTransitionDone once an entry fade
// is over (at once without one), and onExitTransitionDidStart and onExit
// when it is replaced; a replaced scene is cleaned up.
class Scene : public Node {
public:
    static Scene* create();
    // Takes the director's visible size as content size.
    bool init() override;
    const char* kindName() const override { return "Scene"; }
};

// A full-screen node that groups a screen's widgets and input.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    const char* kindName() const override { return "Layer"; }
    // Turns the touch listeners bound to this layer on or off.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_bTouchEnabled; }

private:
    bool m_bTouchEnabled = true;
};

// The scene change with a fade: the old scene fades to the colour over the
// first half, the new one fades in from it over the second half. The new
// scene enters at the start; at the end the old one exits (and is cleaned
// up) before the new one hears that its entry transition is done.
class FadeTransition : public Scene {
public:
    static FadeTransition* create(double duration, Scene* incoming, Scene* outgoing, Color3B color = {0, 0, 0});
    const char* kindName() const override { return "FadeTransition"; }

    Scene* getIncoming() const { return m_pIncoming.get(); }
    Scene* getOutgoing() const { return m_pOutgoing.get(); }
    // Overlay opacity now: 0 -> 255 over the first half, 255 -> 0 after.
    uint8_t getOverlayOpacity() const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(FrameRenderer& renderer, const Mat4& parentTransform) override;
    void draw(FrameRenderer& renderer, const Mat4& transform) override;

    FadeTransition(double duration, Scene* incoming, Scene* outgoing, Color3B color);

private:
    double m_Duration;
    double m_Elapsed = 0;
    RefPtr<Scene> m_pIncoming;
    RefPtr<Scene> m_pOutgoing;
    Color3B m_OverlayColor;
    bool m_bFinished = false;
};

} // namespace zvengine
