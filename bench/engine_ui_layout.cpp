// Loading and building layouts: the packed file read through the search
// paths, decoded and built into its widget tree (texts laid out, pictures
// looked up), then freed. The largest layout of the content (and of the
// test layouts), and a layout of the city screen's scale (its HUD, its
// world map of 60 doors and 21 panels with lists of rows) while that
// screen's own layout is not there yet. Goal: well under one frame.
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/LayoutLoader.h"
#include "tests/support/zv_layout_fixture.h"

#include "zv_growth_check.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace zvengine;
namespace fs = std::filesystem;

// A benchmark that could not set up or load fails the program (CI runs it).
bool g_Failed = false;

void Fail(benchmark::State& state, const char* why)
{
    g_Failed = true;
    state.SkipWithError(why);
}

// The city screen's scale with the given number of panels (21: about 1,880
// nodes; each panel about 85 more).
// The panel counts of the grown city layouts: about 520, 1,970, 7,000 and
// 7,580 nodes (four times the size twice over, and the 7,000 of the goal).
constexpr int kPanelCounts[] = {5, 22, 81, 88};

std::string CityScaleSource(int panels = 21)
{
    auto n = [](int i) { return std::to_string(i); };
    std::string x = "<layout>\n<Layout name=\"root\" size=\"100% 100%\">\n";
    x += " <Layout name=\"HudTopLeft\" left=\"0\" top=\"0\" anchor=\"0 1\" size=\"400 90\">\n"
         "  <Sprite name=\"Sprite_HeadIcon\" pos=\"45 45\" image=\"head.png\"/>\n"
         "  <Text name=\"Txf_Name\" pos=\"200 70\" text=\"Player_17\" fontSize=\"20\"/>\n"
         "  <Text name=\"Txf_Level\" pos=\"120 40\" text=\"Lv 12\"/>\n"
         "  <LoadingBar name=\"LoadingBar_Exp\" pos=\"250 20\" image=\"bar.png\" percent=\"40\"/>\n"
         " </Layout>\n"
         " <Layout name=\"HudTopRight\" right=\"0\" top=\"0\" anchor=\"1 1\" size=\"500 90\">\n";
    for (int i = 1; i <= 3; ++i)
        x += "  <ImageView name=\"Image_" + n(i) + "\" pos=\"" + n(i * 150) + " 45\" image=\"icon.png\"/>\n"
             "  <Text name=\"Txf_" + n(i) + "\" pos=\"" + n(i * 150 + 40) + " 45\" text=\"12345\"/>\n"
             "  <Button name=\"Btn_Add" + n(i) + "\" pos=\"" + n(i * 150 + 90) + " 45\" normal=\"btn.png\"/>\n";
    x += " </Layout>\n <Layout name=\"MainPlane\" left=\"0\" right=\"0\" bottom=\"0\" height=\"120\">\n";
    for (int i = 1; i <= 10; ++i)
        x += "  <Button name=\"Btn_" + n(i) + "\" pos=\"" + n(60 + i * 110) + " 60\" normal=\"btn.png\" "
             "pressed=\"btn_p.png\" title=\"Menu " + n(i) + "\" zoom=\"true\"/>\n";
    x += " </Layout>\n <Layout name=\"NodeMapsView\" size=\"100% 100%\">\n"
         "  <ScrollView name=\"MapScrollView\" size=\"100% 100%\" inner=\"5774 750\" direction=\"horizontal\">\n";
    for (int i = 1; i <= 60; ++i)
        x += "   <Button name=\"MapNode" + n(i) + "\" pos=\"" + n(i * 90) + " " + n(100 + (i * 37) % 500) +
             "\" normal=\"door.png\" tag=\"" + n(1000 + i) + "\"/>\n";
    for (int i = 1; i <= 6; ++i)
        x += "   <Sprite name=\"worldwall" + n(i) + "\" pos=\"" + n(i * 900) + " 375\" image=\"wall.png\"/>\n";
    x += "  </ScrollView>\n </Layout>\n";
    for (int p = 1; p <= panels; ++p) {
        x += " <Layout name=\"main_panel" + n(p) + "\" hcenter=\"0\" vcenter=\"0\" anchor=\"0.5 0.5\" "
             "size=\"900 600\" backgroundColor=\"0 0 0 160\" touchEnabled=\"true\" visible=\"false\">\n"
             "  <Text name=\"Txf_Title\" hcenter=\"0\" top=\"30\" text=\"Panel " + n(p) + "\" fontSize=\"26\"/>\n"
             "  <Button name=\"Btn_Close\" right=\"20\" top=\"20\" anchor=\"1 1\" normal=\"btn.png\"/>\n";
        for (int b = 1; b <= 12; ++b)
            x += "  <Button name=\"Btn_Op" + n(b) + "\" pos=\"" + n(80 + (b % 6) * 130) + " " + n(b > 6 ? 60 : 120) +
                 "\" normal=\"btn.png\" title=\"Action " + n(b) + "\" titleSize=\"20\" shadow=\"0 0 0 255\"/>\n";
        for (int t = 1; t <= 6; ++t)
            x += "  <Text name=\"Txf_Info" + n(t) + "\" pos=\"650 " + n(520 - t * 40) + "\" text=\"Value " + n(t) +
                 ": 1,234\"/>\n";
        x += "  <CheckBox name=\"CheckBox1\" pos=\"650 220\" background=\"box.png\" cross=\"cross.png\"/>\n"
             "  <Slider name=\"sld\" pos=\"750 220\" bar=\"bar.png\" progress=\"bar.png\" ball=\"ball.png\"/>\n"
             "  <TextField name=\"TextField\" pos=\"700 180\" placeholder=\"...\" maxLength=\"32\"/>\n"
             "  <ListView name=\"listView\" pos=\"30 160\" size=\"560 380\" margin=\"4\" scrollBar=\"false\">\n";
        for (int r = 0; r < 10; ++r)
            x += "   <Layout name=\"Panel_Box\" width=\"100%\" height=\"70\" tag=\"" + n(r) + "\">\n"
                 "    <ImageView name=\"Image_Icon\" left=\"10\" vcenter=\"0\" anchor=\"0 0.5\" image=\"icon.png\"/>\n"
                 "    <Text name=\"Text_Name\" left=\"80\" top=\"10\" anchor=\"0 1\" text=\"Row " + n(r) + "\"/>\n"
                 "    <Text name=\"Text_Desc\" left=\"80\" bottom=\"10\" anchor=\"0 0\" text=\"12 / 40\"/>\n"
                 "    <LoadingBar name=\"loadingBar\" left=\"250\" vcenter=\"0\" anchor=\"0 0.5\" image=\"bar.png\"/>\n"
                 "    <Button name=\"Btn_giftget\" right=\"10\" vcenter=\"0\" anchor=\"1 0.5\" normal=\"btn.png\" "
                 "title=\"Get\"/>\n"
                 "   </Layout>\n";
        x += "  </ListView>\n </Layout>\n";
    }
    return x + "</Layout>\n</layout>\n";
}

