#pragma once

#include "data/WeaponTableManager.h"
#include "foundation/ZVList.h"
#include "foundation/zv_geometry.h"
#include "player/zv_player_types.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVTankShp.h"
#include "sim/world/ZVBtObjectShp.h"
#include "sim/world/ZVBulletBase.h"
#include "sim/world/ZVBulletCells.h"
#include "sim/world/ZVBulletChains.h"
#include "sim/world/ZVEventObjectShp.h"
#include "sim/world/ZVMapDataInfo.h"
#include "sim/world/zv_sim_types.h"

#include <cstdint>

class ZVBattleFeildShp;
class ZVUserTankShp;
class ZuvaPacket;
struct Table_Building;
struct Table_MapInfo;
struct Table_SpwanAIRule;
struct Table_Weapon;
struct ZVBuildingPk;

// One map of a battle on the battle host: its AI tanks, bullets, buildings
// and event objects in pools, a ground and an upper tile layer of at most
// 4,096 cells (cell index y * width + x), seven collision bit layers, a god
// object per team and the counters of AI spawning and map triggers.
//
// A map is free (no battlefield) after construction and DoFree, and in use
// between a successful Init and the next DoFree. Everything runs on the
// battle host's thread; nothing is locked.
//
// Cells outside the map read as tile 41 and as clear collision bits; writes
// to them are ignored, never clamped onto an edge cell or wrapped into the
// next row.
class ZVBattleMap {
public:
    static constexpr int kMaxCells = kZVMapMaxCells;
    static constexpr int kCollisionBytes = kMaxCells / 8 * ctt_count; // 3,584
    static constexpr uint8_t kOffMapTile = 41;
    static constexpr int kMaxFollowers = 3;
    static constexpr int kMaxSnapshotEvents = 20;
    static constexpr int kReportNameSize = 33;
    static constexpr int kMaxSpawnPoints = 30;
    // Per-team AI spawning counts, m_nSpawnCount[team - 1][...].
    static constexpr int kSpawnCursor = 0;    // the next spawn transporter
    static constexpr int kSpawnLiving = 1;    // living counted AI tanks
    static constexpr int kSpawnWaveBonus = 2; // extra tanks per wave (base upgrades)

    ZVBattleMap();
    ~ZVBattleMap();
    ZVBattleMap(const ZVBattleMap&) = delete;
    ZVBattleMap& operator=(const ZVBattleMap&) = delete;

    // Life cycle (ZVBattleMap.cpp).
    // Prepares a free map for a battle. levelHard -1 takes the row's
    // difficulty value for the battlefield's level hard. False without a row
    // or data, and for a size below 1 x 1 or above 4,096 cells.
    bool Init(ZVBattleFeildShp* battlefield, Table_MapInfo* mapInfo, const ZVMapDataInfo* data, int levelHard);
    // Back to the free state; pooled blocks are parked for reuse.
    void DoFree();
    bool IsFree() const { return m_pBattleFeild == nullptr; }
    // The map leaves its battle but keeps its objects until the
    // battlefield's next map walk releases it (DoFree).
    void DetachBattleFeild() { m_pBattleFeild = nullptr; }
    int GetMapId() const;
    Table_MapInfo* GetMapInfo() const { return m_pMapInfo; }
    int GetMapMode() const;
    ZVBattleFeildShp* GetBattleFeild() const { return m_pBattleFeild; }
    // The god object of team 1 or 2; null for any other team.
    ZVTankShp* GetGodObj(int team);
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // True when the whole width x height footprint at (x, y) lies on the map.
    bool FitsOnMap(int x, int y, int width, int height) const;

    // Grid (ZVBattleMap_grid.cpp).
    int GetMapTilePos(int x, int y) const { return y * m_nWidth + x; }
    uint8_t GetMapTileId(int x, int y) const;
    uint8_t GetMapTileId(const ZVPoint& cell) const { return GetMapTileId(cell.x, cell.y); }
    uint8_t GetMapTileId2(int x, int y) const;
    uint8_t GetMapTileId2(const ZVPoint& cell) const { return GetMapTileId2(cell.x, cell.y); }
    // Silent tile writes; ignored outside the map.
    void SetMapTileId(int x, int y, uint8_t tile);
    void SetMapTileId2(int x, int y, uint8_t tile);
    // Moves (x, y) onto the nearest cell of the map; true when it changed.
    bool ClampGrdAmbit(int& x, int& y) const;
    // True when the cell lies outside the map.
    bool CheckGrdAmbit(int x, int y) const;
    // A tile change of layer 1 (ground) or 2 (upper) with an optional notice
    // to the clients; nothing without a battlefield.
    void SetMapTileIdToClient(int x, int y, int layer, uint8_t tile, bool notify, bt_damage_type damage);
    // Action 9 kind 1 for a cell.
    void SendMapTileToClient(int x, int y, int layer, uint8_t tile, bt_damage_type damage);
    bool GetCollisionTiled(CollisionTiledType layer, int x, int y) const;
    bool GetCollisionTiled(CollisionTiledType layer, const ZVPoint& cell) const
    {
        return GetCollisionTiled(layer, cell.x, cell.y);
    }
    void SetCollisionTiled(CollisionTiledType layer, int x, int y, bool on);
    const uint8_t* GetGroundLayer() const { return m_btGround; }
    const uint8_t* GetUpperLayer() const { return m_btUpper; }
    const uint8_t* GetCollisionBytes() const { return m_btCollision; }

