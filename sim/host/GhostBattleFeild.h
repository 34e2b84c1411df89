#pragma once

#include "sim/host/ZVBattleFeildShp.h"

#include <vector>

struct ZVTiledObject;
struct ZVTiledObjectLayer;

// The battle host's battlefield. It furnishes every new map from the object
// layer of its map file (GhostBattleFeild_setup.cpp, placed AI tanks in
// GhostBattleFeild_tanks.cpp); its AI set-up names the enemy's tanks and
// turns the data store's ghost profiles (other players' recorded set-ups)
// into AI tanks (GhostBattleFeild_ghosts.cpp).
class GhostBattleFeild : public ZVBattleFeildShp {
public:
    static constexpr int kMaxGhostSpawnPoints = 100;
    static constexpr int kNoGhostMap = 501; // the new player's first map
    static constexpr int kGhostSpawnKind = 1; // position kind (data1) of a ghost spawn point

    GhostBattleFeild() = default;
    ~GhostBattleFeild() override = default;

    // From the map store's object layer of the map, group "obj": the map
    // row's ranges, positions and path lines (only by the first set-up of a
    // map id, since the row keeps them), then in file order its buildings,
    // doors, AI tanks and "set" changes, then InitBuildings. Nothing for a
    // null map, a map without a row, or a file without the group or a tile
    // size. An object whose footprint leaves the map is skipped with an
    // "error!" line.
    void SetupTheMap(ZVBattleMap* map) override;
    // One "tank" object: a prepared AI tank of the object's tank row with
    // its escorts (nested under carriers), not announced; null when nothing
    // was placed (no row, off the map, no pool block, or the battle ended).
    ZVAITankShp* SetupMapTank(ZVBattleMap& map, const ZVTiledObject& object);

    // For sides other than 2 the rule is dropped and the tank is named
    // " com" (unless its row is a summoned unit); then the base set-up.
    bool SetupAITank(ZVBattleMap* map, ZVAITankShp* tank, ZVTankGameBase& game, int kind,
                     Table_SpwanAIRule* rule) override;
    // The profile's chosen tank and attachment with its own equipment and
    // skills; a profile without a usable tank becomes an ordinary AI tank.
    void SetupGhostAITank(ZVBattleMap* map, ZVAITankShp* tank, ZVTankGameBase& game, int kind,
                          ZV_DB_GhstPlayerBasePk& ghost) override;
    // Places ghost players of the data store on the map's spawn points of
    // the side (position kind 1): 1..3 plus up to a fifth of the player's
    // level, each profile once. None on map 501.
    void SpawnGhostPlayers(int mapId, int side) override;

private:
    void SetupMapLists(ZVBattleMap& map, Table_MapInfo& row, const ZVTiledObjectLayer& layer,
                       const std::vector<ZVTiledObject>& objects);
    // "bases" counts the unnamed team-1 main bases of this set-up.
    void SetupMapBuilding(ZVBattleMap& map, const ZVTiledObject& object, int& bases);
    void SetupMapDoor(ZVBattleMap& map, const ZVTiledObject& object);
    void SetupMapChange(ZVBattleMap& map, const ZVTiledObject& object, int& bases);
    void CreateMapEscorts(ZVBattleMap& map, ZVAITankShp& tank, const ZVTiledObject& object,
                          bt_direction_type direct);
};
