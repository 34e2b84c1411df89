// A battle frame of the engine in steady state: a 64 x 64 tile map of three
// layers at the battle camera's height (the ground and upper layers drawn
// through their tile sprites, as the battle view fetches every one, water
// tiles cycling), 100 tank-like groups (shadow through its own program,
// hull, weapon, nickname with a shadow, two-part HP bar) and 200 bullet
// sprites in flight: visit, batch and record per frame, with the heap
// allocations per frame (the goal is none; the program exits non-zero when
// a steady frame allocates). Also the layout of a 40-line chat page.
#include "engine/core/Actions.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/DrawNode.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Label.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RecordingBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TileMap.h"
#include "tests/support/zv_render_assets.h"

#include "zv_alloc_counter.h"
#include "zv_engine_bench.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace zvengine;
using zvbench::RunFrames;
using zvbench::Stage;

constexpr int kSide = 64;
constexpr int kTanks = 100;
constexpr int kBullets = 200;

// The pictures, atlases, map and shaders of the frame in a fresh folder that
// is first on the search paths while the benchmark runs.
class Assets {
public:
    Assets()
    {
        char pattern[] = "/tmp/zvbench-XXXXXX";
        m_Dir = mkdtemp(pattern) ? pattern : "";
        m_Saved = FileUtils::Instance()->getSearchPaths();
        FileUtils::Instance()->addSearchPath(m_Dir, true);
        m_bReady = !m_Dir.empty() && write();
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
            ground[i] = i % 10 == 0 ? 71 : uint32_t(1 + i % 40); // a tenth is water
            if (i % 6 == 0)
                upper[i] = uint32_t(41 + i % 20);
            if (i % 31 == 0)
                over[i] = 47;
        }
        std::vector<std::string> bodies, bullets;
        for (int i = 1; i <= 12; ++i) {
            bodies.push_back("body" + std::to_string(i) + "_1a1.png");
            bodies.push_back("weapon" + std::to_string(i) + "_1.png");
            bullets.push_back("bullet" + std::to_string(i) + "_1.png");
        }
        return zvtest::WritePng(m_Dir + "/terrain.png", zvtest::SolidImage(384, 384, {80, 140, 60, 255})) &&
            text("map__64x64.tmx", zvtest::TmxWithTileset(kSide, kSide, "terrain.png", 16, 16,
                                                          {{"1", ground}, {"2", upper}, {"3", over}})) &&
            zvtest::WriteStripAtlas(m_Dir, "tank_body", bodies, 48, 48) &&
            zvtest::WriteStripAtlas(m_Dir, "bullets", bullets, 16, 16) &&
            text("shadow.vsh", ShaderProgram::builtinVertexSource()) &&
            text("shadow.fsh", "varying lowp vec4 v_color;\nvoid main() { gl_FragColor = vec4(0.0, 0.0, 0.0, "
                               "0.4 * v_color.a); }\n");
    }

    std::string m_Dir;
    std::vector<std::string> m_Saved;
    bool m_bReady = false;
};

Node* TankGroup(int i, ShaderProgram* shadow)
{
    Node* tank = Node::create();
    Sprite* shade = Sprite::createWithFrameName("body" + std::to_string(i % 12 + 1) + "_1a1.png");
    shade->setProgram(shadow);
    shade->setPosition(4, -4);
    tank->addChild(shade);
    Sprite* hull = Sprite::createWithFrameName("body" + std::to_string(i % 12 + 1) + "_1a1.png");
    hull->setRotation(float(i % 4) * 90);
    tank->addChild(hull);
    Sprite* weapon = Sprite::createWithFrameName("weapon" + std::to_string(i % 12 + 1) + "_1.png");
    weapon->runAction(RepeatForeverAction::create(RotateAction::by(2, 360)));
    tank->addChild(weapon);
    Label* name = Label::create("Player_" + std::to_string(i), "", 12, {64, 0});
    name->enableShadow({0, 0, 0, 255}, {1, 1});
    name->setPosition(-18, 24);
    tank->addChild(name, 10);
    DrawNode* back = DrawNode::create(2);
    back->drawSolidRect({0, 0}, {48, 4}, {1, 0, 0, 1});
    back->setPosition(-24, 30);
    DrawNode* front = DrawNode::create(2);
    front->drawSolidRect({0, 0}, {float(10 + i % 38), 4}, {0, 1, 0, 1});
    front->setPosition(-24, 30);
    tank->addChild(back, 10);
    tank->addChild(front, 10);
    return tank;
}

