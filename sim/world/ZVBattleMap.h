#pragma once

#include "foundation/ZVList.h"
#include "foundation/zv_geometry.h"
#include "player/zv_player_types.h"
#include "sim/host/ZVAITankShp.h"
#include "sim/host/ZVTankShp.h"
#include "sim/world/ZVBtObjectShp.h"
#include "sim/world/ZVBulletBase.h"
#include "sim/world/ZVEventObjectShp.h"
#include "sim/world/ZVMapDataInfo.h"
#include "sim/world/zv_sim_types.h"

#include <cstdint>

class ZVBattleFeildShp;
class ZVUserTankShp;
class ZuvaPacket;
struct Table_MapInfo;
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
    int GetMapId() const;
    Table_MapInfo* GetMapInfo() const { return m_pMapInfo; }
    int GetMapMode() const;
    ZVBattleFeildShp* GetBattleFeild() const { return m_pBattleFeild; }
    // The god object of team 1 or 2; null for any other team.
    ZVTankShp* GetGodObj(int team);
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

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
    ZVList<ZVAITankShp>& GetAITanks() { return m_AITanks; }
    ZVList<ZVBulletBase>& GetBullets() { return m_Bullets; }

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
    // The 72-byte client record of a building.
    void GetBuildingPk(const ZVBtObjectShp& building, ZVBuildingPk& out) const;
    // Join snapshot pieces: the writer puts GetBuildingCount() before the
    // buildings and GetOtherCount() before the AI tanks; the event objects
    // carry their own count.
    void GetBuildingsBase(ZuvaPacket& out);
    void GetOtherTankBase(ZuvaPacket& out);
    void GetEventObjsBase(ZuvaPacket& out);

    // Steps of the map's script, terrain, combat and spawning; their rules
    // are filled in by their own topics (ZVBattleMap_pending.cpp), these
    // forms do nothing.
    void UpdateMapTerrain(bool again);
    void UpdateMapTerrain2();
    void DoBtCastPowerLine(int kind);
    void TrrigleTouch(ZVBtObjectShp* building);
    void TriggleRelease(ZVBtObjectShp* building);
    void CheckTrrigleTouch(int x, int y, ZVTankShp* tank);
    void CheckTrrigleRelease(int x, int y, ZVTankShp* tank);
    void CheckItemTouch(int x, int y, ZVTankShp* tank);
    void ProcessTriggleMovePush();
    void ProcessTransport(ZVBtObjectShp* building);
    void DoNextActiveIdxToAllObject(int steps);
    void DoAttack(int amount, ZVTankShp& target, ZVTankShp* attacker, bool attachment, bt_infantry_deathtype death);
    void DoDead(ZVTankShp* victim, ZVTankShp* killer, bt_infantry_deathtype death, Table_Weapon* weapon);
    ZVBulletBase* CreateBullet(Table_Weapon* weapon, ZVTankShp* owner, bool attachment, int x, int y,
                               bt_direction_type direction, bool diagonal, int targetDistance, int extraDelayMs,
                               uint8_t trailCode, uint8_t inherited);
    ZVAITankShp* SpawnAITank(int x, int y, int team, int tankDataId, ZVAITankShp::AI_Mode mode,
                             tank_spwan_type spawn);
    void Process();

private:
    // The byte of the collision array and the bit mask of a cell and layer,
    // or false for a layer outside 0..6 or a cell outside the map.
    bool CollisionBit(CollisionTiledType layer, int x, int y, int& byte, uint8_t& mask) const;
    bool IsPlayerTankHere(const ZVTankShp* tank) const;
    void DisposeRowlessAITank(ZVAITankShp* tank);
    // Appends an int8 code and a whole record to the battlefield's batch.
    void AppendAction(int code, const void* record, int size);

    ZVList<ZVAITankShp> m_AITanks;
    ZVList<ZVBulletBase> m_Bullets;
    ZVTankShp m_GodObj1;
    ZVTankShp m_GodObj2;
    ZVList<ZVBtObjectShp> m_Buildings;
    ZVList<ZVEventObjectShp> m_EventObjs;
    uint8_t m_btGround[kMaxCells] = {};
    uint8_t m_btUpper[kMaxCells] = {};
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    uint8_t m_btCollision[kCollisionBytes] = {};
    Table_MapInfo* m_pMapInfo = nullptr;
    ZVBattleFeildShp* m_pBattleFeild = nullptr;

public:
    int32_t m_nAILevel = 0;       // strength level of spawned AI tanks
    int32_t m_nHardValue = 0;     // difficulty value; AI hit points, speeds and cooldowns scale with it
    uint8_t m_nActiveIdx = 0;     // current stage index
    int32_t m_nSpawnCount[2][3] = {}; // per team; AI spawning counts in [team - 1][1]
    uint8_t m_bTouchFlags[3] = {};    // touch tiles 107, 108, 109 fired once per map life
    uint64_t m_nSpawnTimer = 0;       // ms deadline of the next timed AI spawn; 0 = not armed
};
