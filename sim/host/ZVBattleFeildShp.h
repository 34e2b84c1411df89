#pragma once

#include "foundation/Socket.h"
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
class ZVBtObjectShp;
class ZVUserShp;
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
    // The largest batch body: with its frame it must fit a LAN link's empty
    // send buffer, or the link would drop the guest instead of sending it.
    static constexpr uint32_t kActionBatchMaxBody =
        ZUVA_PACKET_MAX_BODY < uint32_t(SEND_BUFFER_SIZE - ZV_FRAME_HEADER_LEN)
            ? ZUVA_PACKET_MAX_BODY
            : uint32_t(SEND_BUFFER_SIZE - ZV_FRAME_HEADER_LEN);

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
    // Picks the tank (by the rule, else the map's list) of a state without
    // one, then for side (kind) 1 or 2 its level, generation, difficulty
    // boosts and attachment by the map's rules (ZVBattleFeildShp_ai_setup.cpp).
    // False: do not spawn.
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

    // Starts a battle: deadlines armed from now (the first 30 s step after
    // 15 s), the batch emptied, team codes set for type 1; the first map is
    // made with the row's difficulty. False when it cannot be made.
    bool InitGame(BATTLEFEILD_TYPE type, int mapId, int roomId, bt_map_levelhard levelHard);
    // One tick, only while player tanks exist and a battle runs: every
    // player tank, every map, the base-upgrade timers, the steps that are
    // due (1 s, 0.5 s, 3 s, 30 s; each re-armed to now + its period, no
    // catch-up), then the batch to every player. The argument is not used.
    void ProcessTick(unsigned ms);

    // A LAN player's join: the player gets its team (2 for enemy flag 1,
    // else 1), a player tank linked on the host player's map, the world
    // snapshot, and every player sees report 14 naming it. A player who
    // already has a tank only gets the snapshot again. False when the host
    // player's tank is not on a map, for guid 0 or the host player's own
    // guid, and when no tank can be had.
    bool JoinPlayer(ZVUserShp& user, ZVUserTankShp* hostTank, uint64_t guid, const char* nickname,
                    const char* headIcon, int enemyFlag);
    // A joined guest's tank goes onto the field beside the host player's
    // tank (the nearest free cell within three rings), as the link's chosen
    // tank or the starter tank. False when no cell or tank row is found: the
    // guest then stays linked without a place.
    bool PlaceGuestTank(ZVUserTankShp& tank, ZVBattleMap& map, const ZVUserTankShp& hostTank);

    // Look-ups over the player tanks. "Alive" is a live tank; the out
    // arrays hold kMaxPlayersOut entries.
    static constexpr int kMaxPlayersOut = 20;
    ZVBattleMap* FindMainMap();
    // The first map in id order that has spawn transporters of the team
    // (ZVBattleMap::GetSpwanTrans fills out, which holds
    // ZVBattleMap::kMaxSpawnPoints); count is their number. Null, count 0,
    // when no map of the battle has one.
    ZVBattleMap* FindSpwanTransMap(int team, ZVBtObjectShp** out, int& count);
    int GetPlayerTankCount(ZVBattleMap* map);
    int GetClientCountByTeam(ZVBattleMap* map, int team);
    // First player tank of the team (no alive test), on the map or anywhere.
    ZVUserTankShp* GetOnePlayer(ZVBattleMap* map, ZVUserTankShp* exclude, int team);
    ZVUserTankShp* FindPlayerTankByClientId(int battleId);
    ZVUserTankShp* FindClientTankByGuid(uint64_t guid);
    int GetMapPlayers(ZVBattleMap* map, ZVUserTankShp** out);
    int GetNearPlayers(ZVBattleMap* map, ZVTankShp* tank, int range, ZVUserTankShp** out);
    static int GetObjsDistn(const ZVTankGameBase& a, const ZVTankGameBase& b);
    // Per alive player tank on the map: its 440-byte record.
    void GetLinkTankBase(ZVBattleMap* map, ZuvaPacket& out);
    // The packet to the user of every player tank that has one.
    void SendMsgToAllClient(ZuvaPacket* pk);
    // A completed base upgrade of the building with that client id, on
    // whichever map holds it (ZVBattleFeildShp_tick.cpp).
    void SetBaseUpgradeBuilding(int buildingId, bt_BaseUpgradeInfo k);

    // Battle rules over all players (ZVBattleFeildShp_gameover.cpp).
    void OnBaseUnderAttack(ZVBattleMap* map, int team);
    void UpdateAllPlayerMissionDoneByType(ZVBattleMap* map, bt_mission_type type);
    void UpdateAllPlayerMissionDone(ZVBattleMap* map, int missionId, int value);
    // Result 2 loses the battle for everybody; other results end the named
    // mission for the players running it (messages 49 and 43).
    void NoteGameOver(int result, int missionId, int8_t flag);
    // Every alive player tank goes into its base storage at full health.
    void AllPeopleGoHome();
    // Every player: battle save, then message 29 {0, 0}.
    void AllPeopleUpdateMap();
    // Detaches every map (released by the next map walk) and resets both
    // team infos; players of teams 1 and 2 get their team's message 60.
    void FreeMaps();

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
    // What starting the job in a worker slot of team 1 or 2 charged, so a
    // cancel refunds exactly that; null for another team or slot. Kept
    // beside the team record, which goes to the clients as it is.
    int32_t* GetWorkerCharge(int team, int slot);
    ZVMap<int, ZVBattleMap>& GetMaps() { return m_Maps; }
    ZVList<ZVUserTankShp>& GetPlayerTanks() { return m_PlayerTanks; }
    int GetPlayerCount() const { return m_PlayerTanks.count(); }

    uint64_t GetNextTime0p5s() const { return m_nNextTime0p5s; }
    uint64_t GetNextTime1s() const { return m_nNextTime1s; }
    uint64_t GetNextTime3s() const { return m_nNextTime3s; }
    uint64_t GetNextTime5s() const { return m_nNextTime5s; }
    uint64_t GetNextTime30s() const { return m_nNextTime30s; }
    int GetRoomId() const { return m_nRoomId; }

protected:
    // Hands one batch to the players: the same packet to the user of every
    // player tank that has one, in list order. The packet is emptied after
    // this returns.
    virtual void DeliverActionBatch(ZuvaPacket& batch);

    // The parts of a tick (ZVBattleFeildShp_tick.cpp), virtual so that a
    // test can see their order.
    virtual void Process();
    virtual void ProcessEventsPer1s();
    virtual void ProcessEventsPer0p5s();
    virtual void ProcessEventsPer3s();
    // Nothing calls it; it only re-arms its own deadline.
    virtual void ProcessEventsPer5s();
    virtual void ProcessEventsPer30s();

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
    int32_t m_nWorkerCharge[2][ZVTeamInfo::kWorkers] = {};
    bt_map_levelhard m_nLevelHard = bt_map_levelhard_normal;

private:
    void ResetTeamInfos();
    // Map walks (ZVBattleFeildShp_tick.cpp).
    void ProcessTimedMission(ZVBattleMap& map);
    void ProcessBaseUpgradeTimers(int team);
    void ProcessRepairAndBurn(ZVUserTankShp& tank);
    void ProcessJunkaIncome(ZVUserTankShp& tank);
    // DoFree, destroy and park a map that has left the battle.
    void ReleaseMap(ZVBattleMap* map);
    // The entry after the key, so a walk goes on after an entry was erased.
    ZVMap<int, ZVBattleMap>::iterator MapAfter(int mapId) const;
    template <class Fn>
    void ForEachMap(Fn&& fn);
};