    // Buildings (ZVBattleMap_objects.cpp). Walks dispose of buildings that
    // have lost their row.
    int GetBuildingCount();
    // -1 for team, data3 or missionDone matches anything.
    int GetBuildingCount(int buildingId, int team, int data3, int missionDone);
    int GetBaseCount(int team, int data3, int missionDone);
    ZVBtObjectShp* GetBuildingByClientId(int id);
    // The building whose top-left cell is exactly (x, y).
    ZVBtObjectShp* GetBuildingByPosition(int x, int y);
    ZVBtObjectShp* FindBuildingByGrid(const ZVPoint& cell) { return GetBuildingByPosition(cell.x, cell.y); }
    ZVBtObjectShp* GetBuildingByDataType(int buildingId, int data1, int team, int missionDone);
    static bool CollisionToBuilding(const ZVPoint& cell, const ZVBtObjectShp& building);
    // The first building whose footprint holds the cell.
    ZVBtObjectShp* FindBuildingByCollisionGrid(const ZVPoint& cell);
    ZVBtObjectShp* FindEnmyBuildingByCollisionGrid(const ZVPoint& cell, int team, bool byCarrier, bool withNeutral);
    ZVAITankShp* FindTankByBinduilding(ZVBtObjectShp* building);
    ZVEventObjectShp* GetEventObjectByPosition(int x, int y, obj_map_event kind, int id);
    ZVList<ZVBtObjectShp>& GetBuildings() { return m_Buildings; }
    ZVList<ZVEventObjectShp>& GetEventObjects() { return m_EventObjs; }

    // Tanks (ZVBattleMap_tanks.cpp). A tank counts when it is live; player
    // tanks are the battlefield's on this map and come before AI tanks,
    // except in GetTankByPosition.
    // Disposes of AI tanks that have lost their row, then counts.
    int GetOtherCount();
    ZVAITankShp* FindTankById(int battleId);
    int FindTanksByType(int tankDataId, int team, ZVTankShp** out, int max);
    ZVAITankShp* FindTankByGhstPlayerGuid(uint64_t guid);
    int GetTankGhstPlayerCount();
    int GetTankCountByTeamId(int team);
    int GetEnmyTankCountByMissionDone(int missionDone);
    int GetTankFollowerCount(ZVTankShp* host);
    int GetFollowTankCount(ZVTankShp* host);
    // The tanks that share a tank's experience and items, at most 3.
    int GetFollowTank(ZVTankShp* tank, ZVTankShp** out);
    static bool CollisionToTank(const ZVPoint& cell, const ZVTankShp& tank);
    ZVTankShp* FindEnmyTankByCollision(const ZVPoint& cell, int team, bool withHidden, bool sameTeam,
                                       bool needsRepair);
    ZVTankShp* FindEnmyTankByPos(const ZVPoint& cell, int team, bool withHidden, bool sameTeam, bool needsRepair,
                                 bool withCopters);
    ZVTankShp* FindTankByCollision(const ZVPoint& cell, bool withHidden);
    ZVTankShp* FindTankByPos(const ZVPoint& cell, bool withHidden, bool withCopters);
    ZVTankShp* GetTankByPosition(int x, int y);
    // No AI tank keeps the tank as its target.
    void RemoveAITarget(ZVTankShp* tank);
    // The cell index of the AI tanks (ZVBattleMap_tank_index.cpp): each AI
    // tank is filed under the cell of its top-left corner (corners off the
    // map in one list of their own), so the tanks that cover a cell are among
    // those filed in the few cells up and left of it. An AI tank refiles
    // itself whenever its position or row changes (InitTank, its moves and
    // its host's, DoFree); tanks of other kinds are not filed.
    void IndexTank(ZVTankShp& tank);
    void UnindexTank(ZVTankShp& tank);
    ZVList<ZVAITankShp>& GetAITanks() { return m_AITanks; }
    ZVList<ZVBulletBase>& GetBullets() { return m_Bullets; }
    const ZVBulletChains& GetBulletChains() const { return m_BulletChains; }
    const ZVBulletCells& GetBulletCells() const { return m_BulletCells; }
    // Bullets that met others in the bullet layer since the map began; the
    // new count.
    int64_t CountBulletMeeting() { return ++m_nBulletMeetings; }
    int64_t BulletMeetings() const { return m_nBulletMeetings; }

