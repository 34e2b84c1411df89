// The engine at battle scale, frame by frame (the director's whole frame:
// schedules, the draw visit, sorting and batching, handed to a backend that
// only counts): a battle of 50, 200 or 400 tanks (hull, weapon, shadow
// through its own program, nickname, sign and HP bar) with 500 bullets and
// 50 effects over a 64 x 64 map of three layers at the camera's height, the
// tanks' atlas shared by every unit family and their layer grouped by
// material; 1,000 to 20,000 sprites moved every frame on the screen; 5,000
// and 20,000 still sprites of which nine in ten lie off the screen. Steady
// frames must not allocate, draws must not grow with the tanks, and four
// times the sprites may cost at most six times as much (the program fails
// otherwise).
#include "engine/core/Actions.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Label.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TileMap.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/zv_render_assets.h"

#include "zv_alloc_counter.h"
#include "zv_engine_bench.h"
#include "zv_growth_check.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace zvengine;
using zvbench::RunFrames;
using zvbench::Stage;

constexpr int kSide = 64;
constexpr int kBullets = 500;
constexpr int kEffects = 50;

// Counts what it is given and draws nothing: the CPU's part of a frame.
class CountingBackend final : public RenderBackend {
public:
    void beginFrame(const Color4F&) override { draws = quads = 0; }
    void drawQuads(const Material&, const Quad*, size_t count) override
    {
        ++draws;
        quads += count;
    }
    void drawTriangles(const Material&, const Vertex*, size_t, const uint16_t*, size_t) override { ++draws; }
    void beginClip(uint32_t, float, bool) override {}
    void beginClipContent(uint32_t) override {}
    void endClip(uint32_t) override {}
    void beginGrid(uint32_t) override {}
    void endGrid(uint32_t) override {}
    void setUniform(uint32_t, const std::string&, const float*, size_t) override {}
    void endFrame() override {}

    size_t draws = 0;
    size_t quads = 0;
};

// The pictures, the shared unit atlas, the map and the shadow's shaders in
// a fresh folder first on the search paths.
class Assets {
public:
    Assets()
    {
        char pattern[] = "/tmp/zvbench-scale-XXXXXX";
        m_Dir = mkdtemp(pattern) ? pattern : "";
        m_Saved = FileUtils::Instance()->getSearchPaths();
        FileUtils::Instance()->addSearchPath(m_Dir, true);
        m_bReady = !m_Dir.empty() && write() && FrameCache::Instance()->addAtlas("units.plist");
    }
    ~Assets()
    {
        FrameCache::Instance()->removeAllFrames();
        ProgramCache::Instance()->removeAllPrograms();
        TextureCache::Instance()->removeAllTextures();
        FileUtils::Instance()->setSearchPaths(m_Saved);
        std::error_code ignored;
        if (!m_Dir.empty())
            std::filesystem::remove_all(m_Dir, ignored);
    }
    bool ready() const { return m_bReady; }

private:
    bool text(const std::string& name, const std::string& content)
    {
        std::ofstream out(m_Dir + "/" + name, std::ios::binary);
        out << content;
        return bool(out);
    }
    bool write()
    {
        std::vector<uint32_t> ground(kSide * kSide), upper(kSide * kSide, 0), over(kSide * kSide, 0);
        for (size_t i = 0; i < ground.size(); ++i) {
            ground[i] = uint32_t(1 + i % 40);
            if (i % 6 == 0)
                upper[i] = uint32_t(41 + i % 20);
            if (i % 31 == 0)
                over[i] = 47;
        }
        // Tanks, weapons, bullets, effects, signs and bars in one page.
        std::vector<std::string> names;
        for (int i = 1; i <= 12; ++i)
            for (const char* family : {"body", "weapon", "bullet"})
                names.push_back(family + std::to_string(i) + ".png");
        for (int i = 1; i <= 8; ++i)
            names.push_back("effect" + std::to_string(i) + ".png");
        for (const char* name : {"sign.png", "hp_back.png", "hp_front.png"})
            names.push_back(name);
        return zvtest::WritePng(m_Dir + "/terrain.png", zvtest::SolidImage(384, 384, {80, 140, 60, 255})) &&
            text("map.tmx", zvtest::TmxWithTileset(kSide, kSide, "terrain.png", 16, 16,
                                                   {{"1", ground}, {"2", upper}, {"3", over}})) &&
            zvtest::WriteStripAtlas(m_Dir, "units", names, 40, 40) &&
            text("shadow.vsh", ShaderProgram::builtinVertexSource()) &&
            text("shadow.fsh", "varying lowp vec4 v_color;\nvoid main() { gl_FragColor = vec4(0.0, 0.0, 0.0, "
                               "0.4 * v_color.a); }\n");
    }

