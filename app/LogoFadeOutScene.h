#pragma once

#include "engine/core/Scene.h"

// The first scene: the notice picture for one second, then a one-second
// fade into the update scene.
class LogoFadeOutScene : public zvengine::Scene {
public:
    static constexpr const char* kPicture = "base/jiankanggonggao.jpg";
    static constexpr float kShowSeconds = 1.0f;
    static constexpr double kFadeSeconds = 1.0;

    static LogoFadeOutScene* create();
    bool init() override;
    void onEntryTransitionDone() override;
    const char* kindName() const override { return "LogoFadeOutScene"; }

    void timeToLoading(float dt);
};
