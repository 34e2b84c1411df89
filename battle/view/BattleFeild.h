#pragma once

#include "app/ZVBattleFeildViewLink.h"
#include "battle/view/BattleLatticeMap.h"
#include "engine/core/Node.h"
#include "foundation/zv_types.h"
#include "sim/host/MovePk.h"
#include "sim/world/zv_sim_types.h"
#include "sprites/bullet/ZVBulletFieldLink.h"
#include "sprites/tank/BattleTank.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvTag.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <vector>

// What a keep-side prompt offers: a special ground tile, a city building or
// an own-team tank to take along.
enum bt_promptt : int32_t {
    bt_promptt_none = 0,
    bt_promptt_tile = 1,
    bt_promptt_building = 2,
    bt_promptt_follower = 3,
};

// What a walk along a power line does to its cells; the view only ever
// switches lines off.
enum obj_castline_event : int32_t {
    obj_castline_none = 0,
    obj_castline_off = 2,
};

struct Table_MapInfo;
struct ZVBuildingDestroyPk;
struct ZVBuildingMovePk;
struct ZVBuildingOccupyPk;
struct ZVBuildingPk;
struct ZVCollisionEventPk;
struct ZVBulletBasePk;
struct ZVPlayerTankBasePk;
struct ZVTankBasePk;
struct Table_Weapon;
struct ZVPoint;
class ZuvaPacket;
enum bt_promptt : int32_t;
class ZVBattleBaseManagerLink;
class ZVBtObject;
class zvAimRangeGrid;
class zvBullet;
class zvEffectFlashRing;
struct zvPlPath;
class zvSpwanPointGrid;
class zvTag;
class zvExplode;
class TileGridSprite;

// The held input axes of the battle: x -1 left / +1 right, y +1 up / -1
// down, z +1 first fire / -1 second fire, and when they were written.
struct ZVAccInput {
    double x = 0, y = 0, z = 0, timestamp = 0;
};

// The battlefield view: one node under the battle scene's "BattlePlane"
// that mirrors the battle host's world for one map at a time. The scene
// creates it on the first world snapshot and keeps it for its whole life;
// the snapshot reader writes the snapshot members and then sets the map up
// through `init_map`. It holds the lattice map (the shown map's tiles and
// views) by value, creates, finds and removes the tank, building, bullet
// and map-event views from the host's records, and never decides anything.
class BattleFeild : public zvengine::Node, public ZVBattleFeildViewLink, public ZVBulletFieldLink {
public:
    // This device hosts the battle: battle requests go to the in-process
    // host, else through the battle client's socket.
    static bool bLocalHost;
    // Phase 0..7 of the animated water tiles, advanced by the lattice map.
    static int stc_map_anim_idx;

    static constexpr int kSpawnTagZ = 10;
    static constexpr int kEffectZ = 9;
    static constexpr int kCopterZ = 7;
    static constexpr int kAdoptedHint = 281;
    static constexpr float kShowDelay = 0.5f;
    static constexpr float kInputPause = 0.4f;

    static BattleFeild* create();
    const char* kindName() const override { return "BattleFeild"; }

    // Rebuilds the map of a join snapshot. A map id without a row logs
    // "error!", builds nothing and gives the touch controls back.
    virtual void init_map(int mapId, bt_map_levelhard hard, const uint8_t* ground, const uint8_t* upper, int width,
                          int height);
    void resetting_map(int mapId, const uint8_t* ground, const uint8_t* upper, int length);

    // Tank views; null for a record of another map, a missing row or an
    // escort without its host. An id already shown gives that view as is.
    BattleTank* create_tank(ZVPlayerTankBasePk& rec, tank_spwan_type spawn);
    BattleTank* create_tank(ZVTankBasePk& rec, tank_spwan_type spawn);
    // Null for a record of another map, an unknown building id, and id 88
    // (a ground tile, not a view).
    ZVBtObject* create_building(ZVBuildingPk& rec);
    void create_eventobj(int x, int y, obj_map_event kind);
    // Bullet views; null for another map or a first step that fails.
    zvBullet* CreateBullet(ZVBulletBasePk& rec, float delay) override;
    // The first bullet view of that id on the map's tile map ends on its
    // next step (with its impact when explode is set).
    static void RemoveBullet(BattleLatticeMap* map, int id, bool explode);
    static zvBullet* FindBullet(BattleLatticeMap* map, int id);

