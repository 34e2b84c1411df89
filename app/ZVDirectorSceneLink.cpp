/*
 * Answers questions about the running scene and forwards calls to it, asking the director anew
 * each time and keeping no scene pointer. A scene change between two calls is therefore picked up
 * by itself, and without a suitable scene a call does nothing or reports none or false. The login
 * calls reach the scene only when it really is the login scene.
 */
#include "app/ZVDirectorSceneLink.h"

#include "app/LoginMainScene.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/Director.h"
#include "engine/core/InstantActions.h"

using namespace zvengine;

namespace {

Scene* Running()
{
    return Director::Instance()->getRunningScene();
}

LoginMainScene* RunningLogin()
{
    return dynamic_cast<LoginMainScene*>(Running());
}

} // namespace

// An empty predicate is allowed; then no scene is ever reported as the battle scene.
ZVDirectorSceneLink::ZVDirectorSceneLink(std::function<bool(Scene*)> isBattleScene)
    : m_IsBattle(std::move(isBattleScene))
{
}

ZVRunningSceneLink::Kind ZVDirectorSceneLink::GetRunningSceneKind() const
{
    Scene* scene = Running();
    if (!scene)
        return Kind::none;
    // The login scene is recognised by its type before the predicate is asked, so the predicate
    // never sees it or a null scene.
    if (dynamic_cast<LoginMainScene*>(scene))
        return Kind::login;
    if (m_IsBattle && m_IsBattle(scene))
        return Kind::battle;
    return Kind::other;
}

void ZVDirectorSceneLink::RemoveChildByName(const char* name)
{
    if (Scene* scene = Running())
        scene->removeChildByName(name);
}

// Looks only at the scene running now: an action started on an earlier scene is not found.
bool ZVDirectorSceneLink::IsActionRunning(int tag) const
{
    Scene* scene = Running();
    return scene && scene->getActionByTag(tag);
}

void ZVDirectorSceneLink::RunDelayedCall(int tag, float seconds, std::function<void()> call)
{
    Scene* scene = Running();
    // Without a scene the call is dropped, not postponed.
    if (!scene)
        return;
    Action* action = SequenceAction::create({DelayAction::create(seconds), CallbackAction::create(std::move(call))});
    // The tag goes on the whole sequence, delay included, so IsActionRunning and StopActionByTag
    // find it while the call is still waiting.
    action->setTag(tag);
    scene->runAction(action);
}

void ZVDirectorSceneLink::StopActionByTag(int tag)
{
    if (Scene* scene = Running())
        scene->stopActionByTag(tag);
}

void ZVDirectorSceneLink::loadResource()
{
    if (LoginMainScene* login = RunningLogin())
        login->loadResource();
}

void ZVDirectorSceneLink::closeLoginWheel()
{
    if (LoginMainScene* login = RunningLogin())
        login->closeLoginWheel();
}

void ZVDirectorSceneLink::HideLoadingWheel()
{
    if (LoginMainScene* login = RunningLogin())
        login->HideLoadingWheel();
}
