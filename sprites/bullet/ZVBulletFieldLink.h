#pragma once

#include "engine/core/EngineObject.h"
#include "foundation/zv_geometry.h"
#include "sim/world/ZVBulletBase.h"

#include <cstdint>

class BattleTank;
class ZVBtObject;
class zvBullet;

// What a bullet view asks of the battlefield view above it: child bullets,
// the firing and struck objects' views, the player's team, the shown map as
// the local flight tests read it, and the view's shake. The battlefield
// view registers itself while it exists; without one, bullets make no
// children, see no team and fly no steps.
class ZVBulletFieldLink {
public:
    virtual zvBullet* CreateBullet(ZVBulletBasePk& rec, float delay) = 0;
    virtual BattleTank* find_tank(int battleId) = 0;
    virtual ZVBtObject* find_bt_object(int objectId) = 0;
    virtual int GetMyTeam() const = 0;

    // The shown map: the cell lies off it; the tile ids of its ground and
    // upper layers at a cell (0 where a layer is missing); its tank and
    // building views in list order; a tank's footprint holds the cell (its
    // footprint is the GetGridWidth x GetGridHeight cells from GetGridX,
    // GetGridY: a bullet passes over tanks apart from its cells unasked).
    virtual bool IsBulletCellOff(int x, int y) const = 0;
    virtual void GetBulletCellTiles(int x, int y, uint32_t& ground, uint32_t& upper) const = 0;
    // The tank views as one array (count of them), read for every step.
    virtual const zvengine::RefPtr<BattleTank>* GetBulletTanks(int& count) const = 0;
    virtual int GetBulletBuildingCount() const = 0;
    virtual ZVBtObject* GetBulletBuilding(int index) const = 0;
    virtual bool IsBulletCellInTank(const ZVPoint& cell, const BattleTank& tank) const = 0;

    // After the delay, count random shifts of the view of up to the
    // amplitude in points, each lasting the step seconds.
    virtual void set_quake(int count, float amplitude, float delay, float step) = 0;

protected:
    ~ZVBulletFieldLink() = default;
};

void ZVSetBulletField(ZVBulletFieldLink* field);
ZVBulletFieldLink* ZVGetBulletField();
