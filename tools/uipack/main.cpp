// zvuipack: pack readable layouts into the packed layouts of every layout
// class (docs/formats.md).
//   zvuipack tree <src-dir> <out-dir>    every .xml below src-dir
//   zvuipack file <source.xml> <out-dir> one source: out-dir/<class>/<name>.uib
//   zvuipack dump <file.uib>             list a packed layout, one node a line
#include "tools/uipack/zv_uipack.h"

#include "foundation/zv_file.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static int usage()
{
    std::fprintf(stderr, "usage: zvuipack tree <src-dir> <out-dir>\n"
                         "       zvuipack file <source.xml> <out-dir>\n"
                         "       zvuipack dump <file.uib>\n");
    return 2;
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    std::string error;
    const char* cmd = argv[1];
    if (!std::strcmp(cmd, "tree") && argc == 4) {
        int n = zvuipack::PackLayoutTree(argv[2], argv[3], &error);
        if (n >= 0) {
            std::printf("zvuipack: %d layouts packed for %zu layout classes into %s\n", n,
                        zvuipack::LayoutClasses().size(), argv[3]);
            return 0;
        }
    } else if (!std::strcmp(cmd, "file") && argc == 4) {
        if (zvuipack::PackLayoutFile(argv[2], argv[3], &error))
            return 0;
    } else if (!std::strcmp(cmd, "dump") && argc == 3) {
        std::vector<uint8_t> bytes;
        zvengine::LayoutDocument doc;
        if (!ZVReadPlainFile(argv[2], bytes))
            error = std::string("cannot read ") + argv[2];
        else if (zvengine::DecodeLayout(bytes.data(), bytes.size(), doc, &error)) {
            std::fputs(zvuipack::DumpLayout(doc).c_str(), stdout);
            return 0;
        } else
            error = std::string(argv[2]) + ": " + error;
    } else {
        return usage();
    }
    std::fprintf(stderr, "zvuipack: %s\n", error.c_str());
    return 1;
}