    BattleTank* find_tank(int battleId) override { return latticeMap.find_tank(battleId); }
    int GetMyTeam() const override;
    ZVBtObject* find_bt_object(int objectId) override { return latticeMap.find_bt_object(objectId); }
    // The shown map as the bullets' local flight tests read it
    // (BattleFeild_bullets.cpp).
    bool IsBulletCellOff(int x, int y) const override;
    void GetBulletCellTiles(int x, int y, uint32_t& ground, uint32_t& upper) const override;
    const zvengine::RefPtr<BattleTank>* GetBulletTanks(int& count) const override;
    int GetBulletBuildingCount() const override;
    ZVBtObject* GetBulletBuilding(int index) const override;
    bool IsBulletCellInTank(const ZVPoint& cell, const BattleTank& tank) const override;
    // The view shakes: after the delay, count random moves of up to the
    // amplitude each way, each followed by its reverse, step seconds each.
    void set_quake(int count, float amplitude, float delay, float step) override;
    void find_bttank_byhostid(int hostId, std::vector<BattleTank*>& out);
    int get_buildingcount(int team, int buildingId) { return latticeMap.get_building_count(team, buildingId); }

    // A tank handed over to the AI under a player's name.
    void DoTankAdapter(int id, int team, const char* name);
    // Names in the other side's colour, seen from the control tank.
    void check_team_name();
    void update_showheadicon();
    void startFlashEffect(zvengine::Node* node);
    void stopFlashEffect();
    // The distance factor 0..1 of a map sound at a cell.
    static float GetVlomeByDstn(int x, int y);
    // End of a tank's appearing delay.
    void OnTankShow(zvengine::Node* node, BattleTank* tank);

    // A step of the movement code, which fills it in.
    void UpdateTrainRoomPos(BattleTank* tank);

    // Operations of the battle's records whose bodies come with the
    // movement, destruction and collision code; stand-ins
    // (BattleFeild_seams.cpp) note each call until then.
    void destroy_tank(int battleId, int x, int y, bt_tank_destroy_type kind, bool quiet, bt_infantry_deathtype death);
    BattleTank* GetControlTank() const { return pControlTank.get(); }
    void SetControlTankWeanponCD(int remaining[6], int total[6]);
    bool DoTankVecMove(BattleTank* tank);
    void stopTankMove(BattleTank* tank);
    void DoTankLockMove(BattleTank* tank);
    // A followed tank's move record (an aim, or the host's stop cell) before
    // it becomes the move target: the view learns where the host turned and
    // how far ahead the host is (battle/input/BattleFeild_follow.cpp).
    void FollowHostAim(BattleTank* tank, int x, int y, bool stop, int stepMs);
    // The host's route is no longer the view's (a stop, a step record, a
    // lock move).
    static void ForgetHostRoute(BattleTank* tank);
    // The step toward the first host turn the view has still to pass;
    // false when none is left (the move target leads).
    static bool NextFollowStep(BattleTank* tank, int& dx, int& dy);

    // Collision events (BattleFeild_collision*.cpp): one record of the
    // action batch shown on the map; records of another map, cells off the
    // map and missing views or rows change nothing.
    static constexpr int kBaseWarningTag = 20004;
    static constexpr float kBaseWarningSeconds = 3;
    void DoCollisionEvent(ZVCollisionEventPk& rec);
    // Action call-backs of the lifted tiles and the repeated hit sound.
    void moveBarrierEnd(zvengine::Node* node, TileGridSprite* sprite);
    void createBarrierEnd(zvengine::Node* node, TileGridSprite* sprite);
    void playHatEffectSound(zvengine::Node* node, int sound, float factor);

