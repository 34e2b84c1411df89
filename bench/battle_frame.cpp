// The whole battle frame of host and view on one thread, as on the phone:
// the game's battle scene hosts the new player's first battle (map 501,
// 64 x 64) on the in-process battle host, 50, 200 or 400 more AI tanks of
// the enemy team roam it, and their guns keep 0, 500 or 1,000 bullets in
// flight; the host's messages reach the real scene through the local link
// and its view is drawn on the recording backend. Per frame: the host's
// tick, the batch application, the view's updates and actions, and the
// draw visit with sorting and batching into render commands, each given as
// median and 99th percentile; the heap allocations per steady frame (the
// whole frame, and the visit and draw alone), and the draw calls.
//
// The program fails when a steady frame's visit and draw allocates, when
// eight times the tanks cost more than twelve times as much, or when the
// draw calls grow with the tanks (then it shows what each run's frame with
// the most draws drew). --frames=N sets the measured frames (the
// test command's short form runs few). --open-goals-warn only reports the
// visit's allocations and the draws' growth (for trying out a change that
// breaks them) while the cost growth check still fails the run.
#include "tools/battle-view-run/zv_view_battle.h"

#include "zv_alloc_counter.h"
#include "zv_growth_check.h"

#include "engine/render/RenderResources.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kWarmFrames = 120;     // two seconds: the new tanks roam, the bullets fly
constexpr int kQuietFrames = 30;     // then this many frames in a row whose visit allocates nothing,
                                     // for at most four times the measured frames
int g_frames = 300;

uint64_t Allocations()
{
    return g_newCount.load() + g_mallocCount.load();
}

using Draw = zvengine::RecordingBackend::Draw;

std::string Name(int tanks, int bullets);

// The draws of a run's frame with the most, by run name, shown when the
// draw calls grow: each draw's picture (its file, or what it is) and size.
std::map<std::string, std::string> g_mostDraws;

std::string Describe(const std::vector<Draw>& draws)
{
    std::string text;
    for (const Draw& d : draws) {
        const bool quads = d.kind == zvengine::RecordingBackend::Kind::Quads;
        if (!quads && d.kind != zvengine::RecordingBackend::Kind::Triangles)
            continue;
        std::string what = "untextured";
        if (const zvengine::Texture* t = zvengine::RenderResources::findTexture(d.material.texture)) {
            what = zvengine::TextureCache::Instance()->getKey(t);
            what = what.empty() ? "glyphs" : what.substr(what.find_last_of('/') + 1);
        }
        text += ' ';
        text += what;
        text += quads ? " (" : " (triangles ";
        text += std::to_string(quads ? d.count : d.indexCount / 3);
        text += ')';
    }
    return text;
}

