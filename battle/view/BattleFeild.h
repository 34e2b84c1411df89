#pragma once

#include "app/ZVBattleFeildViewLink.h"
#include "engine/core/Node.h"
#include "foundation/zv_types.h"

#include <cstdint>

struct Table_MapInfo;

// The battlefield view: one node under the battle scene's "BattlePlane"
// that mirrors the battle host's world for one map at a time. The scene
// creates it on the first world snapshot and keeps it for its whole life;
// the snapshot reader writes the snapshot members and then sets the map up.
// What is here is what the scene and the app shell call; the views of the
// map's tanks, buildings and bullets come with the map model.
class BattleFeild : public zvengine::Node, public ZVBattleFeildViewLink {
public:
    // This device hosts the battle: battle requests go to the in-process
    // host, else through the battle client's socket.
    static inline bool bLocalHost = false;
    // Phase 0..7 of the animated water tiles.
    static inline int stc_map_anim_idx = 0;

    static BattleFeild* create();
    const char* kindName() const override { return "BattleFeild"; }

    // The held-input repeat, every frame from the scene.
    void update_s(float dt);
    // Once a second from the scene.
    void update1sec(float dt);
    // Teardown before a new map, a restart or the scene's exit: the snapshot
    // members go back to their defaults and the map row is dropped.
    void Release();

    // ZVBattleFeildViewLink
    const Table_MapInfo* GetMapRow() const override { return pMapInfo; }
    bt_map_levelhard GetLevelHard() const override { return bt_map_levelhard(nLevelHard); }
    bool find_tank(int battleId) const override;
    const Table_TankData* GetControlTankRow() const override { return nullptr; }
    void check_fire(int value, bool cooling) override;
    void CreateStayTankSpawnPoint(int x, int y) override;
    void SetTagVisible(bool visible) override;

    // The own tank is appearing or being destroyed.
    bool bControlBusy = false;
    // Time until held input is fed again.
    float fInputDelay = 0;
    // Row of the current map, not owned; null before a map is set up.
    const Table_MapInfo* pMapInfo = nullptr;
    // Snapshot members.
    int32_t nTeamInfoValue = 0;
    int32_t nBattleFeildType = 1;
    int32_t nMyTeam = 0;
    int32_t nLevelHard = bt_map_levelhard_normal;
};