    // Creation and removal (ZVBattleMap_tanks.cpp).
    // An announced AI tank from a state, with a new battle id; null without
    // a battlefield or a block.
    ZVAITankShp* CreateTank(ZVTankGameBase& game, const char* name, const char* headIcon, int team,
                            ZVAITankShp::AI_Mode mode, ZVAITankShp::AIDirect_Mode directMode, ZVTankShp* host,
                            tank_spwan_type spawn);
    // Keeps up to three of a player's followers in the player's waiting
    // slots and takes them off the map.
    void SaveFollowTank(ZVUserTankShp* player);

    // Records to the clients (ZVBattleMap_records.cpp). Nothing without a
    // battlefield.
    void SendBulletDestroy(int bulletId, bool explode);
    void SendBulletsDestroy(ZVTankShp* owner, bool explode);
    void SendRobotSound(int talkId);
    void SendBgm(int musicId);
    // Names are copied bounded: at most 32 characters, zero-padded to 33.
    void SendReport(int reportId, int team1, const char* name1, int team2, const char* name2, int value1,
                    int value2);
    void SendResetMapData();
    void DoChangeMissionDoor(int team, bool open);
    // Mission-gated bases (ZVBattleMap_mission_bases.cpp): rows 53, 54, 410
    // and 428 with data2 1 (not of kind 2) leave the map for a player without
    // a mission or running the map's first mission.
    void UpdateBuildingByPlayerMission(ZVUserTankShp* player);
    // Action 13 for the building, then RemoveBtObject(b, true).
    void DoFreeBtObject(ZVBtObjectShp* b);
    // Clears the building (tile 183 under it goes back to 0); it stays in
    // the pool until the next walk disposes of it. A tank it carries is let
    // go, except an AI tank it made or holds (not a transporter's rider),
    // which dies as any other tank so the clients see it go.
    void RemoveBtObject(ZVBtObjectShp* b, bool notify);
    // The 72-byte client record of a building.
    void GetBuildingPk(const ZVBtObjectShp& building, ZVBuildingPk& out) const;
    // Join snapshot pieces: the writer puts GetBuildingCount() before the
    // buildings and GetOtherCount() before the AI tanks; the event objects
    // carry their own count.
    void GetBuildingsBase(ZuvaPacket& out);
    void GetOtherTankBase(ZuvaPacket& out);
    void GetEventObjsBase(ZuvaPacket& out);

    // Combat entry points: damage (ZVBattleMap_attack.cpp), death
    // (ZVBattleMap_death.cpp) and new bullets (ZVBattleMap_bullets.cpp).
    void DoAttack(int amount, ZVTankShp& target, ZVTankShp* attacker, bool attachment, bt_infantry_deathtype death);
    void DoDead(ZVTankShp* victim, ZVTankShp* killer, bt_infantry_deathtype death, Table_Weapon* weapon);
    ZVBulletBase* CreateBullet(Table_Weapon* weapon, ZVTankShp* owner, bool attachment, int x, int y,
                               bt_direction_type direction, bool diagonal, int targetDistance, int extraDelayMs,
                               uint8_t trailCode, uint8_t inherited);
    void Process();
    // The AI tanks' part of Process (ZVBattleMap_ai.cpp): every AI tank's
    // Process in list order; the dead are freed and parked. Process runs it
    // before the bullets.
    void ProcessAITanks();

    // Periodic steps the battlefield's tick calls for every map
    // (ZVBattleMap_steps*.cpp). The 1 s, 0.5 s and 3 s steps do nothing
    // without a battlefield; each stops as soon as a hit has ended the
    // battle or freed the map.
    void ProcessEventsPer1s();
    void ProcessEventsPer0p5s();
    void ProcessEventsPer3s();
    void ProcessEventsPer30s();
    // Also once a second for every map: the ring auras of the map's alive
    // player tanks (ZVBattleMap_flames.cpp).
    void ProcessRingEffect(ZVTankShp** players, int count);

    // AI spawning (ZVBattleMap_spawn.cpp). A spawned tank is placed whole on
    // the map or not at all; its set-up is the battlefield's SetupAITank.
    // Team 1 faces right on a map wider than high, else up; team 2 left or
    // down. Null without a battlefield, for a team other than 1 and 2,
    // without the tank row, or when the battlefield refuses the set-up.
    // The spawn transporters (row 54) of the team that are within their
    // stage window, in list order, at most kMaxSpawnPoints; returns the count.
    int GetSpwanTrans(int team, ZVBtObjectShp** out);
    // The next spawn transporter of a team 1 or 2, taken in turn; null when
    // none, or once when the list shrank below the turn. The mode is not used.
    ZVBtObjectShp* GetSpwanPointForAI(int team, ZVAITankShp::AI_Mode mode);
    // A tank that the set-up picks: by the spawn rule of a transporter host
    // (its data3), else from the map's list. Counted: AI level + 1 up to the
    // row's cap, and one more living tank of the team.
    ZVAITankShp* SpawnAITankByRandomId(int x, int y, int team, ZVAITankShp::AI_Mode mode, ZVObjShp* host,
                                       tank_spwan_type spawn);
    // A tank of the given row; counted unless the row is a summoned unit.
    ZVAITankShp* SpawnAITank(int x, int y, int team, int tankDataId, ZVAITankShp::AI_Mode mode,
                             tank_spwan_type spawn);
    // A copy of an AI tank on another row at its cell, with its team, mode
    // and AI behaviour but without its attributes; never counted.
    ZVAITankShp* SpawnCopyTank(ZVAITankShp* source, int tankDataId);
    // The timed waves, once a second: when the spawn timer is due it
    // re-arms to the row's interval, and each team below its limit gets up
    // to a wave of tanks, one per spawn transporter in turn.
    void ProcessSpwanAITankByMissionMap();
    // Clears value1 and value2 of every event object with id 88.
    void UpdateMapEvents();
    // The half-second work of an item-turning building (kind 2) and of a
    // chest producer (kind 5).
    void ProcessProduceItemTach(ZVBtObjectShp* building);
    void ProcessProduceChest(ZVBtObjectShp* building);

