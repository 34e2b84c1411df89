#pragma once

#include "app/ZVBattleFeildViewLink.h"
#include "battle/view/BattleLatticeMap.h"
#include "engine/core/Node.h"
#include "foundation/zv_types.h"
#include "sim/world/zv_sim_types.h"
#include "sprites/tank/BattleTank.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvTag.h"

#include <cstdint>
#include <functional>
#include <list>

// What a keep-side prompt offers: a special ground tile, a city building or
// an own-team tank to take along.
enum bt_promptt : int32_t {
    bt_promptt_none = 0,
    bt_promptt_tile = 1,
    bt_promptt_building = 2,
    bt_promptt_follower = 3,
};

struct Table_MapInfo;
struct ZVBuildingPk;
class ZVBattleBaseManagerLink;
class ZVBtObject;
struct zvPlPath;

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

    // Camera: the tile-map node moves so that the looked-at cell lies at the
    // view's origin; its z is the zoom. The camera cell lives in the player
    // data store.
    static constexpr int kCameraMoveTag = 1;
    static constexpr float kPathSecondsPerCell = 0.25f;
    static constexpr float kSceneHeightWide = 250, kSceneHeightNarrow = 200;
    void setCameraGridPos(int x, int y);
    void moveCameraGridPos(int x, int y, float seconds);
    void moveCameraGridPosPvrSpeed(int x, int y, float secondsPerCell);
    void moveCameraEnd();
    void resetCameraGridPos(float seconds);
    void setCameraForPath(zvPlPath* path);
    void setBaseCamera(int objectId);
    void setControlCamera(int step);
    void SetMapPos3D(const zvengine::Vec3& position);
    zvengine::Vec3 GetMapPos3D() const;
    void UpdateSceneScale();
    // The camera height of a scene scale on a screen of a layout class.
    static float SceneHeight(float sceneScale, int layoutClass);

    // Spawn-point selection while the player has no tank.
    static constexpr int kSpawnBuildingId = 54;
    static constexpr int kMaxSpawnPoints = 30;
    void SelectNextSpawnTag(int step);
    void SelectSpawnTag(int x, int y);
    void ClearStayTankSpawnPoint();
    bool IsSelectStaySpawnTag() const;
    int GetSpawnBuildingClient() const;
    // End of the own tank's destruction: back to choosing a spawn point.
    void go_storage(zvengine::Node* node);
    void SetControlTank(BattleTank* tank);

    // The spawn tag's button: switches between the tag and the base panel.
    void openSelectTransPoint(zvengine::Node* sender);

    // Keep-side prompts: after each own step, the things beside the tank.
    static constexpr int kMaxSideCells = 20;
    static constexpr int kMaxFollowerRowId = 50;
    static constexpr int kNoFollowBuff = 12;
    static constexpr int kTutorialMap = 501;
    static constexpr uint32_t kTileMailbox = 155, kTileInteract = 124, kTileCityBuilding = 183;
    void check_keepside_event(BattleTank* tank);
    void removekeepsideprompt(bt_promptt kind, int value, int x, int y);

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
    zvengine::RefPtr<zvengine::Node> pSelectSpawn;
    zvengine::RefPtr<zvSpwanPointGrid> pStaySpawnPoint;
    int32_t nCameraPathStep = 0;
    zvPlPath* pCameraPath = nullptr;
    std::list<zvEffectMapPrompt*> listKeepSidePrompt;

    // Wired by the battle scene: its base panel, and its touch controls'
    // switch.
    ZVBattleBaseManagerLink* pBaseManager = nullptr;
    std::function<void(bool enabled)> setTouchEnabled;

protected:
    ~BattleFeild() override;
};
