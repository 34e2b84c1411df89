/*
 * Sizes scenes and layers to the director's visible area and runs a fade as a scene of its own
 * between two others. The fade passes enter, exit, clean-up and visit on to those scenes itself.
 * Its update advances the clock and reports the end to the director; its exit then takes the
 * outgoing scene down and tells the incoming one that its entry is over.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace zvengine {

Scene* Scene::create()
{
    return zvengine::create<Scene>();
}

bool Scene::init()
{
    setContentSize(Director::Instance()->getVisibleSize());
    return true;
}

Layer* Layer::create()
{
    return zvengine::create<Layer>();
}

bool Layer::init()
{
    setContentSize(Director::Instance()->getVisibleSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled)
{
    m_bTouchEnabled = enabled;
    auto& events = Director::Instance()->getEventDispatcher();
    events.setNodeListenersEnabled(this, EventListener::Kind::Touch, enabled);
    events.setNodeListenersEnabled(this, EventListener::Kind::MultiTouch, enabled);
}

FadeTransition::FadeTransition(double duration, Scene* incoming, Scene* outgoing, Color3B color)
    : m_Duration(duration > 0 ? duration : 0), m_pIncoming(incoming), m_pOutgoing(outgoing), m_OverlayColor(color)
{
}

FadeTransition* FadeTransition::create(double duration, Scene* incoming, Scene* outgoing, Color3B color)
{
    if (!incoming)
        return nullptr;
    auto* t = new (std::nothrow) FadeTransition(duration, incoming, outgoing, color);
    if (!t)
        return nullptr;
    if (!t->init()) {
        t->release();
        return nullptr;
    }
    return autoreleased(t);
}

uint8_t FadeTransition::getOverlayOpacity() const
{
    if (m_Duration <= 0 || m_bFinished)
        return 0;
    double half = m_Duration / 2;
    // Rises to 1 at the midpoint, then falls: with a duration of 1, 0.25 elapsed gives 0.5, so
    // opacity 128. Past the end it is negative, hence the clamp.
    double p = m_Elapsed < half ? m_Elapsed / half : (m_Duration - m_Elapsed) / half;
    return uint8_t(std::lround(std::clamp(p, 0.0, 1.0) * 255));
}

void FadeTransition::onEnter()
{
    Scene::onEnter();
    if (m_pOutgoing)
        m_pOutgoing->onExitTransitionDidStart();
    m_pIncoming->onEnter();
    scheduleUpdate();
}

void FadeTransition::update(float dt)
{
    if (m_bFinished)
        return;
    m_Elapsed += dt;
    // The tolerance absorbs rounding in the summed frame times. A zero duration ends at the first
    // update.
    if (m_Elapsed + 1e-6 >= m_Duration) {
        m_bFinished = true;
        Director::Instance()->finishTransition(this);
    }
}

void FadeTransition::onExit()
{
    Scene::onExit();
    if (m_pOutgoing)
        m_pOutgoing->onExit();
    // The incoming scene has been running since onEnter, so it is not entered again.
    m_pIncoming->onEntryTransitionDone();
}

void FadeTransition::cleanup()
{
    Scene::cleanup();
    if (m_pOutgoing)
        m_pOutgoing->cleanup();
}

void FadeTransition::visit(FrameRenderer& renderer, const Mat4& parentTransform)
{
    // The scenes swap at the midpoint, where the overlay's opacity peaks. The fade's own visit
    // follows, so the overlay is emitted after the scene it covers.
    Scene* shown = (m_Elapsed < m_Duration / 2 && m_pOutgoing) ? m_pOutgoing.get() : m_pIncoming.get();
    shown->visit(renderer, parentTransform);
    Scene::visit(renderer, parentTransform);
}

void FadeTransition::draw(FrameRenderer& renderer, const Mat4& transform)
{
    Size size = getContentSize();
    renderer.fillRect(transform, {{0, 0}, size},
                      {m_OverlayColor.r, m_OverlayColor.g, m_OverlayColor.b, getOverlayOpacity()}, getGlobalZOrder());
}

} // namespace zvengine
