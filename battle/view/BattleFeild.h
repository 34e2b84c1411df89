#pragma once

#include "app/ZVBattleFeildViewLink.h"
#include "battle/view/BattleLatticeMap.h"
#include "engine/core/Node.h"
#include "foundation/zv_types.h"
#include "sim/world/zv_sim_types.h"

#include <cstdint>
#include <functional>

struct Table_MapInfo;
struct ZVBuildingPk;
struct ZVBuildingDestroyPk;
struct ZVBuildingMovePk;
struct ZVBuildingOccupyPk;
struct ZVBulletBasePk;
struct ZVCollisionEventPk;
struct ZVPlayerTankBasePk;
struct ZVTankBasePk;
struct zvPlPath;
class BattleTank;
class zvBullet;
class ZVBattleBaseManagerLink;
class ZVBtObject;

// The battlefield view: one node under the battle scene's "BattlePlane"
// that mirrors the battle host's world for one map at a time. The scene
// creates it on the first world snapshot and keeps it for its whole life;
// the snapshot reader writes the snapshot members and then sets the map up
// through `init_map`. It holds the lattice map (the shown map's tiles and
// views) by value.
class BattleFeild : public zvengine::Node, public ZVBattleFeildViewLink {
public:
    // This device hosts the battle: battle requests go to the in-process
    // host, else through the battle client's socket.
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

    // The object operations of the battle's records. Stand-in bodies
    // (BattleFeild_seams.cpp) note each call until the real ones land; the
    // tank and building ones keep the lattice map's lists as the host's.
    BattleTank* create_tank(ZVPlayerTankBasePk& rec, tank_spwan_type spawn);
    BattleTank* create_tank(ZVTankBasePk& rec, tank_spwan_type spawn);
    void destroy_tank(int battleId, int x, int y, bt_tank_destroy_type kind, bool quiet, bt_infantry_deathtype death);
    BattleTank* GetControlTank() const { return pControlTank.get(); }
    void SetControlTank(BattleTank* tank);
    void SetControlTankWeanponCD(int remaining[6], int total[6]);
    bool DoTankVecMove(BattleTank* tank);
    void stopTankMove(BattleTank* tank);
    void DoTankLockMove(BattleTank* tank);
    zvBullet* CreateBullet(ZVBulletBasePk& rec, float delay);
    void RemoveBullet(BattleLatticeMap* map, int bulletId, bool explode);
    zvBullet* FindBullet(BattleLatticeMap* map, int bulletId);
    void DoCollisionEvent(ZVCollisionEventPk& rec);
    void DoTankExprode(int battleId);
    void DoTankAdapter(int battleId, int team, const char* name);
    void DoBuildingDestroy(ZVBuildingDestroyPk& rec);
    void DoBuildingOccupy(ZVBuildingOccupyPk& rec);
    void DoBuildingMove(ZVBuildingMovePk& rec);
    void check_team_name();
    void create_flame(int x, int y);
    void setCameraForPath(zvPlPath* path);
    void setCameraGridPos(int x, int y);
    void SelectNextSpawnTag(int step);
    static float GetVlomeByDstn(int x, int y);

    // The held-input repeat, every frame from the scene.
    void update_s(float dt);
    // Once a second from the scene: the lattice map's step.
    void update1sec(float dt);
    // Teardown before a new map, a restart or the scene's exit: the map and
    // its views go, the snapshot members go back to their defaults.
    void Release();

    // ZVBattleFeildViewLink
    const Table_MapInfo* GetMapRow() const override { return latticeMap.pMapRow; }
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
    BattleLatticeMap latticeMap;
    // The tank view the player controls; null while none.
    zvengine::RefPtr<BattleTank> pControlTank;
    // The camera path being flown; null when none.
    zvPlPath* pCameraPath = nullptr;

    // Wired by the battle scene: its base panel, and its touch controls'
    // switch.
    ZVBattleBaseManagerLink* pBaseManager = nullptr;
    std::function<void(bool enabled)> setTouchEnabled;

protected:
    ~BattleFeild() override;
};
