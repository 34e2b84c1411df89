// Frames per second of the desktop backend, offscreen on the machine's GL ES
// 2 (llvmpipe under Mesa): the known scene of the desktop tests scaled up to
// a 64 x 64 map of three layers at the battle camera's height with 100 tanks (hull and a
// turning turret) and 200 bullets in flight. Each measured frame is the
// director's whole frame (updates, actions, visit, sort and batch) drawn
// into the framebuffer and finished on the GPU. The goal is 60 frames per
// second or better.
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/desktop/DesktopApp.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FrameCache.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/TextureCache.h"
#include "tests/support/zv_desktop_scene.h"
#include "tests/support/zv_gl_leaks.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

ZV_GL_LEAK_SUPPRESSIONS()

namespace {

using namespace zvengine;

void BM_DesktopBattleFrame(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    char pattern[] = "/tmp/zvbench-XXXXXX";
    const std::string dir = mkdtemp(pattern) ? pattern : "";
    const std::vector<std::string> saved = FileUtils::Instance()->getSearchPaths();
    zvtest::DesktopSceneLoad load;
    load.mapSide = 64;
    load.mapZ = 250;
    load.tanks = int(state.range(0));
    load.bullets = int(state.range(1));
    {
        DesktopApp app;
        DesktopOptions options;
        options.window.offscreen = true;
        options.audio = false;
        options.searchPaths = {dir, ZV_CONTENT_DIR};
        std::string error;
        zvtest::DesktopScene known;
        Director* d = Director::Instance();
        d->purge();
        d->setView(View::create("ZuvaGame", {1334, 750}));
        d->getView()->setDesignResolution({1334, 750}, View::Policy::FixedHeight);
        Scene* scene = Scene::create();
        d->runWithScene(scene);
        const bool opened = !dir.empty() && app.open(options, nullptr, &error);
        if (opened)
            zvtest::PinLoadedLibraries();
        if (!opened) {
            state.SkipWithError(("no offscreen GL ES 2 context: " + error).c_str());
        } else if (!zvtest::DesktopScene::WriteAssets(dir, load) || !known.build(scene, load)) {
            state.SkipWithError("the scene's pictures, map, font or shaders do not load");
        } else {
            const float frame = 1.0f / 60;
            for (int i = 0; i < 60; ++i)
                app.frame(frame);
            glFinish();
            for (auto _ : state) {
                app.frame(frame);
                glFinish();
            }
            state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
            state.counters["draw_calls"] = double(app.backend()->drawCallCount());
            state.counters["quads"] = [&] {
                size_t quads = 0;
                for (const RenderCommand& c : app.renderer()->getCommands())
                    if (c.kind == CommandKind::Quads)
                        quads += c.count;
                return double(quads);
            }();
        }
        app.close();
        d->purge();
        d->setView(nullptr);
        AutoreleasePool::frame().drain();
    }
    FrameCache::Instance()->removeAllFrames();
    ProgramCache::Instance()->removeAllPrograms();
    TextureCache::Instance()->removeAllTextures();
    FileUtils::Instance()->setSearchPaths(saved);
    std::error_code ignored;
    if (!dir.empty())
        std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_DesktopBattleFrame)->Args({100, 200})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
