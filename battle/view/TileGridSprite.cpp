/*
 * Builds tile sprites through the engine's factory template; destruction is defaulted.
 */
#include "battle/view/TileGridSprite.h"

#include "engine/render/ShaderProgram.h"

TileGridSprite* TileGridSprite::create()
{
    return zvengine::create<TileGridSprite>();
}

TileGridSprite::~TileGridSprite() = default;
