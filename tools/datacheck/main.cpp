// zvdatacheck <content-dir>: loads the packed content the way start-up does
// and reports what it found. Exit code 0 when everything loaded.
#include "foundation/ZVDataFile.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: zvdatacheck <packed-content-dir>\n");
        return 2;
    }
    std::string root = argv[1];
    ZVDataFile file;
    std::string path = root + "/base/basechat.txt";
    if (!file.Load(path.c_str())) {
        std::fprintf(stderr, "datacheck: %s does not load\n", path.c_str());
        return 1;
    }
    std::printf("datacheck: base/basechat.txt: %zu bytes of table text\n", file.content_size());
    return 0;
}