    // Kills, removals, damage numbers and view effects
    // (BattleFeild_destroy.cpp).
    static constexpr int kGoStorageTag = 211;
    static constexpr float kGoStorageSeconds = 3;
    static constexpr int kCraterZ = 1, kDamageZ = 10, kDamageEmphasisZ = 11;
    // The view's own timed steps stopped when the own tank goes: weapon
    // cooldowns, stiff and cast times, aim and spawn-selector steps, the
    // return to the base panel (201..213).
    static constexpr int kOwnTagFirst = 201, kOwnTagLast = 213;
    void DoTankExprode(int battleId);
    void pushDamgeText(BattleTank* target, BattleTank* attacker, int amount, int damageKind, int result, int x,
                       int y);
    void create_flame(int x, int y);

    // Buildings taken, destroyed, captured and moved; power lines
    // (BattleFeild_buildings.cpp).
    static constexpr int kBuildingMoveTag = 100;
    static constexpr float kBuildingStepSeconds = 0.5f;
    static constexpr int kPowerVisitBytes = 4096;
    void DoBuildingDestroy(ZVBuildingDestroyPk& rec);
    void DoBuildingOccupy(ZVBuildingOccupyPk& rec);
    void DoBuildingMove(ZVBuildingMovePk& rec);
    void moveBtObjectEnd(zvengine::Node* node, ZVBtObject* building);
    void DestroyPowerLine(ZVBtObject* building);
    // Follows one power line from (x, y), entered travelling in direction d;
    // event 2 switches it off. visit holds one mark per cell of the map.
    void CastPowerLine(int x, int y, bt_direction_type d, obj_castline_event event, uint8_t* visit);

    // The held-input repeat, every frame from the scene: feeds the held
    // input again every 0.1 s (0.8 s without a tank).
    void update_s(float dt);

    // Input (BattleFeild_input*.cpp): the touch controls and the keys write
    // the held axes and feed them here with the touch phase (0 began,
    // 1 moved, 2 ended).
    void onAcceleration(ZVAccInput* acc, int phase);
    ZVAccInput* GetAcceleration() { return &accInput; }
    // No tank, or the base panel is open.
    bool IsNoControlTank() const;
    // check_fire (below, the link's): true when weapon 0..5 may fire now,
    // and then starts its cooldown and shortens the other weapons'
    // cooldowns to the smaller one.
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
    void moveTankEnd(zvengine::Node* node, BattleTank* tank);
    bool pass_barrier(BattleTank* tank, int x, int y, bt_direction_type d);
    BattleTank* check_collision_tanks(int dx, int dy, BattleTank& tank);
    bool check_collision_buildings(int dx, int dy, BattleTank& tank);
    int check_barrier_move_speeddown(BattleTank* tank);
    bool check_tank_into_trees(BattleTank* tank);
    void DoMoveStartEventByTank(BattleTank* tank, bt_direction_type d);
    void DoMoveEndEventByTank(BattleTank* tank);
    void lockmoveTankEnd(zvengine::Node* node, BattleTank* tank);
    void directRotEnd(zvengine::Node* node, zvengine::EngineObject* obj);
    // The drawing position of a tank standing on (x, y): its footprint
    // centre on the tank's own lattice map.
    static zvengine::Vec2 TankCellPosition(const BattleTank& tank, int x, int y);
    // Once a second from the scene: the lattice map's step.
    void update1sec(float dt);
    // Teardown before a new map, a restart or the scene's exit: the map and
    // its views go, the members go back to their defaults.
    void Release();

