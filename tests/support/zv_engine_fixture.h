#pragma once

// Header only: included by the engine's test programs, which link the
// engine libraries; the shared test-support library does not.

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/EngineClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zvtest {

// A fresh director per test: a 1334 x 750 view with the fixed-height design
// of the game, both clocks driven, and everything purged and drained at the
// end so that leak checking sees only the test's own faults.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* d = director();
        d->purge();
        d->setView(zvengine::View::create("ZuvaGame", {1334, 750}));
        d->getView()->setDesignResolution({1334, 750}, zvengine::View::Policy::FixedHeight);
        d->setRenderer(nullptr);
        d->startDrawing();
    }
    void TearDown() override
    {
        auto* d = director();
        d->purge();
        d->setRenderer(nullptr);
        d->setView(nullptr);
        zvengine::AutoreleasePool::frame().drain();
    }

    static zvengine::Director* director() { return zvengine::Director::Instance(); }

    // frames frames of dt seconds each.
    void advance(float dt, int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            director()->advance(dt);
    }

    // A running scene (one frame of 0 s makes it the running scene).
    zvengine::Scene* runScene()
    {
        zvengine::Scene* scene = zvengine::Scene::create();
        director()->runWithScene(scene);
        director()->advance(0);
        return scene;
    }

    zvengine::ClockDriver m_Clock;
};

// Steps of uneven length that never line up with an action's end: frames of
// a loaded phone.
inline const std::vector<float>& UnevenSteps()
{
    static const std::vector<float> steps = {0.007f, 0.031f, 0.0163f, 0.05f, 0.0011f, 0.024f};
    return steps;
}

} // namespace zvtest
