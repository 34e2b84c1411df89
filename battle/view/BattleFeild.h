#pragma once

#include "battle/view/BattleLatticeMap.h"
#include "engine/core/Node.h"
#include "foundation/zv_types.h"
#include "sim/world/zv_sim_types.h"

#include <cstdint>
#include <functional>

struct Table_MapInfo;
struct ZVBuildingPk;
class ZVBattleBaseManagerLink;
class ZVBtObject;

// The battlefield view: the one map of the battle the player sees, mirrored
// from the host's records. This part holds what the lattice map needs; the
// scene's operations (tanks, bullets, camera, input) join it.
class BattleFeild : public zvengine::Node {
public:
    // This device hosts the battle (requests go to the in-process host).
    static bool bLocalHost;
    // Phase 0..7 of the animated water tiles, advanced by the lattice map.
    static int stc_map_anim_idx;

    static BattleFeild* create();
    const char* kindName() const override { return "BattleFeild"; }

    // Rebuilds the map of a join snapshot. A map id without a row logs
    // "error!", builds nothing and gives the touch controls back.
    virtual void init_map(int mapId, bt_map_levelhard hard, const uint8_t* ground, const uint8_t* upper, int width,
                          int height);
    void resetting_map(int mapId, const uint8_t* ground, const uint8_t* upper, int length);
    // Null for a record of another map, an unknown building id, and id 88
    // (a ground tile, not a view).
    ZVBtObject* create_building(ZVBuildingPk& rec);
    void create_eventobj(int x, int y, obj_map_event kind);
    void Release();

    int nMyTeam = 0;
    const Table_MapInfo* pMapInfo = nullptr;
    BattleLatticeMap latticeMap;

    // Wired by the battle scene: its base panel, and its touch controls'
    // switch.
    ZVBattleBaseManagerLink* pBaseManager = nullptr;
    std::function<void(bool enabled)> setTouchEnabled;

protected:
    ~BattleFeild() override;
};
