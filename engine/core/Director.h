#pragma once

#include "engine/core/ActionManager.h"
#include "engine/core/EngineObject.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameRenderer.h"
#include "engine/core/Geometry.h"
#include "engine/core/Scheduler.h"
#include "engine/core/View.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace zvengine {

class Scene;

// Runs the scenes and the frame loop; everything here is main-thread only.
// One frame, mainLoop(dt), in this order:
//   1. the tasks workers posted to the MainQueue,
//   2. the per-frame updates by priority, then the interval timers,
//   3. the action manager,
//   4. a scene change asked for since the last frame,
//   5. the draw visit of the running scene into the renderer,
//   6. the drain of the frame's autorelease pool.
// While drawing is stopped (the app in the background) a frame runs only
// step 6.
class Director {
public:
    static Director* Instance();

    // ---- Scenes ---------------------------------------------------------
    // The first scene; it starts running in the next frame.
    void runWithScene(Scene* scene);
    // The next frame exits and cleans up the running scene and enters this
    // one. With fadeSeconds > 0 both fade through the colour over that time
    // instead (see FadeTransition).
    void replaceScene(Scene* scene);
    void replaceScene(Scene* scene, double fadeSeconds, Color3B color = {0, 0, 0});
    // The running scene (the fade itself while one runs); null before the
    // first frame.
    Scene* getRunningScene() const { return m_pRunning.get(); }
    // Ends at the start of the next frame: the running scene exits and is
    // cleaned up, then every schedule, action and listener goes; the loop
    // then does nothing until a new scene is run.
    void end();
    bool isEnded() const { return m_bEnded; }
    // The end at once (tests and tools tearing down).
    void purge();

    // ---- Frame loop -----------------------------------------------------
    void mainLoop(float dt);
    // One frame of dt seconds after moving a driven engine clock (and with
    // it ZVGetTimeTick) forward by dt: the test and tool frame.
    void advance(float dt);
    void stopDrawing() { m_bDrawing = false; }
    void startDrawing() { m_bDrawing = true; }
    bool isDrawing() const { return m_bDrawing; }
    void setAnimationInterval(double seconds) { m_FrameInterval = seconds; }
    double getAnimationInterval() const { return m_FrameInterval; }
    uint64_t getFrameCount() const { return m_FrameCount; }
    // Sum of the dt of every frame run.
    double getTotalTime() const { return m_TotalTime; }
    float getDeltaTime() const { return m_LastDelta; }

    // ---- Drawing and the view -----------------------------------------
    // Not owned; null draws into nothing.
    void setRenderer(FrameRenderer* renderer);
    FrameRenderer* getRenderer() const { return m_pRenderer; }
    void setClearColor(const Color4F& color) { m_ClearColor = color; }
    const Color4F& getClearColor() const { return m_ClearColor; }
    void setView(View* view) { m_pView = view; }
    View* getView() const { return m_pView.get(); }
    // The view's design size after its policy; (0, 0) without a view.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const { return getVisibleSize(); }

    // ---- Services -------------------------------------------------------
    Scheduler& getScheduler() { return m_Scheduler; }
    ActionManager& getActionManager() { return m_Actions; }
    EventDispatcher& getEventDispatcher() { return m_Events; }
    // Caches (textures, sprite frames) register how to empty themselves;
    // purgeCachedData runs every hook in the order they were added. The id
    // takes a hook out again (a cache that goes away).
    size_t addPurgeHook(std::function<void()> hook);
    void removePurgeHook(size_t id);
    void purgeCachedData();

    // Called by a fade transition when it is over.
    void finishTransition(Scene* transition);

private:
    Director() = default;
    void switchScene();
    void tearDown();

    Scheduler m_Scheduler;
    ActionManager m_Actions;
    EventDispatcher m_Events;
    RefPtr<Scene> m_pRunning;
    RefPtr<Scene> m_pNext;
    RefPtr<View> m_pView;
    FrameRenderer* m_pRenderer = nullptr;
    NullFrameRenderer m_NullRenderer;
    Color4F m_ClearColor{0, 0, 0, 1};
    std::vector<std::pair<size_t, std::function<void()>>> m_PurgeHooks;
    size_t m_NextHookId = 1;
    double m_FrameInterval = 1.0 / 60;
    double m_TotalTime = 0;
    uint64_t m_FrameCount = 0;
    float m_LastDelta = 0;
    bool m_bDrawing = true;
    bool m_bEndRequested = false;
    bool m_bEnded = false;
};

} // namespace zvengine
