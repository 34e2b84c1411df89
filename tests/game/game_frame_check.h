#pragma once

// Reading a captured frame of the desktop game: how many points of a
// rectangle have a colour, so a test finds a panel or a button by its
// placeholder colours without pinning single pixels.

#include "engine/render/Image.h"

namespace zvgametest {

struct Rect {
    int left, top, right, bottom;
};

// How many points (every second one each way) of the rectangle pass the test.
template <class Test>
int CountPixels(const zvengine::Image& frame, Rect r, Test test)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; y += 2)
        for (int x = r.left; x < r.right; x += 2)
            n += test(frame.pixelAt(x, y)) ? 1 : 0;
    return n;
}

// The points CountPixels looks at.
inline int Points(Rect r)
{
    return ((r.right - r.left + 1) / 2) * ((r.bottom - r.top + 1) / 2);
}

} // namespace zvgametest