    // Path search (ZVBattleMap_path.cpp): a breadth-first wave for a 2 x 2
    // unit over the tile layers only. Writes the goal first, then each
    // parent, leaving out the start, so out[n - 1] is the first cell to move
    // to; out must hold kMaxCells points. 0: nothing to do (goal (0, 0), a
    // point off the map, or start == goal); -1: no path.
    int GetAStarPath(const ZVPoint& start, const ZVPoint& goal, ZVPoint* out);

    // Grid destruction, item drops and air strikes that the periodic steps
    // call.
    // The number of tile changes; 0 = nothing happened. Already in full
    // (ZVBattleMap_grid_destroy.cpp).
    int DestroyGrid(int power, const ZVPoint& cell, int layer, ZVTankShp* owner, bt_damage_type type);
    // Items at a cell or over an area, by drop kind (ZVBattleMap_item_drop.cpp).
    void DoItemDrop(int kind, int x, int y, int width, int height, int count, int value, ZVUserTankShp* player);
    // Air strikes (ZVBattleMap_air_strike.cpp) at the owner's enemies near
    // (x, y), hidden tanks left out; nothing without a battlefield, an owner
    // or a weapon row. One plane on a random target (planes is not read);
    // true when a target was found.
    bool ProcessPlaneFight(ZVTankShp* owner, Table_Weapon* weapon, int x, int y, int planes, bool attachment);
    // planes bullets of weapon 33: one on each target found within the
    // owner's range of the weapon, the rest on random cells around the owner;
    // true when a bullet was made.
    bool ProcessPlanesFight(ZVTankShp* owner, Table_Weapon* weapon, int x, int y, int planes, bool attachment);
    // One plane on the first player's tank among the targets (AI tanks are
    // never aimed at) and a checkerboard of weapon 94 around it; true when
    // such a target was found.
    bool ProcessPlaneFightNetBomb(ZVTankShp* owner, Table_Weapon* weapon, int x, int y, int planes,
                                  bool attachment);

    // Bullets (ZVBattleMap_bullets.cpp). CreateBullet (above) makes the
    // bullets of one shot; ProcessBullet is the bullets' part of Process,
    // run after ProcessAITanks: launches, tracking, steps, ends and the
    // recycling of ended bullets. Every step stops at once when a hit has
    // ended the battle (IsFree).
    static constexpr int kMaxShotBullets = WeaponTableManager::kMaxShotBullets; // whatever its row's count
    static constexpr int kMaxBulletCells = 8;    // cells one collision test covers
    static constexpr int kMaxBulletsOnCell = 20; // bullets one bullet-against-bullet test meets
    // Live bullets of one map, whatever its tables say; a shot that meets it
    // ends there (ZVBulletChains).
    static constexpr int kMaxMapBullets = 4096;
    void ProcessBullet();
    // One step of a flying bullet; false when it ends here (the caller
    // explodes it). A free bullet just keeps its place (true).
    bool DoBulletMove(ZVBulletBase* bullet);

    // Bullet collision (ZVBattleMap_bullet_collision.cpp,
    // ZVBattleMap_bullet_turns.cpp). True: the bullet stops at its cell.
    bool CollisionByBullet(ZVBulletBase& bullet);
    // The cells a bullet covers, at most kMaxBulletCells.
    void GetBulletCollisionRange(const ZVBulletBase& bullet, ZVPoint* points, int& count) const;
    // True when the bullet turned (action 9 kind 5).
    bool TransformBulletByTrackLockTank(ZVBulletBase& bullet);
    bool TransformBulletByTrailTank(ZVBulletBase& bullet);
    // Appends the live bullets on the cell whose owner is not of the team,
    // up to kMaxBulletsOnCell in all.
    void FindAllBulletFromTankGrpByPos(int x, int y, ZVBulletBase** out, int& count, int team);