size_t CountNodes(const LayoutNode& n)
{
    size_t count = 1;
    for (const LayoutNode& c : n.children)
        count += CountNodes(c);
    return count;
}

// The layouts packed into a fresh folder that is first on the search paths,
// with a picture for every picture they name, under a running scene.
class Setup {
public:
    Setup()
    {
        char pattern[] = "/tmp/zvbench-ui-XXXXXX";
        m_Dir = mkdtemp(pattern) ? pattern : "";
        m_Saved = FileUtils::Instance()->getSearchPaths();
        FileUtils::Instance()->addSearchPath(m_Dir, true);
        Director* d = Director::Instance();
        d->purge();
        d->setView(View::create("ZuvaGame", {1334, 750}));
        d->getView()->setDesignResolution({1334, 750}, View::Policy::FixedHeight);
        d->runWithScene(Scene::create());
        d->mainLoop(0);
        m_bReady = !m_Dir.empty() && prepare();
    }
    ~Setup()
    {
        Director* d = Director::Instance();
        d->purge();
        d->setView(nullptr);
        AutoreleasePool::frame().drain();
        FrameCache::Instance()->removeAllFrames();
        TextureCache::Instance()->removeAllTextures();
        FileUtils::Instance()->setSearchPaths(m_Saved);
        std::error_code ignored;
        if (!m_Dir.empty())
            fs::remove_all(m_Dir, ignored);
    }

