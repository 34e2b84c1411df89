#pragma once

#include "engine/core/Node.h"

#include <cstdint>

struct Table_Building;
struct ZVBuildingPk;

// The client view of one object of the host's map (building, base, door,
// plate, pick-up item), as far as the lattice map uses it: its row, object
// id, team and top-left cell, and the shield (the child tagged 100). The
// pictures, bars and effects of the full view are built on this.
class ZVBtObject : public zvengine::Node {
public:
    static constexpr int kShieldTag = 100;

    static ZVBtObject* create();
    const char* kindName() const override { return "ZVBtObject"; }

    // Takes row, object id, team and cell (cell index split by mapWidth).
    bool init_data(const Table_Building* row, const ZVBuildingPk& rec, int mapWidth);

    // Footprint in cells; 0 without a row.
    int GetGridWidth() const;
    int GetGridHeight() const;

    void SetShield();
    void StopShield();
    bool IsHaveShield() const;
    virtual void Release();

    const Table_Building* pBuildingRow = nullptr;
    int32_t nObjectId = 0;
    int32_t nTeam = 0;
    int32_t nCellX = 0, nCellY = 0;
    // A moving building (a raft) carries no bridge while it moves.
    bool bMoving = false;

protected:
    ~ZVBtObject() override;
};