void BM_BattleFrame(benchmark::State& state)
{
    const int tanks = int(state.range(0));
    const int bullets = int(state.range(1));
    zvview::ViewBattle battle(ZV_CONTENT_DIR);
    std::string why;
    if (!battle.Enter(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    battle.MakeOwnTankGod();
    const int added = battle.AddAITanks(tanks);
    if (added < tanks) {
        state.SkipWithError("the map has no room for the tanks");
        return;
    }
    battle.SetAllocationCounter(Allocations);
    std::vector<uint64_t> host, batches, actions, visit, whole;
    for (auto* v : {&host, &batches, &actions, &visit, &whole})
        v->reserve(size_t(g_frames) + 1);
    uint64_t news = 0, mallocs = 0, visitAllocs = 0;
    size_t draws = 0, maxDraws = 0;
    // Copied within its room while measuring, so nothing is allocated then.
    std::vector<Draw> mostDrawn;
    mostDrawn.reserve(1024);
    {
        AllocationScope scope;
        const int most = std::max(kWarmFrames, 4 * g_frames);
        for (int i = 0, quiet = 0; i < most && (i < kWarmFrames || quiet < kQuietFrames); ++i) {
            battle.TopUpBullets(bullets);
            quiet = battle.Frame(kFrame).visitAllocs ? 0 : quiet + 1;
        }
        const uint64_t news0 = scope.news(), mallocs0 = scope.mallocs();
        for (auto _ : state) {
            battle.TopUpBullets(bullets);
            const zvview::FrameStages& s = battle.Frame(kFrame);
            host.push_back(s.host);
            batches.push_back(s.batches);
            actions.push_back(s.actions);
            visit.push_back(s.visit);
            whole.push_back(s.whole);
            visitAllocs += s.visitAllocs;
            draws = battle.DrawCalls();
            if (draws > maxDraws) {
                maxDraws = draws;
                const std::vector<Draw>& drawn = battle.Backend().draws();
                if (drawn.size() <= mostDrawn.capacity())
                    mostDrawn.assign(drawn.begin(), drawn.end());
            }
        }
        news = scope.news() - news0;
        mallocs = scope.mallocs() - mallocs0;
    }
    const double frames = double(state.iterations());
    auto put = [&](const char* name, std::vector<uint64_t>& series) {
        const zvview::Spread s = zvview::SpreadOf(series);
        state.counters[std::string(name) + "_med_ms"] = s.median / 1e6;
        state.counters[std::string(name) + "_p99_ms"] = s.p99 / 1e6;
    };
    put("host", host);
    put("batch", batches);
    put("actions", actions);
    put("visit", visit);
    put("frame", whole);
    state.counters["allocs_per_frame"] = frames ? double(news + mallocs) / frames : 0.0;
    state.counters["visit_allocs_per_frame"] = frames ? double(visitAllocs) / frames : 0.0;
    state.counters["draws"] = double(maxDraws);
    g_mostDraws[Name(tanks, bullets)] = Describe(mostDrawn);
    state.counters["tanks"] = double(battle.AITanksOnMap());
    state.counters["bullets"] = double(battle.BulletsInFlight());
    if (visitAllocs) {
        char line[160];
        std::snprintf(line, sizeof line, "  %d AI tanks, %d bullets: %llu allocations in the visit in %.0f frames\n",
                      tanks, bullets, (unsigned long long)visitAllocs, frames);
        g_allocatingRuns += line;
    }
}

std::string Name(int tanks, int bullets)
{
    return "BM_BattleFrame/tanks:" + std::to_string(tanks) + "/bullets:" + std::to_string(bullets) +
        "/iterations:" + std::to_string(g_frames);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    bool warnOpenGoals = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--frames=", 9) == 0)
            g_frames = std::max(10, std::atoi(argv[i] + 9));
        else if (std::strcmp(argv[i], "--open-goals-warn") == 0)
            warnOpenGoals = true;
        else
            args.push_back(argv[i]);
    }
    int n = int(args.size());
    // Each run builds its own battle, so it runs once with a fixed number of
    // frames.
    benchmark::RegisterBenchmark("BM_BattleFrame", BM_BattleFrame)
        ->ArgNames({"tanks", "bullets"})
        ->ArgsProduct({{50, 200, 400}, {0, 500, 1000}})
        ->Iterations(g_frames)
        ->Unit(benchmark::kMillisecond);
    zvbench::KeepingReporter reporter;
    const int code = RunAllocationFreeBenchmarks(n, args.data(), "bench_battle_frame",
                                                 "a steady battle frame's visit and draw allocates", &reporter);
    zvbench::GrowthCheck growth, draws;
    for (int b : {0, 500, 1000}) {
        growth.pair(Name(50, b), Name(400, b), 12, "frame_med_ms");
        draws.flat(Name(50, b), Name(400, b), "draws");
    }
    const bool grows = growth.passes(reporter);
    const bool flat = draws.passes(reporter);
    if (!flat)
        for (const auto& [run, drawn] : g_mostDraws)
            std::printf("the most draws of %s:%s\n", run.c_str(), drawn.c_str());
    if (warnOpenGoals && (code != 0 || !flat)) {
        std::fprintf(stderr, "bench_battle_frame: open goals (see bench/README.md) reported, not failed\n");
        return grows ? 0 : 1;
    }
    return grows && flat ? code : 1;
}