    // Targets around a centre and along beams (ZVBattleMap_range.cpp).
    // Distances are king moves to the target's centre, below the range.
    int FindEnemyTankByRangeCenter(const ZVPoint& centre, int team, int range, ZVTankShp** out, int max,
                                   ZVTankShp* exclude, bool includeHidden);
    // Tanks of the team whose tank row has the AI class (column 21).
    int FindTankByRangeCenter(const ZVPoint& centre, int team, int range, ZVTankShp** out, int max,
                              ZVTankShp* exclude, int aiClass);
    // Appends from count up to max; buildingId 0 takes every id.
    void FindBuidingByRangeCenter(const ZVPoint& centre, int team, int range, ZVBtObjectShp** out, int& count,
                                  int max, int buildingId);
    bool CheckLightTerrainPass(const ZVPoint& beamPos, const ZVPoint& beamSize, const ZVPoint& targetPos,
                               const ZVPoint& targetSize, int direction, int wallMode);
    ZVTankShp* GetBulletLightRangeToAllTank(ZVBulletBase& bullet, const ZVPoint& beamPos, const ZVPoint& beamSize);
    ZVBtObjectShp* GetBulletLightRangeToAllBtObj(ZVBulletBase& bullet, const ZVPoint& beamPos,
                                                 const ZVPoint& beamSize);

    // Damage (ZVBattleMap_damage.cpp, ZVBattleMap_attack.cpp); DoAttack with
    // an amount is above. Each sends the hit records (action 9 kinds 2, 3,
    // 4) and hands a target at 0 hit points to its death.
    void DoAttack(ZVBulletBase& bullet, ZVTankShp& target);
    // An amount of a damage type that no defence, critical hit or spread
    // changes.
    void DoAttackFixed(int amount, ZVTankShp& target, ZVTankShp* attacker, bt_damage_type type,
                       bt_infantry_deathtype death);
    void DoAttack(ZVBulletBase& bullet, ZVBtObjectShp& building);
    // weapons[0] fires straight, weapons[1] diagonally (both required) at
    // enemies on the lines from the w x h area at (x, y); true when it shot.
    bool DoAutoAttack(Table_Weapon* const weapons[6], int x, int y, int w, int h, ZVTankShp& shooter,
                      bool attachment);
    ZVTankShp* CheckEnemyLine(int w, int h, int team, bt_direction_type direction, int x, int y, int range,
                              bool diagonal, bool metalOnly);

    // Deaths and combat helpers (ZVBattleMap_death.cpp); DoDead of a tank is
    // above.
    // The hostages a tank carries (buffs 13, 14, 15) become neutral units
    // around it.
    void ScatterRenZhi(ZVTankShp* tank);
    // Wakes the sleeping AI units in a size x size square around a cell; of
    // any team for team 0, else of the other teams.
    void DoWakeUpOthers(int x, int y, int size, int team);

    // Explosions, bullet events, object deaths, sluices, base alarms and
    // ground flames that the combat code calls. Explosions
    // (ZVBattleMap_explode.cpp), bullet events (ZVBattleMap_bullet_events.cpp)
    // and object deaths (ZVBattleMap_object_death.cpp).
    // An explosion with all that it sets off at once is one burst; past this
    // count (from its top-level explosion) nothing more explodes. The bullets
    // of a whole shot, its flying sub-weapons' included, are bounded by its
    // chain (kMaxChainBullets).
    static constexpr int kMaxChainExplosions = 1024;
    static constexpr int kMaxChainBullets = ZVBulletChains::kMaxChainBullets;
    void DoExplode(ZVBulletBase& bullet);
    void DoBurst(ZVBulletBase& bullet, const int16_t ids[4]);
    void DoBurstL(ZVBulletBase& bullet, const int16_t ids[4]);
    void TouchExplodeObjEvent(int weaponId, int x, int y, ZVTankShp* owner, bool flames);
    // The launch event of a bullet by its weapon's bullet kind: nothing for a
    // free bullet, one without a weapon row, or one whose owner has buff 9.
    // True: the launched bullet has done its work (it is exploded and
    // freed); *stop (may be null) ends the rest of an instant shot.
    bool DoBulletEvent(ZVBulletBase* bullet, bool* stop);
    bool RunBulletEvent(ZVBulletBase* bullet, bool* stop);
    // The event at the start of every step of a flying bullet.
    void DoBulletRunEvent(ZVBulletBase* bullet);
    void DoDead(ZVBtObjectShp* object, ZVTankShp* killer, Table_Weapon* weapon);
    void OnBaseUnderAttack(int team);
    void CreateGroundFlameByTankBody(int x, int y, int w, int h, int ownerId, int damage, bool checker,
                                     int minSeconds, int maxSeconds);
    void TouchChaObjEvent(int x, int y);
    void CreateGroundFlame(int x, int y, int ownerId, int damage, int durationMs);
    void ProcessRingToPlayers(int attr, short strength, int team, const ZVTankGameBase& source, ZVTankShp** players,
                              int count);

