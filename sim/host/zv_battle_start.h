#pragma once

#include "foundation/zv_geometry.h"

class GhostLink;
class ZVBattleMap;
struct ZVTankGameBase;
struct ZV_DB_PlayerBasePk;

// The maps a new player starts on, and the first mission they lead to.
constexpr int kZVFirstCityMap = 1000;
constexpr int kZVFirstCityMapHard = 1002; // map 1000 on a harder difficulty
constexpr int kZVNewPlayerMap = 501;
constexpr int kZVFirstMission = 101;

// Where the local player's tank is placed when a battle starts on the map.
// Map 501: always, at the row's position of kind 1 for team 1. Other maps
// only with the start flag, or on maps 1000 and 1002 once the first mission
// is done: at the map's building of data type 418. Without such a position
// or building the cell is 0, 0. False: the tank is not placed.
bool ZVGetBattleStartCell(ZVBattleMap& map, bool startFlag, bool firstMissionDone, ZVPoint& cell);

// The state the battle start places the player's tank from: the link's
// chosen tank and attachment with the record's generations, at the cell
// (GhostServer_start.cpp).
ZVTankGameBase ZVChosenTankState(GhostLink& link, const ZV_DB_PlayerBasePk& record, const ZVPoint& cell,
                                 int battleId);
