#pragma once

#include <cstdint>

namespace zvengine {

// Where a picture comes from: a picture file found through the search
// paths, or a named frame of the frame cache (the atlas must be loaded).
enum class PictureSource : uint8_t { File = 0, Frame = 1 };

// Cap insets of a sliced picture, in picture points from each edge.
struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// The phases a widget's touch listener hears, in this order of values.
enum class TouchEventType : int { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

} // namespace zvengine
