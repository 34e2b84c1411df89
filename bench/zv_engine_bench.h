#pragma once

// The engine benchmarks' stage: a running 1334 x 750 scene with the game's
// fixed-height design, and a frame runner that warms up, then counts the
// heap allocations of the measured frames. Include zv_alloc_counter.h first.

#include "engine/core/Director.h"
#include "engine/core/Scene.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace zvbench {

constexpr int kWarmFrames = 3;
constexpr float kFrame = 1.0f / 60;

// A running scene drawn into renderer; torn down with everything in it.
class Stage {
public:
    explicit Stage(zvengine::FrameRenderer* renderer)
    {
        zvengine::Director* d = zvengine::Director::Instance();
        d->purge();
        d->setView(zvengine::View::create("ZuvaGame", {1334, 750}));
        d->getView()->setDesignResolution({1334, 750}, zvengine::View::Policy::FixedHeight);
        d->setRenderer(renderer);
        d->startDrawing();
        scene = zvengine::Scene::create();
        d->runWithScene(scene);
        d->mainLoop(0);
    }
    ~Stage()
    {
        zvengine::Director* d = zvengine::Director::Instance();
        d->purge();
        d->setRenderer(nullptr);
        d->setView(nullptr);
        zvengine::AutoreleasePool::frame().drain();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    zvengine::Scene* scene = nullptr;
};

// Runs the director's frames the state asks for, after warmFrames frames
// (enough for every cycle of the scene to have come round once), and reports
// the heap allocations per frame; a run that allocated is named in the
// verdict.
inline void RunFrames(benchmark::State& state, const char* what, int warmFrames = kWarmFrames)
{
    zvengine::Director* d = zvengine::Director::Instance();
    for (int i = 0; i < warmFrames; ++i)
        d->mainLoop(kFrame);
    uint64_t news = 0, mallocs = 0;
    {
        AllocationScope scope;
        for (auto _ : state)
            d->mainLoop(kFrame);
        news = scope.news();
        mallocs = scope.mallocs();
    }
    double frames = double(state.iterations());
    state.counters["allocs_per_frame"] = frames ? double(news) / frames : 0.0;
    state.counters["mallocs_per_frame"] = frames ? double(mallocs) / frames : 0.0;
    if (news || mallocs) {
        char line[160];
        std::snprintf(line, sizeof line, "  %s: %llu operator new and %llu malloc in %.0f frames\n", what,
                      (unsigned long long)news, (unsigned long long)mallocs, frames);
        g_allocatingRuns += line;
    }
}

} // namespace zvbench
