#pragma once

// The fight of zvbattlerun: AI tanks and the player's tank put on the map
// through the battlefield's own operations, and a scripted player that moves
// and fires through the local player's request path. Every choice is drawn
// from the C generator, so a seed gives the same fight every run.

class GhostServer;
class ZVBattleMap;
class ZVUserTankShp;
struct Table_SpwanAIRule;

namespace zvbattlerun {

constexpr int kEnemyTeam = 2;

// True when a w x h tank fits with its top-left cell at (x, y): inside the
// map, off the edge cells, no ground or upper tile that blocks a move and
// no tank, copter, building or gate on any cell.
bool IsFreeArea(const ZVBattleMap& map, int x, int y, int w, int h);
// A free top-left cell for a w x h tank, drawn at random; false when none
// was found in a bounded number of draws.
bool FindFreeCell(const ZVBattleMap& map, int w, int h, int& x, int& y);

// Up to count AI tanks of team 2 on free cells, each set up as the host
// sets up a spawned tank (SetupAITank with the rule's tanks, or the map's
// list without a rule) and made by ZVBattleMap::CreateTank roaming freely
// with a turret that looks for the enemy. Returns the number placed.
int PlaceAITanks(GhostServer& server, ZVBattleMap& map, int count, Table_SpwanAIRule* rule);

// Puts the player's linked tank on a free cell by InitTankTake: the first
// tank of the base storage (taken out of it) or else the chosen tank, as
// the battle start builds it. False when it is live already or nothing
// could be placed.
bool PlacePlayerTank(GhostServer& server, ZVUserTankShp& tank, ZVBattleMap& map);

// The player sends its newest stored tank onto the field as the view does
// after a death (request 14): at its side's own base door, else dropped on
// a free cell. True when a request was sent.
bool DeployFromStorage(GhostServer& server, ZVUserTankShp& tank, ZVBattleMap& map);

// The scripted player, once every period ticks while its tank is live: a
// move request (4) to a cell near it, then toward the nearest live AI tank
// a turn (6) and a shot of slot 0 (7), all sent as the view sends them
// (GhostServer::SendMsgByLocalHost). Returns the number of requests sent.
int DrivePlayer(GhostServer& server, ZVUserTankShp& tank, int tick, int period);

} // namespace zvbattlerun
