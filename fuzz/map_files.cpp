// Tiled-map files through the map store, then a battle on the stored map:
// the sample tables stay loaded, the input's map file replaces the one of a
// sample map row, and a battle with AI tanks runs on it.
//
// Input: a byte choosing the map row and the difficulty, then the map text
// (packed as the build packs map files).
#include "zv_fuzz.h"

#include "sim/world/ZVTiledMapManagerShp.h"
#include "support/zv_tmx_writer.h"
#include "tools/packer/zv_packer.h"

namespace {

constexpr int kMaps[] = {1000, 2001, 2002, 3001};
constexpr int kAITanks = 6;
constexpr int kSteps = 30;
constexpr unsigned kStepMs = 50;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvfuzz::LoadContentOnce();
    zvfuzz::Input in(data, size);
    const uint8_t choice = in.Byte();
    const int map = kMaps[choice % std::size(kMaps)];
    const std::vector<uint8_t> packed = zvpack::Pack(std::string(in.Rest()));
    ZVStoreMapFile(map, packed.data(), packed.size());
    if (!ZVTiledMapManagerShp::GetInstance()->GetMapInfoById(map))
        return 0;
    zvfuzz::ResetWorld(choice);
    zvfuzz::Battle battle;
    // Map 1000 on a harder difficulty would be map 1002.
    const int hard = map == 1000 ? 1 : 1 + choice / std::size(kMaps) % 3;
    if (battle.Start(map, hard, kAITanks))
        battle.Fight(kSteps, kStepMs);
    return 0;
}

void zvfuzz::ZVFuzzSeeds(Seeds& seeds)
{
    int n = 0;
    // Each seed is a one-byte prefix and a map file's text.
    auto add = [&](const std::string& text) {
        std::string seed(1, char(n++));
        seed.append(text);
        seeds.Add(seed);
    };
    for (const std::string& rel : SourceFiles("content/map", ".tmx"))
        add(SourceFile(rel));
    for (const std::string& rel : SourceFiles("tests/data/maps", ".tmx"))
        add(SourceFile(rel));
    // Small maps as the test fixtures write them, both stream kinds, with a
    // few ground and upper tiles.
    const int w = 12, h = 10;
    std::vector<uint32_t> ground(size_t(w * h), 0), upper(size_t(w * h), 0);
    for (int i = 0; i < w * h; i += 7)
        ground[size_t(i)] = uint32_t(1 + i % 40);
    for (int i = 3; i < w * h; i += 11)
        upper[size_t(i)] = uint32_t(80 + i % 20);
    for (auto kind : {zvtest::TmxCompression::zlib, zvtest::TmxCompression::gzip})
        add(zvtest::TmxMap(w, h, ground, upper, kind, kind));
}
