/*
 * Shows the notice picture centred on the screen, then replaces itself with the update scene. The
 * wait is scheduled only after the entry transition has finished, so a slow transition takes
 * nothing from the picture's time; if the picture cannot be created, the wait still runs.
 */
#include "app/LogoFadeOutScene.h"

#include "app/UpdateLayerScene.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"

using namespace zvengine;

LogoFadeOutScene* LogoFadeOutScene::create()
{
    return zvengine::create<LogoFadeOutScene>();
}

bool LogoFadeOutScene::init()
{
    if (!Scene::init()) {
        Director::Instance()->end();
        return false;
    }
    Size visible = Director::Instance()->getVisibleSize();
    if (Sprite* notice = Sprite::create(kPicture)) {
        notice->setPosition(visible.width / 2, visible.height / 2);
        addChild(notice);
    }
    return true;
}

void LogoFadeOutScene::onEntryTransitionDone()
{
    Scene::onEntryTransitionDone();
    scheduleOnce("timeToLoading", [this](float dt) { timeToLoading(dt); }, kShowSeconds);
}

void LogoFadeOutScene::timeToLoading(float)
{
    UpdateLayerScene* next = UpdateLayerScene::create();
    if (!next)
        return;
    Director::Instance()->replaceScene(next, kFadeSeconds);
}