    bool ready() const { return m_bReady; }
    const std::string& largest() const { return m_Largest; }
    size_t largestNodes() const { return m_LargestNodes; }
    size_t cityNodes() const { return m_CityNodes; }

private:
    bool prepare()
    {
        fs::path sources = fs::path(m_Dir) / "src";
        std::error_code ec;
        fs::create_directories(sources / "city", ec);
        // The content's layouts and the test layouts, each in a folder of
        // its own, and the city-scale one.
        fs::copy(ZV_SOURCE_DIR "/content/ui", sources / "content", fs::copy_options::recursive, ec);
        fs::copy(ZV_SOURCE_DIR "/tests/data/ui", sources / "tests", fs::copy_options::recursive, ec);
        auto write = [&](const std::string& name, const std::string& xml) {
            std::FILE* f = std::fopen((sources / "city" / name).string().c_str(), "wb");
            bool ok = f && std::fwrite(xml.data(), 1, xml.size(), f) == xml.size();
            if (f)
                std::fclose(f);
            return ok;
        };
        if (!write("CityScale.xml", CityScaleSource()))
            return false;
        for (int panels : kPanelCounts)
            if (!write("CityScale" + std::to_string(panels) + ".xml", CityScaleSource(panels)))
                return false;
        std::string error;
        if (zvuipack::PackLayoutTree(sources.string(), m_Dir, &error) < 0) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        if (!zvtest::WriteFixturePictures(m_Dir, zvtest::PicturesOfSources(sources.string())) ||
            !FrameCache::Instance()->addAtlas("layout_frames.plist"))
            return false;
        // The largest by node count, the city-scale one aside.
        for (const auto& entry : fs::recursive_directory_iterator(m_Dir)) {
            if (entry.path().extension() != ".uib" || entry.path().parent_path().filename() != "ui_1334x750")
                continue;
            size_t nodes = Nodes(entry.path().string());
            if (nodes == 0)
                return false;
            if (entry.path().stem() == "CityScale") {
                m_CityNodes = nodes;
            } else if (entry.path().stem().string().rfind("CityScale", 0) == 0) {
                continue;
            } else if (nodes > m_LargestNodes) {
                m_LargestNodes = nodes;
                m_Largest = entry.path().string();
            }
        }
        return !m_Largest.empty() && m_CityNodes > 0;
    }

    static size_t Nodes(const std::string& file)
    {
        std::vector<uint8_t> bytes;
        LayoutDocument doc;
        if (!ZVReadPlainFile(file.c_str(), bytes) || !DecodeLayout(bytes.data(), bytes.size(), doc))
            return 0;
        return CountNodes(doc.root);
    }

    std::string m_Dir;
    std::vector<std::string> m_Saved;
    std::string m_Largest;
    size_t m_LargestNodes = 0;
    size_t m_CityNodes = 0;
    bool m_bReady = false;
};

// One load: read, decode, build; the tree is freed at the end of the scope.
void LoadAndBuild(benchmark::State& state, const std::string& file, size_t nodes)
{
    for (auto _ : state) {
        AutoreleaseScope scope;
        Widget* root = LoadLayout(file);
        if (!root) {
            Fail(state, "the layout does not load");
            return;
        }
        benchmark::DoNotOptimize(root);
    }
    state.counters["nodes"] = double(nodes);
}