    std::string m_Dir;
    std::vector<std::string> m_Saved;
    bool m_bReady = false;
};

Sprite* Part(Node* parent, const std::string& frame, Vec2 at, int z = 0)
{
    Sprite* s = Sprite::createWithFrameName(frame);
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}

Node* Tank(int i, ShaderProgram* shadow)
{
    Node* tank = Node::create();
    std::string kind = std::to_string(i % 12 + 1);
    Part(tank, "body" + kind + ".png", {4, -4})->setProgram(shadow);
    Part(tank, "body" + kind + ".png", {0, 0})->setRotation(float(i % 4) * 90);
    Sprite* weapon = Part(tank, "weapon" + kind + ".png", {0, 0});
    weapon->runAction(RepeatForeverAction::create(RotateAction::by(2, 360)));
    Label* name = Label::create("P" + std::to_string(i), "", 12);
    name->enableShadow({0, 0, 0, 255}, {1, 1});
    name->setPosition(-18, 24);
    tank->addChild(name, 10);
    Part(tank, "sign.png", {-30, 24}, 10)->setScale(0.4f);
    Sprite* back = Part(tank, "hp_back.png", {0, 32}, 10);
    back->setScaleY(0.1f);
    Sprite* front = Part(tank, "hp_front.png", {0, 32}, 10);
    front->setScaleY(0.1f);
    front->setScaleX(float(10 + i % 30) / 40);
    return tank;
}

void BM_BattleFrameAtScale(benchmark::State& state)
{
    Assets assets;
    CountingBackend backend;
    Renderer renderer(&backend);
    renderer.setCullsOffScreen(true);
    Stage stage(&renderer);
    ShaderProgram* shadow =
        assets.ready() ? ProgramCache::Instance()->loadProgram("Shader_shadow", "shadow.vsh", "shadow.fsh") : nullptr;
    TileMap* map = shadow ? TileMap::create("map.tmx") : nullptr;
    if (!map) {
        state.SkipWithError("the benchmark's pictures, atlas, shaders or map do not load");
        return;
    }
    Node* view = Node::create();
    view->setPosition(667, 375);
    stage.scene->addChild(view);
    view->addChild(map);
    map->setDrawsVisibleCellsOnly(true);
    TileLayer* ground = map->getLayer("1");
    const Vec2 camera = ground->getPositionAt(32, 32);
    map->setPosition3D({-camera.x, -camera.y, 250});
    // Units over the map, one group: tanks spread over the map, bullets and
    // effects among them.
    Node* units = Node::create();
    units->setGroupsByMaterial(true);
    map->addChild(units, 4);
    // The tanks on a lattice over the map, apart as they stand in a battle.
    const int tanks = int(state.range(0));
    const int across = int(std::ceil(std::sqrt(double(tanks))));
    const float spacing = float(kSide * 24) / float(across);
    for (int i = 0; i < tanks; ++i) {
        Node* tank = Tank(i, shadow);
        tank->setPosition(spacing * (float(i % across) + 0.5f), spacing * (float(i / across) + 0.5f));
        units->addChild(tank);
    }
    for (int i = 0; i < kBullets; ++i) {
        Sprite* bullet = Part(units, "bullet" + std::to_string(i % 12 + 1) + ".png",
                              ground->getPositionAt((i * 11) % 64, (i * 5) % 64), 1);
        bullet->setScale(0.4f);
        MoveAction* fly = MoveAction::by(0.5, {48, 0});
        bullet->runAction(
            RepeatForeverAction::create(SequenceAction::create({fly, static_cast<TimedAction*>(fly->reverse())})));
    }
    for (int i = 0; i < kEffects; ++i) {
        Sprite* effect = Part(units, "effect" + std::to_string(i % 8 + 1) + ".png",
                              ground->getPositionAt((i * 17) % 64, (i * 23) % 64), 2);
        effect->runAction(RepeatForeverAction::create(
            SequenceAction::create({FadeAction::to(0.2, 64), FadeAction::to(0.2, 255)})));
    }
    // A second and a half first: every bullet has flown there and back.
    RunFrames(state, "battle frame at scale", 90);
    state.counters["draws"] = double(backend.draws);
    state.counters["quads"] = double(backend.quads);
    state.counters["commands"] = double(renderer.getCommands().size());
}
BENCHMARK(BM_BattleFrameAtScale)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// Sprites spread over the given share of the screen's area (1: all on it)
// in rows, one atlas.
Node* SpriteField(Scene* scene, int count, int screens)
{
    Node* field = Node::create();
    scene->addChild(field);
    int columns = int(std::sqrt(double(count) * 1334 / 750)) + 1;
    float step = 1334.0f * float(std::sqrt(double(screens))) / float(columns);
    for (int i = 0; i < count; ++i)
        Part(field, "bullet" + std::to_string(i % 12 + 1) + ".png",
             {float(i % columns) * step + 8, float(i / columns) * step + 8})
            ->setScale(0.4f);
    return field;
}

