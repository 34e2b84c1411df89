/*
 * Runs frames and carries out scene changes at fixed points in them. The scene calls fill m_pNext
 * and end() sets a flag; mainLoop acts on the flag as a frame starts and on m_pNext after the
 * updates, so a scene that asks for its own replacement finishes its update first. A fade sits in
 * m_pRunning like any scene, and hands over through finishTransition.
 */
#include "engine/core/Director.h"

#include "engine/core/Scene.h"
#include "engine/platform/EngineClock.h"
#include "engine/platform/MainQueue.h"

namespace zvengine {

namespace {

void ExitScene(Scene* scene)
{
    // Lets callers pass a fade's incoming scene without checking whether it is set or was entered.
    if (!scene || !scene->isRunning())
        return;
    scene->onExitTransitionDidStart();
    scene->onExit();
    scene->cleanup();
}

} // namespace

Director* Director::Instance()
{
    static Director* s_pDirector = new Director();
    return s_pDirector;
}

void Director::runWithScene(Scene* scene)
{
    if (!scene)
        return;
    m_bEnded = false;
    // Cancels an end() still waiting for the next frame.
    m_bEndRequested = false;
    m_pNext = scene;
}

void Director::replaceScene(Scene* scene)
{
    if (!scene)
        return;
    // Also the way back after an end: both pointers are null then, and runWithScene clears
    // m_bEnded.
    if (!m_pRunning && !m_pNext) {
        runWithScene(scene);
        return;
    }
    // The last request before the switch wins.
    m_pNext = scene;
}

void Director::replaceScene(Scene* scene, double fadeSeconds, Color3B color)
{
    if (!scene)
        return;
    if (fadeSeconds <= 0 || !m_pRunning) {
        replaceScene(scene);
        return;
    }
    if (FadeTransition* fade = FadeTransition::create(fadeSeconds, scene, m_pRunning.get(), color))
        m_pNext = fade;
}

void Director::finishTransition(Scene* transition)
{
    auto* fade = dynamic_cast<FadeTransition*>(transition);
    // A scene asked for during the fade takes precedence: with A fading to B and C requested,
    // m_pNext stays C.
    if (fade && m_pRunning.get() == fade && !m_pNext)
        m_pNext = fade->getIncoming();
}

void Director::switchScene()
{
    RefPtr<Scene> next = std::move(m_pNext);
    // Held to the end: the old scene (or fade) may lose its last reference here.
    RefPtr<Scene> old = std::move(m_pRunning);
    auto* fromFade = dynamic_cast<FadeTransition*>(old.get());
    bool toFade = dynamic_cast<FadeTransition*>(next.get()) != nullptr;
    // True when a fade from A to B ends in B, which must not be entered twice. If C comes instead,
    // B is exited along with the fade.
    bool entered = fromFade && fromFade->getIncoming() == next.get();
    // A fade keeps the old scene running until it is over; its own exit
    // then ends the old scene and completes the new one's entry.
    if (old && !toFade) {
        ExitScene(old.get());
        if (fromFade && !entered)
            ExitScene(fromFade->getIncoming());
    }
    m_pRunning = std::move(next);
    if (!entered) {
        m_pRunning->onEnter();
        if (!toFade)
            m_pRunning->onEntryTransitionDone();
    }
}

void Director::end()
{
    m_bEndRequested = true;
}

void Director::tearDown()
{
    m_bEndRequested = false;
    m_bEnded = true;
    m_pNext.reset();
    RefPtr<Scene> running = std::move(m_pRunning);
    if (auto* fade = dynamic_cast<FadeTransition*>(running.get())) {
        // Held here so that the incoming scene outlasts the fade's exit.
        RefPtr<Scene> incoming = fade->getIncoming();
        ExitScene(fade);
        ExitScene(incoming.get());
    } else {
        ExitScene(running.get());
    }
    running.reset();
    // Cleared after the exits, so whatever the exit callbacks schedule or register goes too.
    m_Scheduler.unscheduleAll();
    m_Actions.removeAllActions();
    m_Events.removeAllListeners();
    AutoreleasePool::frame().drain();
}

void Director::purge()
{
    tearDown();
}

void Director::mainLoop(float dt)
{
    if (m_bEndRequested)
        tearDown();
    if (m_bEnded || !m_bDrawing) {
        AutoreleasePool::frame().drain();
        return;
    }
    // Written as a negation to catch NaN as well as negative values; either would spoil
    // m_TotalTime.
    if (!(dt >= 0))
        dt = 0;
    ++m_FrameCount;
    m_TotalTime += dt;
    m_LastDelta = dt;
    m_Scheduler.openFrame();
    m_Actions.openFrame();
    MainQueue::Instance()->drain();
    m_Scheduler.update(dt);
    m_Actions.update(dt);
    if (m_pNext)
        switchScene();
    FrameRenderer& renderer = m_pRenderer ? *m_pRenderer : m_NullRenderer;
    renderer.beginFrame(m_ClearColor);
    if (m_pRunning)
        m_pRunning->visit(renderer, Mat4{});
    renderer.endFrame();
    AutoreleasePool::frame().drain();
}

void Director::advance(float dt)
{
    // Moved first, so code run in the frame reads the new time.
    EngineClock::Instance().advance(dt);
    mainLoop(dt);
}

void Director::setRenderer(FrameRenderer* renderer)
{
    m_pRenderer = renderer;
}

Size Director::getVisibleSize() const
{
    return m_pView ? m_pView->getVisibleSize() : Size{};
}

Vec2 Director::getVisibleOrigin() const
{
    return m_pView ? m_pView->getVisibleOrigin() : Vec2{};
}

size_t Director::addPurgeHook(std::function<void()> hook)
{
    if (!hook)
        return 0;
    // Ids start at 1, leaving 0 to mean that no hook was added.
    m_PurgeHooks.emplace_back(m_NextHookId, std::move(hook));
    return m_NextHookId++;
}

void Director::removePurgeHook(size_t id)
{
    std::erase_if(m_PurgeHooks, [id](const auto& h) { return h.first == id; });
}

void Director::purgeCachedData()
{
    // A copy: a hook may add or remove hooks.
    auto hooks = m_PurgeHooks;
    for (auto& hook : hooks)
        hook.second();
}

} // namespace zvengine
