/*
 * Gives views a map to live on without a real battlefield. The constructor makes an empty tile map
 * in memory, views are filed in public lists through add_tank and add_building, and the
 * battlefield's answers come from public fields that a test can change between calls.
 */
#pragma once

// A small map behind the views' map link: a 32 x 32 tile map with one
// ground layer, lists of the filed views and the battlefield's answers.

#include "engine/render/TileMap.h"
#include "sprites/ZVLatticeLink.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/bullet/zvExplode.h"
#include "sprites/tank/BattleTank.h"

#include <string>
#include <vector>

namespace zvtest {

class FakeLattice final : public ZVLatticeLink {
public:
    static constexpr int kSize = 32;

    FakeLattice()
    {
        // One CSV value per cell, 1024 in all, with a comma before each value but the first. In
        // this map format 0 means an empty cell, so the layer exists but draws nothing.
        std::string cells;
        for (int i = 0; i < kSize * kSize; ++i)
            cells += i ? ",0" : "0";
        std::string n = std::to_string(kSize);
        map = zvengine::TileMap::createWithXml("<map orientation=\"orthogonal\" width=\"" + n + "\" height=\"" + n +
                                                   "\" tilewidth=\"24\" tileheight=\"24\"><layer name=\"ground\" "
                                                   "width=\"" + n + "\" height=\"" + n + "\"><data encoding=\"csv\">" +
                                                   cells + "</data></layer></map>",
                                               "");
    }
    zvengine::Node* GetTileMapNode() const override { return map.get(); }
    zvengine::TileLayer* GetGroundLayerNode() const override { return map ? map->getLayer("ground") : nullptr; }
    int GetLatticeWidth() const override { return kSize; }
    const Table_MapInfo* GetMapRow() const override { return mapRow; }
    // The list holds a counted reference, so a filed tank can outlive its place in the scene until
    // the list is cleared or the map is destroyed.
    void add_tank(BattleTank* t) override { tanks.emplace_back(t); }
    void add_building(ZVBtObject* b) override { buildings.emplace_back(b); }
    bool check_collision_building(ZVPoint c, const ZVBtObject& b) const override
    {
        // The far edges are left out: a building 2 wide at column 10 covers columns 10 and 11, not
        // 12.
        return c.x >= b.nCellX && c.x < b.nCellX + b.GetGridWidth() && c.y >= b.nCellY &&
               c.y < b.nCellY + b.GetGridHeight();
    }
    bool HasBattleView() const override { return battleView; }
    int GetViewerTeam() const override { return viewerTeam; }
    bool IsTankInTrees(const BattleTank&) const override { return inTrees; }
    // Compared by address, so while controlTank is null no tank counts as the controlled one.
    bool IsControlTank(const BattleTank& t) const override { return &t == controlTank; }

    // The explosions on the tile map at z.
    std::vector<zvExplode*> explosions(int z) const
    {
        std::vector<zvExplode*> out;
        // Looks at direct children only; an explosion nested deeper is not found.
        for (zvengine::Node* n : map->getChildren())
            if (auto* e = dynamic_cast<zvExplode*>(n); e && n->getLocalZOrder() == z)
                out.push_back(e);
        return out;
    }

    zvengine::RefPtr<zvengine::TileMap> map;
    const Table_MapInfo* mapRow = nullptr;
    std::vector<zvengine::RefPtr<BattleTank>> tanks;
    std::vector<zvengine::RefPtr<ZVBtObject>> buildings;
    bool battleView = true;
    int viewerTeam = 1;
    bool inTrees = false;
    const BattleTank* controlTank = nullptr;
};

} // namespace zvtest