    // The death of a map object by its row's class: what DoDead of an
    // object runs (ZVBattleMap_object_death.cpp).
    void DoBtObjectDeath(ZVBtObjectShp* object, ZVTankShp* killer, Table_Weapon* weapon);
    // Items and random drops (ZVBattleMap_item_drop.cpp); DoItemDrop is
    // above. An item is a building of kind 2 marked in collision layer 2;
    // nothing without a battlefield or a row.
    void CreateTachItem(Table_Building* row, int x, int y, int data1, int data2, int data3, int data4);
    // One random item of the map's drop list at the cell.
    void DoRandItemDrop(int x, int y, int count, int value, ZVUserTankShp* player);
    // Buildings made and changed during a battle, and the removal of dead
    // houses (ZVBattleMap_building_change.cpp). Null or nothing when the
    // building table lacks the row. Bases 410 and 428 come with two turrets.
    ZVBtObjectShp* CreateBuilding(int buildingId, int x, int y, int team, int data1, int data2, int data3,
                                  int data4);
    void DoBuildingChange(ZVBtObjectShp* b, int buildingId);
    // The first house (class 1) at state 0 or below leaves the pool at
    // once, without a record; at most one per call.
    void CheckRemoveHouse();
    // A completed base upgrade k of a base 410, 53 or 428
    // (ZVBattleMap_base_upgrade.cpp): its bit is set, its effect applied and
    // action 20 sent. Nothing for another building or an upgrade without a
    // table row.
    void SetBaseUpgradeBuilding(ZVBtObjectShp* base, bt_BaseUpgradeInfo k);
    // The flood (row 411) and drain (row 412) of the map-info ranges whose
    // id is the building's data1 (event kinds 13 and 12); other rows nothing.
    void OnBuildingChangeEvent(ZVBtObjectShp* b);
    // Once after the map set-up, with a battlefield: house draws of maps of
    // type 3, strike towers, transporter routes, producer timers and the
    // row-52 income of each team (ZVBattleMap_building_setup.cpp).
    void InitBuildings();
    // Action 9 kind 11, then back to the pool; nothing for an object that is
    // not in the map's list (ZVBattleMap_mission_bases.cpp).
    void RemoveEventObject(ZVEventObjectShp* e);

    // Terrain passes (ZVBattleMap_terrain.cpp); neither sends anything, the
    // clients get the finished layers with the map.
    // Buildings and event objects from tiles (none when again is set),
    // collision layers 3 and 4, emitter lines and the 2 x 2 widening.
    // Nothing without a map-info row or a battlefield.
    void UpdateMapTerrain(bool again);
    // The hazard scatter of hell difficulty and the hazard events of tile 84.
    void UpdateMapTerrain2();
    // The line of a gate emitter 78..81 (left, right, up, down): upper line
    // tiles 83 or 82 up to the first cell that blocks a move or the map edge.
    void CheckGrdGateButton(int type, int x, int y);

    // Transporters (ZVBattleMap_transport.cpp): one step of a building of
    // kind 4 along its route; its announcements are sent at once.
    void ProcessTransport(ZVBtObjectShp* building);

    // Power lines (ZVBattleMap_powerline.cpp). Events: 1 cast, 2 withdraw,
    // 3 query (found is set when a source is reached). Walks end at the
    // first cell off the map and walk each line cell once, so no ring of
    // line tiles can keep them going. path is accepted and never used.
    void DoBtCastPowerLine(int event);
    void StartCastPowerLine(ZVBtObjectShp* b, int event, int* found, int* path);
    // One line entered at (x, y) moving in direction dir; visited holds
    // kMaxCells bytes, zeroed by the caller for a new walk.
    void CastPowerLine(int x, int y, int dir, int event, uint8_t* visited, int* found, int* path);

    // The map's script (ZVBattleMap_script.cpp, ZVBattleMap_gates.cpp).
    // The active index advances (8-bit wrap), objects of the new stage
    // wake up, action 26. Nothing without a battlefield.
    void DoNextActiveIdxToAllObject(int steps);
    void ProcessEventsByActiveUnlockReady();
    // Touch kind 1..3 (tiles 107..109) by the map row's unlock slot; action 27.
    void SetActiveIdxToAllObject(int touchKind, ZVTankShp* toucher, int x, int y);
    // A tank with a tank row entered or left a cell; nothing without a
    // battlefield.
    void CheckTrrigleTouch(int x, int y, ZVTankShp* tank);
    void CheckTrrigleRelease(int x, int y, ZVTankShp* tank);
    // Plates of row 88 only: pressed (data2 1) or released (data2 0).
    void TrrigleTouch(ZVBtObjectShp* building);
    void TriggleRelease(ZVBtObjectShp* building);
    // The gates linked to a button (event objects whose value1 is 0 or the
    // button's data1); its next unlock step fires once.
    void ProcessRedButton(ZVBtObjectShp* button);
    void ProcessGreenButton(ZVBtObjectShp* button, bool on);
    // After a push of a line tile: plates turn 88 <-> 179 as power reaches them.
    void ProcessTriggleMovePush();
    // One gate cell becomes newType; its runs inside the gate area turn a
    // into b or b into a, up to a kind-0 event object or the area's end.
    void DoSluiceGateWork(int newType, int x, int y, int a, int b);
    // The sluices of a mission open (158 -> 157), the others close; the
    // close turns both groups back.
    void DoSluice(int missionId);
    void DoSluiceClose(int missionId);

