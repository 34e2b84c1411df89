#pragma once

#include "foundation/zv_geometry.h"

struct Table_MapInfo;
class BattleTank;
class ZVBtObject;
class zvBullet;

namespace zvengine {
class Node;
class TileLayer;
} // namespace zvengine

// What the battle tank and building views need of the map they stand on.
// The battle layer's lattice map implements it (the views sit below the
// battle layer and cannot name it); tests give a small map of their own.
class ZVLatticeLink {
public:
    // The base tile map node the views, signs and explosions go on; the
    // ground layer whose cell positions place them. Either may be null.
    virtual zvengine::Node* GetTileMapNode() const = 0;
    virtual zvengine::TileLayer* GetGroundLayerNode() const = 0;
    virtual int GetLatticeWidth() const = 0;
    virtual const Table_MapInfo* GetMapRow() const = 0;
    // Files a view (retained) in the map's lists; a view without a parent is
    // also put on the tile map.
    virtual void add_tank(BattleTank* tank) = 0;
    virtual void add_building(ZVBtObject* building) = 0;
    // The cell lies inside the building's footprint.
    virtual bool check_collision_building(ZVPoint cell, const ZVBtObject& b) const = 0;
    // The battle scene and its battlefield view exist; the viewer's team;
    // the tank stands in trees. Without a battlefield view the first is
    // false and the views skip what needs it.
    virtual bool HasBattleView() const = 0;
    virtual int GetViewerTeam() const = 0;
    virtual bool IsTankInTrees(const BattleTank& tank) const = 0;
    // The tank is the one the player steers (`BattleFeild::GetControlTank`).
    virtual bool IsControlTank(const BattleTank& tank) const = 0;
    // A bullet view linked to this map, filed under its id (again after the
    // id changed), and its end (destroyed or linked elsewhere): the map may
    // keep an index. A map that goes first unlinks its views.
    virtual void FileBulletView(zvBullet* /*view*/) {}
    virtual void ForgetBulletView(const zvBullet* /*view*/) {}

protected:
    ~ZVLatticeLink() = default;
};
