// The packed layout reader: any bytes through DecodeLayout, as the loader
// takes a ".uib" file before it builds the tree. A document it accepts must
// be one the writer can write again, and reading that back must give the
// same document (written the same way twice).
//
// Input: the bytes of one packed layout.
#include "zv_fuzz.h"

#include "engine/ui/LayoutFormat.h"
#include "foundation/zv_file.h"
#include "tools/uipack/zv_uipack.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvengine::LayoutDocument doc;
    std::string error;
    if (!zvengine::DecodeLayout(data, size, doc, &error)) {
        ZV_FUZZ_CHECK(!error.empty());
        return 0;
    }
    std::vector<uint8_t> once, twice;
    ZV_FUZZ_CHECK(zvengine::EncodeLayout(doc, once, &error));
    zvengine::LayoutDocument again;
    ZV_FUZZ_CHECK(zvengine::DecodeLayout(once.data(), once.size(), again, &error));
    ZV_FUZZ_CHECK(zvengine::EncodeLayout(again, twice, &error));
    ZV_FUZZ_CHECK(once == twice);
    return 0;
}

// Every layout source of the content and of the widget tests, packed for
// every layout class.
void zvfuzz::ZVFuzzSeeds(Seeds& seeds)
{
    namespace fs = std::filesystem;
    for (const char* dir : {"/content/ui", "/tests/data/ui"}) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(std::string(ZV_SOURCE_DIR) + dir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file() || it->path().extension() != ".xml")
                continue;
            std::vector<uint8_t> bytes;
            if (!ZVReadPlainFile(it->path().string().c_str(), bytes))
                continue;
            const std::string xml(bytes.begin(), bytes.end());
            for (const zvuipack::LayoutClass& c : zvuipack::LayoutClasses()) {
                std::vector<uint8_t> packed;
                if (zvuipack::PackLayout(xml, it->path().string(), c.width, c.height, packed))
                    seeds.Add(packed);
            }
        }
    }
}
