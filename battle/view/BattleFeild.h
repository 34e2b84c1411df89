#pragma once

#include "app/ZVBattleFeildViewLink.h"
#include "battle/view/BattleLatticeMap.h"
#include "engine/core/Node.h"
#include "foundation/zv_types.h"
#include "sim/host/MovePk.h"
#include "sim/world/zv_sim_types.h"

#include <cstddef>
#include <cstdint>
#include <functional>

struct Table_MapInfo;
struct Table_Weapon;
struct ZVBuildingPk;
struct ZVPoint;
struct zvPlPath;
class BattleTank;
class ZuvaPacket;
class ZVBattleBaseManagerLink;
class ZVBtObject;
class zvAimRangeGrid;
class zvTag;
enum bt_promptt : int32_t;

// The held input of the battle: axes x (-1 left, +1 right), y (+1 up,
// -1 down), z (+1 first fire button or J, -1 second or K) and a timestamp
// that is only ever cleared.
struct ZVAcceleration {
    double x = 0, y = 0, z = 0, timestamp = 0;
};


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

    // The held-input repeat, every frame from the scene: feeds the held
    // input again every 0.1 s (0.8 s without a tank).
    void update_s(float dt);

    // Input (BattleFeild_input*.cpp): the touch controls and the keys write
    // the held axes and feed them here with the touch phase (0 began,
    // 1 moved, 2 ended).
    void onAcceleration(ZVAcceleration* acc, int phase);
    ZVAcceleration* GetAcceleration() { return &accInput; }
    BattleTank* GetControlTank() const;
    // No tank, or the base panel is open.
    bool IsNoControlTank() const;
    // check_fire (below, the link's): true when weapon 0..5 may fire now,
    // and then starts its cooldown and shortens the other weapons'
    // cooldowns to the smaller one.
    void SetControlTankWeanponCD(int remaining[6], int total[6]);
    bool check_stay_cast(int index);
    bool check_stay_stiff(int index);
    void stay_cast_end(zvengine::Node* node);
    void DoTankBullDelay(BattleTank* tank);
    bool GetMoveVecByAimPos(BattleTank* tank, int& dx, int& dy);
    static void GetWeaponSightGrid(const Table_Weapon* weapon, bt_direction_type d, int distance, ZVPoint& origin,
                                   int& width, int& height, int extra);
    bool CheckAudioStartCD();
    bool CheckAudioStartCD_magmaflmae();

    // Battle requests, all on one route (SendBattleMsg).
    void SendControlTankMoveToServer(MovePk::MoveEvent event);
    void SendControlTankBullToServer(int dx, int dy);
    void SendControlTankDirectToServer(bt_direction_type d);
    void SendControlTankFireToServer(char index, int distance);
    void SendControlTankAutoAtkCancel();
    void SendGetTeamInfoToServer();
    void SendBaseUpgradeBuilding(int building, bt_BaseUpgradeInfo upgrade);
    void SendBaseUpgradeBuildingCancel(int building, bt_BaseUpgradeInfo upgrade);
    // To the in-process host when bLocalHost, else the battle client.
    static void SendBattleMsg(ZuvaPacket* pk);
    // Tests put a recorder here; null is the game's route.
    static inline void (*pSendRoute)(ZuvaPacket* pk) = nullptr;

    // Movement (BattleFeild_move*.cpp): one cell per step toward the move
    // target; the own tank is predicted, every other tank follows the host.
    bool DoTankVecMove(BattleTank* tank);
    void moveTankEnd(zvengine::Node* node, BattleTank* tank);
    void stopTankMove(BattleTank* tank);
    bool pass_barrier(BattleTank* tank, int x, int y, bt_direction_type d);
    BattleTank* check_collision_tanks(int dx, int dy, BattleTank& tank);
    bool check_collision_buildings(int dx, int dy, BattleTank& tank);
    int check_barrier_move_speeddown(BattleTank* tank);
    bool check_tank_into_trees(BattleTank* tank);
    void DoMoveStartEventByTank(BattleTank* tank, bt_direction_type d);
    void DoMoveEndEventByTank(BattleTank* tank);
    void DoTankLockMove(BattleTank* tank);
    void lockmoveTankEnd(zvengine::Node* node, BattleTank* tank);
    void UpdateTrainRoomPos(BattleTank* tank);
    void directRotEnd(zvengine::Node* node, zvengine::EngineObject* obj);
    // The drawing position of a tank standing on (x, y): its footprint
    // centre on the tank's own lattice map.
    static zvengine::Vec2 TankCellPosition(const BattleTank& tank, int x, int y);

    // Camera, spawn selection and keep-side prompts the input calls.
    void setCameraGridPos(int x, int y);
    void moveCameraGridPos(int x, int y, float seconds);
    void SelectNextSpawnTag(int step);
    void check_keepside_event(BattleTank* tank);
    void removekeepsideprompt(bt_promptt kind, int value, int x, int y);
    // Once a second from the scene: the lattice map's step.
    void update1sec(float dt);
    // Teardown before a new map, a restart or the scene's exit: the map and
    // its views go, the snapshot members go back to their defaults.
    void Release();

    // ZVBattleFeildViewLink
    const Table_MapInfo* GetMapRow() const override { return latticeMap.pMapRow; }
    bt_map_levelhard GetLevelHard() const override { return bt_map_levelhard(nLevelHard); }
    bool find_tank(int battleId) const override;
    const Table_TankData* GetControlTankRow() const override;
    bool check_fire(int index, bool) override;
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
    zvengine::RefPtr<BattleTank> pControlTank;
    zvengine::RefPtr<zvTag> pSpawnTag;
    int32_t nSelectStep = 0;
    zvengine::RefPtr<zvAimRangeGrid> pAimRangeGrid;
    int32_t nStayCastIdx = -1;
    ZVAcceleration accInput;
    uint64_t nAudioStartCD = 0;
    uint64_t nMagmaFlameAudioCD = 0;
    int32_t nCameraPathStep = 0;
    zvPlPath* pCameraPath = nullptr;

    // Wired by the battle scene: its base panel, and its touch controls'
    // switch.
    ZVBattleBaseManagerLink* pBaseManager = nullptr;
    std::function<void(bool enabled)> setTouchEnabled;

protected:
    ~BattleFeild() override;
};
