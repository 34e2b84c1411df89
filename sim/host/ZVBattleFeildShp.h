#pragma once

#include "foundation/ZVList.h"
#include "foundation/ZVMap.h"
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_types.h"
#include "player/ZVTeamInfo.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVUserTankShp.h"
#include "sim/world/ZVBattleMap.h"
#include "sim/world/zv_sim_types.h"

#include <cstdint>

class ZVAITankShp;
struct Table_MapInfo;
struct Table_SpwanAIRule;
struct ZV_DB_GhstPlayerBasePk;

// One battle on the battle host: its maps keyed by map id, one tank per
// linked player, both teams' base-upgrade state and the action batch
// (message 8) that collects every change of a tick for the clients. The host
// uses a subclass that sets maps up from their files and places AI tanks and
// ghost players.
class ZVBattleFeildShp {
public:
    static constexpr int16_t kActionBatchMsg = 8;

    // Empty batch, maps and players; both team infos reset; ClearUp.
    ZVBattleFeildShp();
    // Frees every player tank, every map and their pooled blocks.
    virtual ~ZVBattleFeildShp();
    ZVBattleFeildShp(const ZVBattleFeildShp&) = delete;
    ZVBattleFeildShp& operator=(const ZVBattleFeildShp&) = delete;

    // The map of that id, made and set up when the battle does not have it
    // yet; null without a map row, without map data or when the map refuses
    // its data (the battle then holds no map of that id). difficulty -1
    // takes the row's value.
    virtual ZVBattleMap* CreateMap(int mapId, int difficulty);
    // Loads the map's objects from its map file; nothing here.
    virtual void SetupTheMap(ZVBattleMap* map);
    // Picks and levels an AI tank for a map; false here.
    virtual bool SetupAITank(ZVBattleMap* map, ZVAITankShp* tank, ZVTankGameBase& game, int kind,
                             Table_SpwanAIRule* rule);
    virtual void SetupGhostAITank(ZVBattleMap* map, ZVAITankShp* tank, ZVTankGameBase& game, int kind,
                                  ZV_DB_GhstPlayerBasePk& ghost);
    virtual void SpawnGhostPlayers(int mapId, int side);
    // Column 14 element 6 of the map row; 0 without a row.
    virtual int GetMaxFriendCount(Table_MapInfo* mapInfo);
    // Ends a battle and keeps the object for the next one: every block goes
    // back to its pool.
    virtual void DoFree();

    // Resets the battle state: batch type 8 (body kept), type 0, room id 0,
    // object id 0, level hard 1, deadlines 0, team infos reset.
    void ClearUp();
    ZVBattleMap* FindMap(int mapId) const;
    // The next client object id of the battle (tanks' battle ids, bullets,
    // buildings, storage objects); the first is 1.
    int CreateClientObjIdx() { return ++m_nClientObjIdx; }
    // A player tank from the pool, appended to the player tanks; null when
    // no block can be had.
    ZVUserTankShp* CreateTankLink();
    // Destroys the tank in place and parks its block.
    void RemoveLinkTank(ZVUserTankShp* tank);

    // The action batch. A record is begun with its code and its whole size:
    // when the batch could not take it, the batch is sent first and the
    // record starts a fresh one, so no record is ever cut short. Returns the
    // packet to append exactly `size` bytes to, or null for an unknown code
    // or a record larger than any batch (nothing is written then).
    ZuvaPacket* BeginAction(int code, int size);
    // A whole record after its code.
    bool AppendAction(int code, const void* record, int size);
    ZuvaPacket& GetActionPacket() { return m_ActionPacket; }
    // Sends the collected batch to every linked player, then empties it;
    // nothing when it is empty.
    void ProcessActionMsgs();

    BATTLEFEILD_TYPE GetType() const { return m_nType; }
    void SetType(BATTLEFEILD_TYPE type) { m_nType = type; }
    bt_map_levelhard GetLevelHard() const { return m_nLevelHard; }
    void SetLevelHard(bt_map_levelhard levelHard) { m_nLevelHard = levelHard; }
    // Team 1 or 2; null for any other.
    ZVTeamInfo* GetTeamInfo(int team);
    ZVMap<int, ZVBattleMap>& GetMaps() { return m_Maps; }
    ZVList<ZVUserTankShp>& GetPlayerTanks() { return m_PlayerTanks; }
    int GetPlayerCount() const { return m_PlayerTanks.count(); }

protected:
    // Hands one batch to the players; the host's links send it on. The
    // packet is emptied after this returns.
    virtual void DeliverActionBatch(ZuvaPacket& batch);

    int32_t m_nRoomId = 0;
    ZuvaPacket m_ActionPacket;
    BATTLEFEILD_TYPE m_nType = BATTLEFEILD_TYPE_NONE;
    ZVMap<int, ZVBattleMap> m_Maps;
    ZVList<ZVUserTankShp> m_PlayerTanks;
    int32_t m_nClientObjIdx = 0;
    uint64_t m_nNextTime0p5s = 0;
    uint64_t m_nNextTime1s = 0;
    uint64_t m_nNextTime3s = 0;
    uint64_t m_nNextTime5s = 0;
    uint64_t m_nNextTime30s = 0;
    ZVTeamInfo m_TeamInfo[2] = {};
    bt_map_levelhard m_nLevelHard = bt_map_levelhard_normal;

private:
    void ResetTeamInfos();
};
