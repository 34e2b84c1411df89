// The plain driver of a fuzz target (no libFuzzer):
//   fuzz_<name>_run --seeds <dir>     writes the target's seed inputs
//   fuzz_<name>_run <file|dir>...     runs each input once (a folder: every
//                                     file in it, by name)
// The normal test build runs the seeds and the saved crash inputs with it,
// under the sanitisers, so a mended fault stays mended without clang.
#include "zv_fuzz.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool RunFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fuzz: cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An exact-size heap copy, so a read past the input's end is caught.
    auto exact = std::make_unique<uint8_t[]>(bytes.size() ? bytes.size() : 1);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    LLVMFuzzerTestOneInput(exact.get(), bytes.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--seeds") == 0) {
        std::error_code ec;
        fs::create_directories(argv[2], ec);
        for (const fs::directory_entry& e : fs::directory_iterator(argv[2], ec))
            if (e.is_regular_file())
                fs::remove(e.path(), ec);
        zvfuzz::Seeds seeds(argv[2]);
        zvfuzz::ZVFuzzSeeds(seeds);
        std::printf("fuzz: %d seeds written to %s\n", seeds.count(), argv[2]);
        return seeds.count() > 0 ? 0 : 1;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s --seeds <dir> | <file|dir>...\n", argv[0]);
        return 2;
    }
    int ran = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        std::vector<fs::path> files;
        if (fs::is_directory(arg)) {
            for (const fs::directory_entry& e : fs::directory_iterator(arg))
                if (e.is_regular_file() && e.path().filename().string()[0] != '.')
                    files.push_back(e.path());
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(arg);
        }
        for (const fs::path& f : files) {
            if (!RunFile(f))
                return 1;
            ++ran;
        }
    }
    std::printf("fuzz: %d inputs ran\n", ran);
    return 0;
}