    // Touch items (ZVBattleMap_items.cpp): every item under the cell is
    // offered to a tank that may take items; a taken item leaves at once.
    void CheckItemTouch(int x, int y, ZVTankShp* tank);

private:
    // The path search's step arrays (ZVBattleMap_path.cpp): all of them
    // anew, or the cell's entry and the steps beside it after its tiles
    // changed.
    void BuildPathSteps();
    void PathTileChanged(int x, int y);
    void FillPathSteps(int left, int top, int right, int bottom);
    // The byte of the collision array and the bit mask of a cell and layer,
    // or false for a layer outside 0..6 or a cell outside the map.
    bool CollisionBit(CollisionTiledType layer, int x, int y, int& byte, uint8_t& mask) const;
    bool IsPlayerTankHere(const ZVTankShp* tank) const;
    void DisposeRowlessAITank(ZVAITankShp* tank);
    // The next AI tank from it on that has a row and lives, it moved past
    // the tank; rowless tanks on the way are disposed of, dead ones (waiting
    // for the map's walk to take them) passed over. Null at the end.
    ZVAITankShp* NextLiveAITank(ZVList<ZVAITankShp>::iterator& it);
    // Appends an int8 code and a whole record to the battlefield's batch.
    void AppendAction(int code, const void* record, int size);
    // Spawning helpers (ZVBattleMap_spawn.cpp).
    ZVAITankShp* PlaceSpawnedTank(int x, int y, int team, ZVTankGameBase& game, Table_SpwanAIRule* rule,
                                  ZVAITankShp::AI_Mode mode, tank_spwan_type spawn);
    void CountSpawn(ZVAITankShp& tank, int team);
    void GiveUpgradeBuffs(ZVAITankShp& tank, const ZVBtObjectShp& point);

    // Bullet and combat helpers (ZVBattleMap_bullets*.cpp, _range.cpp,
    // _damage.cpp, _attack.cpp, _death.cpp).
    // While it lives, new bullets join the chain given (when it stands), else
    // the chain in force, else one opened for the scope (a top-level shot;
    // without open, each new bullet then opens its own).
    class ChainScope {
    public:
        ChainScope(ZVBattleMap& map, uint32_t chain, bool open = true);
        ~ChainScope() { m_Map.m_nChainAt = m_nPrev; }
        ChainScope(const ChainScope&) = delete;
        ChainScope& operator=(const ChainScope&) = delete;
        // False when no chain could be opened: nothing may be made.
        bool HasChain() const { return m_Map.m_nChainAt != 0; }

    private:
        ZVBattleMap& m_Map;
        uint32_t m_nPrev;
    };
    // A zeroed bullet of the map's pool in the chain in force (its own chain
    // without one); null, and the chain ended, at the live cap or when no
    // block can be had.
    ZVBulletBase* NewBullet(int weaponId);
    void AppendBulletRecord(const ZVBulletBase& bullet);
    bool ResolveInstantBullet(ZVBulletBase& bullet, bool* stop);
    int BulletRange(Table_Weapon& weapon, ZVTankShp& owner, bool attachment, int targetDistance);
    void CollectBuildings(const ZVPoint& cell, int ownerTeam, bool hasOwner, ZVBtObjectShp** out, int& count,
                          bool& stop, bool breaker);
    void CollectTanks(ZVBulletBase& bullet, const ZVPoint& cell, ZVTankShp** out, int& count, bool& nonInfantryHit);
    bool IsMissed(ZVBulletBase& bullet, ZVTankShp& owner, ZVTankShp& target);
    bool Penetrate(ZVBulletBase& bullet);
    void SwitchGate(ZVBulletBase& bullet, const ZVPoint& cell, uint8_t tile);
    void SendBulletTurn(const ZVBulletBase& bullet);
    bool IsBulletLineOpen(int x, int y, int tx, int ty, int direction, bool metalOnly) const;
    // Damage above 2 varies by up to 15 % either way.
    static int SpreadDamage(int damage);
    // Player tanks of this map, then AI tanks, until visit returns false.
    template <class Visit>
    void ForEachTankHere(Visit visit);
    template <class Accept>
    ZVTankShp* FirstTankHere(Accept accept);
    // The same walk over only the tanks whose footprint covers the cell.
    template <class Visit>
    void ForEachTankCovering(const ZVPoint& cell, Visit visit);
    template <class Accept>
    ZVTankShp* FirstTankCovering(const ZVPoint& cell, Accept accept);
    // The AI tanks covering a cell, in list order; -1 when more than max do.
    int AITanksCovering(const ZVPoint& cell, ZVTankShp** out, int max) const;
    // Every tank leaves the index; the largest footprint goes back to none.
    void ResetTankIndex();
    void SendTankHit(ZVTankShp& target, int attackerId, int shown, int type, int flags, int x, int y);
    void SendTankHp(ZVTankShp& target, int maxHp, int attackerId, int weaponId);
    // The attachment is lost: cleared and announced (action 17, all 0).
    void LoseAttachment(ZVTankShp& target);
    // Starts the shield's clock on its first hit and takes the hit off it.
    void AbsorbByShield(ZVTankShp& target, int damage, int attributeMode);
    void SendKilled(ZVTankShp& victim);
    void CreditKill(ZVTankShp& victim, ZVTankShp& killer);
    void RearmProducer(ZVBtObjectShp& producer, ZVTankShp& victim);
    // False when the death ended the battle or nothing further happens.
    bool PlayerDied(ZVUserTankShp& player, bt_infantry_deathtype death);
    // Taking a dead tank off the grid clears its cells; units that stand on
    // them (its scattered hostages) are marked again.
    void RestoreFootprints(int x, int y, int w, int h);

