// Every table file through the start-up load: the sample content with one
// table (or the base text table) replaced by the input's text, then every
// post-load step (links, the weapon collection, quality lists, world paths).
//
// Input: a byte choosing the table (in load order), then the table text.
#include "zv_fuzz.h"

#include "tools/packer/zv_packer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvfuzz::Input in(data, size);
    const std::vector<std::string>& paths = zvfuzz::TablePaths();
    const std::string& path = paths[in.Byte() % paths.size()];
    zvfuzz::ClearReplacedFiles();
    zvfuzz::ReplaceFile(path, [&] {
        const std::vector<uint8_t> packed = zvpack::Pack(std::string(in.Rest()));
        return std::string(packed.begin(), packed.end());
    }());
    zvfuzz::LoadContent(false);
    zvfuzz::ClearReplacedFiles();
    return 0;
}

void zvfuzz::ZVFuzzSeeds(Seeds& seeds)
{
    const std::vector<std::string>& paths = TablePaths();
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string text = SourceFile("content/" + paths[i]);
        seeds.Add(std::string(1, char(i)) + text);
    }
}
