// zvartgen <content-dir> <out-dir>
// Draws the placeholder art that content/art/art.txt names into out-dir.
#include "tools/artgen/zv_art_generate.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // argc counts the program name, so two directories make three. A wrong call exits with 2,
    // which a calling script can tell apart from the 1 of a failed run.
    if (argc != 3) {
        std::fprintf(stderr, "usage: zvartgen <content-dir> <out-dir>\n");
        return 2;
    }
    zvart::ArtSummary summary;
    std::string error;
    if (!zvart::GenerateArt(argv[1], argv[2], &summary, &error)) {
        std::fprintf(stderr, "zvartgen: %s\n", error.c_str());
        return 1;
    }
    // The counts are printed only after GenerateArt has returned true.
    std::printf("zvartgen: %d atlases on %d pages, %d frames and %d files in %s\n", summary.atlases, summary.pages,
                summary.frames, summary.files, argv[2]);
    return 0;
}
