#pragma once

#include "engine/render/Sprite.h"

#include <cstdint>

class BattleLatticeMap;

// A tile lifted off a tile layer while a collision event moves, slides or
// grows it; it remembers where the tile belongs, so the end of the move can
// put the tile back into its layer.
class TileGridSprite : public zvengine::Sprite {
public:
    static TileGridSprite* create();
    const char* kindName() const override { return "TileGridSprite"; }

    int32_t nTileGid = 0;
    struct {
        float x = 0, y = 0;
    } ptCell;
    float fEndX = 0, fEndY = 0;
    BattleLatticeMap* pLatticeMap = nullptr;
    int32_t nDirection = 0;

protected:
    ~TileGridSprite() override;
};
