// The engine's frame in steady state: visiting and recording a tree of
// 10,000 nodes that each emit one quad, and the director's frame with 10,000
// running actions. Reports the time per frame and the heap allocations per
// frame once warm; the goal is none, and the program exits non-zero when a
// steady frame allocates.
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/RecordingBackend.h"
#include "engine/render/Renderer.h"
#include "tests/support/zv_render_fixture.h"

#include "zv_alloc_counter.h"
#include "zv_engine_bench.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zvengine;

constexpr int kNodes = 10'000;

using zvbench::RunFrames;
using zvbench::Stage;

// 10,000 quads on a map node, four textures in bands of rows, as tile layers
// and sprites would give them; the renderer sorts and batches every frame.
void BM_VisitAndRecord(benchmark::State& state)
{
    RecordingBackend backend;
    Renderer renderer(&backend);
    Stage stage(&renderer);
    Node* map = Node::create();
    map->setPosition(-200, -100);
    stage.scene->addChild(map);
    for (int i = 0; i < kNodes; ++i) {
        int row = i / 100, col = i % 100;
        auto* q = zvtest::QuadNode::make({24, 24}, Material{uint32_t(1 + row / 25), kProgramTextureColor, kBlendAlpha});
        q->setPosition(float(col * 24), float(row * 24));
        map->addChild(q, row % 3 - 1);
    }
    RunFrames(state, "visit and record");
    state.counters["quads"] = double(backend.quadCount());
    state.counters["draws"] = double(renderer.getDrawCount());
    state.SetItemsProcessed(int64_t(state.iterations()) * kNodes);
}
BENCHMARK(BM_VisitAndRecord)->Unit(benchmark::kMillisecond);

// 10,000 nodes, each shaking forever: a move and its reverse, plus a fade
// pulse, in a repeating sequence.
void BM_RunningActions(benchmark::State& state)
{
    Stage stage(nullptr);
    for (int i = 0; i < kNodes; ++i) {
        Node* n = Node::create();
        stage.scene->addChild(n);
        MoveAction* m = MoveAction::by(0.1 + 0.001 * (i % 50), {2, -1});
        n->runAction(RepeatForeverAction::create(
            SequenceAction::create({m, static_cast<TimedAction*>(m->reverse()), FadeAction::to(0.05, 128),
                                    FadeAction::to(0.05, 255), DelayAction::create(0.02)})));
    }
    RunFrames(state, "running actions");
    state.counters["actions"] = double(Director::Instance()->getActionManager().getNumberOfRunningActions());
    state.SetItemsProcessed(int64_t(state.iterations()) * kNodes);
}
BENCHMARK(BM_RunningActions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunAllocationFreeBenchmarks(argc, argv, "bench_engine_frame", "a steady engine frame allocates");
}
