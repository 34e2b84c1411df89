#include "sprites/ZVSpriteLinks.h"

#include <utility>

namespace {

ZVSoundDistanceFn& Distance()
{
    static ZVSoundDistanceFn fn;
    return fn;
}

} // namespace

void ZVSetSoundDistance(ZVSoundDistanceFn fn)
{
    Distance() = std::move(fn);
}

float ZVGetSoundDistanceFactor(int x, int y)
{
    const ZVSoundDistanceFn& fn = Distance();
    return fn ? fn(x, y) : 1.0f;
}
