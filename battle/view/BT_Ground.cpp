/*
 * Loads a tile map for a ground number and difficulty, hangs it under this node and animates some
 * of its tiles. Both `init_data` overloads end in `Build`, which swaps out a former map through
 * its tag. `GetGroundMap` and `Release` find the map by the same tag, so no pointer to it is
 * stored.
 */
#include "battle/view/BT_Ground.h"

#include "battle/view/zv_view_tilemap.h"
#include "data/MapInfoTableManager.h"
#include "engine/render/Animation.h"
#include "engine/render/ShaderProgram.h"
#include "ui/zvCom.h"

#include <cstdio>

using namespace zvengine;

BT_Ground* BT_Ground::create()
{
    return zvengine::create<BT_Ground>();
}

BT_Ground::~BT_Ground() = default;

std::string BT_Ground::GroundFile(int ground, bool hardLevel)
{
    char path[64];
    std::snprintf(path, sizeof path, hardLevel ? "map/ground/ground%d_n.tmx" : "map/ground/ground%d.tmx", ground);
    return path;
}

bool BT_Ground::init_data(int ground)
{
    Build(ZVLoadViewTileMap(GroundFile(ground, false)));
    return true;
}

// Without a row, ground 0 is used. The result is true even when no file loads, so it does not tell
// a caller that the ground is missing.
bool BT_Ground::init_data(const Table_MapInfo* row, bt_map_levelhard hard)
{
    int ground = row ? row->m_nGroundId : 0;
    TileMap* map = nullptr;
    if (hard == bt_map_levelhard_nightmare || hard == bt_map_levelhard_hell)
        map = ZVLoadViewTileMap(GroundFile(ground, true));
    if (!map)
        map = ZVLoadViewTileMap(GroundFile(ground, false));
    Build(map);
    return true;
}

bool BT_Ground::Build(TileMap* map)
{
    // A ground without its file leaves the lattice map working without it.
    if (!map)
        return false;
    // The old map must go before `addChild`, or two children would share the tag and a lookup
    // could find the wrong one.
    if (Node* old = getChildByTag(kMapTag)) {
        Release();
        old->removeFromParent();
    }
    addChild(map, 0, kMapTag);
    setPosition(kOffset, kOffset);
    TileLayer* layer = map->getLayer("1");
    if (!layer)
        return true;
    for (int y = 0; y < layer->getLayerHeight(); ++y)
        for (int x = 0; x < layer->getLayerWidth(); ++x) {
            uint32_t gid = layer->getGid(x, y);
            if (gid < kFirstAnimated || gid > kLastAnimated)
                continue;
            Sprite* tile = layer->getTile(x, y);
            if (!tile)
                continue;
            char prefix[32];
            // The frame prefix is one above the gid: 26 plays "ground27_", 30 plays "ground31_".
            std::snprintf(prefix, sizeof prefix, "ground%u_", unsigned(gid + 1));
            if (Animation* frames = zvCom::createAnimation(prefix, kMaxFrames, kFrameDelay, 0, -1))
                if (frames->getFrameCount() > 0)
                    tile->runAction(AnimateAction::create(frames));
            tile->setScale(kAnimatedScale);
        }
    return true;
}

TileMap* BT_Ground::GetGroundMap() const
{
    return static_cast<TileMap*>(getChildByTag(kMapTag));
}

// Stops the tile animations only; the map stays a child and `GetGroundMap` still returns it.
void BT_Ground::Release()
{
    TileMap* map = GetGroundMap();
    TileLayer* layer = map ? map->getLayer("1") : nullptr;
    if (!layer)
        return;
    for (int y = 0; y < layer->getLayerHeight(); ++y)
        for (int x = 0; x < layer->getLayerWidth(); ++x) {
            uint32_t gid = layer->getGid(x, y);
            if (gid >= kFirstAnimated && gid <= kLastAnimated)
                if (Sprite* tile = layer->getTile(x, y))
                    tile->stopAllActions();
        }
}
