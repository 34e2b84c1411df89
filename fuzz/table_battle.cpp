// A table set followed by a short battle: the sample content with one table
// replaced by the input's text; when it loads, a battle on one of the
// sample maps with AI tanks and the player fighting them.
//
// Input: a byte choosing the table, a byte choosing the map and the
// difficulty, then the table text.
#include "zv_fuzz.h"

#include "tools/packer/zv_packer.h"

namespace {

constexpr int kMaps[] = {1000, 1002, 2001, 2002, 3001};
constexpr int kAITanks = 6;
constexpr int kSteps = 40;
constexpr unsigned kStepMs = 50;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvfuzz::Input in(data, size);
    const std::vector<std::string>& paths = zvfuzz::TablePaths();
    const std::string& path = paths[in.Byte() % paths.size()];
    const uint8_t choice = in.Byte();
    zvfuzz::ClearReplacedFiles();
    const std::vector<uint8_t> packed = zvpack::Pack(std::string(in.Rest()));
    zvfuzz::ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(packed.data()), packed.size()));
    const bool loaded = zvfuzz::LoadContent(true);
    zvfuzz::ClearReplacedFiles();
    if (!loaded)
        return 0;
    zvfuzz::ResetWorld(choice);
    zvfuzz::Battle battle;
    const int map = kMaps[choice % std::size(kMaps)];
    const int hard = 1 + choice / std::size(kMaps) % 3;
    if (battle.Start(map, hard, kAITanks))
        battle.Fight(kSteps, kStepMs);
    return 0;
}

void zvfuzz::ZVFuzzSeeds(Seeds& seeds)
{
    const std::vector<std::string>& paths = TablePaths();
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string text = SourceFile("content/" + paths[i]);
        seeds.Add(std::string(1, char(i)) + char(i % 5) + text);
        if (paths[i] != "table/weapon.txt")
            continue;
        // The weapon table with an instant row 0, which the 0s of every
        // empty sub-weapon list once named.
        const size_t end = text.rfind("\r\n@");
        if (end == std::string::npos)
            continue;
        const std::string row0 = "\r\n0\tzero\t0\t1\t10\t0\t0\t0\t500\t0\t3\t0\t0\t0\t1_1\t1_1\t0\t0\t1_0\t0\t0\t0"
                                 "\t0\t0\t0_0_0_0\t0_0_0_0\t0_0_0_0\t0\t0\t0_0\t0_0_0\tzero\t0_0_0_0\t0_0_0_0_0";
        for (char map = 0; map < 3; ++map)
            seeds.Add(std::string(1, char(i)) + map + text.substr(0, end) + row0 + text.substr(end));
    }
}