void BM_LoadLargestLayout(benchmark::State& state)
{
    Setup setup;
    if (!setup.ready()) {
        Fail(state, "no layouts");
        return;
    }
    state.SetLabel(fs::path(setup.largest()).stem().string());
    LoadAndBuild(state, setup.largest(), setup.largestNodes());
}
BENCHMARK(BM_LoadLargestLayout)->Unit(benchmark::kMicrosecond);

void BM_LoadCityScaleLayout(benchmark::State& state)
{
    Setup setup;
    if (!setup.ready()) {
        Fail(state, "no layouts");
        return;
    }
    LoadAndBuild(state, "city/ui_1334x750/CityScale.uib", setup.cityNodes());
}
BENCHMARK(BM_LoadCityScaleLayout)->Unit(benchmark::kMillisecond);

std::string GrownCity(int64_t index)
{
    return "city/ui_1334x750/CityScale" + std::to_string(kPanelCounts[index]) + ".uib";
}

// Building a grown city layout: read, decode, build (freed untimed).
void BM_BuildGrownCity(benchmark::State& state)
{
    Setup setup;
    if (!setup.ready()) {
        Fail(state, "no layouts");
        return;
    }
    const std::string file = GrownCity(state.range(0));
    size_t nodes = 0;
    for (auto _ : state) {
        Widget* root = LoadLayout(file);
        if (!root) {
            Fail(state, "the layout does not load");
            return;
        }
        state.PauseTiming();
        nodes = 0;
        std::vector<const Node*> open{root};
        while (!open.empty()) {
            const Node* n = open.back();
            open.pop_back();
            ++nodes;
            open.insert(open.end(), n->getChildren().begin(), n->getChildren().end());
        }
        AutoreleasePool::frame().drain();
        state.ResumeTiming();
    }
    state.counters["nodes"] = double(nodes);
}
BENCHMARK(BM_BuildGrownCity)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Destroying a grown city layout that is on the running scene, its
// widgets' touch listeners registered: taken off the scene and freed.
void BM_DestroyGrownCity(benchmark::State& state)
{
    Setup setup;
    if (!setup.ready()) {
        Fail(state, "no layouts");
        return;
    }
    const std::string file = GrownCity(state.range(0));
    EventDispatcher& events = Director::Instance()->getEventDispatcher();
    size_t listeners = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Widget* root = LoadLayout(file);
        if (!root) {
            Fail(state, "the layout does not load");
            return;
        }
        Director::Instance()->getRunningScene()->addChild(root);
        AutoreleasePool::frame().drain();
        listeners = events.getListenerCount();
        state.ResumeTiming();
        root->removeFromParent();
    }
    state.counters["listeners"] = double(listeners);
}
BENCHMARK(BM_DestroyGrownCity)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    zvbench::KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // 5 to 22 panels and 22 to 88: about four times the nodes each. The
    // destruction is checked on the first step only: past about 2,000 nodes
    // its walks (exit, clean-up) meet every node cold in memory on this
    // shared machine, and the cost per node rises with the tree's size
    // (bench/README.md).
    zvbench::GrowthCheck check;
    check.pair("BM_BuildGrownCity/0", "BM_BuildGrownCity/1");
    check.pair("BM_BuildGrownCity/1", "BM_BuildGrownCity/3");
#if defined(__SANITIZE_ADDRESS__)
    // Under the address sanitizer every free goes through its quarantine and
    // the walks touch its shadow memory too, so the destruction's cost per
    // node rises with the tree (x3 to x4 here for 3.8 times the nodes, x5
    // to x7 while clean-up still asked the managers about every node); a
    // walk quadratic in the nodes or listeners would still give about x14.
    check.pair("BM_DestroyGrownCity/0", "BM_DestroyGrownCity/1", 9, "");
#else
    check.pair("BM_DestroyGrownCity/0", "BM_DestroyGrownCity/1");
#endif
    bool grows = check.passes(reporter);
    if (!grows)
        std::fprintf(stderr, "error! bench_engine_ui_layout: an order-of-growth check failed\n");
    return g_Failed || !grows ? 1 : 0;
}
