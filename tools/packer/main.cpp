// zvpack: make and read the game's encrypted data files.
//   zvpack pack <in> <out>        readable file -> data file
//   zvpack unpack <in> <out>      data file -> readable file
//   zvpack tree <src-dir> <out>   pack every file of a folder tree
#include "tools/packer/zv_packer.h"

#include <cstdio>
#include <cstring>
#include <string>

static int usage()
{
    std::fprintf(stderr, "usage: zvpack pack|unpack <in> <out>\n       zvpack tree <src-dir> <out-dir>\n");
    return 2;
}

int main(int argc, char** argv)
{
    if (argc != 4)
        return usage();
    std::string error;
    const char* cmd = argv[1];
    if (!std::strcmp(cmd, "pack")) {
        if (zvpack::PackFile(argv[2], argv[3], &error))
            return 0;
    } else if (!std::strcmp(cmd, "unpack")) {
        if (zvpack::UnpackFile(argv[2], argv[3], &error))
            return 0;
    } else if (!std::strcmp(cmd, "tree")) {
        int n = zvpack::PackTree(argv[2], argv[3], &error);
        if (n >= 0) {
            std::printf("zvpack: %d files packed into %s\n", n, argv[3]);
            return 0;
        }
    } else {
        return usage();
    }
    std::fprintf(stderr, "zvpack: %s\n", error.c_str());
    return 1;
}
