/*
 * Chooses by the running scene's kind, with a missing scene link counted as none; other kinds and
 * missing target links leave everything as it is.
 */
#include "app/ZVClientLinks.h"

void ZVReturnToLoginScene(const ZVClientLinks& links)
{
    switch (links.scene ? links.scene->GetRunningSceneKind() : ZVRunningSceneLink::Kind::none) {
    case ZVRunningSceneLink::Kind::battle:
        if (links.battle)
            links.battle->exitGameScene();
        break;
    case ZVRunningSceneLink::Kind::login:
        if (links.login)
            links.login->HideLoadingWheel();
        break;
    default:
        break;
    }
}