void BM_MovingSprites(benchmark::State& state)
{
    Assets assets;
    CountingBackend backend;
    Renderer renderer(&backend);
    renderer.setCullsOffScreen(true);
    Stage stage(&renderer);
    if (!assets.ready()) {
        state.SkipWithError("the atlas does not load");
        return;
    }
    Node* field = SpriteField(stage.scene, int(state.range(0)), 1);
    // Each sprite a point along, then back, every frame.
    float dir = 1;
    stage.scene->schedule(
        "move",
        [field, &dir](float) {
            dir = -dir;
            for (Node* s : field->getChildren())
                s->setPosition(s->getPositionX() + dir, s->getPositionY());
        },
        0);
    RunFrames(state, "moving sprites");
    state.counters["draws"] = double(backend.draws);
    state.counters["quads"] = double(backend.quads);
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MovingSprites)->Arg(1000)->Arg(4000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_StillSpritesMostlyOffScreen(benchmark::State& state)
{
    Assets assets;
    CountingBackend backend;
    Renderer renderer(&backend);
    renderer.setCullsOffScreen(true);
    Stage stage(&renderer);
    if (!assets.ready()) {
        state.SkipWithError("the atlas does not load");
        return;
    }
    SpriteField(stage.scene, int(state.range(0)), 10);
    RunFrames(state, "still sprites");
    state.counters["draws"] = double(backend.draws);
    state.counters["quads"] = double(backend.quads);
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_StillSpritesMostlyOffScreen)->Arg(1250)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    zvbench::KeepingReporter reporter;
    int failed = RunAllocationFreeBenchmarks(argc, argv, "bench_engine_scale", "a steady frame allocates", &reporter);
    zvbench::GrowthCheck check;
    // Checked below the sizes where the nodes outgrow this machine's shared
    // last-level cache (bench/README.md: 20,000 sprites are about 9 MB of
    // nodes, and past that every size pays memory latency per node).
    check.pair("BM_MovingSprites/1000", "BM_MovingSprites/4000");
    check.pair("BM_StillSpritesMostlyOffScreen/1250", "BM_StillSpritesMostlyOffScreen/5000");
    check.flat("BM_BattleFrameAtScale/50", "BM_BattleFrameAtScale/400", "draws");
    check.atMost("BM_BattleFrameAtScale/200", "draws", 30);
    if (!check.passes(reporter)) {
        std::fprintf(stderr, "error! bench_engine_scale: an order-of-growth or draw-count check failed\n");
        return 1;
    }
    return failed;
}
