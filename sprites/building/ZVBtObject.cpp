/*
 * Sets up a building view from its record and table row, files it with the map, and keeps its
 * shield as a tagged child, so the child itself is the shield's only state. Until init_data
 * succeeds the footprint reads as 0 by 0.
 */
#include "sprites/building/ZVBtObject.h"

#include "data/BuildingTableManager.h"
#include "sim/world/ZVMapRecords.h"
#include "sprites/ZVLatticeLink.h"

ZVBtObject* ZVBtObject::create()
{
    return zvengine::create<ZVBtObject>();
}

ZVBtObject::~ZVBtObject() = default;

bool ZVBtObject::init_data(ZVLatticeLink* map, const Table_Building* row, const ZVBuildingPk& rec)
{
    if (!map || !row)
        return false;
    const int mapWidth = map->GetLatticeWidth();
    pLatticeMap = map;
    pBuildingRow = row;
    nObjectId = rec.nClientObjId;
    nTeam = rec.nTeam;
    // With a map width of 50, index 107 gives x 7 and y 2. A width of 0 would divide by zero, so
    // the cell then stays as it was.
    if (mapWidth > 0 && rec.nCellIndex >= 0) {
        nCellX = rec.nCellIndex % mapWidth;
        nCellY = rec.nCellIndex / mapWidth;
    }
    // Filed last, so the map finds id, team and cell already set.
    map->add_building(this);
    return true;
}

int ZVBtObject::GetGridWidth() const
{
    return pBuildingRow ? pBuildingRow->m_nWidth : 0;
}

int ZVBtObject::GetGridHeight() const
{
    return pBuildingRow ? pBuildingRow->m_nHeight : 0;
}

void ZVBtObject::SetShield()
{
    if (IsHaveShield())
        return;
    if (zvengine::Node* shield = zvengine::Node::create())
        addChild(shield, 0, kShieldTag);
}

void ZVBtObject::StopShield()
{
    if (zvengine::Node* shield = getChildByTag(kShieldTag))
        shield->removeFromParent();
}

bool ZVBtObject::IsHaveShield() const
{
    return getChildByTag(kShieldTag) != nullptr;
}

void ZVBtObject::SetAnimAction(bool on)
{
    bAnimState = on;
}

void ZVBtObject::Release()
{
    StopShield();
}
