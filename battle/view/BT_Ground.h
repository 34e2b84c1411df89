#pragma once

#include "engine/core/Node.h"
#include "engine/render/TileMap.h"
#include "foundation/zv_types.h"

#include <string>

struct Table_MapInfo;

// The ground background under a battle map's tile layers: a tile map of
// its own (child tag 100), chosen by the map's ground number and the
// difficulty, standing at (-768, -768) in the base map; its ground tiles
// 26..30 animate with the frames "ground%d_" of gid + 1.
class BT_Ground : public zvengine::Node {
public:
    static constexpr int kMapTag = 100;
    static constexpr float kOffset = -768.0f;
    static constexpr uint32_t kFirstAnimated = 26, kLastAnimated = 30;
    static constexpr int kMaxFrames = 20;
    static constexpr float kFrameDelay = 0.1f;
    static constexpr float kAnimatedScale = 1.005f;

    static BT_Ground* create();
    const char* kindName() const override { return "BT_Ground"; }

    // Hard levels 2 and 3 try "map/ground/ground%d_n.tmx" first and fall
    // back to the plain file.
    virtual bool init_data(const Table_MapInfo* row, bt_map_levelhard hard);
    virtual bool init_data(int ground);
    void setScollX(int) {}
    void setScollY(int) {}
    void Release();

    static std::string GroundFile(int ground, bool hardLevel);
    // The ground map, null when its file did not load.
    zvengine::TileMap* GetGroundMap() const;

protected:
    ~BT_Ground() override;

private:
    bool Build(zvengine::TileMap* map);
};