    // A strike bullet of row at the centre (jittered onto a middle cell of an
    // odd blast, clamped into the map when asked): one cell to go, damage and
    // step time of the weapon argument, announced at once.
    ZVBulletBase* LaunchStrikeBullet(ZVTankShp& owner, Table_Weapon& weapon, Table_Weapon& row, const ZVPoint& centre,
                                     bool attachment, bool attachmentFlag, bool clamp);
    ZVBulletBase* StrikeTarget(ZVTankShp& owner, Table_Weapon& weapon, ZVTankShp& target, bool attachment,
                               bool attachmentFlag, bool clamp);
    // Base-upgrade effects (ZVBattleMap_base_upgrade.cpp).
    void RestoreBaseWalls(ZVBtObjectShp& base, bool reinforced);
    void ReplaceBaseTurrets(ZVBtObjectShp& base, int baseRow, int turretRow);
    void RenewProducerTanks(ZVBtObjectShp& base, int tankDataId);
    // Takes a tank off the map without a death (action 1 kind 4, its bullets
    // cancelled unexploded); the AI walk parks it.
    void TakeAwayTank(ZVTankShp& tank);
    // Launch events (ZVBattleMap_bullet_events.cpp).
    void RunBeamEvent(ZVBulletBase& bullet, ZVTankShp& owner, bool* stop);
    void RunReinforcementEvent(ZVBulletBase& bullet, ZVTankShp& owner);
    bool RunRandomHitEvent(ZVBulletBase& bullet, ZVTankShp& owner);

    ZVList<ZVAITankShp> m_AITanks;
    ZVList<ZVBulletBase> m_Bullets;
    ZVBulletCells m_BulletCells {kMaxMapBullets};
    ZVBulletChains m_BulletChains {kMaxMapBullets};
    uint32_t m_nChainAt = 0; // the chain new bullets join; 0: each opens its own
    int64_t m_nBulletMeetings = 0;
    ZVTankShp m_GodObj1;
    ZVTankShp m_GodObj2;
    ZVList<ZVBtObjectShp> m_Buildings;
    ZVList<ZVEventObjectShp> m_EventObjs;
    uint8_t m_btGround[kMaxCells] = {};
    uint8_t m_btUpper[kMaxCells] = {};
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    uint8_t m_btCollision[kCollisionBytes] = {};
    // The cell index: the first tank filed under each cell, then the list of
    // corners off the map; the largest footprint filed since the last reset.
    static constexpr int kOffMapSlot = kMaxCells;
    ZVTankShp* m_pCellTanks[kMaxCells + 1] = {};
    int32_t m_nCellTankWidth = 0;
    int32_t m_nCellTankHeight = 0;
    // The path search's view of the layers: per cell the step directions
    // that may enter it (bit d - 1 for direction d) and the steps a 2 x 2
    // unit standing there may take. Rebuilt by the first search after the
    // layers are replaced as a whole or the ground rules change; the tile
    // setters keep it in step between.
    uint8_t m_btPathEnter[kMaxCells] = {};
    uint8_t m_btPathSteps[kMaxCells] = {};
    bool m_bPathStepsStale = true;
    uint32_t m_nPathRulesGeneration = 0;
    Table_MapInfo* m_pMapInfo = nullptr;
    ZVBattleFeildShp* m_pBattleFeild = nullptr;

public:
    int32_t m_nAILevel = 0;       // strength level of spawned AI tanks
    int32_t m_nHardValue = 0;     // difficulty value; AI hit points, speeds and cooldowns scale with it
    uint8_t m_nActiveIdx = 0;     // current stage index
    int32_t m_nSpawnCount[2][3] = {}; // per team: kSpawnCursor, kSpawnLiving, kSpawnWaveBonus
    uint8_t m_bTouchFlags[3] = {};    // touch tiles 107, 108, 109 fired once per map life
    uint64_t m_nSpawnTimer = 0;       // ms deadline of the next timed AI spawn; 0 = not armed
};
