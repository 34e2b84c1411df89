// Loading one 64 x 64 map file as start-up does for every map id: decrypt
// the data file, parse the XML, base64-decode and inflate both layers, and
// store the record with the layer fix-up by ground rules.
#include "data/TerrainTableManager.h"
#include "foundation/ZVDataFile.h"
#include "sim/world/XMLTiledMap.h"
#include "sim/world/ZVTiledMapManagerShp.h"
#include "tests/support/zv_tmx_writer.h"
#include "tools/packer/zv_packer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 64;
constexpr int kMapId = 2001;

// A terrain table with the layer of each type the map uses, so the fix-up
// looks every cell up as it does with the game's table.
void LoadTerrain()
{
    const int types[][2] = {{1, 1}, {2, 1}, {6, 1}, {7, 1}, {71, 1}, {3, 2}, {4, 2}, {5, 2}, {60, 2}};
    std::string table = "id\tlabel\tlayer\r\n";
    for (const auto& type : types)
        table += std::to_string(type[0]) + "\tt\t" + std::to_string(type[1]) + "\t0\t0\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\r\n";
    table += "@\r\n";
    std::vector<uint8_t> packed = zvpack::Pack(table);
    ZVDataFile file;
    file.Decode(packed.data(), packed.size());
    std::string text(file.content(), file.content_size());
    TerrainTableManager::GetInstance()->LoadFileByBuff(text.data(), int(text.size()));
}

// Ground of five types and an upper layer half empty, in runs as drawn maps
// have them, one in eight ground tiles drawn on the upper layer.
std::vector<uint8_t> MakeMapFile()
{
    const uint32_t groundTypes[] = {1, 2, 6, 7, 71};
    const uint32_t upperTypes[] = {0, 0, 0, 3, 4, 5, 60, 0};
    std::srand(64);
    std::vector<uint32_t> ground(kSide * kSide), upper(kSide * kSide);
    for (int cell = 0; cell < kSide * kSide; ++cell) {
        if (cell % 4 == 0) {
            ground[cell] = groundTypes[std::rand() % 5];
            upper[cell] = upperTypes[std::rand() % 8];
        } else {
            ground[cell] = ground[cell - 1];
            upper[cell] = upper[cell - 1];
        }
        if (std::rand() % 8 == 0)
            std::swap(ground[cell], upper[cell]);
    }
    return zvpack::Pack(zvtest::TmxMapFor(kMapId, kSide, kSide, ground, upper));
}

void BM_LoadMapFile64x64(benchmark::State& state)
{
    LoadTerrain();
    const std::vector<uint8_t> file = MakeMapFile();
    const char* bytes = reinterpret_cast<const char*>(file.data());
    ZVTiledMapManagerShp* store = ZVTiledMapManagerShp::GetInstance();
    {
        XMLTiledMap reader;
        if (!reader.InitByBuff(bytes, int(file.size()), true) || !store->LoadOneTiledMap(kMapId, &reader)) {
            state.SkipWithError("the benchmark's map file does not load");
            return;
        }
    }
    for (auto _ : state) {
        XMLTiledMap reader;
        bool loaded = reader.InitByBuff(bytes, int(file.size()), true) && store->LoadOneTiledMap(kMapId, &reader);
        benchmark::DoNotOptimize(loaded);
        benchmark::DoNotOptimize(store->GetMapInfoById(kMapId));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
    state.counters["file_bytes"] = double(file.size());
}

BENCHMARK(BM_LoadMapFile64x64);

} // namespace

BENCHMARK_MAIN();