    // ZVBattleFeildViewLink
    const Table_MapInfo* GetMapRow() const override { return latticeMap.pMapRow; }
    bt_map_levelhard GetLevelHard() const override { return bt_map_levelhard(nLevelHard); }
    bool find_tank(int battleId) const override;
    const Table_TankData* GetControlTankRow() const override;
    bool check_fire(int value, bool cooling) override;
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
    BattleLatticeMap latticeMap;
    zvengine::RefPtr<BattleTank> pControlTank;
    zvengine::RefPtr<zvTag> pSpawnTag;
    // Selected spawn point's index; the extra aim distance while aiming.
    int32_t nSelectStep = 0;
    zvengine::RefPtr<zvengine::Node> pSelectSpawn;
    zvengine::RefPtr<zvSpwanPointGrid> pStaySpawnPoint;
    zvengine::RefPtr<zvAimRangeGrid> pAimRangeGrid;
    // Weapon being charged; -1 none.
    int32_t nStayCastIdx = -1;
    ZVAccInput accInput;
    // Time until held input is fed again.
    float fInputDelay = 0;
    // Row of the current map, not owned; null before a map is set up.
    const Table_MapInfo* pMapInfo = nullptr;
    // Snapshot members.
    int32_t nTeamInfoValue = 0;
    int32_t nBattleFeildType = 1;
    int32_t nMyTeam = 0;
    int32_t nLevelHard = bt_map_levelhard_normal;
    // Earliest ms ticks of the next start and flame sounds.
    uint64_t nAudioStartCD = 0;
    uint64_t nMagmaFlameAudioCD = 0;
    zvengine::RefPtr<zvEffectFlashRing> pFlashEffect;
    // Keep-side prompt markers on the map (not retained: the map owns them).
    std::list<zvEffectMapPrompt*> listKeepSidePrompt;
    int32_t nCameraPathStep = 0;
    zvPlPath* pCameraPath = nullptr;

    // Wired by the battle scene: its base panel, and its touch controls'
    // switch.
    ZVBattleBaseManagerLink* pBaseManager = nullptr;
    std::function<void(bool enabled)> setTouchEnabled;

protected:
    ~BattleFeild() override;

private:
    // The ground layer's position of a cell (its lower-left corner).
    zvengine::Vec2 CellPosition(int x, int y) const;
    void AppearEffect(const zvengine::Vec2& at, float fadeSeconds);
    void HelicopterDrop(int x, int y);
    // The tank comes out of a kind-3 building whose top-left cell it is on.
    void CheckSpawnBuilding(BattleTank* tank, int x, int y);
    // A one-loop explosion added to parent; null without a parent.
    static zvExplode* AddExplode(zvengine::Node* parent, int kind, zvengine::Vec2 at, float frameTime, float delay,
                                 float scale, bool sound);
    void KillExplodeLarge(BattleTank* tank, BattleLatticeMap& map, int w, int h);
    void KillExplodeOrdinary(BattleTank* tank, BattleLatticeMap& map, int w, int h);
    void OwnTankGone(BattleTank* tank, int x, int y, bt_tank_destroy_type kind);
    bool BecomeWreck(BattleTank* tank);
    void DestroyInfantry(BattleTank* tank, bt_infantry_deathtype death, bool& stays);
    // Collision kinds with more than a few lines.
    void CollisionTile(const ZVCollisionEventPk& rec);
    void CollisionTankHp(const ZVCollisionEventPk& rec);
    void CollisionDamage(const ZVCollisionEventPk& rec);
    void CollisionBuildingLife(const ZVCollisionEventPk& rec);
    void CollisionPushTile(const ZVCollisionEventPk& rec);
    void CollisionSlideTile(const ZVCollisionEventPk& rec);
    void CollisionWallLine(const ZVCollisionEventPk& rec);
    void CollisionGroundAnim(const ZVCollisionEventPk& rec);
    void CollisionWaterGate(const ZVCollisionEventPk& rec, bool flood);
    void CollisionGroundFlame(const ZVCollisionEventPk& rec);
    // One walk step of a moving building; false when it is blocked or there.
    bool BuildingStep(ZVBtObject* building);
    void PickUpItem(ZVBtObject* item, int takerId);
    void BuildingFallEffects(ZVBtObject* building);
};
