#pragma once

#include "sim/host/ZVBattleFeildShp.h"

// The battle host's battlefield. Its AI set-up names the enemy's tanks and
// turns the data store's ghost profiles (other players' recorded set-ups)
// into AI tanks (GhostBattleFeild_ghosts.cpp). The map set-up from the map
// file is still the base form.
class GhostBattleFeild : public ZVBattleFeildShp {
public:
    static constexpr int kMaxGhostSpawnPoints = 100;
    static constexpr int kNoGhostMap = 501; // the new player's first map
    static constexpr int kGhostSpawnKind = 1; // position kind (data1) of a ghost spawn point

    GhostBattleFeild() = default;
    ~GhostBattleFeild() override = default;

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
};
