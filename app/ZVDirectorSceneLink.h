#pragma once

#include "app/ZVLoginSceneLink.h"
#include "app/ZVRunningSceneLink.h"

#include <functional>

namespace zvengine {
class Scene;
}

// The engine director's running scene as the app shell's clients reach it,
// and the login scene's calls forwarded to the running login scene. A scene
// counts as the battle scene when `isBattleScene` says so (the battle scene
// lives above this layer).
class ZVDirectorSceneLink final : public ZVRunningSceneLink, public ZVLoginSceneLink {
public:
    explicit ZVDirectorSceneLink(std::function<bool(zvengine::Scene*)> isBattleScene = {});

    Kind GetRunningSceneKind() const override;
    void RemoveChildByName(const char* name) override;
    bool IsActionRunning(int tag) const override;
    void RunDelayedCall(int tag, float seconds, std::function<void()> call) override;
    void StopActionByTag(int tag) override;

    void loadResource() override;
    void closeLoginWheel() override;
    void HideLoadingWheel() override;

private:
    std::function<bool(zvengine::Scene*)> m_IsBattle;
};
