#pragma once

// Packs frames into one atlas picture and writes its property list in the
// format of docs/formats.md (frames never rotated or trimmed).

#include "tools/artgen/zv_art_canvas.h"

#include <string>
#include <vector>

namespace zvart {

struct AtlasFrame {
    std::string name;
    Canvas picture;
    int x = 0, y = 0; // placed by PackAtlas
};

// The largest atlas side: the size every OpenGL ES 2 device can sample.
constexpr int kMaxAtlasSide = 2048;
// Clear pixels between frames, so filtering never mixes two frames.
constexpr int kAtlasPadding = 2;

// Places every frame; the picture size is a power of two on both sides (the
// smallest area that holds them). Fails when they do not fit kMaxAtlasSide.
bool PackAtlas(std::vector<AtlasFrame>& frames, int& width, int& height, std::string* error);
Canvas ComposeAtlas(const std::vector<AtlasFrame>& frames, int width, int height);
std::string AtlasPlist(const std::string& image, int width, int height, const std::vector<AtlasFrame>& frames);

} // namespace zvart