void BM_BattleFrame(benchmark::State& state)
{
    Assets assets;
    RecordingBackend backend;
    Renderer renderer(&backend);
    Stage stage(&renderer);
    ShaderProgram* shadow = ProgramCache::Instance()->loadProgram("Shader_shadow", "shadow.vsh", "shadow.fsh");
    TileMap* map = assets.ready() ? TileMap::create("map__64x64.tmx") : nullptr;
    if (!map || !shadow || !FrameCache::Instance()->addAtlas("tank_body.plist") ||
        !FrameCache::Instance()->addAtlas("bullets.plist")) {
        state.SkipWithError("the benchmark's pictures, atlases or map do not load");
        return;
    }
    Node* view = Node::create();
    view->setPosition(667, 375);
    stage.scene->addChild(view);
    view->addChild(map);
    TileLayer* ground = map->getLayer("1");
    TileLayer* upper = map->getLayer("2");
    const Vec2 camera = ground->getPositionAt(32, 32);
    map->setPosition3D({-camera.x, -camera.y, 250});
    // Every tile of the two lower layers as a sprite of its own.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            ground->getTile(x, y);
            upper->getTile(x, y);
        }
    int phase = 0;
    ground->runAction(RepeatForeverAction::create(SequenceAction::create(
        {DelayAction::create(0.1), CallbackAction::create([ground, &phase] {
             phase = (phase + 1) % 8;
             uint32_t frame = phase < 5 ? uint32_t(71 + phase) : uint32_t(112 + phase);
             for (int y = 0; y < kSide; ++y)
                 for (int x = 0; x < kSide; x += 10)
                     ground->setGid(x, y, frame);
         })})));
    for (int i = 0; i < kTanks; ++i) {
        Node* tank = TankGroup(i, shadow);
        tank->setPosition(ground->getPositionAt(10 + i % 10 * 4, 10 + i / 10 * 4));
        map->addChild(tank, 4);
    }
    for (int i = 0; i < kBullets; ++i) {
        Sprite* bullet = Sprite::createWithFrameName("bullet" + std::to_string(i % 12 + 1) + "_1.png");
        bullet->setPosition(ground->getPositionAt(i % 64, i / 4));
        MoveAction* fly = MoveAction::by(0.5, {48, 0});
        bullet->runAction(
            RepeatForeverAction::create(SequenceAction::create({fly, static_cast<TimedAction*>(fly->reverse())})));
        map->addChild(bullet, 9);
    }
    // One second first: the water has shown each of its eight frames.
    RunFrames(state, "battle frame", 60);
    state.counters["quads"] = double(backend.quadCount());
    state.counters["draws"] = double(renderer.getDrawCount());
    state.counters["commands"] = double(renderer.getCommands().size());
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond);

// A chat page: 40 lines of Chinese and Latin text wrapped at 600 points,
// laid out afresh (the page's text changes) each time.
void BM_ChatPageLayout(benchmark::State& state)
{
    const std::string line = "\xe7\x8e\xa9\xe5\xae\xb6 Player_17: \xe5\x9d\xa6\xe5\x85\x8b\xe5\xb7\xb2\xe7\xbb\x8f"
                             "\xe5\x88\xb0\xe8\xbe\xbe\xe5\x9f\xba\xe5\x9c\xb0 attack at 12:45!";
    std::string pages[2];
    for (int i = 0; i < 40; ++i) {
        pages[0] += line + " #" + std::to_string(i) + "\n";
        pages[1] += line + " (" + std::to_string(i) + ")\n";
    }
    Label* label = Label::create(pages[0], "", 18, {600, 0});
    if (!label) {
        state.SkipWithError("no font");
        return;
    }
    RefPtr<Label> held = label;
    size_t k = 0;
    for (auto _ : state) {
        label->setString(pages[++k % 2]);
        benchmark::DoNotOptimize(label->getContentSize());
    }
    state.counters["lines"] = double(label->getStringNumLines());
    state.counters["glyphs"] = double(label->getGlyphQuadCount());
}
BENCHMARK(BM_ChatPageLayout)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunAllocationFreeBenchmarks(argc, argv, "bench_engine_battle_frame", "a steady battle frame allocates");
}
