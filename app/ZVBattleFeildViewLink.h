#pragma once

#include "foundation/zv_types.h"

struct Table_MapInfo;
struct Table_TankData;

// The battle scene's battlefield view `BattleFeild` as the app shell's
// clients call it. It mirrors the host's battle world from the battle
// messages; the battle scene hands it out only while it exists.
class ZVBattleFeildViewLink {
public:
    virtual ~ZVBattleFeildViewLink() = default;

    // The row of the map shown, null before a map is shown.
    virtual const Table_MapInfo* GetMapRow() const = 0;
    // The battle's difficulty, from the world snapshot.
    virtual bt_map_levelhard GetLevelHard() const = 0;
    // The view has a tank of that battle id.
    virtual bool find_tank(int battleId) const = 0;
    // The tank table row of the player's tank view, null without one.
    virtual const Table_TankData* GetControlTankRow() const = 0;
    // True when the weapon may fire now (and then its cooldown starts).
    virtual bool check_fire(int value, bool cooling) = 0;
    virtual void CreateStayTankSpawnPoint(int x, int y) = 0;
    virtual void SetTagVisible(bool visible) = 0;
};
