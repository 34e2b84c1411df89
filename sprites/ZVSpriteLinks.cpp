/*
 * Holds two program-wide callbacks in function-local statics, which exist from their first use
 * whatever the start-up order; the getters call them, or answer 1.0 and null while none is set.
 */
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

namespace {

ZVWorldMapCityFn& WorldMapCity()
{
    static ZVWorldMapCityFn fn;
    return fn;
}

} // namespace

void ZVSetWorldMapCity(ZVWorldMapCityFn fn)
{
    WorldMapCity() = std::move(fn);
}

ZVWorldMapCityLink* ZVGetWorldMapCity()
{
    const ZVWorldMapCityFn& fn = WorldMapCity();
    return fn ? fn() : nullptr;
}
